// Windows of other processes: found, asked, moved, shown, enabled, owned and
// parented across processes; 16-bit handles; registered names; desktops that
// never see each other.
#include <algorithm>
#include <filesystem>

#include "desktop_fixture.h"
#include "win/dialog.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/wow_handles.h"
#include "zw/folders.h"
#include "zw/remote_windows.h"

namespace zw::desktop::test {
namespace {

using Windows = DesktopTest;

// The peer is a second process whose window has the same string for class and title, so the
// searches below differ in which argument is given, its case and where the search starts.
TEST_F(Windows, FoundByClassAndTitleAndListed) {
    PeerProcess peer({"serve", "XrstationLinkWndClass", "XrstationLinkWndClass"});
    HWND b = peer.window();
    EXPECT_EQ(FindWindow("XrstationLinkWndClass", nullptr), b);
    EXPECT_EQ(FindWindow("xrstationlinkwndclass", "XRSTATIONLINKWNDCLASS"), b);
    // Class and title must both match: the right class with another title gives a null handle.
    EXPECT_EQ(FindWindow("XrstationLinkWndClass", "other title"), HWND());
    EXPECT_EQ(FindWindow(nullptr, "XrstationLinkWndClass"), b);
    EXPECT_EQ(FindWindowEx(HWND(), HWND(), "XrstationLinkWndClass", nullptr), b);
    // The second argument is the window to search after. Nothing of this class follows b, so the
    // result is null, where a search from the start found b.
    EXPECT_EQ(FindWindowEx(HWND(), b, "XrstationLinkWndClass", nullptr), HWND());
    // The callback captures nothing, so the wanted handle and the found flag travel together
    // through the LPARAM.
    std::pair<HWND, bool> search{b, false};
    EnumWindows(
        [](HWND h, LPARAM l) -> BOOL {
            auto* p = reinterpret_cast<std::pair<HWND, bool>*>(l);
            if (h == p->first) p->second = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    EXPECT_TRUE(search.second);
    // A new title is seen at once.
    SetWindowText(b, "renamed");
    EXPECT_EQ(FindWindow("XrstationLinkWndClass", "renamed"), b);
}

// GetWindow from the desktop walks the top-level windows of every process
// in EnumWindows' order, forwards and back.
TEST_F(Windows, WalkedFromTheDesktopAcrossProcesses) {
    PeerProcess peer({"serve", "PeerWalked", "Walked"});
    HWND remote = peer.window();
    HWND mine = local_window("DesktopWalkLocal");
    std::vector<HWND> listed;
    EnumWindows(
        [](HWND h, LPARAM l) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&listed));
    std::vector<HWND> walked;
    // GW_CHILD of the desktop gives the first top-level window, and GW_HWNDNEXT ends the loop with
    // a null handle after the last.
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        walked.push_back(w);
    // Comparing the vectors checks order as well as membership, so no window may be created,
    // destroyed or restacked between the two passes.
    EXPECT_EQ(walked, listed);
    EXPECT_NE(std::find(walked.begin(), walked.end(), remote), walked.end());
    EXPECT_NE(std::find(walked.begin(), walked.end(), mine), walked.end());
    std::vector<HWND> back;
    // Starts at the last window and steps back to the first; once reversed, the list must equal
    // the forward walk.
    for (HWND w = walked.back(); w; w = GetWindow(w, GW_HWNDPREV)) back.push_back(w);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, walked);
}

TEST_F(Windows, CallsOnAWindowOfAnotherProcess) {
    PeerProcess peer({"serve", "PeerCalls", "Serveur"});
    HWND b = peer.window();
    char cls[64] = {};
    // The returned length leaves out the terminator: "PeerCalls" is 9 characters.
    EXPECT_EQ(GetClassName(b, cls, sizeof cls), 9);
    EXPECT_STREQ(cls, "PeerCalls");
    EXPECT_EQ(text_of(b), "Serveur");
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(b, &pid), 0u);
    EXPECT_EQ(pid, static_cast<DWORD>(peer.pid()));

    EXPECT_TRUE(IsWindowVisible(b));
    // The result of ShowWindow is the earlier visibility, so the change is checked by reading the
    // state back, both through IsWindowVisible and through the style bit.
    ShowWindow(b, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(b));
    EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & WS_VISIBLE, 0);
    ShowWindow(b, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(b));

    // SWP_NOZORDER makes the null insert-after handle ignored, so the call changes position and
    // size but not the stacking.
    EXPECT_TRUE(SetWindowPos(b, HWND(), 30, 40, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE));
    RECT r{};
    EXPECT_TRUE(GetWindowRect(b, &r));
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    // The right and bottom edges are exclusive: left 30 and width 300 give right 330, and the
    // difference is the width again.
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
    EXPECT_TRUE(GetClientRect(b, &r));
    EXPECT_GT(r.right, 0);

    // EnableWindow returns whether the window was disabled before, not whether the call worked,
    // hence FALSE first and TRUE below.
    EXPECT_FALSE(EnableWindow(b, FALSE)); // was enabled
    EXPECT_FALSE(IsWindowEnabled(b));
    EXPECT_TRUE(EnableWindow(b, TRUE)); // was disabled
    EXPECT_TRUE(IsWindowEnabled(b));
    EXPECT_TRUE(BringWindowToTop(b));
    EXPECT_TRUE(SetForegroundWindow(b));
    // A window word that holds an address is not another process's to read.
    EXPECT_EQ(GetWindowLong(b, GWL_WNDPROC), 0);
}

TEST_F(Windows, RedrawsThreadWindowsAndPropertiesOfAnotherProcess) {
    PeerProcess peer({"serve", "PeerRedraw", "Redraw"});
    HWND b = peer.window();
    // The peer takes its commands as the text of WM_SETTEXT and answers through the message
    // result: a handle, a counter or a property value.
    auto ask = [&](const std::string& command) {
        return SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(command.c_str()));
    };
    // The answer is narrowed to the 32 bits of a handle. The test stops here on null, because the
    // later steps need the second window.
    HWND popup(static_cast<std::uint32_t>(ask("popup")));
    ASSERT_TRUE(popup);
    auto count = [&](const char* what, HWND w) {
        return ask(std::string(what) + ":" + std::to_string(w.value));
    };

    // The thread's top-level windows, though the thread is another process's.
    std::vector<HWND> listed;
    EnumThreadWindows(
        GetWindowThreadProcessId(b, nullptr),
        [](HWND w, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&listed));
    // Both lists are sorted because the set of windows matters here, not the order of enumeration.
    std::sort(listed.begin(), listed.end());
    std::vector<HWND> expected{b, popup};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    for (HWND w : {b, popup}) {
        // Counters are read before the call and compared with "greater than", so extra paints from
        // elsewhere do not fail the test.
        auto paints = count("paints", w), erases = count("erases", w);
        EXPECT_TRUE(InvalidateRect(w, nullptr, TRUE));
        // UpdateWindow has the pending paint handled before it returns, so the counters can be
        // read straight after it.
        EXPECT_TRUE(UpdateWindow(w));
        EXPECT_GT(count("paints", w), paints);
        EXPECT_GT(count("erases", w), erases);
        paints = count("paints", w);
        RECT part{0, 0, 10, 10};
        // RDW_UPDATENOW repaints within the call itself, so no UpdateWindow is needed for this
        // rectangle.
        EXPECT_TRUE(RedrawWindow(w, &part, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW));
        EXPECT_GT(count("paints", w), paints);
    }
    HRGN region = CreateRectRgn(0, 0, 5, 5);
    // A region is refused for the other process's window, although a rectangle was accepted above.
    // The region still belongs to this test, which deletes it.
    EXPECT_FALSE(RedrawWindow(b, nullptr, region, RDW_INVALIDATE));
    DeleteObject(region);

    // The peer sets property 4013 to 1234 on its own window. Removing it from here must return
    // that value, and the peer must then read 0.
    ask("setprop:" + std::to_string(popup.value) + ":4013:1234");
    EXPECT_EQ(static_cast<LRESULT>(RemoveProp(popup, MAKEINTATOM(4013)).value), 1234);
    EXPECT_EQ(ask("getprop:" + std::to_string(popup.value) + ":4013"), 0);
    EXPECT_FALSE(RemoveProp(popup, "Named"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Windows, SixteenBitHandlesWidenToTheWindowOfTheirLowHalf) {
    PeerProcess peer({"serve", "PeerWow"});
    HWND b = peer.window();
    HWND mine = local_window();
    for (HWND h : {b, mine}) {
        WORD low = WOWHandle16(h, WOW_TYPE_HWND);
        // Narrowing keeps the low 16 bits, so 0x00030007 would become 0x0007; widening has to find
        // the live window with that low half.
        EXPECT_EQ(low, h.value & 0xFFFF);
        EXPECT_EQ(HWND(WOWHandle32(low, WOW_TYPE_HWND)), h);
    }
    // 0xFFFF comes back as the same number instead of being looked up as a window, and so does the
    // brush value below.
    EXPECT_EQ(WOWHandle32(0xFFFF, WOW_TYPE_HWND), HANDLE(0xFFFFu));
    EXPECT_EQ(HWND(WOWHandle32(1, WOW_TYPE_HWND)), GetDesktopWindow());
    EXPECT_EQ(WOWHandle32(0x1234, WOW_TYPE_HBRUSH), HANDLE(0x1234u));
    WORD low = WOWHandle16(b, WOW_TYPE_HWND);
    PostMessage(b, WM_CLOSE, 0, 0);
    // WM_CLOSE is only posted, so the test waits for the peer to exit; after that the saved low
    // half must widen to null.
    peer.wait();
    EXPECT_EQ(WOWHandle32(low, WOW_TYPE_HWND), HANDLE());
}

TEST_F(Windows, OwnersAndParentsInAnotherProcess) {
    HWND a = local_window("OwnerSide");
    PeerProcess peer({"serve", "PeerOwned"});
    HWND b = peer.window();
    // B makes a popup owned by our window.
    std::string command = "owned-dialog:" + std::to_string(a.value);
    HWND popup(static_cast<std::uint32_t>(
        SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(command.c_str()))));
    ASSERT_TRUE(IsWindow(popup));
    EXPECT_EQ(GetWindow(popup, GW_OWNER), a);
    // For an owned popup GetParent returns the owner, so it agrees with GW_OWNER.
    EXPECT_EQ(GetParent(popup), a);

    // Our window goes under B's ("/HIDE"): B's process no longer finds it
    // among the top-level windows, and we see B as its parent.
    PeerProcess before({"find", "OwnerSide"});
    // The "find" peer prints the handle in decimal, or 0 when it finds nothing. A new process is
    // started for each search.
    EXPECT_EQ(before.line(), std::to_string(a.value));
    // SetParent returns the previous parent, which for a top-level window is the desktop window.
    EXPECT_EQ(SetParent(a, b), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(a, GA_PARENT), b);
    PeerProcess after({"find", "OwnerSide"});
    EXPECT_EQ(after.line(), "0");
    // A null parent makes the window top-level again, and the returned previous parent is b.
    EXPECT_EQ(SetParent(a, HWND()), b);
    PeerProcess back({"find", "OwnerSide"});
    EXPECT_EQ(back.line(), std::to_string(a.value));
}

// Looks at the owner from inside the dialog's modal loop.
INT_PTR CALLBACK check_owner_disabled(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // WM_INITDIALOG arrives before the modal loop runs, so the check is posted and happens
        // once the loop fetches it. The owner's handle travels on in lParam.
        PostMessage(dialog, WM_USER, 0, lParam);
        return TRUE;
    }
    if (message == WM_USER) {
        HWND owner(static_cast<std::uint32_t>(lParam));
        // 1 means the owner was enabled and 2 that it was disabled; both differ from the 0 and -1
        // that a failed dialog call returns.
        EndDialog(dialog, IsWindowEnabled(owner) ? 1 : 2);
        return TRUE;
    }
    return FALSE;
}

TEST_F(Windows, AModalDialogDisablesItsOwnerInAnotherProcess) {
    PeerProcess peer({"serve", "PeerModalOwner"});
    HWND b = peer.window();
    // A dialog template with no items.
    struct alignas(4) {
        DLGTEMPLATE t{WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 10, 10, 100, 50};
        // Three zero words follow the template header: no menu, the standard dialog class and an
        // empty title.
        WORD menu = 0, cls = 0, title = 0;
    } tmpl;
    // The call returns after EndDialog, with the value given there. The owner's handle is passed
    // as the init parameter.
    INT_PTR r = DialogBoxIndirectParam(HINSTANCE(), &tmpl.t, b, check_owner_disabled,
                                       static_cast<LPARAM>(b.value));
    EXPECT_EQ(r, 2) << "the owner was enabled while the dialog ran";
    EXPECT_TRUE(IsWindowEnabled(b));
}

TEST_F(Windows, RegisteredNamesAreTheSameInEveryProcess) {
    UINT here = RegisterWindowMessage("ZwPanoExpoData");
    EXPECT_GE(here, 0xC000u);
    // Messages and clipboard formats share one table of names, and case is ignored, so the same
    // number comes back.
    EXPECT_EQ(RegisterClipboardFormat("zwpanoexpodata"), here);
    PeerProcess peer({"register", "ZWPANOEXPODATA"});
    EXPECT_EQ(peer.line(), std::to_string(here));
    PeerProcess other({"register", "AnotherName"});
    UINT there = static_cast<UINT>(std::stoul(other.line().value_or("0")));
    EXPECT_NE(there, here);
    char name[64] = {};
    // The number was registered by another process, yet its name can be read here; "AnotherName"
    // is 11 characters without the terminator.
    EXPECT_EQ(GetClipboardFormatName(there, name, sizeof name), 11);
    EXPECT_STREQ(name, "AnotherName");
}

TEST_F(Windows, TwoDesktopsNeverSeeEachOther) {
    auto other = zw::desktop_folder().parent_path() / "other-desktop";
    std::filesystem::create_directories(other);
    // The environment variable names the folder that selects the desktop, so this peer joins a
    // different one from the test.
    PeerProcess stranger({"serve", "StrangerClass"}, {{"ZENLA_DESKTOP", other.string()}});
    HWND s = stranger.window();
    ASSERT_TRUE(s);
    EXPECT_EQ(FindWindow("StrangerClass", nullptr), HWND());
    local_window("MineOnly");
    // The same check the other way round: a process on the other desktop looks for a window of
    // this one.
    PeerProcess looking({"find", "MineOnly"}, {{"ZENLA_DESKTOP", other.string()}});
    EXPECT_EQ(looking.line(), "0");
    // Its handle means nothing here (unless a window of this desktop has the same).
    if (!zw::window_handle_process(s)) EXPECT_FALSE(IsWindow(s));
}

} // namespace
} // namespace zw::desktop::test
