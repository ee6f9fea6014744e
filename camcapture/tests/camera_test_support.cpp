/*
 * Brings a test to a known starting point and reads back what the library did. A test installs a
 * simulated camera into an emptied system folder, then either loads a copy of the library and
 * calls it through its ordinals, or resets the library's globals and drives its parts in process.
 * Windows paths are resolved to Linux ones for std::filesystem, and the results come back as log
 * lines or as the debug window's text.
 */
#include "camera_test_support.h"

#include <fstream>

#include "camera_dispatch.h"
#include "camera_settings.h"
#include "hardware_probe.h"
#include "library_state.h"
#include "win/edit.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/paths.h"

namespace camtest {

// A path that can't be resolved gives an empty path, not an error.
std::filesystem::path linux_path(const std::string& windows_path) {
    auto p = zw::resolve_windows_path(windows_path);
    return p ? p->linux_path : std::filesystem::path();
}

void empty_system_folder() {
    const auto system = linux_path(zw::system_directory());
    std::error_code ec;
    // With `ec`, a missing folder makes the loop empty instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(system, ec))
        std::filesystem::remove_all(entry, ec);
}

// Emptying comes before the install, which would otherwise lose its files. A failed ASSERT leaves
// only this function; the calling test runs on.
void fresh_installation(zw::video::Installation kind) {
    zw::video::reset();
    empty_system_folder();
    ASSERT_EQ(zw::video::install(kind), "");
}

void copy_library(const std::string& windows_folder) {
    const auto folder = linux_path(windows_folder);
    std::filesystem::create_directories(folder);
    // Found beside the running test program, so the working directory doesn't matter.
    const auto from =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "camcapture.DLL";
    std::filesystem::copy_file(from, folder / "camcapture.DLL",
                               std::filesystem::copy_options::overwrite_existing);
}

HMODULE load_library_copy(const std::string& windows_folder) {
    copy_library(windows_folder);
    return LoadLibrary((windows_folder + "\\camcapture.DLL").c_str());
}

// A missing log reads as no lines.
std::vector<std::string> camera_log(const std::string& module) {
    std::vector<std::string> lines;
    std::ifstream in(zw::windows_directory_linux() / (module + ".log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void clear_camera_log(const std::string& module) {
    std::error_code ec;
    std::filesystem::remove(zw::windows_directory_linux() / (module + ".log"), ec);
}

HWND make_debug_window() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DBWin";
    RegisterClass(&wc);
    HWND debug = CreateWindowEx(0, "DBWin", "Debug Messages", WS_POPUP, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
    CreateWindowEx(0, "Edit", "", WS_CHILD | ES_MULTILINE, 0, 0, 300, 200, debug, nullptr, nullptr,
                   nullptr);
    return debug;
}

// Reads the first child, the edit control, and cuts the text at 1023 characters.
std::string debug_window_text(HWND debug_window) {
    char text[1024] = {};
    GetWindowText(GetWindow(debug_window, GW_CHILD), text, sizeof text);
    return text;
}

// Libraries are released first, while the state still describes them. The module is set after the
// assignment, which would otherwise clear it.
void reset_library_state(HMODULE module) {
    camcapture::ReleaseLibraries();
    camcapture::library() = camcapture::LibraryState{};
    camcapture::library().module = module;
    camcapture::dispatch() = camcapture::DispatchState{};
    camcapture::settings() = camcapture::VucamSettings{};
    camcapture::frame_format() = camcapture::FrameFormat{};
}

namespace {
template <class T>
T by_ordinal(HMODULE m, int n) {
    // MAKEINTRESOURCE passes the number in place of a name; an ordinal that isn't exported gives
    // null.
    return reinterpret_cast<T>(GetProcAddress(m, MAKEINTRESOURCE(n)));
}
} // namespace

// The values fill CameraExports by position, so their order must follow its fields: ordinals 2 to
// 15, then 18.
CameraExports bind_exports(HMODULE m) {
    namespace vd = video_driver;
    return {by_ordinal<vd::ProbeProc>(m, 2),           by_ordinal<vd::ReleaseProc>(m, 3),
            by_ordinal<vd::CreateDialogProc>(m, 4),    by_ordinal<vd::DestroyDialogProc>(m, 5),
            by_ordinal<vd::PollPedalProc>(m, 6),       by_ordinal<vd::ExportRawProc>(m, 7),
            by_ordinal<vd::UnusedOneProc>(m, 8),       by_ordinal<vd::ShowDialogProc>(m, 9),
            by_ordinal<vd::SetLiveProc>(m, 10),        by_ordinal<vd::ExportPackedProc>(m, 11),
            by_ordinal<vd::TakeStillProc>(m, 12),      by_ordinal<vd::ImportRawProc>(m, 13),
            by_ordinal<vd::ImportRawImageProc>(m, 14), by_ordinal<vd::UnusedSixProc>(m, 15),
            by_ordinal<vd::CaptureDialogProc>(m, 18)};
}

} // namespace camtest
