// The words the simulator understands. Sensor commands come from the plug-in
// as "Word" or "Word|hex"; control commands come from tests and users as
// "sim verb args...", the arguments split by the command-line rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "simcontrol/sim_control.h"

namespace zwsensorsim {

enum class Verb {
    // From the plug-in.
    InitMemory,   // "InitRVGMemory|<owner hex>"
    FreeMemory,   // "FreeRVGMemory"
    InitAcquiry,  // "InitRVGAcquiry|<configuration word hex>"
    StartAcquiry, // "StartRVGAcquiry"
    TestAcquiry,  // "TestRVGAcquiry"
    GetBuffer,    // "GetRVGBufferHandle"
    StopAcquiry,  // "StopRVGAcquiry"
    GetLevel,     // "GetImageLevel"
    Close,        // "XrayClose"
    // Control.
    Expose, // "sim expose [--image FILE] [--level N]"
    Status, // "sim status [TEXT...]" (no text clears it)
    Fail,   // "sim fail init|grab"
    Unplug, // "sim unplug"
    Plug,   // "sim plug"
    Log,    // "sim log"
    Quit,   // "sim quit"
    Unknown,
};

enum class FailTarget { None, Init, Grab };

struct Command {
    Verb verb = Verb::Unknown;
    std::uint32_t number = 0; // the hex argument of a sensor command
    std::string text;         // status text
    std::string image_file;   // expose --image
    std::optional<int> level; // expose --level (0-255)
    FailTarget fail = FailTarget::None;
};

// Reads one command text; anything malformed is Verb::Unknown.
Command ReadCommand(std::string_view text);

inline constexpr char kSeparator = '|';
using simcontrol::kControlPrefix;

} // namespace zwsensorsim
