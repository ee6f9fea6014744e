// The control side of the scanner's stand-in: `zwplatescan scan ...`,
// `close`, `log`, `quit`, sent as "plate ..." texts to the running
// program's window.
#pragma once

#include <string>
#include <vector>

namespace zwplatescan {

enum ControlExit {
    kControlDone = 0,
    kControlUsage = 1,
    kControlNoScanner = 2,
    kControlRefused = 3
};

bool IsControlVerb(const std::string& verb);

// Sends the command (verb first, Windows-1252) to the running program;
// `log` prints the log file instead.
ControlExit RunControlCommand(std::vector<std::string> arguments);

} // namespace zwplatescan
