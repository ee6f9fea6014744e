#pragma once
// What the device roads' end-to-end cases share: waiting for a stored file,
// the acquisition panel, a stand-in's control window and its host program.
#include <cstdint>
#include <filesystem>
#include <string>

#include "program_case.h"

namespace device_road {

using shell_e2e::ProgramCase;

// "<width> <height> <grey at (x, y)>" of a stored picture, read with Pillow.
std::string size_and_grey(const std::filesystem::path& file, int x, int y);

// Whether `file` appears within a minute.
bool wait_for(const std::filesystem::path& file);

// The acquisition panel (the parent of its edit field 198), 0 when none.
std::uint32_t panel_of(const ProgramCase& c);

// Sends `text` to the window of `window_class` until it answers 1.
bool send_until_accepted(ProgramCase& c, const char* window_class, const std::string& text);

// Whether no window of `window_class` is left on the case's desktop.
bool window_class_gone(ProgramCase& c, const char* window_class);

} // namespace device_road
