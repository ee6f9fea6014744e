// A store of a new radiograph stopped at each of its steps (the workstation
// killed through strace, or by the file size limit in the middle of the
// write), then the workstation started again on the same patient: the
// radiograph is either whole under its name, or absent and the user told,
// and never a file of 0 bytes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_files.h"
#include "viewer_case.h"

namespace {

namespace fs = std::filesystem;
using viewer_e2e::ProgramCase;
using viewer_e2e::ViewerCase;

enum class Stop { BeforeWrite, MidWrite, AfterWrite, AfterRename };

struct StopCase {
    Stop stop;
    const char* name;
};

class InterruptedStore : public ViewerCase {
  protected:
    // Starts the stopper on the running workstation; its process id. strace
    // skips the call it stops at (error=) and kills the program there: the
    // call never runs.
    pid_t stop_at(const ProgramCase& c, Stop stop, const fs::path& target) {
        const std::string pid = std::to_string(c.pid());
        const std::string temp = target.string() + ".TMP";
        std::string command;
        switch (stop) {
        case Stop::BeforeWrite:
            command = "strace -f -qq -o '" + (c.root() / "strace.log").string() + "' -p " + pid +
                      " -e trace=open,openat,creat -e inject=open,openat,creat:error=EIO:signal=KILL -P '" +
                      target.string() + "' -P '" + temp + "'";
            break;
        case Stop::AfterWrite:
            command = "strace -f -qq -o '" + (c.root() / "strace.log").string() + "' -p " + pid +
                      " -e trace=rename,renameat,renameat2,openat,fdatasync,write"
                      " -e inject=rename,renameat,renameat2:error=EIO:signal=KILL -P '" +
                      target.string() + "' -P '" + temp + "'";
            break;
        case Stop::MidWrite:
            // Writes past 4 KB end the program (SIGXFSZ): the radiograph's
            // file (about 10 KB) is cut in the middle.
            command = "prlimit --pid " + pid + " --fsize=4096:4096";
            break;
        case Stop::AfterRename:
            return 0;
        }
        const pid_t child = fork();
        if (child == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    }

    static bool strace_attached(pid_t program) {
        // A traced program names its tracer in its status.
        std::string status = viewer_e2e::read_text("/proc/" + std::to_string(program) + "/status");
        const auto at = status.find("TracerPid:");
        return at != std::string::npos && std::atoi(status.c_str() + at + 10) != 0;
    }
};

class InterruptedStoreSteps : public InterruptedStore {};

TEST_P(InterruptedStoreSteps, RadiographIsWholeOrAbsentAndSaidSo) {
    if (!radfiles::test::have_program("strace") || !radfiles::test::have_program("prlimit"))
        GTEST_SKIP() << "strace and prlimit are needed";
    // The steps in turn, each in a case of its own.
    for (const StopCase step : {StopCase{Stop::BeforeWrite, "before_write"},
                                StopCase{Stop::MidWrite, "mid_write"},
                                StopCase{Stop::AfterWrite, "after_write"},
                                StopCase{Stop::AfterRename, "after_rename"}}) {
        SCOPED_TRACE(step.name);
        ProgramCase c(std::string("interrupted_store_") + step.name);
        prepare(c);
        viewer_e2e::set_setting(c, "Radios", "arcsup", "0");
        start_with_patient(c);
        pick_upper_tooth(c);
        const fs::path folder = viewer_e2e::xray_folder(c);
        const fs::path target = folder / "001.TIF";
        const pid_t program = static_cast<pid_t>(c.pid());
        const pid_t stopper = stop_at(c, step.stop, target);
        if (step.stop == Stop::BeforeWrite || step.stop == Stop::AfterWrite)
            for (int tries = 0; tries < 2400 && !strace_attached(program); ++tries) usleep(25000);
        if (step.stop == Stop::MidWrite) {
            int status = 0;
            ASSERT_EQ(waitpid(stopper, &status, 0), stopper);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "prlimit";
        }
        std::string answer;
        for (int tries = 0; tries < 1200 && answer != "1\n"; ++tries) {
            ASSERT_EQ(c.zwsend({"settext", "ZwSensorSimClass", "sim expose"}, &answer), 0);
            if (answer != "1\n") usleep(50000);
        }
        ASSERT_EQ(answer, "1\n");
        if (step.stop == Stop::AfterRename) {
            for (int tries = 0; tries < 2400 && !fs::exists(target); ++tries) usleep(25000);
            ASSERT_TRUE(fs::exists(target));
            ASSERT_TRUE(viewer_e2e::idle(c));
            kill(program, SIGKILL);
        }
        ASSERT_TRUE(c.wait_exit(30000)) << "the workstation stopped during the store";
        if (stopper > 0) {
            kill(stopper, SIGTERM);
            waitpid(stopper, nullptr, 0);
        }
        const bool left_temporary = fs::exists(folder / "001.TIF.TMP");
        ASSERT_FALSE(fs::exists(target) && fs::file_size(target) == 0) << "a 0-byte name";

        // Started again on the same patient.
        ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
        ASSERT_TRUE(viewer_e2e::started(c));
        ASSERT_EQ(c.zwsend({"settext", "XrstationLinkWndClass", "/P:777,ROAD,Anne,,12/03/1960,Mrs"},
                           &answer),
                  0);
        ASSERT_EQ(answer, "1\n");
        ASSERT_TRUE(viewer_e2e::idle(c));

        int told = 0;
        for (const auto& box : c.shown())
            if (box.text.find("was interrupted when the program stopped") != std::string::npos)
                ++told;
        EXPECT_EQ(told, left_temporary ? 1 : 0) << "the user told of what was found";
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            EXPECT_GT(entry.file_size(), 0u) << entry.path();
            EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();
        }
        if (fs::exists(target)) {
            radfiles::test::Decoded image;
            ASSERT_TRUE(radfiles::test::pil_decode(target, image)) << "the radiograph reads whole";
            EXPECT_EQ(image.width, unsigned{viewer_e2e::kWidth});
            EXPECT_EQ(image.height, unsigned{viewer_e2e::kHeight});
        } else {
            EXPECT_NE(step.stop, Stop::AfterWrite) << "a whole image is never lost";
            EXPECT_NE(step.stop, Stop::AfterRename);
        }
        end(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, InterruptedStoreSteps, ::testing::Values(32),
                         viewer_e2e::depth_name);

} // namespace
