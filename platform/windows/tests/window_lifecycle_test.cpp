// Creation and destruction: the messages and their order as the reference
// describes them, and the failures WM_NCCREATE and WM_CREATE can cause.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "test_window.h"

extern char** environ;

using namespace zw::testing;

namespace {

// Turns numbers into names so that a failed comparison prints a readable list.
std::vector<std::string> names(const std::vector<UINT>& v) {
    std::vector<std::string> out;
    for (UINT m : v) out.push_back(message_name(m));
    return out;
}

class Lifecycle : public WindowTest {};

TEST_F(Lifecycle, VisibleOverlappedWindowGetsCreationMessagesInOrder) {
    HWND w = CreateWindowEx(0, "Recorder", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                            200, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(w);
    // WM_GETMINMAXINFO arrives even before WM_NCCREATE, so a procedure cannot count on its
    // per-window data there. WM_SIZE and WM_MOVE close the list because DefWindowProc sends them
    // while handling WM_WINDOWPOSCHANGED; a procedure that kept that message to itself would not
    // get them.
    std::vector<std::string> expected = {
        "WM_GETMINMAXINFO",    "WM_NCCREATE",   "WM_NCCALCSIZE",
        "WM_CREATE",           "WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING",
        "WM_ACTIVATEAPP",      "WM_NCACTIVATE", "WM_ACTIVATE",
        "WM_SETFOCUS",         "WM_NCPAINT",    "WM_ERASEBKGND",
        "WM_WINDOWPOSCHANGED", "WM_SIZE",       "WM_MOVE"};
    EXPECT_EQ(names(messages_of(w)), expected);
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
}

TEST_F(Lifecycle, ChildWindowHearsSizeAndMoveAtCreationAndParentIsNotified) {
    HWND parent = CreateWindowEx(0, "Recorder", "P", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                 200, HWND(), HMENU(), HINSTANCE(), nullptr);
    // Removes the parent's own creation messages, so that its list below holds just the
    // notification about the child.
    message_log().clear();
    HWND child = CreateWindowEx(0, "Recorder", "C", WS_CHILD | WS_VISIBLE, 5, 6, 50, 40, parent,
                                HMENU(7), HINSTANCE(), nullptr);
    ASSERT_TRUE(child);
    // Unlike the overlapped window above, the child gets WM_SIZE and WM_MOVE straight after
    // WM_CREATE, before it is shown, and no activation or focus messages.
    std::vector<std::string> expected = {"WM_NCCREATE",
                                         "WM_NCCALCSIZE",
                                         "WM_CREATE",
                                         "WM_SIZE",
                                         "WM_MOVE",
                                         "WM_SHOWWINDOW",
                                         "WM_WINDOWPOSCHANGING",
                                         "WM_NCPAINT",
                                         "WM_ERASEBKGND",
                                         "WM_WINDOWPOSCHANGED"};
    EXPECT_EQ(names(messages_of(child)), expected);
    std::vector<std::string> parent_expected = {"WM_PARENTNOTIFY"};
    EXPECT_EQ(names(messages_of(parent)), parent_expected);
    const Logged& n = *std::find_if(message_log().begin(), message_log().end(),
                                    [](const Logged& l) { return l.message == WM_PARENTNOTIFY; });
    // The low word holds the event and the high word the child's id, 7; the lParam is the child's
    // handle.
    EXPECT_EQ(n.wParam, MAKEWPARAM(WM_CREATE, 7));
    EXPECT_EQ(n.lParam, static_cast<LPARAM>(child.value));
    // The first WM_SIZE carries the client size, WM_MOVE the client position.
    auto size = *std::find_if(message_log().begin(), message_log().end(), [&](const Logged& l) {
        return l.hwnd == child && l.message == WM_SIZE;
    });
    // The child has no border, so its client area equals the full 50 by 40 it was created with.
    EXPECT_EQ(size.lParam, MAKELPARAM(50, 40));
}

TEST_F(Lifecycle, DestroyOrderIsParentDestroyThenChildrenThenNcDestroyUpwards) {
    HWND parent = CreateWindowEx(0, "Recorder", "P", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, HWND(),
                                 HMENU(), HINSTANCE(), nullptr);
    HWND child = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "Recorder", "C", WS_CHILD, 0, 0, 10, 10,
                                parent, HMENU(1), HINSTANCE(), nullptr);
    // A popup given a parent argument is owned by that window: it is not among its children, yet
    // is destroyed with it.
    HWND owned = CreateWindowEx(0, "Recorder", "O", WS_POPUP, 0, 0, 10, 10, parent, HMENU(),
                                HINSTANCE(), nullptr);
    message_log().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> seen;
    for (const Logged& l : message_log())
        if (l.message == WM_DESTROY || l.message == WM_NCDESTROY)
            seen.push_back({l.hwnd, l.message});
    // The owned window goes completely before the parent hears anything. The parent's WM_DESTROY
    // then arrives while its child still exists, and its WM_NCDESTROY after the child is gone, so
    // cleanup that needs the children belongs in the former.
    std::vector<std::pair<HWND, UINT>> expected = {{owned, WM_DESTROY},   {owned, WM_NCDESTROY},
                                                   {parent, WM_DESTROY},  {child, WM_DESTROY},
                                                   {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(Lifecycle, CreationFailsWhenNcCreateOrCreateRefuses) {
    struct Case {
        UINT refusing_message;
        LRESULT answer;
        bool destroy_sent;
    };
    // WM_NCCREATE refuses with 0 and WM_CREATE with -1. Only the second refusal brings a
    // WM_DESTROY, while WM_NCDESTROY comes in both cases, so data allocated in WM_NCCREATE can be
    // released there.
    for (Case c : {Case{WM_NCCREATE, 0, false}, Case{WM_CREATE, -1, true}}) {
        message_log().clear();
        // Messages other than the refusing one return false and get their default handling. The
        // lambda refers to the loop's variable, so each pass installs a new one.
        set_handler([&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
            if (m != c.refusing_message) return false;
            *r = c.answer;
            return true;
        });
        HWND w = CreateWindowEx(0, "Recorder", "X", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, HWND(),
                                HMENU(), HINSTANCE(), nullptr);
        EXPECT_FALSE(w) << message_name(c.refusing_message);
        // The failed creation returned a null handle, so the messages are taken from all windows;
        // the log was cleared at the top of the pass.
        auto msgs = messages_of();
        EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_DESTROY), c.destroy_sent ? 1 : 0);
        EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_NCDESTROY), 1);
        EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_SHOWWINDOW), 0);
    }
}

TEST_F(Lifecycle, HandlesArePositiveWithUniqueLowWordsNeverZeroOrFfff) {
    std::vector<HWND> made;
    for (int i = 0; i < 300; ++i) {
        HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
        ASSERT_TRUE(w);
        made.push_back(w);
    }
    std::set<WORD> low;
    // Below 0x80000000 a handle stays positive when held in a signed 32-bit value. The low words 0
    // and 0xFFFF are excluded because they would look like a null handle and like the broadcast
    // handle.
    for (HWND h : made) {
        EXPECT_LT(h.value, 0x80000000u);
        EXPECT_NE(h.value & 0xFFFF, 0u);
        EXPECT_NE(h.value & 0xFFFF, 0xFFFFu);
        low.insert(LOWORD(h.value));
    }
    // The set merges equal low words, so a single clash among the 300 windows would make it
    // smaller than the list.
    EXPECT_EQ(low.size(), made.size());
    // A destroyed window's handle stays dead even when its slot is reused.
    HWND old = made.front();
    DestroyWindow(old);
    HWND again = CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    EXPECT_NE(again, old);
    EXPECT_FALSE(IsWindow(old));
}

} // namespace

namespace {

// Run by the test below in a second process of the same desktop.
TEST(HandleHelper, CreatesWindowsAndWritesTheirHandles) {
    // In an ordinary run the variable is unset and the test skips itself; the test below sets it
    // for the process it starts.
    const char* out = std::getenv("ZW_HANDLE_HELPER_OUT");
    if (!out) GTEST_SKIP() << "only as the helper process";
    // This is a plain TEST without the fixture, so no window class has been registered for it.
    register_recorder("HelperClass");
    std::FILE* f = std::fopen(out, "w");
    ASSERT_TRUE(f);
    for (int i = 0; i < 50; ++i) {
        HWND w = CreateWindowEx(0, "HelperClass", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
        // One decimal number on each line, the form that the reading loop of the other test
        // expects.
        std::fprintf(f, "%u\n", w.value);
    }
    std::fclose(f);
}

TEST_F(Lifecycle, HandlesOfTwoProcessesOfOneDesktopDifferInTheirLowWords) {
    std::set<WORD> mine;
    // These windows are left open while the helper runs, so that both processes hold their handles
    // at the same time.
    for (int i = 0; i < 50; ++i) {
        HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
        mine.insert(LOWORD(w.value));
    }
    // The process id in the name keeps test programs running side by side from sharing a file.
    auto out = std::filesystem::temp_directory_path() /
               ("zw_handles_" + std::to_string(GetCurrentProcessId()));
    std::string env_var = "ZW_HANDLE_HELPER_OUT=" + out.string();
    // The list holds bare pointers into the existing environment and into env_var, which must
    // therefore stay alive and unchanged until the spawn. The null pointer marks the end.
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(env_var.data());
    env.push_back(nullptr);
    // The helper is this same test program, found through the link to its own executable and
    // limited by the filter to the one helper test.
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=HandleHelper.*";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Sends the helper's standard output to /dev/null, so that its test report does not mix with
    // this one.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    // Waiting for the exit comes before reading, so the file is complete; a failed check in the
    // helper shows as a nonzero status.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::FILE* f = std::fopen(out.c_str(), "r");
    ASSERT_TRUE(f);
    unsigned v;
    int count = 0;
    while (std::fscanf(f, "%u", &v) == 1) {
        ++count;
        EXPECT_EQ(mine.count(LOWORD(v)), 0u) << std::hex << v;
    }
    std::fclose(f);
    std::filesystem::remove(out);
    // Without this count an empty or cut-off file would pass, since the loop would have compared
    // little or nothing.
    EXPECT_EQ(count, 50);
}

} // namespace

namespace {

TEST_F(Lifecycle, OverlappedWindowCreatedMaximisedHearsNoShowWindow) {
    HWND w = CreateWindowEx(0, "Recorder", "Max", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE, 0,
                            0, 100, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(w);
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_TRUE(IsWindowVisible(w));
    auto msgs = messages_of(w);
    // The window is visible although it was never told so by WM_SHOWWINDOW, so code that relies on
    // that message for set-up would miss a window created maximised. The size is reported once.
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_SHOWWINDOW), 0);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_SIZE), 1);
}

} // namespace

// Destroying a window walks the state of every thread of the process; short
// threads that touch the window layer and end meanwhile (the desktop's
// command threads do exactly that) must not leave that walk on freed state.
TEST_F(Lifecycle, DestroyingWindowsWhileOtherThreadsComeAndGo) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> churn;
    // Each of the four threads keeps starting a short-lived thread and waiting for it. The
    // GetFocus call is there to make that thread touch the window layer before it ends.
    for (int n = 0; n < 4; ++n)
        churn.emplace_back([&] {
            while (!stop.load()) std::thread([] { (void)GetFocus(); }).join();
        });
    // Many rounds, because the overlap of a destroy with a thread's end depends on timing and a
    // single round could easily miss it.
    for (int i = 0; i < 1000; ++i) {
        HWND w = CreateWindowEx(0, "Recorder", "Churn", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, HWND(),
                                HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(w);
        EXPECT_TRUE(DestroyWindow(w));
    }
    // Set before joining, as the four loops end only when they see it; they also refer to this
    // local flag, so they must finish before it goes out of scope.
    stop = true;
    for (auto& t : churn) t.join();
}
