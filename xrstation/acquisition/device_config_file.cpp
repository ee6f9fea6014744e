// The files the device configuration dialog writes: this computer's
// configuration file and the PC card driver's entries of "System.ini".
// Both are written beside the file they replace and renamed over it, so
// that a refused write leaves the former file whole.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "acquisition_config.h"
#include "acquisition_paths.h"
#include "device_config.h"
#include "file_checks.h"
#include "settings_store.h"
#include "store_globals.h"
#include "win/characters.h"
#include "win/files.h"
#include "win/profile.h"
#include "win/system_info.h"

namespace {

constexpr char kSystemIni[] = "System.ini";
constexpr char kDriverFile[] = "VRVGPC.386";
constexpr int kDmaBufferSize = 192;
// "System.ini" is a small text file; anything larger is not one to rewrite.
constexpr std::uint64_t kSystemIniMost = 4u << 20;

// CREATE_ALWAYS empties a file left under the same name. A short write counts as a failure, and
// the handle is closed whether or not the write succeeded.
bool write_new_file(LPCSTR path, std::string_view bytes) {
    HANDLE f = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    return CloseHandle(f) && ok;
}

// The bytes written to `temporary`, then renamed over `path`; the
// temporary file removed when either step fails.
bool replace_file(LPCSTR path, const std::string& temporary, std::string_view bytes) {
    if (write_new_file(temporary.c_str(), bytes) &&
        MoveFileEx(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFile(temporary.c_str());
    return false;
}

std::string upper(std::string text) {
    if (!text.empty()) CharUpperBuff(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The line without its line end.
std::string_view bare(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

std::string line_end_of(std::string_view line) {
    // A line that has no end, such as the last one of a file, is given "\r\n"; otherwise its own
    // end is returned, so inserted text follows the file's style.
    return line.substr(bare(line).size()).empty() ? std::string("\r\n")
                                                  : std::string(line.substr(bare(line).size()));
}

template <typename Each>
void for_each_line(std::string_view text, Each each) {
    // Each piece keeps its "\n": "a\r\nb" is passed on as "a\r\n" and then "b", so joining the
    // pieces gives the text back. Empty text makes no call.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        each(text.substr(0, length));
        text.remove_prefix(length);
    }
}

// Lower case without a prefix: 0x378 becomes "378".
std::string hex(int value) {
    char text[16] = "";
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

} // namespace

std::string DeviceConfigFileName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof name;
    if (!GetComputerName(name, &size)) name[0] = '\0';
    // The cut to 8 comes before the trim, so "FRONT   DESK" is cut to "FRONT   " and ends as
    // "FRONT".
    std::string trimmed(name, std::min<std::size_t>(std::strlen(name), 8));
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    // For a name of blanks alone the line above has emptied the string; npos + 1 is then 0 and
    // this erase has nothing left to do.
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    if (trimmed.empty()) trimmed = "xray";
    return ProgramFolderFile((trimmed + ".cfg").c_str());
}

std::string AcquisitionConfigText() {
    std::string text = std::string(kRadiosHeader) + "\r\n";
    const auto key = [&](const char* name, const std::string& value) {
        text += name;
        text += '=';
        text += value;
        text += "\r\n";
    };
    key("IO", hex(CardIoPort));
    key("IORVGPC", hex(RvgPcPort));
    key("RVGMODEL", std::to_string(SensorType));
    key("RVGPC", DriverModeOn ? "1" : "0");
    // The key is the negative of the variable: 1 means there is no trigger cable.
    key("NOCABLECCX", TriggerCable ? "0" : "1");
    key("CARD", std::to_string(CaptureCard));
    key("IRQ", std::to_string(CardIrq));
    key("INTERLACE", std::to_string(CardInterlace));
    key("PARALLEL", std::to_string(ParallelPort));
    key("HERTZ", std::to_string(CardHertz));
    key("VIDEOPRINTER", std::to_string(VideoPrinterPort));
    key("PATH", ImageRootFolders.xrays);
    key("ARCHIVEPATH", ImageRootFolders.xrayArchive);
    key("STVPATH", ImageRootFolders.stills);
    key("STVARCHIVEPATH", ImageRootFolders.stillArchive);
    return text;
}

int WriteAcquisitionConfig(LPCSTR path) {
    return replace_file(path, std::string(path) + ".new", AcquisitionConfigText()) ? 1 : 0;
}

int SaveAcquisitionConfig() {
    // The result covers this file alone. The settings and "System.ini" steps below run even when
    // the write failed.
    const int written = WriteAcquisitionConfig(DeviceConfigFileName().c_str());
    WriteSetting("Radios", "Module", "0");
    if (SensorType == 5) InstallRvgPcDriver();
    const std::string system = WindowsFolderFile(kSystemIni);
    // Written for every sensor type, so changing from type 5 to another one sets "Install" back to
    // "0".
    WritePrivateProfileString("rvgpc.drv", "Install", SensorType == 5 && DriverModeOn ? "1" : "0",
                              system.c_str());
    WritePrivateProfileString("rvgpc.drv", "port", hex(RvgPcPort).c_str(), system.c_str());
    return written;
}

// Makes two separate changes: the DMA size through the profile calls, the driver line by rewriting
// the text. [386Enh] can hold many "device" keys, and a profile write would replace one of them
// instead of adding another.
int InstallRvgPcDriver() {
    const std::string system = WindowsFolderFile(kSystemIni);
    int changed = 0;
    // The size is only ever raised: 64 becomes 192, while 256 is left alone.
    if (static_cast<int>(GetPrivateProfileInt("386Enh", "DMABUFFERSIZE", 0, system.c_str())) <
        kDmaBufferSize) {
        // A file that refuses the write is not reported as changed.
        changed = WritePrivateProfileString("386Enh", "DMABUFFERSIZE",
                                            std::to_string(kDmaBufferSize).c_str(), system.c_str())
                      ? 1
                      : 0;
    }
    const std::string driver = upper(ProgramFolderFile(kDriverFile));
    // Read after the DMA write, because the copy built below replaces the whole file and an
    // earlier reading would bring the old size back.
    const auto content = ReadWholeFile(system.c_str(), FILE_SHARE_READ, kSystemIniMost);
    if (!content) return changed;

    bool installed = false;
    for_each_line(*content, [&](std::string_view line) {
        // Both sides are in upper case, so the driver's path is found however the file spells it.
        if (upper(std::string(line)).find(driver) != std::string::npos) installed = true;
    });
    if (installed) return changed;

    std::string copy;
    // The spare 16 covers "device=" (7) and two line ends (4).
    copy.reserve(content->size() + driver.size() + 16);
    bool inserted = false;
    for_each_line(*content, [&](std::string_view line) {
        copy += line;
        // The driver line goes directly below the first [386Enh] header; a later header of the
        // same name is copied as it is.
        if (!inserted && upper(std::string(bare(line))) == "[386ENH]") {
            // A header that ends the file without a line end needs one first, or the driver would
            // be joined to it.
            if (bare(line).size() == line.size()) copy += "\r\n";
            copy += "device=" + driver + line_end_of(line);
            inserted = true;
        }
    });
    std::string temporary = system;
    // "System.ini" becomes "System.in~" in the same folder, so the replacement is a rename and not
    // a copy across drives.
    temporary.back() = '~';
    return replace_file(system.c_str(), temporary, copy) ? 1 : changed;
}
