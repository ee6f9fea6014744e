/*
 * Works out which back-end, capture driver and card kind are present, and records the answers in
 * the shared library() state. ChooseBackendAndHardwareFile has to run before ProbeCaptureDrivers,
 * which reads the back-end flags it sets. Unless the USB back-end was chosen, the probe loads
 * avicap32 and tries the drivers through a throwaway window; both ways then bind DrawDib. The
 * connected driver's name decides whether the card checks run, and those look at files and version
 * texts in the system folder. ReleaseLibraries unloads the modules and clears the pointers into
 * them.
 */
#include "hardware_probe.h"

#include <cstring>
#include <string>
#include <vector>

#include "camera_dispatch.h"
#include "library_state.h"
#include "system_files.h"
#include "win/characters.h"
#include "win/modules.h"
#include "win/registry.h"
#include "win/strings.h"
#include "win/user.h"
#include "win/version.h"

namespace camcapture {
namespace {

constexpr int kIdCaptureWindow = 1000;

void set_hardware_path(std::string_view name) {
    LibraryState& lib = library();
    // Cleared first, so a path that cannot be built leaves an empty string and not an earlier
    // path.
    lib.HardwareIniPath[0] = 0;
    const std::string path = SystemFolderPath(name);
    // SystemFolderPath returns fewer than kPathRoom characters or nothing, so the text and its
    // terminator fit the buffer.
    if (!path.empty()) std::memcpy(lib.HardwareIniPath, path.c_str(), path.size() + 1);
}

void library_folder_hardware_path() {
    LibraryState& lib = library();
    lib.HardwareIniPath[0] = 0;
    char path[kPathRoom];
    const DWORD n = GetModuleFileName(lib.module, path, sizeof path);
    // A result equal to the buffer size means the path was cut off, so it counts as a failure just
    // as 0 does.
    if (n == 0 || n >= sizeof path) return;
    char* slash = std::strrchr(path, '\\');
    // Counts the characters up to and including the last backslash: in "C:\App\x.dll" that is at
    // offset 6, so folder is 7 and the file name goes in at offset 7.
    const std::size_t folder = slash ? static_cast<std::size_t>(slash - path) + 1 : 0;
    constexpr char kName[] = "TKCAP.INI";
    // sizeof kName is 10 with its terminator, so a folder part of up to 251 characters fits the
    // 261 of the buffer.
    if (folder + sizeof kName > sizeof lib.HardwareIniPath) return;
    std::memcpy(lib.HardwareIniPath, path, folder);
    std::memcpy(lib.HardwareIniPath + folder, kName, sizeof kName);
}

std::string upper(std::string s) {
    if (!s.empty()) CharUpperBuff(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

// A version text of the card file, empty when the query finds none.
std::string version_text(const std::vector<std::uint8_t>& block, const std::string& query) {
    void* value = nullptr;
    UINT length = 0;
    // The query returns a pointer into block, so the text is copied into a string of its own,
    // ending at the first zero or at the reported length.
    if (!VerQueryValue(block.data(), query.c_str(), &value, &length) || !value || length == 0)
        return {};
    return std::string(static_cast<const char*>(value),
                       strnlen(static_cast<const char*>(value), length));
}

// The function pointers lead into the module and must be cleared with it. A null handle is
// skipped, so a second call changes nothing.
void free_avicap() {
    LibraryState& lib = library();
    if (lib.avicap) FreeLibrary(lib.avicap);
    lib.avicap = nullptr;
    lib.capCreateCaptureWindow = nullptr;
    lib.capGetDriverDescription = nullptr;
}

// Steps 4 to 7: a hidden capture window tries drivers 0 to 9.
void probe_drivers() {
    LibraryState& lib = library();
    // Set before either window is created, so that the early returns below report "no driver".
    lib.CaptureDriverIndex = 10;
    // The capture window is a child and needs a parent. Without WS_VISIBLE neither of them appears
    // on screen.
    HWND parent = CreateWindowEx(0, "#32770", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 lib.module, nullptr);
    if (!parent) return;
    HWND capture = lib.capCreateCaptureWindow("", WS_CHILD, 0, 0, 10, 10, parent, kIdCaptureWindow);
    if (!capture) {
        DestroyWindow(parent);
        return;
    }
    char name[256] = {}, version[256] = {};
    for (int i = 0; i < 10; ++i) {
        lib.CaptureDriverIndex = i;
        name[0] = version[0] = 0;
        lib.capGetDriverDescription(static_cast<UINT>(i), name, sizeof name, version,
                                    sizeof version);
        // Leaving the loop here keeps index i and the matching name for the checks below. After a
        // failed connect the index goes back to 10, so a loop that runs out reads as "no driver".
        if (SendMessage(capture, WM_CAP_DRIVER_CONNECT, static_cast<WPARAM>(i), 0)) break;
        lib.CaptureDriverIndex = 10;
    }
    if (lib.CaptureDriverIndex == 10) {
        DestroyWindow(capture);
        DestroyWindow(parent);
        return;
    }
    name[255] = 0;
    // A recognised name sets exactly one of the two modes; another name leaves both as they were.
    if (IsCardDriverName(upper(name))) {
        lib.StvCardMode = IsStvCard();
        lib.CameraCardMode = !lib.StvCardMode;
    }
    // A selected camera DLL turns the mode on whatever the driver is called.
    if (lib.CameraDllSelected) lib.CameraCardMode = true;
    if (lib.CameraCardMode) {
        if (lib.CameraDllSelected) {
            SetFrameFormat(768, 576);
        } else {
            BITMAPINFOHEADER format{};
            SendMessage(capture, WM_CAP_GET_VIDEOFORMAT, sizeof format,
                        reinterpret_cast<LPARAM>(&format));
            // The header starts zeroed, so a driver that does not fill it in gives height 0 and
            // with it the 640 by 480 format.
            SetFrameFormat(format.biWidth, format.biHeight);
        }
    }
    // CaptureDriverIndex keeps the number of the driver found, though the connection itself ends
    // here.
    SendMessage(capture, WM_CAP_DRIVER_DISCONNECT, 0, 0);
    DestroyWindow(capture);
    DestroyWindow(parent);
}

void bind_drawdib() {
    LibraryState& lib = library();
    lib.msvfw = LoadDrawDib(lib.DrawDibOpen, lib.DrawDibClose, lib.DrawDibDraw);
}

} // namespace

// A case-sensitive search anywhere in the name: "BT848 CAPTURE" matches and "Bt848 Capture" does
// not, hence the upper-casing by the caller.
bool IsCardDriverName(std::string_view n) {
    for (std::string_view mark :
         {"BT848", "BROOKTREE", "MICROSOFT WDM IMAGE CAPTURE", "TKCAP", "TKNAPS"})
        if (n.find(mark) != std::string_view::npos) return true;
    return false;
}

void ChooseBackendAndHardwareFile() {
    LibraryState& lib = library();
    lib.UsbBackendSelected = SystemFolderFileExists("DigicamUsb.dll");
    // The USB back-end sets this flag too, so a false value rules out both camera DLLs.
    lib.CameraDllSelected = SystemFolderFileExists("digicam.dll") || lib.UsbBackendSelected;
    const char* hardware_file = lib.UsbBackendSelected ? "DIGICAM_USB_DLL.INI" : "DIGICAM_DLL.INI";
    // With neither file present the path points to the library's own folder. Whether the settings
    // file exists is not checked in either case.
    if (SystemFolderFileExists("DIGICAM.DLL") || SystemFolderFileExists("TKCAP3.DLL"))
        set_hardware_path(hardware_file);
    else
        library_folder_hardware_path();
}

// Returns 1 when the USB back-end is chosen or a driver connected. On 0 avicap is unloaded again.
// A missing DrawDib does not change the result, it leaves the three DrawDib pointers null.
int ProbeCaptureDrivers() {
    LibraryState& lib = library();
    if (!lib.UsbBackendSelected) {
        lib.avicap = LoadSystemLibrary("avicap32.dll");
        if (!lib.avicap) return 0;
        lib.capCreateCaptureWindow =
            (CapCreateCaptureWindowProc)GetProcAddress(lib.avicap, "capCreateCaptureWindowA");
        lib.capGetDriverDescription =
            (CapGetDriverDescriptionProc)GetProcAddress(lib.avicap, "capGetDriverDescriptionA");
        if (!lib.capCreateCaptureWindow || !lib.capGetDriverDescription) {
            free_avicap();
            return 0;
        }
        if (!lib.CameraDllSelected && SystemFolderFileExists("BT848DLG.DLL")) FixBt848ErrorDialog();
        probe_drivers();
        if (lib.CaptureDriverIndex == 10) {
            free_avicap();
            return 0;
        }
    }
    bind_drawdib();
    return 1;
}

// The presence of vidmisc.dll settles the question alone. Otherwise the version texts of
// Bt848Dlg.dll, or of dlgpci.dll when that is missing, have to name the maker or the card.
bool IsStvCard() {
    if (SystemFolderFileExists("vidmisc.dll")) return true;
    std::string card = SystemFolderPath("Bt848Dlg.dll");
    if (card.empty() || !DriveOrFileExists(card)) card = SystemFolderPath("dlgpci.dll");
    if (card.empty() || !DriveOrFileExists(card)) return false;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(card.c_str(), &handle);
    if (size == 0) return false;
    std::vector<std::uint8_t> block(size);
    if (!GetFileVersionInfo(card.c_str(), 0, size, block.data())) return false;

    const char* pages[2] = {"040904E4", "040C04E4"};
    int found_page = -1;
    std::string company;
    for (int i = 0; i < 2 && company.empty(); ++i) {
        company =
            version_text(block, std::string("\\StringFileInfo\\") + pages[i] + "\\CompanyName");
        if (!company.empty()) found_page = i;
    }
    if (company.empty()) company = version_text(block, "\\StringFileInfo\\040c04b0\\CompanyName");
    if (company.empty()) return false;
    if (upper(company).find("TROPHY") != std::string::npos) return true;
    // Index 0 picks the first page. Both 1 and -1 pick the second, and -1 is what remains when the
    // company name came from the 040c04b0 page.
    const char* page = pages[found_page == 0 ? 0 : 1];
    const std::string internal =
        version_text(block, std::string("\\StringFileInfo\\") + page + "\\InternalName");
    return upper(internal).find("STV") != std::string::npos;
}

void FixBt848ErrorDialog() {
    HKEY key{};
    if (RegOpenKey(HKEY_CLASSES_ROOT, "Bt848", &key) != ERROR_SUCCESS) return;
    char value[81] = {};
    // One less than the buffer, so the last zero byte stays as terminator.
    LONG size = 80;
    // Written only when the value exists and does not already start with '0'; a key without it is
    // left alone.
    if (RegQueryValue(key, "ErrorDialog", value, &size) == ERROR_SUCCESS && value[0] != '0')
        RegSetValue(key, "ErrorDialog", REG_SZ, "0", 1);
    RegCloseKey(key);
}

// Null modules are skipped, so this may be called when the probe failed or never ran.
void ReleaseLibraries() {
    LibraryState& lib = library();
    free_avicap();
    if (lib.msvfw) FreeLibrary(lib.msvfw);
    lib.msvfw = nullptr;
    lib.DrawDibOpen = nullptr;
    lib.DrawDibClose = nullptr;
    lib.DrawDibDraw = nullptr;
    UnloadCameraDll();
}

} // namespace camcapture
