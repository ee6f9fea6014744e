// Mutexes: ownership by thread, recursion, names shared between the
// processes of one desktop, time-outs, abandonment, desktops apart.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "child_process.h"
#include "zw/paths.h"

namespace {

using test_child::Child;

// Uses three handles to one mutex to show that the owner is the thread, not the handle: any handle
// can take or release it, but only on the owning thread.
TEST(Mutexes, OwnershipIsPerThreadAndRecursive) {
    // Set to the very error a second creation reports, so the 0 below proves that CreateMutex
    // resets it.
    SetLastError(ERROR_ALREADY_EXISTS);
    HANDLE a = CreateMutex(nullptr, TRUE, "Zw.Test.Local");
    ASSERT_TRUE(a);
    EXPECT_EQ(GetLastError(), 0u); // created here
    // TRUE asks for ownership, but that counts only for the call that creates the mutex. The hold
    // count stays at 1, and the wait below raises it to 2; the two releases further down then use
    // it up and the third fails.
    HANDLE b = CreateMutex(nullptr, TRUE, "Zw.Test.Local");
    ASSERT_TRUE(b);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_NE(a, b);
    HANDLE c = OpenMutex(SYNCHRONIZE, FALSE, "Global\\Zw.Test.Local");
    ASSERT_TRUE(c);

    EXPECT_EQ(WaitForSingleObject(b, 0),
              static_cast<DWORD>(WAIT_OBJECT_0)); // the owner takes it again
    std::atomic<DWORD> other{0};
    std::thread([&] { other = WaitForSingleObject(c, 50); }).join();
    EXPECT_EQ(other.load(), static_cast<DWORD>(WAIT_TIMEOUT));
    std::thread([&] {
        SetLastError(0);
        // The last error belongs to the thread, so it has to be read in here and carried out
        // through `other`.
        other = ReleaseMutex(a) ? 1u : GetLastError();
    }).join();
    EXPECT_EQ(other.load(), static_cast<DWORD>(ERROR_NOT_OWNER));

    EXPECT_TRUE(ReleaseMutex(c));
    std::thread([&] { other = WaitForSingleObject(a, 0); }).join();
    EXPECT_EQ(other.load(), static_cast<DWORD>(WAIT_TIMEOUT)); // taken twice, released once
    EXPECT_TRUE(ReleaseMutex(a));
    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(a));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

    // Free now: a waiting thread gets it as soon as it is released.
    ASSERT_EQ(WaitForSingleObject(a, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    std::thread waiter([&] {
        other = WaitForSingleObject(b, 5000);
        ReleaseMutex(b);
    });
    // Gives the waiter time to block. If it starts late it finds the mutex free, and the test
    // still passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(ReleaseMutex(a));
    waiter.join();
    EXPECT_EQ(other.load(), static_cast<DWORD>(WAIT_OBJECT_0));
    // All three must be closed, since the name lasts as long as one handle is open.
    for (HANDLE h : {a, b, c}) EXPECT_TRUE(CloseHandle(h));

    SetLastError(0);
    EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, "Zw.Test.Local"),
              nullptr); // nobody holds the name any more
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Mutexes, UnnamedMutexesBelongToTheirHandle) {
    HANDLE a = CreateMutex(nullptr, FALSE, nullptr);
    HANDLE b = CreateMutex(nullptr, FALSE, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(WaitForSingleObject(a, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(b, 0), static_cast<DWORD>(WAIT_OBJECT_0)); // another mutex
    EXPECT_TRUE(ReleaseMutex(a));
    EXPECT_TRUE(ReleaseMutex(b));
    EXPECT_FALSE(ReleaseMutex(b));
    CloseHandle(a);
    CloseHandle(b);
}

// The mutex is owned from the start, so the child has to block. The two processes then take turns:
// we release, the child holds until the signal file exists, and we get it back.
TEST(Mutexes, SharedBetweenProcessesWithTimeOut) {
    HANDLE m = CreateMutex(nullptr, TRUE, "Zw.Test.Shared");
    ASSERT_TRUE(m);
    auto report = test_child::new_report();
    const auto go = test_child::new_signal();
    Child child;
    // The quotes keep until: and its path one argument even if the path contains spaces.
    ASSERT_TRUE(test_child::start(child, "zwhelper mutex Zw.Test.Shared \"until:" +
                                             go.string() + "\" 1"));
    // The child reports this before it waits, so the line arrives while we still own the mutex;
    // "1" means it opened ours.
    EXPECT_EQ(test_child::wait_for_line(report, "exists="), "1");
    // The child waits while we own it...
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(test_child::wait_for_line(report, "wait=", std::chrono::milliseconds(0)));
    EXPECT_TRUE(ReleaseMutex(m));
    // "0" is WAIT_OBJECT_0 printed as a number.
    EXPECT_EQ(test_child::wait_for_line(report, "wait="), "0");
    // ...and we wait, with a time-out, while it owns it.
    // (it holds it until told, so the time-out is ours, not a race with it).
    EXPECT_EQ(WaitForSingleObject(m, 50), static_cast<DWORD>(WAIT_TIMEOUT));
    test_child::signal(go);
    EXPECT_EQ(WaitForSingleObject(m, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(WaitForSingleObject(child.pi.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(m);
}

TEST(Mutexes, AnOwnerThatEndsLeavesItAbandoned) {
    HANDLE m = CreateMutex(nullptr, FALSE, "Zw.Test.Abandoned");
    ASSERT_TRUE(m);
    {
        // Ends without releasing.
        auto report = test_child::new_report();
        Child child;
        // Holds for 0 milliseconds and skips the release, so the process ends as the owner.
        ASSERT_TRUE(test_child::start(child, "zwhelper mutex Zw.Test.Abandoned 0 0"));
        ASSERT_EQ(WaitForSingleObject(child.pi.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
        EXPECT_EQ(test_child::wait_for_line(report, "wait="), "0");
    }
    // WAIT_ABANDONED still hands over ownership, so it must be paired with a release like any
    // successful wait.
    EXPECT_EQ(WaitForSingleObject(m, 5000), static_cast<DWORD>(WAIT_ABANDONED));
    EXPECT_TRUE(ReleaseMutex(m)); // the waiter owns it now
    EXPECT_EQ(WaitForSingleObject(m, 0),
              static_cast<DWORD>(WAIT_OBJECT_0)); // and it is sound again
    EXPECT_TRUE(ReleaseMutex(m));
    {
        // Killed while holding it.
        auto report = test_child::new_report();
        Child child;
        ASSERT_TRUE(test_child::start(child, "zwhelper mutex Zw.Test.Abandoned 60000 1"));
        // An assertion that stops the test, because killing the child proves nothing unless it
        // already owns the mutex. Its 60 seconds of holding far outlast the steps below.
        ASSERT_EQ(test_child::wait_for_line(report, "wait="), "0");
        EXPECT_EQ(WaitForSingleObject(m, 50), static_cast<DWORD>(WAIT_TIMEOUT));
        TerminateProcess(child.pi.hProcess, 9);
        EXPECT_EQ(WaitForSingleObject(m, 5000), static_cast<DWORD>(WAIT_ABANDONED));
        EXPECT_TRUE(ReleaseMutex(m));
    }
    CloseHandle(m);
}

TEST(Mutexes, TwoDesktopsNeverMeet) {
    HANDLE m = CreateMutex(nullptr, TRUE, "Zw.Test.Desktop");
    ASSERT_TRUE(m);
    auto report = test_child::new_report();
    // The same environment with another desktop folder.
    std::string block;
    auto other = zw::ensure_folder(zw::user_root() / "other-desktop");
    // Copies the environment without the current ZENLA_DESKTOP, so the block holds just the one
    // added below. The rest must go along, as the child finds its report file through ZWTEST_OUT.
    for (char** e = environ; *e; ++e) {
        if (std::string_view(*e).rfind("ZENLA_DESKTOP=", 0) == 0) continue;
        block += *e;
        block.push_back('\0');
    }
    block += "ZENLA_DESKTOP=" + other.string();
    block.push_back('\0');
    // Each entry ends with a null and this extra one ends the block; without it the reader would
    // run past the last entry.
    block.push_back('\0');
    Child child;
    ASSERT_TRUE(test_child::start(child, "zwhelper mutex Zw.Test.Desktop 0 1", nullptr, nullptr,
                                  block.data()));
    // We hold a mutex of this name all along, so "0" means the child created its own.
    EXPECT_EQ(test_child::wait_for_line(report, "exists="), "0");
    EXPECT_EQ(test_child::wait_for_line(report, "wait="), "0"); // not held on its desktop
    EXPECT_EQ(WaitForSingleObject(child.pi.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
}

TEST(Mutexes, NamesStayInsideTheDesktopFolder) {
    // Names that would leave the folder or fail if used as file names unchanged: separators of
    // both kinds, a bare parent folder, and 300 characters where Linux file systems commonly allow
    // 255 bytes.
    const std::string names[] = {"../../escape", "/etc/passwd", "a\\b", "..",
                                 std::string(300, 'x')};
    auto folder = zw::desktop_folder() / "mutexes";
    for (const auto& name : names) {
        HANDLE m = CreateMutex(nullptr, TRUE, name.c_str());
        ASSERT_TRUE(m) << name;
        // No error means the mutex was newly created and not taken for an existing one.
        EXPECT_EQ(GetLastError(), 0u) << name;
        EXPECT_TRUE(ReleaseMutex(m));
        CloseHandle(m);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().parent_path(), folder);
    EXPECT_FALSE(
        std::filesystem::exists(zw::desktop_folder().parent_path().parent_path() / "escape.mutex"));
}

} // namespace
