/*
 * Starts btrtool for the tests, either once per command with its output collected, or as a lasting
 * shell behind two pipes. The Peer constructor spawns the shell, send() writes a line and waits
 * for the answer line, and status() reads the number out of that answer. Bytes read past a line
 * wait in pending_ for the next send(). The destructor and kill_now() both reap the process, and
 * pid_ set to -1 marks that none is left.
 */
#include "btrtool_peer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "command_output.h"
#include "values.h"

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

Peer::Peer(std::vector<std::string> environment) {
    // A peer that ended must not take this process with it.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    // Close-on-exec keeps these ends out of other spawned programs; the copies that dup2 makes as
    // 0 and 1 stay open in the shell.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string tool = (program_folder() / "btrtool").string();
    std::vector<std::string> args = {tool, "shell"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    // Pointers are taken once env is complete, since a growing vector would move its strings.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, tool.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        // With no process, the destructor skips waitpid and send() answers an error.
        pid_ = -1;
    }
    // This process must drop out[1], or read() in send() would never see the shell end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
}

Peer::~Peer() {
    if (to_ >= 0) {
        const char quit[] = "quit\n";
        (void)!::write(to_, quit, sizeof quit - 1);
        ::close(to_);
    }
    if (from_ >= 0) ::close(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

void Peer::kill_now() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    ::close(to_);
    ::close(from_);
    to_ = from_ = -1;
}

std::string Peer::send(const std::string& line) {
    std::string text = line + "\n";
    if (::write(to_, text.data(), text.size()) != ssize_t(text.size())) return "error: write";
    for (;;) {
        auto nl = pending_.find('\n');
        if (nl != std::string::npos) {
            std::string answer = pending_.substr(0, nl);
            // Given "status=0 len=0\nsta", the first line is returned and "sta" stays.
            pending_.erase(0, nl + 1);
            return answer;
        }
        char buf[4096];
        ssize_t n = ::read(from_, buf, sizeof buf);
        if (n <= 0) return "error: peer ended";
        pending_.append(buf, std::size_t(n));
    }
}

int Peer::status(const std::string& line) {
    std::string answer = send(line);
    if (answer.rfind("status=", 0) != 0) {
        ADD_FAILURE() << "peer answered \"" << answer << "\" to " << line;
        return -1;
    }
    // Skips the 7 characters of "status=", so "status=9 len=0" gives 9.
    return std::atoi(answer.c_str() + 7);
}

std::string hex_value(std::span<const std::uint8_t> bytes) {
    return "x:" + btrtool::to_hex(bytes);
}

} // namespace btrtool_test
