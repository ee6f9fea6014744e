#include "btrtool_peer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "command_output.h"

extern char** environ;

namespace btrtool_test {

namespace fs = std::filesystem;

fs::path program_folder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

std::string btrtool(const std::vector<std::string>& args) {
    std::string command = "'" + (program_folder() / "btrtool").string() + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    return test_support::command_output(command);
}

Peer::Peer() {
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string tool = (program_folder() / "btrtool").string();
    std::string shell = "shell";
    char* argv[] = {tool.data(), shell.data(), nullptr};
    if (posix_spawn(&pid_, tool.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
}
Peer::~Peer() {
    (void)!::write(to_, "quit\n", 5);
    ::close(to_);
    ::close(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}
int Peer::status(const std::string& line) {
    std::string text = line + "\n";
    if (::write(to_, text.data(), text.size()) != ssize_t(text.size())) return -1;
    std::string answer;
    char c;
    while (::read(from_, &c, 1) == 1 && c != '\n') answer += c;
    if (answer.rfind("status=", 0) != 0) {
        ADD_FAILURE() << "peer answered \"" << answer << "\" to " << line;
        return -1;
    }
    return std::atoi(answer.c_str() + 7);
}

} // namespace btrtool_test
