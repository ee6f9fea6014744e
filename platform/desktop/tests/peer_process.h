// Starts a program of the program folder (desktop_peer unless told
// otherwise) without a shell, reads what it prints, and ends it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "win/types.h"

namespace zw::desktop::test {

// The folder of the running program (the build's program folder).
std::string program_folder_path();

class PeerProcess {
  public:
    // `environment` adds to or replaces variables of this process's
    // environment; `program` is a program of the program folder.
    explicit PeerProcess(std::vector<std::string> arguments,
                         std::map<std::string, std::string> environment = {},
                         const std::string& program = "desktop_peer");
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // The next line it prints (without the line end), or nullopt at its end
    // or after the time limit.
    std::optional<std::string> line(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // For "serve": the window it made ("ready <handle>").
    HWND window();
    // Waits for its end; its exit code, or -1 when it was killed or is still running after the
    // limit.
    int wait(std::chrono::milliseconds limit = std::chrono::seconds(20));
    void kill();
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool reaped_ = false;
    int status_ = 0;
};

} // namespace zw::desktop::test
