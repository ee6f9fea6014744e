// Record-manager files looked at from outside, as another workstation or
// the suite's own tools see them: btrtool, run as a process of its own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace btrtool_test {

// The folder of the running test program, where btrtool lies.
std::filesystem::path program_folder();
// Runs btrtool with `args`; its standard output.
std::string btrtool(const std::vector<std::string>& args);

// btrtool's shell as another workstation: one call per line, one
// "status=N ..." answer each.
class Peer {
  public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    // The status of the call, -1 when the shell did not answer one.
    int status(const std::string& line);

  private:
    int pid_ = -1;
    int to_ = -1, from_ = -1;
};

} // namespace btrtool_test
