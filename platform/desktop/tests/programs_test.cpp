// Starting programs: WinExec through ".pif" files, ShellExecute, and the
// waits for a started program's input loop and module.
#include <filesystem>
#include <fstream>

#include "desktop_fixture.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/process.h"
#include "win/programs.h"
#include "zw/paths.h"

namespace zw::desktop::test {
namespace {

// Gives each test a C:\PIFTEST folder with one usable and one incomplete .pif file, and the
// program folder in the form Windows calls take.
class Programs : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        program_folder_ = zw::register_program_folder(program_folder_path());
        // Paths are built by plain appending below, so the folder must end in exactly one
        // backslash.
        if (!program_folder_.empty() && program_folder_.back() != '\\') program_folder_ += '\\';
        auto folder = zw::to_linux_path("C:\\PIFTEST");
        ASSERT_TRUE(folder);
        std::filesystem::create_directories(*folder);
        folder_ = *folder;
        write("peer.pif",
              "[Program]\r\nPath=" + program_folder_ + "desktop_peer\r\nFolder=C:\\PIFTEST\r\n");
        // Without a Path line there is nothing to start; the test of errors expects
        // ERROR_BAD_FORMAT for it.
        write("broken.pif", "[Program]\r\nFolder=C:\\PIFTEST\r\n");
    }

    void TearDown() override {
        // The started programs serve until their window closes. A test that serves under a new
        // class name needs that name here, or nothing in this teardown ends its program.
        for (const char* cls : {"PifClass", "ShellClass", "IdleClass", "CurrentClass"})
            if (HWND h = FindWindow(cls, nullptr)) PostMessage(h, WM_CLOSE, 0, 0);
        DesktopTest::TearDown();
    }

    void write(const char* name, const std::string& text) {
        // Binary mode keeps the line ends exactly as the text gives them.
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }

    std::string program_folder_;
    std::filesystem::path folder_;
};

TEST_F(Programs, WinExecStartsThroughAPifFileAndWaitsForInput) {
    // The words after the file name go to the program: the mode, the window class and the text
    // that becomes the window's title. WinExec reports success with a value above 31, and errors
    // at or below it.
    UINT r = WinExec("C:\\PIFTEST\\peer.pif serve PifClass $(id);rm|x", SW_SHOWNORMAL);
    EXPECT_GT(r, 31u);
    // It has reached its message loop: its window is there at once.
    HWND h = FindWindow("PifClass", nullptr);
    ASSERT_TRUE(h);
    // Nothing went through a shell: the text is the argument as it was.
    EXPECT_EQ(text_of(h), "$(id);rm|x");
    EXPECT_TRUE(zw::desktop::program_module_known("DESKTOP_PEER.EXE"));

    // A bare ".pif" name is looked up like a program (here: the current folder).
    ASSERT_TRUE(SetCurrentDirectory("C:\\PIFTEST"));
    EXPECT_GT(WinExec("peer.pif serve CurrentClass", SW_SHOWNORMAL), 31u);
    EXPECT_TRUE(FindWindow("CurrentClass", nullptr));
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    SetCurrentDirectory("C:\\");
}

TEST_F(Programs, WinExecAndShellExecuteReportWhatIsWrong) {
    // The cases separate a missing .pif file, a .pif file without a program, an unknown program
    // name and an empty command.
    struct Case {
        const char* command;
        UINT expected;
    } cases[] = {
        {"C:\\PIFTEST\\missing.pif serve X", ERROR_FILE_NOT_FOUND},
        {"C:\\PIFTEST\\broken.pif serve X", ERROR_BAD_FORMAT},
        {"no_such_program_here.exe", ERROR_FILE_NOT_FOUND},
        {"", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WinExec(c.command, SW_SHOWNORMAL), c.expected) << c.command;

    write("report.txt", "a document");
    // The file exists but is no program, so the answer is about the association and not about a
    // missing file. The print verb on a program gets the same answer.
    EXPECT_EQ(ShellExecute(HWND(), "open", "C:\\PIFTEST\\report.txt", nullptr, nullptr, SW_SHOW),
              HINSTANCE(static_cast<std::uint32_t>(SE_ERR_NOASSOC)));
    std::string program = program_folder_ + "desktop_peer";
    EXPECT_EQ(ShellExecute(HWND(), "print", program.c_str(), nullptr, nullptr, SW_SHOW),
              HINSTANCE(static_cast<std::uint32_t>(SE_ERR_NOASSOC)));
    EXPECT_EQ(ShellExecute(HWND(), nullptr, "C:\\PIFTEST\\absent.exe", nullptr, nullptr, SW_SHOW),
              HINSTANCE(static_cast<std::uint32_t>(SE_ERR_FNF)));
    HINSTANCE ok =
        ShellExecute(HWND(), "open", program.c_str(), "serve ShellClass", "C:\\PIFTEST", SW_SHOW);
    // ShellExecute's success values start above 32, one higher than WinExec's. The window is then
    // polled for, since the call's return is not taken as a sign that it exists.
    EXPECT_GT(ok.value, 32u);
    EXPECT_TRUE(pump_until([] { return FindWindow("ShellClass", nullptr) != HWND(); }));
}

TEST_F(Programs, WaitForInputIdleWaitsForTheFirstEmptyQueue) {
    // The quotes keep a folder with spaces in one piece. The string is not const because
    // CreateProcess takes a buffer it may write to.
    std::string line = "\"" + program_folder_ + "desktop_peer\" serve IdleClass";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &si, &pi));
    EXPECT_EQ(WaitForInputIdle(pi.hProcess, 10000), 0u);
    EXPECT_TRUE(FindWindow("IdleClass", nullptr));
    EXPECT_EQ(WaitForInputIdle(pi.hProcess, 0), 0u); // once idle, always answered at once
    PostMessage(FindWindow("IdleClass", nullptr), WM_CLOSE, 0, 0);
    // The process handle is signalled when the program has ended, which shows that closing the
    // window ended it.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    // A program that ends before it ever waits for input.
    std::string quits = "\"" + program_folder_ + "desktop_peer\" no-such-mode";
    ASSERT_TRUE(CreateProcess(nullptr, quits.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &si, &pi));
    // No first idle moment can come any more, so the wait fails rather than using up its ten
    // seconds. A null handle below fails too.
    EXPECT_EQ(WaitForInputIdle(pi.hProcess, 10000), WAIT_FAILED);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(WaitForInputIdle(HANDLE(), 0), WAIT_FAILED);
    EXPECT_FALSE(zw::desktop::program_module_known("no_such_program"));
}

} // namespace
} // namespace zw::desktop::test
