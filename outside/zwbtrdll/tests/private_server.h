// A database server of the tests' own: initdb in a temporary folder, its
// own Unix socket there and no TCP port, run by an unprivileged user when
// the tests run as root. Started on first use, stopped when the tests end.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace zwbtr::testing {

class PrivateServer {
  public:
    // The one server of this test process; aborts the test run when it
    // cannot be started (the server tests must never be skipped quietly).
    static PrivateServer& instance();

    // The settings file text of a data folder whose files live in schema.
    std::string settings(const std::string& schema, int timeout_ms = 3000) const;
    const std::filesystem::path& socket_folder() const { return socket_folder_; }

    // Ends the server at once, as a power cut or a crash would (no
    // shutdown checkpoint), and starts it again (crash recovery).
    void kill_abruptly();
    void start();
    bool running() const { return pid_ > 0; }

    ~PrivateServer();

  private:
    PrivateServer();
    void stop();
    bool ready() const;

    std::filesystem::path folder_;
    std::filesystem::path socket_folder_;
    std::filesystem::path bin_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    pid_t pid_ = -1;
};

} // namespace zwbtr::testing
