/*
 * Gives the card tests a mapped removable drive and a camera card that exists only as the global
 * g_camera. bind_camera_card resets that card and puts the functions below into the camera
 * library's call table, so the code under test reaches g_camera through its usual calls. The card
 * holds entries and, for each, the path of the file it came from; contents are read from that path
 * when asked for. Tests change g_camera directly to remove the card or free a slot, and therefore
 * have to bind first. The file helpers go through the platform's Windows calls, so they see the
 * same drives and attributes as the code under test.
 */
#include "card_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "card_rules.h"
#include "usb_camera_calls.h"
#include "win/files.h"
#include "win/memory.h"
#include "zw/drive_control.h"
#include "zw/folders.h"
#include "zw/paths.h"

namespace cardtest {

namespace du = digicam_usb;
CameraCard g_camera;

std::filesystem::path removable_drive(char letter, std::uint64_t total, std::uint32_t cluster) {
    const auto folder = zw::user_root() / (std::string("card-drive-") + letter);
    // Each letter has its own folder, emptied here, so mapping a drive again always gives an empty
    // one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    zw::drives::DriveSettings d;
    d.folder = folder;
    d.type = DRIVE_REMOVABLE;
    d.label = "CARD";
    d.total_bytes = total;
    d.cluster_bytes = cluster;
    zw::drives::set(letter, d);
    return folder;
}

namespace {

// The assertion leaves only this function, not the test that called it, and it needs a void return
// type to compile.
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    HANDLE f = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

// The one form under which entries are compared and sources are stored: "P0001   " and "cam"
// become "P0001.CAM". The cast to unsigned char matters because toupper is undefined for negative
// values.
std::string key_of(std::string_view name, std::string_view extension) {
    std::string key =
        std::string(camcapture::card::without_padding(name)) + "." + std::string(extension);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// A file that cannot be found counts as 0 bytes; the caller gets no other sign of it.
std::uint64_t file_size(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesEx(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// The entry as the camera holds it: upper case, the name padded with blanks.
du::CardFileEntry camera_entry(std::string_view name, std::string_view extension, DWORD attributes,
                               DWORD size) {
    // All bytes start as zero and only the first eight of the name become blanks, so a short
    // extension ends in NULs while a short name ends in blanks. Longer input is cut at 8 and 3
    // characters.
    du::CardFileEntry e{};
    std::memset(e.name, ' ', 8);
    for (std::size_t i = 0; i < name.size() && i < 8; ++i)
        e.name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    for (std::size_t i = 0; i < extension.size() && i < 3; ++i)
        e.extension[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(extension[i])));
    e.attributes = attributes;
    e.size = size;
    return e;
}

// The pointer leads into the entries vector and is good only until an entry is added or the card
// is erased.
du::CardFileEntry* find_entry(const du::CardFileEntry& wanted) {
    const std::string key =
        key_of(camcapture::card::entry_name(wanted), camcapture::card::entry_extension(wanted));
    for (auto& e : g_camera.entries)
        if (key_of(camcapture::card::entry_name(e), camcapture::card::entry_extension(e)) == key)
            return &e;
    return nullptr;
}

// Each entry takes whole clusters: 1000 bytes use 4096 and 300,000 use 303,104. An exact multiple
// gets no extra cluster here, unlike in counted_size. An overfull card reports 0 instead of
// wrapping round.
std::uint32_t free_bytes() {
    std::uint64_t used = 0;
    for (const auto& e : g_camera.entries)
        used += (e.size + g_camera.cluster - 1) / g_camera.cluster * g_camera.cluster;
    return used < g_camera.capacity ? static_cast<std::uint32_t>(g_camera.capacity - used) : 0;
}

DWORD GetState() {
    return du::kStateRunning | (g_camera.card_in ? du::kStateCard : 0);
}
WORD BoardConnected(WORD*) {
    return g_camera.connected ? 1 : 0;
}
// The caller gets the vector's own storage, not a copy, so the array is valid only until the next
// copy in or erase. Without a card both outputs stay untouched.
WORD GetArray(du::CardFileEntry** entries, WORD* count) {
    if (!g_camera.card_in) return 0;
    *entries = g_camera.entries.data();
    *count = static_cast<WORD>(g_camera.entries.size());
    return 1;
}
WORD CopyTo(const char* source, du::CardFileEntry entry) {
    if (!g_camera.card_in) return 0;
    // With a limit of 10, ten copies succeed and the eleventh call takes the card out. A negative
    // limit, the default, turns this off.
    if (g_camera.remove_after_copies >= 0 && g_camera.copies_in >= g_camera.remove_after_copies) {
        g_camera.card_in = false;
        return 0;
    }
    const std::uint64_t size = file_size(source);
    // The space is checked before the name is looked up, so replacing a file needs room for the
    // new one beside the old.
    if ((size + g_camera.cluster - 1) / g_camera.cluster * g_camera.cluster > free_bytes())
        return 0;
    ++g_camera.copies_in;
    const auto e =
        camera_entry(camcapture::card::entry_name(entry), camcapture::card::entry_extension(entry),
                     entry.attributes, static_cast<DWORD>(size));
    if (auto* old = find_entry(e))
        *old = e;
    else
        g_camera.entries.push_back(e);
    // Only the path is kept. The source file has to stay in place and unchanged for as long as a
    // test wants to read the entry back.
    g_camera
        .sources[key_of(camcapture::card::entry_name(e), camcapture::card::entry_extension(e))] =
        source;
    return 1;
}
WORD CopyFrom(du::CardFileEntry entry, const char* destination) {
    if (!g_camera.card_in || !find_entry(entry)) return 0;
    const auto& source = g_camera.sources[key_of(camcapture::card::entry_name(entry),
                                                 camcapture::card::entry_extension(entry))];
    // FALSE lets the copy overwrite, so a destination file that already exists does not make it
    // fail.
    return CopyFile(source.c_str(), destination, FALSE) ? 1 : 0;
}
// copies_in is left as it is, so remove_after_copies counts from bind_camera_card and not from the
// erase.
WORD Erase() {
    if (!g_camera.card_in) return 0;
    g_camera.entries.clear();
    g_camera.sources.clear();
    return 1;
}
void Info(du::CardInfo* info) {
    *info = {g_camera.capacity, g_camera.cluster, 0, free_bytes()};
}
WORD ChangeAttributes(du::CardFileEntry entry, DWORD attributes) {
    auto* e = find_entry(entry);
    if (!e) return 0;
    e->attributes = attributes;
    return 1;
}
// Called in two steps: with no pixel buffer it fills in the header, from which the caller can work
// out the size, and with a buffer it delivers the rows. The second step reads the header from the
// file again and leaves the caller's alone.
WORD GetImageFile(BYTE* pixels, int, BITMAPINFOHEADER* header, const char* path) {
    const auto bytes = read_file(path);
    if (bytes.size() < 40) return 0;
    if (!pixels) {
        std::memcpy(header, bytes.data(), 40);
        return 1;
    }
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes.data(), 40);
    const auto layout = camcapture::card::image_layout(h);
    if (!layout) return 0;
    const std::size_t want = layout->block_bytes - layout->pixel_offset;
    if (bytes.size() < 40 + want) return 0;
    std::memcpy(pixels, bytes.data() + 40, want);
    return 1;
}

} // namespace

void write_file(const std::string& windows_path, std::uint64_t size) {
    std::vector<std::uint8_t> bytes(size);
    // The pattern repeats every 256 bytes, as 7 is odd; within such a stretch no value occurs
    // twice, so shifted contents show up in a comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    write_bytes(windows_path, bytes);
}

void write_cam_file(const std::string& windows_path, int width, int height, std::uint8_t seed,
                    std::uint16_t bits, std::uint32_t colours, bool truncated) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biClrUsed = colours;
    // Rows are laid out for 24 bits whatever the bits argument says, so another depth changes the
    // header alone. A width of 5 gives (15 + 3) / 4 * 4 = 16 bytes. The height has to be positive,
    // as it goes into an unsigned size.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> bytes(40 + stride * static_cast<std::size_t>(height));
    std::memcpy(bytes.data(), &h, 40);
    for (std::size_t i = 40; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i + seed);
    if (truncated) bytes.resize(bytes.size() - 1);
    write_bytes(windows_path, bytes);
}

std::vector<std::uint8_t> read_file(const std::string& windows_path) {
    HANDLE f = CreateFile(windows_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (f == INVALID_HANDLE_VALUE) return {};
    std::vector<std::uint8_t> bytes(GetFileSize(f, nullptr));
    DWORD read = 0;
    ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(f);
    bytes.resize(read);
    return bytes;
}

// The block is only read; the caller still has to free it.
std::vector<std::uint8_t> bytes_of(HGLOBAL block) {
    std::vector<std::uint8_t> out(GlobalSize(block));
    std::memcpy(out.data(), GlobalLock(block), out.size());
    GlobalUnlock(block);
    return out;
}

std::filesystem::path linux_path_of_master() {
    return zw::to_linux_path("C:\\MASTER").value_or(std::filesystem::path());
}

void bind_camera_card() {
    g_camera = CameraCard{};
    using camcapture::usb::UsbCall;
    camcapture::usb::UsbFunctionTable table{};
    // The table holds untyped pointers, so the compiler cannot check a signature against the call
    // it stands for. Calls that are not put in stay null.
    auto put = [&](UsbCall call, void* f) { table[static_cast<std::size_t>(call)] = f; };
    put(UsbCall::GetState, reinterpret_cast<void*>(&GetState));
    put(UsbCall::BoardConnected, reinterpret_cast<void*>(&BoardConnected));
    put(UsbCall::GetArrayOfCompactFlashFile, reinterpret_cast<void*>(&GetArray));
    put(UsbCall::CopyFileToCompactFlash, reinterpret_cast<void*>(&CopyTo));
    put(UsbCall::CopyFileFromCompactFlash, reinterpret_cast<void*>(&CopyFrom));
    put(UsbCall::EraseCompactFlash, reinterpret_cast<void*>(&Erase));
    put(UsbCall::GetCompactFlashInfo, reinterpret_cast<void*>(&Info));
    put(UsbCall::CompactFlashChangeFileAttributes, reinterpret_cast<void*>(&ChangeAttributes));
    put(UsbCall::GetImageFile, reinterpret_cast<void*>(&GetImageFile));
    camcapture::usb::UseUsbFunctions(table);
}

// Goes past CopyTo: no check for a card or for space, no count in copies_in, and no replacement of
// an entry with the same name. With a duplicate, find_entry would find the older entry.
void camera_stores(const std::string& name, const std::string& extension, const std::string& source,
                   bool hidden) {
    const auto e = camera_entry(name, extension, hidden ? du::kCardHidden : 0,
                                static_cast<DWORD>(file_size(source)));
    g_camera.entries.push_back(e);
    g_camera.sources[key_of(name, extension)] = source;
}

} // namespace cardtest
