/*
 * Runs the real workstation program for a test inside a folder of its own and watches it from
 * outside. The constructor clears that folder and fills it with links to the build. Each child
 * started here gets an environment composed at that moment from the case's settings, so a setting
 * must be made before the process that is to see it. The usual order is install, start, settle,
 * then queries through zwsend, which use the pid kept by start. The ZENLA_ROOT entry also marks
 * the processes to be killed before the folder is cleared and when the case ends.
 */
#include "program_case.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "win/files.h"
#include "win/process.h"
#include "zw/paths.h"
#include "zw/picture_test.h"

extern char** environ;

namespace fs = std::filesystem;

namespace shell_e2e {

namespace {

// /proc/self/exe leads to the running test binary, so the tools and libraries are looked for
// beside it, whatever the working directory is.
fs::path build_bin() {
    return fs::canonical("/proc/self/exe").parent_path();
}

// The name is compared in lower case, so "X.DLL" counts too. The search for ".so." catches
// versioned names such as "libx.so.1", which do not end in ".so".
bool is_library_or_picture(const fs::path& p) {
    std::string name = p.filename().string();
    std::string lower;
    // std::tolower is undefined for negative values, which a plain char can give for bytes above
    // 127; hence the cast through unsigned char.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.ends_with(".dll") || lower.ends_with(".so") ||
           lower.find(".so.") != std::string::npos || lower == "zwsplash.bmp";
}

// Empty fields between separators are kept, but nothing is added after a trailing one: "a\t\tb"
// gives three parts, "a\t" gives one.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// Started with the given environment; its standard output read into `out`
// when asked (the pipe's reading end handed back in *pipe_out otherwise).
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            int* stdout_fd) {
    // These arrays only point into the strings of argv and env, which must stay unchanged until
    // posix_spawn returns. The closing nullptr is how the new program finds the end of each list.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both ends are close-on-exec, while the copy made by dup2 is not. The child therefore holds
    // the pipe as descriptor 1 only, and no other child started later inherits an end.
    if (stdout_fd && pipe2(fds, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
    }
    pid_t pid = 0;
    // posix_spawn returns an error number and searches no PATH, so args[0] has to be a full path.
    // A failure is handed on as pid -1.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (stdout_fd) {
        // The parent must give up its copy of the writing end, or a reader would never see the end
        // of the file after the child is gone.
        close(fds[1]);
        *stdout_fd = fds[0];
    }
    return pid;
}

// A tool of the build run to its end; its exit code, its standard output in `out`.
int run_tool(const std::string& tool, const std::vector<std::string>& args,
             const std::vector<std::string>& env, std::string& out) {
    std::vector<std::string> argv{(build_bin() / tool).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    int fd = -1;
    pid_t pid = spawn(argv, env, &fd);
    char buffer[512];
    // The pipe is emptied before the child is waited for. A child with more output than the pipe
    // holds would otherwise block in its write while this process blocked in waitpid.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool ended by a signal has no exit code; -1 cannot be mistaken for one, since those run
    // from 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, the same as an empty file. processes_of_root
// relies on this for processes that end while it looks at them.
std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The processes running with `root` as their per-user root: everything a
// case started and everything those started in turn, who inherit it.
std::vector<pid_t> processes_of_root(const fs::path& root) {
    // The whole entry is compared, not its beginning, so the root ".../a" does not match processes
    // of ".../ab".
    const std::string entry = "ZENLA_ROOT=" + root.string();
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& process : fs::directory_iterator("/proc", ec)) {
        const std::string name = process.path().filename();
        // Only the entries of /proc made of digits are processes; this also keeps std::stol from
        // throwing on names such as "self".
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        // The test process is left out, since the callers may kill whatever is returned.
        if (pid == getpid()) continue;
        // The kernel separates the entries of "environ" with zero bytes, so these take the place
        // of line ends in getline.
        std::istringstream environment(file_text(process.path() / "environ"));
        for (std::string line; std::getline(environment, line, '\0');)
            if (line == entry) {
                found.push_back(pid);
                break;
            }
    }
    return found;
}

// Kills every process of `root` and reaps them. This process is a
// subreaper, so a process whose parent was killed becomes its child and is
// reaped here; one still held by a living parent is waited for until the
// parent is gone too.
void end_processes_of_root(const fs::path& root) {
    std::vector<pid_t> left = processes_of_root(root);
    for (pid_t pid : left) kill(pid, SIGKILL);
    // The wait has a limit, so a process that cannot be reaped delays the test by ten seconds at
    // most instead of hanging it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!left.empty() && std::chrono::steady_clock::now() < end) {
        // A pid leaves the list in one of two ways: it is reaped here, or it is no child of this
        // process and its /proc entry has gone because another parent reaped it. A zombie still
        // has its /proc entry, so it stays listed until one of the two happens.
        std::erase_if(left, [](pid_t pid) {
            const pid_t r = waitpid(pid, nullptr, WNOHANG);
            if (r == pid) return true;
            return r < 0 && errno == ECHILD && !fs::exists("/proc/" + std::to_string(pid));
        });
        if (!left.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

ProgramCase::ProgramCase(const std::string& name) {
    // Processes orphaned by a program of a case (the sensor simulator its
    // plug-in starts) become this process's children, to be reaped here.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    root_ = *zw::to_linux_path("C:\\") / "shell_cases" / name;
    // Processes left from an earlier run of the same case have to end before the folder is
    // removed, or they could go on writing into it.
    end_processes_of_root(root_);
    fs::remove_all(root_);
    program_ = root_ / "program";
    fs::create_directories(program_);
    // The same folder as program_, spelled as the Windows calls want it: root_ lies under the
    // directory that stands for C:\, so both paths must change together.
    windows_program_ = "C:\\shell_cases\\" + name + "\\program\\xrstation";
    // Each library is linked singly, so a case can remove or replace one in its own folder without
    // touching the build.
    for (const auto& entry : fs::directory_iterator(build_bin())) {
        if (!entry.is_regular_file() || !is_library_or_picture(entry.path())) continue;
        fs::create_symlink(entry.path(), program_ / entry.path().filename());
    }
    // A hard link, so that the program's own folder is this one.
    std::error_code ec;
    // A symbolic link would be resolved to the build's folder. Hard links cannot cross file
    // systems, so the error is caught in ec and a copy is made instead.
    fs::create_hard_link(build_bin() / "xrstation", program_ / "xrstation", ec);
    if (ec) fs::copy_file(build_bin() / "xrstation", program_ / "xrstation");
}

ProgramCase::~ProgramCase() {
    if (process_) {
        // A wait of zero only asks whether the program has ended; one that ended by itself is not
        // terminated.
        if (!wait_exit(0)) TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 5000);
        CloseHandle(process_);
    }
    // The test for a positive value matters: kill with 0 would signal the whole process group, and
    // with -1 nearly every process of the user.
    if (holder_ > 0) {
        kill(holder_, SIGTERM);
        waitpid(holder_, nullptr, 0);
    }
    // Whatever the case's outcome, nothing it started outlives it: a
    // process left running would keep the test's output open, and ctest
    // would wait for it until its time limit.
    end_processes_of_root(root_);
}

void ProgramCase::remove_from_program(const std::string& file) {
    fs::remove(program_ / file);
}

// An existing entry is removed first because create_symlink fails when the name is taken; removing
// a name that does not exist is no error.
void ProgramCase::link_into_program(const std::string& build_file, const std::string& as) {
    fs::remove(program_ / as);
    fs::create_symlink(build_bin() / build_file, program_ / as);
}

// The folder is created here because the set-up may not have run yet. The file is written anew, so
// a second call replaces the first language.
void ProgramCase::set_language(const std::string& code) {
    fs::path windows = root_ / "drive_c" / "WINDOWS";
    fs::create_directories(windows);
    std::ofstream(windows / "WIN.INI") << "[Intl]\r\nsLanguage=" << code << "\r\n";
}

// Variables of these names in the tester's own environment are dropped first, so that they neither
// reach the program nor stand beside the values added below. DISPLAY is dropped only when the case
// names a display of its own.
std::vector<std::string> ProgramCase::environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ZENLA_", 6) != 0 && std::strncmp(*e, "XRSTATION_", 10) != 0 &&
            std::strncmp(*e, "IMAGE_ARGS_FILE=", 16) != 0 &&
            (x_display_.empty() || std::strncmp(*e, "DISPLAY=", 8) != 0))
            env.emplace_back(*e);
    env.push_back("ZENLA_ROOT=" + root_.string());
    env.push_back("ZENLA_DESKTOP=" + (root_ / "desktop").string());
    if (x_display_.empty()) {
        env.push_back("ZENLA_DISPLAY=headless");
    } else {
        env.push_back("ZENLA_DISPLAY=sdl");
        env.push_back("DISPLAY=" + x_display_);
    }
    env.push_back("ZENLA_TEST_CONTROL=1");
    env.push_back("ZENLA_TEST_FONT=1");
    env.push_back("ZENLA_TEST_ANSWERS=" + (root_ / "answers").string());
    env.push_back("ZENLA_TEST_LOG=" + (root_ / "shown.log").string());
    env.push_back("XRSTATION_CALL_LOG=" + (root_ / "calls.log").string());
    env.push_back("IMAGE_ARGS_FILE=" + image_arguments_file().string());
    // A setting that was not made is left out altogether, so the program falls back on its default
    // instead of reading an empty value.
    if (!screen_.empty()) env.push_back("ZENLA_TEST_SCREEN=" + screen_);
    if (!wall_time_.empty()) env.push_back("ZENLA_TEST_WALL_TIME=" + wall_time_);
    if (!locale_.empty()) env.push_back("ZENLA_LOCALE=" + locale_);
    if (log_beeps_) env.push_back("ZENLA_TEST_LOG_BEEPS=1");
    return env;
}

bool ProgramCase::install(bool devices) {
    // With devices the set-up runs from the program folder, as start.sh runs
    // it beside the workstation, and writes the configuration there.
    std::vector<std::string> argv{(build_bin() / "xrsetup").string(), "--no-devices"};
    if (devices) {
        std::error_code ec;
        // Both calls report through ec instead of throwing. On a second install the file is
        // already there, both fail, and the existing one is run.
        fs::create_hard_link(build_bin() / "xrsetup", program_ / "xrsetup", ec);
        if (ec) fs::copy_file(build_bin() / "xrsetup", program_ / "xrsetup", ec);
        argv = {(program_ / "xrsetup").string()};
    }
    pid_t pid = spawn(argv, environment(), nullptr);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

HANDLE ProgramCase::create_process(const std::string& arguments, DWORD* pid) {
    std::string block;
    // A Windows environment block is a run of zero-terminated entries closed by one more zero:
    // "A=1", 0, "B=2", 0, 0.
    for (const auto& e : environment()) block += e + '\0';
    block += '\0';
    // The first word stands for the program's own name, so the arguments begin at the second.
    // CreateProcess takes a writable command line, hence line.data() on a local string.
    std::string line = "xrstation" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The program's standard output and error go to the case's files, never
    // to the test's own output, which the programs it starts would inherit.
    std::fflush(stdout);
    // Text the test has buffered must go out before the descriptors are switched, or it could end
    // up in the case's files.
    std::fflush(stderr);
    // Only 1 and 2 are inherited: the copies kept aside are closed on exec.
    const int saved_out = fcntl(1, F_DUPFD_CLOEXEC, 3), saved_err = fcntl(2, F_DUPFD_CLOEXEC, 3);
    // Appending lets start and run_another share the two files without one overwriting the other's
    // output.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
    const int out = open(output_file().c_str(), flags, 0600);
    const int err = open(error_file().c_str(), flags, 0600);
    dup2(out, 1);
    dup2(err, 2);
    BOOL ok = CreateProcess(windows_program_.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                            block.data(), nullptr, &si, &pi);
    // The test's own output is restored before the result is looked at, so a failed start does not
    // leave it redirected.
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    for (int fd : {saved_out, saved_err, out, err}) close(fd);
    if (!ok) return HANDLE();
    CloseHandle(pi.hThread);
    *pid = pi.dwProcessId;
    return pi.hProcess;
}

// process_ and pid_ hold one program, the one started last, and the destructor ends that one
// through its handle.
std::uint32_t ProgramCase::start(const std::string& arguments) {
    DWORD pid = 0;
    process_ = create_process(arguments, &pid);
    pid_ = pid;
    return process_ ? pid_ : 0;
}

// No value means either that the copy did not start or that it ran past the time and was
// terminated. It leaves process_ and pid_ alone, so later queries still go to the first program.
std::optional<DWORD> ProgramCase::run_another(const std::string& arguments, DWORD ms) {
    DWORD pid = 0;
    HANDLE other = create_process(arguments, &pid);
    if (!other) return std::nullopt;
    std::optional<DWORD> code;
    if (WaitForSingleObject(other, ms) == WAIT_OBJECT_0) {
        DWORD c = 0;
        GetExitCodeProcess(other, &c);
        code = c;
    } else {
        TerminateProcess(other, 99);
    }
    CloseHandle(other);
    return code;
}

std::optional<DWORD> ProgramCase::wait_exit(DWORD ms) {
    if (!process_ || WaitForSingleObject(process_, ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

void ProgramCase::answer(const std::string& lines) {
    // The new text is written beside the old file and closed at the end of the statement, before
    // the rename. The rename replaces the file in one step, so a reader finds the old answers or
    // the new ones, never half a file.
    fs::path next = root_ / "answers.next";
    std::ofstream(next) << lines << "\n";
    fs::rename(next, root_ / "answers");
}

std::vector<LoggedBox> ProgramCase::shown() const {
    std::vector<LoggedBox> boxes;
    std::ifstream in(root_ / "shown.log");
    std::string line;
    while (std::getline(in, line)) {
        auto f = split(line, '\t');
        // Short lines are filled up with empty fields, which split leaves out at the end of a
        // line, so the six indexes below are always valid.
        f.resize(6);
        boxes.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
    }
    return boxes;
}

int ProgramCase::zwsend(const std::vector<std::string>& args, std::string* out) const {
    std::string text;
    int code = run_tool("zwsend", args, environment(), text);
    if (out) *out = text;
    return code;
}

// The helper goes on running, so only its first line is read, byte by byte up to the line end;
// waiting for the end of the output would block. If it ends without writing, the result is 0.
std::uint32_t ProgramCase::hold_suite_window() {
    int fd = -1;
    holder_ = spawn({(build_bin() / "zwsend").string(), "hold", "ZenlaSuite", "Zenla"},
                    environment(), &fd);
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    close(fd);
    return static_cast<std::uint32_t>(std::strtoul(line.c_str(), nullptr, 10));
}

bool ProgramCase::idle() const {
    return zwsend({"-p", std::to_string(pid_), "idle", "100", "5000"}) == 0;
}

std::optional<std::vector<zw::control::WindowInfo>> ProgramCase::windows() const {
    std::string out;
    if (zwsend({"-p", std::to_string(pid_), "list"}, &out) != 0) return std::nullopt;
    return zw::control::parse_window_list(out);
}

// No value covers both a list that could not be had and a list without this class; of several
// windows the first listed is returned.
std::optional<zw::control::WindowInfo> ProgramCase::window_of_class(std::string_view name) const {
    if (auto all = windows())
        for (const auto& w : *all)
            if (w.class_name == name) return w;
    return std::nullopt;
}

std::vector<pid_t> ProgramCase::processes() const {
    return processes_of_root(root_);
}

bool ProgramCase::settle() {
    // The pauses alone add up to 400 times 50 ms, or 20 seconds, and the queries come on top. A
    // program that has ended stops the wait at once.
    for (int tries = 0; tries < 400; ++tries) {
        if (wait_exit(0)) return false;
        if (idle() && window_of_class("ZENLA") && !window_of_class("ZWMSGW")) return true;
        usleep(50000);
    }
    return false;
}

std::string ProgramCase::link(const std::string& text) const {
    std::string out;
    if (zwsend({"settext", "XrstationLinkWndClass", text}, &out) != 0) return "failed";
    return out;
}

void ProgramCase::install_image_program() {
    link_into_program("image", "image");
    std::ofstream(program_ / "image.pif", std::ios::binary) << "[Program]\r\nPath=image\r\n";
}

int ProgramCase::run_build_tool(const std::string& tool, const std::vector<std::string>& args,
                                std::string* out) const {
    std::string text;
    const int code = run_tool(tool, args, environment(), text);
    if (out) *out = text;
    return code;
}

// The exit code is dropped, so a failed run shows only in the text returned.
std::string ProgramCase::btrtool(const std::vector<std::string>& args) const {
    std::string text;
    run_tool("btrtool", args, environment(), text);
    return text;
}

fs::path ProgramCase::data_file(const std::string& name) const {
    auto upper = [](std::string s) {
        for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return s;
    };
    // The folders as the set-up named them, matched without regard to case.
    fs::path at = root_ / "drive_c";
    // Each step starts from the name as given and takes the folder's own spelling if an entry
    // matches. When nothing matches, the given spelling stays, so the caller gets a path that may
    // not exist.
    for (const std::string& part : {std::string("ZENLA"), std::string("DATAS"), name}) {
        fs::path found = at / part;
        if (fs::is_directory(at))
            for (const auto& entry : fs::directory_iterator(at))
                if (upper(entry.path().filename().string()) == upper(part)) found = entry.path();
        at = found;
    }
    return at;
}

fs::path ProgramCase::settings_file() const {
    return root_ / "drive_c" / "WINDOWS" / "ZENLA01.INI";
}

// The title must fill the whole last field: the tab before it keeps "Zenla" from matching "My
// Zenla". The first match wins.
std::string ProgramCase::window_titled(const std::string& title) const {
    std::string windows;
    zwsend({"-p", std::to_string(pid_), "list"}, &windows);
    std::istringstream lines(windows);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > title.size() && line.ends_with("\t" + title))
            return line.substr(0, line.find('\t'));
    return {};
}

bool ProgramCase::install_for_pictures() {
    set_screen("1024x768x32");
    set_wall_time("2024-05-17 09:41:07");
    if (!install()) return false;
    // Appended after the set-up has run, so what it wrote to the file is kept.
    std::ofstream settings(settings_file(), std::ios::app);
    settings << "[ZENLA]\r\nPosition=0, 20, 20, 667, 527\r\n";
    return static_cast<bool>(settings);
}

::testing::AssertionResult ProgramCase::main_window_matches(const std::string& name) const {
    const fs::path expected = fs::path(ZW_SHELL_E2E_DIR) / "expected" / (name + ".png");
    ::testing::AssertionResult matched = ::testing::AssertionFailure() << "no dump";
    // Only a picture that differs is tried again, up to three times; a program that is not idle or
    // a failed dump ends the check at once. The pause of 400 ms is longer than the clock's 300 ms
    // timer, so a clock lost in a repaint has time to come back.
    for (int attempt = 0; attempt < 3 && !matched; ++attempt) {
        usleep(400000);
        if (zwsend({"-p", std::to_string(pid_), "idle", "100", "5000"}) != 0)
            return ::testing::AssertionFailure() << "not idle";
        const auto got = zw::test::picture_dump_path(name);
        if (zwsend({"dump", "ZENLA", got.string()}) != 0)
            return ::testing::AssertionFailure() << "no dump";
        matched = zw::test::picture_matches(got, expected);
    }
    return matched;
}

} // namespace shell_e2e
