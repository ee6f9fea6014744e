// The routing of I/O addresses to device objects, device libraries and
// parallel ports (zw/port_devices.h).
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "win/files.h"
#include "win/modules.h"
#include "win/ports.h"
#include "win/profile.h"
#include "win/system_info.h"
#include "zw/port_devices.h"

namespace zw {
namespace {

// Turns reads and writes of 16-bit I/O addresses into calls on device objects that see only an
// offset into their range. The InPort and OutPort functions all go through route, which first
// tries a per-thread copy of the last range. On a miss it searches, under the routing lock, the
// devices attached by code and then those from PORTS.INI, which is read at the first such search
// and again after a reset. Attaching and resetting move g_generation under that lock, which makes
// each thread drop its copy.
constexpr char kSettings[] = "PORTS.INI";
constexpr char kSection[] = "Ports";

// Nothing there: reads all ones, writes dropped; said once.
class NoDevice : public PortDevice {
public:
    explicit NoDevice(std::string what) : what_(std::move(what)) {}
    std::uint32_t read(std::uint32_t, int width) override {
        say();
        return width == 2 ? 0xFFFF : 0xFF;
    }
    void write(std::uint32_t, int, std::uint32_t) override { say(); }

private:
    void say() {
        if (said_) return;
        said_ = true;
        OutputDebugString(what_.c_str());
    }
    std::string what_;
    bool said_ = false;
};

using ReadProc = DWORD (*)(DWORD offset, DWORD width);
using WriteProc = void (*)(DWORD offset, DWORD width, DWORD value);

// A device library of the program folder, loaded at its first access.
class LibraryDevice : public PortDevice {
public:
    LibraryDevice(std::string file, std::string range) : file_(std::move(file)), range_(std::move(range)) {}
    ~LibraryDevice() override {
        if (library_) FreeLibrary(library_);
    }
    std::uint32_t read(std::uint32_t offset, int width) override {
        if (!load()) return width == 2 ? 0xFFFF : 0xFF;
        // The library's answer is cut to the width asked for: 0x1234 returned for a one-byte read
        // becomes 0x34.
        return read_(offset, static_cast<DWORD>(width)) & (width == 2 ? 0xFFFFu : 0xFFu);
    }
    void write(std::uint32_t offset, int width, std::uint32_t value) override {
        if (load()) write_(offset, static_cast<DWORD>(width), value);
    }

private:
    // Loads once and remembers a failure in tried_, so a missing library costs one search and one
    // message, not one per access. Both functions must be found; with only one, reads give all
    // ones and writes are dropped.
    bool load() {
        if (read_ && write_) return true;
        if (tried_) return false;
        tried_ = true;
        // The program's folder comes first in the library search.
        library_ = LoadLibrary(file_.c_str());
        if (library_) {
            read_ = reinterpret_cast<ReadProc>(GetProcAddress(library_, "PortRead"));
            write_ = reinterpret_cast<WriteProc>(GetProcAddress(library_, "PortWrite"));
        }
        if (read_ && write_) return true;
        OutputDebugString(("ports " + range_ + ": no device library " + file_ + "\n").c_str());
        return false;
    }
    std::string file_, range_;
    HMODULE library_{};
    ReadProc read_ = nullptr;
    WriteProc write_ = nullptr;
    bool tried_ = false;
};

// The data, status and control registers of a parallel port through ppdev.
class ParallelPort : public PortDevice {
public:
    ParallelPort(const std::string& name, const std::string& range) {
        const std::string path = "/dev/" + name;
        fd_ = ::open(path.c_str(), O_RDWR);
        // ppdev wants the port claimed before its registers are used. A failed claim is folded
        // into the not-open state, so the other methods test only fd_.
        if (fd_ >= 0 && ::ioctl(fd_, PPCLAIM) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ < 0)
            OutputDebugString(("ports " + range + ": cannot open " + path + "\n").c_str());
    }
    ~ParallelPort() override {
        if (fd_ < 0) return;
        ::ioctl(fd_, PPRELEASE);
        ::close(fd_);
    }
    std::uint32_t read(std::uint32_t offset, int width) override {
        // Stays all ones when the offset is past the control register or the ioctl fails.
        unsigned char value = 0xFF;
        // A port that could not be opened reads off line (its status: busy,
        // not selected, error) rather than as a ready printer.
        if (fd_ < 0) return offset == 1 ? 0x00 : (width == 2 ? 0xFFFF : 0xFF);
        if (offset == 0) ::ioctl(fd_, PPRDATA, &value);
        if (offset == 1) ::ioctl(fd_, PPRSTATUS, &value);
        if (offset == 2) ::ioctl(fd_, PPRCONTROL, &value);
        return value;
    }
    void write(std::uint32_t offset, int, std::uint32_t v) override {
        if (fd_ < 0) return;
        unsigned char value = static_cast<unsigned char>(v);
        // The status register at offset 1 is an input, so a write to it has no effect.
        if (offset == 0) ::ioctl(fd_, PPWDATA, &value);
        if (offset == 2) ::ioctl(fd_, PPWCONTROL, &value);
    }

private:
    int fd_ = -1;
};

struct Range {
    std::uint32_t base;
    std::uint32_t count;
    std::shared_ptr<PortDevice> device;
};

// Moves on each change of the ranges (constant-initialised, read per access).
std::atomic<std::uint64_t> g_generation{1};

struct Routing {
    std::mutex lock;
    std::vector<Range> attached; // by attach_port_device
    std::vector<Range> settings; // from PORTS.INI
    bool read = false;
};

Routing& routing() {
    static Routing r;
    return r;
}

std::string hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", v);
    return text;
}

void read_settings(Routing& r) {
    // Set before the file is read, so a missing or empty PORTS.INI is not looked up again at each
    // search.
    r.read = true;
    std::vector<char> keys(4096);
    GetPrivateProfileString(kSection, nullptr, "", keys.data(), static_cast<DWORD>(keys.size()), kSettings);
    // With a null key the call returns all key names, each ended by a null, and an empty name
    // after the last. The zeroed buffer ends the loop at once when there are none.
    for (const char* key = keys.data(); *key; key += std::strlen(key) + 1) {
        char value[512] = "";
        GetPrivateProfileString(kSection, key, "", value, sizeof value, kSettings);
        std::string text = value;
        const auto c1 = text.find(',');
        const auto c2 = c1 == std::string::npos ? c1 : text.find(',', c1 + 1);
        // A value is base in hex, count in decimal, then the target. "378,3,parport0" gives base
        // 0x378, count 3, the range text "378-37A" and a ParallelPort; a value without two commas
        // is skipped.
        if (c2 == std::string::npos) continue;
        char* end = nullptr;
        const unsigned long base = std::strtoul(text.substr(0, c1).c_str(), &end, 16);
        const unsigned long count = std::strtoul(text.substr(c1 + 1, c2 - c1 - 1).c_str(), &end, 10);
        // A count without digits parses as 0 and is dropped here too, which also keeps base +
        // count - 1 from wrapping.
        if (base > 0xFFFF || count == 0 || count > 0x10000) continue;
        std::string target = text.substr(c2 + 1);
        while (!target.empty() && target.back() == ' ') target.pop_back();
        while (!target.empty() && target.front() == ' ') target.erase(0, 1);
        const std::string range = hex(static_cast<std::uint32_t>(base)) + "-" +
                                  hex(static_cast<std::uint32_t>(base + count - 1));
        std::shared_ptr<PortDevice> device;
        if (target.empty())
            device = std::make_shared<NoDevice>("ports " + range + ": nothing attached\n");
        else if (target.rfind("parport", 0) == 0)
            device = std::make_shared<ParallelPort>(target, range);
        else
            device = std::make_shared<LibraryDevice>(target, range);
        r.settings.push_back({static_cast<std::uint32_t>(base), static_cast<std::uint32_t>(count), device});
    }
}

// The device and offset of an address; an address no range covers gets a
// range of its own (the 16 addresses around it) that says so once. The
// last range found is kept per thread until the ranges change, as a frame
// is hundreds of thousands of reads of one port.
struct Cached {
    // g_generation starts at 1, so a thread's first access always misses and goes through the
    // search.
    std::uint64_t generation = 0;
    std::uint32_t base = 0, count = 0;
    PortDevice* device = nullptr;
};
// This TLS model reaches the variable without a helper call, but in a shared library it uses the
// limited static TLS space, so the struct should stay small.
__attribute__((tls_model("initial-exec"))) thread_local Cached t_cached;

std::pair<PortDevice*, std::uint32_t> route(WORD port) {
    Cached& c = t_cached;
    // The subtraction is unsigned, so one comparison checks both ends: with base 0x378, port 0x377
    // gives 0xFFFFFFFF, which is not below the count. The acquire pairs with the release in
    // attach_port_device and reset_port_devices.
    if (c.generation == g_generation.load(std::memory_order_acquire) &&
        static_cast<std::uint32_t>(port - c.base) < c.count)
        return {c.device, port - c.base};
    Routing& r = routing();
    std::lock_guard guard(r.lock);
    if (!r.read) read_settings(r);
    const Range* found = nullptr;
    // Attached devices come before the settings, and within a list the first match wins.
    for (auto* list : {&r.attached, &r.settings}) {
        for (const Range& range : *list)
            if (port >= range.base && port < range.base + range.count) {
                found = &range;
                break;
            }
        if (found) break;
    }
    if (!found) {
        // Clears the low four bits: port 0x2F5 gives base 0x2F0 and the message names 2F0-2FF.
        const std::uint32_t base = port & ~0xFu;
        auto none = std::make_shared<NoDevice>("ports " + hex(base) + "-" + hex(base + 15) +
                                               ": nothing attached\n");
        r.settings.push_back({base, 16, none});
        found = &r.settings.back();
    }
    // Relaxed is enough here, as the generation moves only under the lock held now. The device
    // pointer is kept rather than the Range, because a later push_back may move the Range objects
    // but not the devices.
    c = {g_generation.load(std::memory_order_relaxed), found->base, found->count, found->device.get()};
    return {c.device, port - c.base};
}

} // namespace

void attach_port_device(std::uint16_t base, std::uint16_t count, std::shared_ptr<PortDevice> device) {
    Routing& r = routing();
    std::lock_guard guard(r.lock);
    // Goes to the front, so the newest attachment wins where ranges overlap.
    r.attached.insert(r.attached.begin(), {base, count, std::move(device)});
    g_generation.fetch_add(1, std::memory_order_release);
}

// The lists are swapped out under the lock and destroyed after it is released, so device
// destructors, which may unload a library or close a port, do not run while it is held.
void reset_port_devices() {
    Routing& r = routing();
    std::vector<Range> attached, settings;
    {
        std::lock_guard guard(r.lock);
        attached.swap(r.attached);
        settings.swap(r.settings);
        r.read = false;
        g_generation.fetch_add(1, std::memory_order_release);
    }
}

} // namespace zw

BYTE InPortByte(WORD port) {
    auto [device, offset] = zw::route(port);
    return static_cast<BYTE>(device->read(offset, 1));
}

WORD InPortWord(WORD port) {
    auto [device, offset] = zw::route(port);
    return static_cast<WORD>(device->read(offset, 2));
}

// Reads the same port count times, not successive addresses, and looks the device up once for the
// whole run. A zero count returns before any routing, so it neither reads the settings nor prints
// a message.
void InPortWordBuffer(WORD port, WORD* buffer, DWORD count) {
    if (count == 0) return;
    auto [device, offset] = zw::route(port);
    for (DWORD i = 0; i < count; ++i) buffer[i] = static_cast<WORD>(device->read(offset, 2));
}

void OutPortByte(WORD port, BYTE value) {
    auto [device, offset] = zw::route(port);
    device->write(offset, 1, value);
}

void OutPortWord(WORD port, WORD value) {
    auto [device, offset] = zw::route(port);
    device->write(offset, 2, value);
}
