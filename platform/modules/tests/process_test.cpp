// Starting programs: arguments split by the documented rules and never seen
// by a shell, the show state and folder handed over, waits, exit codes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "child_process.h"
#include "win/modules.h"
#include "win/process.h"
#include "win/process_environment.h"
#include "zw/clock.h"
#include "zw/codepage.h"
#include "zw/paths.h"

namespace {

using test_child::Child;

// Starts child programs, mostly the helper zwhelper, and checks what reaches them, how waits on
// them end and which error a failed start leaves. The helper answers through its exit code and
// through name=value lines in a report, some of them hex-coded. A test that reads the report makes
// it before the start and opens it only after the process handle is signalled, when the child can
// write no more. The last test starts nothing and works on the priority class of the test process
// itself.
TEST(Processes, ArgumentsArriveAsSplitWithoutAnyShell) {
    auto report = test_child::new_report();
    ASSERT_TRUE(CreateDirectory("C:\\CHILDDIR", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    // Beneath the C++ escapes, doubled quotes inside a quoted argument stand for one quote, and
    // two backslashes before a closing quote for one backslash. The two in a\\b stay two, because
    // no quote follows them.
    const std::string command_line =
        "zwhelper echo \"two words\" plain \"say \"\"hi\"\"\" a\\\\b \"C:\\dir with space\\\\\" "
        "\";rm -rf x\" \"$(touch PWNED)\" `touch PWNED2` 'single' caf\xE9 back\\\"slash *.txt";
    // Backticks and single quotes do not group, so the text in backticks falls apart at its space,
    // and *.txt is not expanded.
    const std::vector<std::string> expected = {
        "two words", "plain",          "say \"hi\"", "a\\\\b",  "C:\\dir with space\\",
        ";rm -rf x", "$(touch PWNED)", "`touch",     "PWNED2`", "'single'",
        "caf\xE9",   "back\"slash",    "*.txt"};
    // The expectation is the documented split itself.
    auto split = zw::split_command_line(command_line);
    // The first two parts are the program name and the helper's own command word, echo.
    ASSERT_EQ(std::vector<std::string>(split.begin() + 2, split.end()), expected);

    STARTUPINFOA si{};
    si.cb = sizeof si;
    // Without this flag wShowWindow is ignored.
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = 7; // SW_SHOWMINNOACTIVE
    Child c;
    ASSERT_TRUE(test_child::start(c, command_line, &si, "C:\\CHILDDIR")) << GetLastError();
    EXPECT_NE(c.pi.hProcess, c.pi.hThread);
    EXPECT_GT(c.pi.dwProcessId, 0u);
    // The limit makes a hung child fail the test instead of blocking it.
    ASSERT_EQ(WaitForSingleObject(c.pi.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    // Starts at a value other than the expected one, so a call that stored nothing would show.
    DWORD code = 99;
    ASSERT_TRUE(GetExitCodeProcess(c.pi.hProcess, &code));
    EXPECT_EQ(code, 0u);

    std::vector<std::string> got;
    std::string line, tail, show, cwd, own_string;
    for (const auto& l : test_child::lines(report)) {
        // rfind with position 0 matches only at the start of the line. The arg lines are gathered
        // in order, so the comparison below also covers the order of the arguments.
        if (l.rfind("arg=", 0) == 0) got.push_back(test_child::unhex(l.substr(4)));
        if (l.rfind("line=", 0) == 0) line = test_child::unhex(l.substr(5));
        if (l.rfind("tail=", 0) == 0) tail = test_child::unhex(l.substr(5));
        if (l.rfind("show=", 0) == 0) show = l.substr(5);
        if (l.rfind("cwd=", 0) == 0) cwd = l.substr(4);
        if (l.rfind("string=", 0) == 0) own_string = l.substr(7);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(line, command_line); // GetCommandLine in the child: the very same text
    // The tail is the text after the program name, with its quotes and backslashes not yet split.
    EXPECT_EQ(tail, command_line.substr(std::string("zwhelper ").size()));
    EXPECT_EQ(show, "7");
    EXPECT_EQ(own_string, "Lumoray"); // a program's resources are in its own file
    // The child reports a Linux path, so the expected folder is translated and its symbolic links
    // resolved before the two are compared.
    EXPECT_EQ(std::filesystem::path(cwd),
              std::filesystem::canonical(*zw::to_linux_path("C:\\CHILDDIR")));
    // Nothing ran the text as shell commands.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(cwd) / "PWNED"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(cwd) / "PWNED2"));
    // The test's own directory is looked at too, for a shell started on this side and not in the
    // child's folder.
    EXPECT_FALSE(std::filesystem::exists("PWNED"));
}

TEST(Processes, WaitsTimeOutAndExitCodesArrive) {
    test_child::new_report();
    Child sleeper, quick;
    // The sleeper runs until told, however slowly the machine goes.
    const auto go = test_child::new_signal();
    ASSERT_TRUE(test_child::start(sleeper, "zwhelper.exe until \"" + go.string() +
                                               "\"")); // ".exe" on a program without it
    ASSERT_TRUE(test_child::start(quick, "ZWHELPER exit 42"));

    // A time-out of 0 only polls: it answers at once whether the process has ended.
    EXPECT_EQ(WaitForSingleObject(sleeper.pi.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(sleeper.pi.hProcess, &code));
    // STILL_ACTIVE is an ordinary number, 259, so a program that exits with 259 cannot be told
    // from a running one by this call alone.
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));

    HANDLE both[] = {sleeper.pi.hProcess, quick.pi.hProcess};
    // The sleeper cannot end before its signal, so only index 1 can satisfy a wait for any of the
    // two.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10000), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    ASSERT_TRUE(GetExitCodeProcess(quick.pi.hProcess, &code));
    EXPECT_EQ(code, 42u);

    // Time-outs run on the platform clock: with the test clock, a wait that
    // times out moves it by the time-out.
    zw::clock::use_manual(1000);
    // The thread handle can be waited on like the process handle. The clock goes from 1000 to 1000
    // + 5000 = 6000.
    EXPECT_EQ(WaitForSingleObject(sleeper.pi.hThread, 5000), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(zw::clock::now_ms(), 6000u);
    // The real clock is back before the signal is given, so the ten seconds below are real time in
    // which the sleeper can end.
    zw::clock::use_real();
    test_child::signal(go);
    // With TRUE the wait needs both handles signalled, and success is not tied to the index of one
    // of them.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    // The exit code is asked through the thread handle here, and it is that of the process.
    ASSERT_TRUE(GetExitCodeProcess(sleeper.pi.hThread, &code));
    EXPECT_EQ(code, 0u);
    // A process that ended stays signalled.
    EXPECT_EQ(WaitForSingleObject(quick.pi.hProcess, 0), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST(Processes, TerminateGivesItsExitCode) {
    Child c;
    // Sleeps longer than the ten-second wait below, so the wait can only succeed through the
    // termination.
    ASSERT_TRUE(test_child::start(c, "zwhelper sleep 30000"));
    EXPECT_TRUE(TerminateProcess(c.pi.hProcess, 77));
    ASSERT_EQ(WaitForSingleObject(c.pi.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(c.pi.hProcess, &code));
    EXPECT_EQ(code, 77u);
}

TEST(Processes, StartFailures) {
    struct Case {
        const char* application;
        const char* command_line;
        const char* folder;
        DWORD error;
    };
    // A file that is there but may not run.
    auto plain = zw::current_linux_directory() / "notrunnable";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its mode is changed to one without execute permission.
    std::ofstream(plain) << "#!/bin/sh\necho no\n";
    ::chmod(plain.c_str(), 0644);
    // In the second row the command line names a program that can be started, but the missing
    // application name decides: there is no fallback. In the last row the blanks hold no program
    // name at all.
    const Case cases[] = {
        {nullptr, "nosuchprogram.exe arg", nullptr, ERROR_FILE_NOT_FOUND},
        {"C:\\NOWHERE\\zwhelper.exe", "zwhelper exit 0", nullptr, ERROR_FILE_NOT_FOUND},
        {nullptr, "zwhelper exit 0", "C:\\NO\\SUCH\\FOLDER", ERROR_DIRECTORY},
        {nullptr, "notrunnable", nullptr, ERROR_ACCESS_DENIED},
        {nullptr, "   ", nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        // CreateProcess takes the command line as a writable buffer, so the literal is copied
        // first.
        std::string line = c.command_line;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // Cleared for each row, so an error left by the row before cannot pass for this one.
        SetLastError(0);
        EXPECT_FALSE(CreateProcess(c.application, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   c.folder, &si, &pi))
            << c.command_line;
        EXPECT_EQ(GetLastError(), c.error) << c.command_line;
    }
    // A handle that was never opened fails at once; it is not reported as a time-out.
    EXPECT_EQ(WaitForSingleObject(HANDLE(0x1234u), 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Processes, TheApplicationNameIsTakenAsGiven) {
    char program[MAX_PATH];
    ASSERT_GT(GetModuleFileName(nullptr, program, MAX_PATH), 0u);
    std::string path = program;
    // Keeps everything up to the last backslash and puts the helper's name, in upper case, after
    // it.
    path = path.substr(0, path.rfind('\\') + 1) + "ZWHELPER.EXE";
    Child c;
    // The first word is only what the child sees as its own name. No program is looked up by it;
    // the helper acts on "exit 5".
    std::string line = "anything exit 5";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    c.started = CreateProcess(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &si, &c.pi);
    ASSERT_TRUE(c.started) << GetLastError();
    ASSERT_EQ(WaitForSingleObject(c.pi.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeProcess(c.pi.hProcess, &code);
    EXPECT_EQ(code, 5u);
}

// A program started in a folder of a drive (its own program folder, or a
// folder of C:) begins there: relative names resolve against it.
TEST(Processes, AProgramStartedInADriveFolderResolvesRelativeNames) {
    char program[MAX_PATH];
    ASSERT_GT(GetModuleFileName(nullptr, program, MAX_PATH), 0u);
    std::string program_folder = program;
    std::size_t last = program_folder.rfind('\\');
    // With "C:\prog.exe" the last separator is at 2 and "C:\" remains; with "C:\dir\prog.exe" it
    // is at 6 and "C:\dir" remains. A bare "C:" would mean the current folder of the drive, not
    // its root.
    program_folder.erase(last == 2 ? 3 : last); // a drive's root keeps its separator
    ASSERT_TRUE(CreateDirectory("C:\\STARTDIR", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CreateDirectory("C:\\STARTDIR\\SUB", nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    HANDLE f = CreateFile("C:\\STARTDIR\\SUB\\note.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, "hello", 5, &written, nullptr);
    // Opened without sharing, so it has to be closed before the child can open it.
    CloseHandle(f);
    HANDLE library = CreateFile((program_folder + "\\ZWORDTEST.DLL").c_str(), GENERIC_READ,
                                FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(library, INVALID_HANDLE_VALUE);
    // Measured here, because the size of a built library is not a fixed number.
    const long library_size = static_cast<long>(GetFileSize(library, nullptr));
    CloseHandle(library);

    // The test puts no library into the second folder, yet it must load in both rows; only the
    // named file is looked for relative to the start folder.
    struct Case {
        std::string folder;
        const char* file;
        long size;
    } cases[] = {
        {program_folder, "ZWORDTEST.DLL", library_size},
        {"C:\\STARTDIR\\SUB", "note.txt", 5},
    };
    for (const auto& c : cases) {
        // A new report for each row keeps the lines of the first child out of the second check.
        auto report = test_child::new_report();
        Child child;
        ASSERT_TRUE(test_child::start(child,
                                      std::string("zwhelper relative ZWORDTEST.DLL ") + c.file,
                                      nullptr, c.folder.c_str()))
            << c.folder << " error " << GetLastError();
        ASSERT_EQ(WaitForSingleObject(child.pi.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0))
            << c.folder << ": the program did not finish";
        std::string folder, loaded, size;
        for (const auto& l : test_child::lines(report)) {
            if (l.rfind("folder=", 0) == 0) folder = test_child::unhex(l.substr(7));
            if (l.rfind("library=", 0) == 0) loaded = l.substr(8);
            if (l.rfind("size=", 0) == 0) size = l.substr(5);
        }
        // Folder names on a drive ignore case, so the child may give back another spelling of the
        // same folder.
        EXPECT_TRUE(zw::equal_nocase_1252(folder, c.folder)) << folder << " vs " << c.folder;
        EXPECT_EQ(loaded, "1") << c.folder;
        EXPECT_EQ(size, std::to_string(c.size)) << c.folder;
    }
}

} // namespace

namespace {

TEST(Processes, PriorityClassIsKeptAndAnswered) {
    HANDLE self = GetCurrentProcess();
    // Relies on the test process starting in the normal class.
    EXPECT_EQ(GetPriorityClass(self), DWORD(NORMAL_PRIORITY_CLASS));
    ASSERT_TRUE(SetPriorityClass(self, IDLE_PRIORITY_CLASS));
    EXPECT_EQ(GetPriorityClass(self), DWORD(IDLE_PRIORITY_CLASS));
    // Not one of the priority classes: refused with an error, not rounded to a near one.
    EXPECT_FALSE(SetPriorityClass(self, 0x1234));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetPriorityClass(HANDLE(0x1234u), NORMAL_PRIORITY_CLASS));
    // Failure is answered with 0, which is no priority class.
    EXPECT_EQ(GetPriorityClass(HANDLE(0x1234u)), 0u);
    // The class belongs to the whole process, so it is put back for whatever runs after this test.
    ASSERT_TRUE(SetPriorityClass(self, NORMAL_PRIORITY_CLASS));
    EXPECT_EQ(GetPriorityClass(self), DWORD(NORMAL_PRIORITY_CLASS));
}

} // namespace
