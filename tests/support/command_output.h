// What a shell command writes on its standard output, for tests that let
// outside tools (python3, btrtool, pdfinfo...) look at what was written.
#pragma once

#include <string>

namespace test_support {

// Runs `command` through /bin/sh and returns all its standard output; empty
// when it could not be started.
std::string command_output(const std::string& command);

} // namespace test_support
