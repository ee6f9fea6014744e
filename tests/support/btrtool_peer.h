// Record-manager files looked at from outside, as another workstation or
// the suite's own tools see them: btrtool, run as a process of its own.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace btrtool_test {

// The folder of the running test program, where btrtool lies.
std::filesystem::path program_folder();
// Runs btrtool with `args`; its standard output.
std::string btrtool(const std::vector<std::string>& args);
// `bytes` as a value btrtool takes on its command line ("x:" and hex).
std::string hex_value(std::span<const std::uint8_t> bytes);

// btrtool's shell as another workstation, in a process of its own (with
// `environment` added to this one's): one call per line sent, one
// "status=N ..." answer each.
class Peer {
  public:
    explicit Peer(std::vector<std::string> environment = {});
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    // Sends one line; the answer line, or "error: ..." when the shell ended.
    std::string send(const std::string& line);
    // The status of the call, -1 when the shell did not answer one.
    int status(const std::string& line);
    // Ends the shell at once, as a workstation that is switched off.
    void kill_now();

  private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string pending_;
};

} // namespace btrtool_test
