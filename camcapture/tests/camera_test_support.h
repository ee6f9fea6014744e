// Shared set-up of the camera library's tests: a fresh simulated camera,
// an installation in the system folder, the library copied into the test's
// own folder (its settings file lies beside it) and the library's state
// reset for the tests that drive its parts in this process.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "video_driver.h"
#include "win/memory.h"
#include "win/types.h"
#include "zw/video_control.h"

namespace camtest {

// Empties the system folder and the camera settings, then installs.
void fresh_installation(zw::video::Installation kind);
void empty_system_folder();
// Copies bin/camcapture.DLL to `windows_folder` (created).
void copy_library(const std::string& windows_folder);
// Copies it there and loads it.
HMODULE load_library_copy(const std::string& windows_folder = "C:\\CAM");
// The Linux path of a Windows path.
std::filesystem::path linux_path(const std::string& windows_path);
// The lines of a camera library stand-in's log ("digicam.dll", "Tkcap3.dll").
std::vector<std::string> camera_log(const std::string& module);
void clear_camera_log(const std::string& module);
// A "DBWin" window titled "Debug Messages" with an edit child, as the
// debug viewer the library traces to; and the text traced into it.
HWND make_debug_window();
std::string debug_window_text(HWND debug_window);
// The library's in-process state back to its initial values, with its module
// handle set to `module` (so that its settings file lies beside it).
void reset_library_state(HMODULE module);

// The library's exports, bound by ordinal as the workstation binds them.
struct CameraExports {
    video_driver::ProbeProc F2;
    video_driver::ReleaseProc F3;
    video_driver::CreateDialogProc F4;
    video_driver::DestroyDialogProc F5;
    video_driver::PollPedalProc F6;
    video_driver::ExportRawProc F7;
    video_driver::UnusedOneProc F8;
    video_driver::ShowDialogProc F9;
    video_driver::SetLiveProc F10;
    video_driver::ExportPackedProc F11;
    video_driver::TakeStillProc F12;
    video_driver::ImportRawProc F13;
    video_driver::ImportRawImageProc F14;
    video_driver::UnusedSixProc F15;
    video_driver::CaptureDialogProc F18;
};
CameraExports bind_exports(HMODULE module);

// A global block's bytes, and a moveable block made from bytes.
inline std::vector<std::uint8_t> bytes_of(HGLOBAL block) {
    std::vector<std::uint8_t> out(GlobalSize(block));
    std::memcpy(out.data(), GlobalLock(block), out.size());
    GlobalUnlock(block);
    return out;
}

inline HGLOBAL block_of(const std::vector<std::uint8_t>& bytes) {
    HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(b), bytes.data(), bytes.size());
    GlobalUnlock(b);
    return b;
}

} // namespace camtest
