/*
 * Decodes PNG dumps to RGBA and compares their colours, and runs programs as child processes.
 * window_matches dumps a window to a temporary file and hands it to picture_matches, which either
 * compares it or copies it over the expected picture. Child processes are tracked by pid alone: a
 * RunningProgram owns one pid, a move hands it over, and 0 means there is nothing to wait for or
 * kill. Once a child has been reaped its pid must be set to 0, since the system may give the
 * number to another process.
 */
#include "zw/picture_test.h"

#include <png.h>
#include <spawn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "zw/test_input.h"

extern char** environ;

namespace zw::test {

namespace {

// Four bytes a pixel, rows packed without padding, so pixel (x, y) starts at (y * width + x) * 4.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

bool read_png(const std::filesystem::path& file, Picture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. libpng then converts whatever the file holds to RGBA.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

// Removes the dump however the comparison ends.
struct RemovedAtEnd {
    // Only a reference: the path must outlive this object.
    const std::filesystem::path& path;
    ~RemovedAtEnd() {
        // The error_code form does not throw for a failed removal, and a dump that was never
        // written is no error.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

} // namespace

bool regenerating_pictures() {
    const char* value = std::getenv("ZW_REGENERATE_EXPECTED");
    return value && std::string_view(value) == "1";
}

std::filesystem::path picture_dump_path(std::string_view name) {
    return std::filesystem::temp_directory_path() /
           (std::string(name) + "_" + std::to_string(getpid()) + ".png");
}

::testing::AssertionResult picture_matches(const std::filesystem::path& got,
                                           const std::filesystem::path& expected) {
    RemovedAtEnd remove_dump{got};
    if (regenerating_pictures()) {
        std::error_code ec;
        std::filesystem::copy_file(got, expected, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) return ::testing::AssertionFailure() << "cannot write " << expected << ": " << ec.message();
        return ::testing::AssertionSuccess() << "expected picture written to " << expected;
    }
    Picture g, e;
    if (!read_png(got, g)) return ::testing::AssertionFailure() << "no picture in " << got;
    if (!read_png(expected, e))
        return ::testing::AssertionFailure() << "no " << expected << ": run with ZW_REGENERATE_EXPECTED=1";
    // The loop below indexes both pictures with the width and height of `g`, so unequal sizes must
    // leave here.
    if (g.width != e.width || g.height != e.height)
        return ::testing::AssertionFailure() << expected.filename() << ": " << g.width << " x " << g.height
                                             << " instead of " << e.width << " x " << e.height;
    int different = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            // Widened before multiplying so the product is not formed in int. At width 10, pixel
            // (3, 2) starts at byte (20 + 3) * 4 = 92.
            std::size_t i = (static_cast<std::size_t>(y) * g.width + x) * 4;
            // The range stops before byte i + 3, so a difference in alpha alone does not count.
            if (std::equal(&g.rgba[i], &g.rgba[i + 3], &e.rgba[i])) continue;
            if (different++ == 0) {
                first_x = x;
                first_y = y;
            }
        }
    if (different == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << expected.filename() << ": " << different
                                         << " pixels differ, the first at " << first_x << "," << first_y;
}

::testing::AssertionResult window_matches(HWND hwnd, const std::filesystem::path& expected) {
    std::filesystem::path dump = picture_dump_path(expected.stem().string());
    if (!dump_window(hwnd, dump)) return ::testing::AssertionFailure() << "the window could not be dumped";
    return picture_matches(dump, expected);
}

// posix_spawn does not search PATH, so argv[0] must be a usable path. The wait has no time limit.
int run_program(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunningProgram::RunningProgram(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment) {
    if (argv.empty()) return;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The '=' stays in the name, so "PATH=" cannot match an entry that begins "PATHEXT=".
    auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=') + 1); };
    std::vector<char*> env;
    for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e) {
        const std::string_view name = name_of(*e);
        bool replaced = false;
        for (const std::string& mine : environment) replaced = replaced || name_of(mine) == name;
        if (!replaced) env.push_back(*e);
    }
    env.push_back(nullptr);
    // The program ends with the test however the test ends (a crash, a
    // library that fails to load): left running, it would keep the test's
    // output open and ctest would wait for it until its time limit.
    const pid_t parent = getpid();
    // The argument and environment arrays are finished before the fork: in a child of a process
    // with several threads, allocating could wait for ever on a lock another thread held.
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, and then no signal would come; a
        // changed parent pid reveals that.
        if (getppid() != parent) _exit(127);
        execve(args[0], args.data(), env.data());
        // Reached when execve fails. The parent still holds a pid then, and wait_exit answers 127;
        // pid_ stays 0 only for an empty argv or a failed fork.
        _exit(127);
    }
    if (pid > 0) pid_ = pid;
}

RunningProgram::~RunningProgram() {
    stop();
}

RunningProgram::RunningProgram(RunningProgram&& other) noexcept : pid_(other.pid_) {
    other.pid_ = 0;
}

RunningProgram& RunningProgram::operator=(RunningProgram&& other) noexcept {
    if (this != &other) {
        // The program held so far is ended first, or its pid would be lost. Without the self
        // check, a move to itself would kill the program it should keep.
        stop();
        pid_ = other.pid_;
        other.pid_ = 0;
    }
    return *this;
}

// Looks every 20 ms and checks the child before the time, so 0 still gives one look. With 50 it
// looks at about 0, 20, 40 and 60 ms before giving up. The exit code is handed out once; later
// calls answer -1.
int RunningProgram::wait_exit(int ms) {
    if (!pid_) return -1;
    for (int waited = 0;; waited += 20) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (waited >= ms) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void RunningProgram::stop() {
    if (!pid_) return;
    kill(pid_, SIGKILL);
    // SIGKILL cannot be ignored, so this wait ends; without it the child would stay a zombie.
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
}

} // namespace zw::test
