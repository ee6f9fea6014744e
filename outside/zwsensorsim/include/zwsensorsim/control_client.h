// The control side of the simulator program: `zwsensorsim expose [--image
// FILE] [--level N]`, `status TEXT`, `fail init|grab`, `unplug`, `plug`,
// `log`, `quit`, sent as "sim ..." texts to the running simulator.
#pragma once

#include <string>
#include <vector>

#include "simcontrol/sim_control.h"

namespace zwsensorsim {

// The exit codes all simulators share.
using simcontrol::ControlExit;
using enum simcontrol::ControlExit;

// Whether the first argument names a control command.
bool IsControlVerb(const std::string& verb);

// The text sent for the arguments (verb first): "sim " and the arguments
// joined by the command-line rules, an image file made a full path.
std::string ControlText(std::vector<std::string> arguments);

// Sends the command to the running simulator; `log` also prints its log.
// Arguments are Windows-1252.
ControlExit RunControlCommand(const std::vector<std::string>& arguments);

} // namespace zwsensorsim
