/*
 * Runs a child process with posix_spawn and keeps two things of it: its pid and the read end of a
 * pipe on its standard output. Reading gathers raw chunks in a buffer that outlives each call and
 * hands them out line by line, so window() takes the next unread line and must come before other
 * reads of it. wait() stores the exit status once; from then on neither signals nor waits touch
 * the pid. The destructor relies on this to end a child still running.
 */
#include "peer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zw::desktop::test {

std::string program_folder_path() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

PeerProcess::PeerProcess(std::vector<std::string> arguments,
                         std::map<std::string, std::string> environment,
                         const std::string& program_name) {
    std::string program = program_folder_path() + "/" + program_name;
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change until the spawn is done.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        auto eq = s.find('=');
        // Splits at the first equals sign, so A=b=c gives the name A and the value b=c.
        if (eq != std::string::npos) env[s.substr(0, eq)] = s.substr(eq + 1);
    }
    for (auto& [k, v] : environment) env[k] = v;
    std::vector<std::string> env_strings;
    for (auto& [k, v] : env) env_strings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy at descriptor 1 loses the close-on-exec flag, so the child keeps only its standard
    // output of this pipe. The parent closes its own write end below, or reading would never meet
    // the end.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    int r = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    out_ = pipe_fds[0];
    if (r != 0) throw std::runtime_error("cannot start " + program);
}

PeerProcess::~PeerProcess() {
    if (!reaped_) {
        kill();
        wait();
    }
    if (out_ >= 0) ::close(out_);
}

std::optional<std::string> PeerProcess::line(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string l = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return l;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the deadline decides.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[256];
        ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

HWND PeerProcess::window() {
    auto l = line();
    if (!l || l->rfind("ready ", 0) != 0) return HWND();
    return HWND(static_cast<std::uint32_t>(std::strtoul(l->c_str() + 6, nullptr, 10)));
}

int PeerProcess::wait(std::chrono::milliseconds limit) {
    if (!reaped_) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            pid_t r = ::waitpid(pid_, &status_, WNOHANG);
            if (r == pid_) {
                reaped_ = true;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void PeerProcess::kill() {
    // Once reaped, the pid may belong to another process, so it gets no signal.
    if (!reaped_ && pid_ > 0) ::kill(pid_, SIGKILL);
}

} // namespace zw::desktop::test
