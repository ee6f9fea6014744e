// Programs a test starts in the background end with the test's process,
// however it ends: one left running would hold the test's output open, and
// ctest would wait for it until its time limit instead of telling the fault.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "zw/picture_test.h"

namespace {

TEST(RunningProgram, EndsWhenTheTestProcessDiesWithoutCleaningUp) {
    // Orphans become this process's children, so that the end is seen here.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // A test process that starts a program and dies without ending it,
        // once the program runs.
        zw::test::RunningProgram program({"/bin/sleep", "600"});
        const pid_t started = static_cast<pid_t>(program.pid());
        const std::string comm = "/proc/" + std::to_string(started) + "/comm";
        for (int tries = 0; tries < 2000; ++tries) {
            char name[16] = {};
            const int fd = open(comm.c_str(), O_RDONLY);
            const ssize_t n = fd >= 0 ? read(fd, name, sizeof name - 1) : 0;
            if (fd >= 0) close(fd);
            if (n > 0 && std::string_view(name, static_cast<std::size_t>(n)) == "sleep\n") break;
            usleep(5000);
        }
        (void)!write(fds[1], &started, sizeof started);
        _exit(0);
    }
    close(fds[1]);
    pid_t started = 0;
    ASSERT_EQ(read(fds[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
    close(fds[0]);
    ASSERT_EQ(waitpid(test, nullptr, 0), test);
    ASSERT_GT(started, 0);

    int status = 0;
    pid_t reaped = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((reaped = waitpid(started, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (reaped == 0) kill(started, SIGKILL), waitpid(started, nullptr, 0);
    ASSERT_EQ(reaped, started) << "still running after its test ended";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

} // namespace
