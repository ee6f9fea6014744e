/*
 * Builds a PostgreSQL cluster on the first call of instance(): the constructor finds the programs,
 * makes the folder, picks the user and lets initdb finish before start() launches the server. Both
 * programs go through one fork-and-exec helper and append to the same server.log. The shared state
 * is pid_, positive from a launch until the child is reaped and -1 otherwise; start, stop and
 * kill_abruptly test it first, so repeating one of them does nothing.
 */
#include "private_server.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace zwbtr::testing {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "zwtest";
// With no TCP listener the port only names the socket file inside the private folder, so another
// server on the same number does not clash.
constexpr const char* kPort = "5432";

// Aborting skips static destructors, so the temporary folder stays on disk with the log that the
// messages point to.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "private database server: %s\n", what.c_str());
    std::abort();
}

// The newest installed server's programs.
fs::path server_programs() {
    fs::path best;
    // With an error code, a missing folder gives an empty loop instead of an exception, and the
    // empty best then reports it.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        fs::path bin = e.path() / "bin";
        if (fs::exists(bin / "initdb") && (best.empty() || bin > best)) best = bin;
    }
    if (best.empty()) fail("no server installed under /usr/lib/postgresql (tools/setup.sh)");
    return best;
}

// Runs a program as uid/gid (when they differ from ours), its output
// appended to log; returns its pid.
pid_t spawn_as(uid_t uid, gid_t gid, const std::vector<std::string>& args, const fs::path& log) {
    // Everything the child needs is made before the fork: it only calls
    // what is safe between fork and exec.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const bool drop = ::geteuid() == 0 && uid != 0;
    // Taken before the fork so the child can tell whether its parent died before the death signal
    // was set; that signal would then never come.
    const pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        // Opened before the change of user; the descriptor stays usable afterwards. If the open
        // fails, the output goes where the tests' own goes.
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        // Groups and gid go first: after setuid the process no longer has the right to change
        // them.
        if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
            _exit(126);
        }
        // A test process that crashes takes its server with it (immediate
        // shutdown). Set after the change of user, which clears it.
        if (::prctl(PR_SET_PDEATHSIG, SIGQUIT) != 0 || ::getppid() != parent) _exit(125);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

} // namespace

PrivateServer& PrivateServer::instance() {
    static PrivateServer server;
    return server;
}

PrivateServer::PrivateServer() {
    bin_ = server_programs();
    char tmpl[] = "/tmp/zwpg-XXXXXX";
    if (!::mkdtemp(tmpl)) fail("mkdtemp");
    folder_ = tmpl;
    socket_folder_ = folder_;
    uid_ = ::geteuid();
    gid_ = ::getegid();
    if (uid_ == 0) {
        // The server refuses to run as root.
        const passwd* pw = ::getpwnam("postgres");
        if (!pw) pw = ::getpwnam("nobody");
        if (!pw) fail("no unprivileged user to run the server");
        uid_ = pw->pw_uid;
        gid_ = pw->pw_gid;
        // mkdtemp gives access to the owner alone, so the server's user must own the folder to
        // create the data and the socket in it.
        if (::chown(folder_.c_str(), uid_, gid_) != 0) fail("chown");
    }
    fs::path log = folder_ / "server.log";
    pid_t init = spawn_as(uid_, gid_,
                          {(bin_ / "initdb").string(), "-D", (folder_ / "data").string(), "-U",
                           kUser, "-A", "trust", "-E", "UTF8", "--locale=C", "--no-sync"},
                          log);
    int status = 0;
    ::waitpid(init, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("initdb failed, see " + log.string());
    start();
}

PrivateServer::~PrivateServer() {
    stop();
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

std::string PrivateServer::settings(const std::string& schema, int timeout_ms) const {
    return "[server]\nhost=" + socket_folder_.string() + "\nport=" + kPort +
           "\ndatabase=postgres\nuser=" + kUser + "\nschema=" + schema +
           "\ntimeout_ms=" + std::to_string(timeout_ms) + "\n";
}

bool PrivateServer::ready() const {
    std::string conninfo = "host=" + socket_folder_.string() + " port=" + kPort +
                           " dbname=postgres user=" + kUser + " connect_timeout=2";
    // A server still starting or recovering rejects connections, which is not PQPING_OK, so
    // start() goes on waiting.
    return PQping(conninfo.c_str()) == PQPING_OK;
}

void PrivateServer::start() {
    if (pid_ > 0) return;
    pid_ = spawn_as(uid_, gid_,
                    {(bin_ / "postgres").string(), "-D", (folder_ / "data").string(), "-k",
                     socket_folder_.string(), "-p", kPort, "-c", "listen_addresses=", "-c",
                     "fsync=off", "-c", "max_connections=60", "-c", "shared_buffers=32MB"},
                    folder_ / "server.log");
    // 1500 rounds of 10 ms make the 15 s of the message, the time spent in the pings not counted.
    for (int i = 0; i < 1500; ++i) {
        if (ready()) return;
        int status = 0;
        // WNOHANG notices a server that died without blocking the loop; the child is then reaped,
        // so pid_ must be forgotten.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            fail("the server ended at start, see " + (folder_ / "server.log").string());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    fail("the server did not answer within 15 s");
}

void PrivateServer::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGINT); // fast shutdown: ends the sessions, then stops
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void PrivateServer::kill_abruptly() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGQUIT); // immediate shutdown: no checkpoint, recovery at start
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

} // namespace zwbtr::testing
