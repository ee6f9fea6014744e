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

// The RVG PCI card's bridge and host in the program folder, "XRAY.DLL" in
// the system folder and the card's registry key, as an installation
// leaves them.
void install_rvg_pci(ProgramCase& c);
// The device configuration for an RVG device `type`, with or without
// trigger cable ("NOCABLECCX"); types 1-3 in card mode.
void configure_rvg(ProgramCase& c, int type, bool cable);
// Type 6 through the RVG-THD card model at 0x3E0 (its ports at 0x3E3 and
// 0x3E4), with more keys of the configuration when given.
void configure_thd_card(const ProgramCase& c, const std::string& extra_keys = {});
// The video printer model attached at 0x378 (port 1 of the configuration).
void attach_video_printer(const ProgramCase& c);
// Page `n` (from 1) as the printer model wrote it.
std::filesystem::path printer_page(const ProgramCase& c, int n);

} // namespace device_road
