// Shared set-up of the camera library's tests: a fresh simulated camera,
// an installation in the system folder, the library copied into the test's
// own folder (its settings file lies beside it) and the library's state
// reset for the tests that drive its parts in this process.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
// The library's in-process state back to its initial values, with its module
// handle set to `module` (so that its settings file lies beside it).
void reset_library_state(HMODULE module);

}  // namespace camtest
