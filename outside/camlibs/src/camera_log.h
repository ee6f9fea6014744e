// Every call of a camera library stand-in goes to its log: one line per
// call in "<module file name>.log" of the Windows folder, which tests read.
#pragma once

#include <string>
#include <vector>

namespace camlib {

void log_call(const std::string& line);
// The log's lines (for the stand-in's own checks).
std::vector<std::string> log_lines();

}  // namespace camlib
