// Menus (system menu, popup menus) and the clipboard.
#include <cstring>
#include <thread>

#include "test_window.h"

using namespace zw::testing;

namespace {

// Exercises menus and the clipboard through the Windows calls and checks return values, messages
// and handles. A menu runs a loop of its own until something is chosen, so the menu tests set up
// the answer or the mouse clicks before they open it. The clipboard tests follow its open, empty,
// set, close order, in which blocks pass from the test to the clipboard. They leave the clipboard
// empty at the end.
class Menus : public WindowTest {};

TEST_F(Menus, SystemMenuCanBeEditedAndItsNewCommandsArriveAsSysCommands) {
    HWND w = CreateWindowEx(0, "Recorder", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                            HWND(), HMENU(), HINSTANCE(), nullptr);
    HMENU sys = GetSystemMenu(w, FALSE);
    ASSERT_TRUE(sys);
    // A second call gives the same handle, so edits made through it build up on this window's
    // menu.
    EXPECT_EQ(GetSystemMenu(w, FALSE), sys);
    int count = GetMenuItemCount(sys);
    EXPECT_EQ(GetMenuItemID(sys, count - 1), static_cast<UINT>(SC_CLOSE));
    EXPECT_TRUE(DeleteMenu(sys, SC_SIZE, MF_BYCOMMAND));
    // GetMenuState answers -1 for an item that does not exist, which shows that the deletion
    // worked.
    EXPECT_EQ(GetMenuState(sys, SC_SIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_TRUE(AppendMenu(sys, MF_STRING, 0x0100, "Toujours devant"));
    // EnableMenuItem returns the state before the change: graying reports MF_ENABLED here, and
    // enabling reports MF_GRAYED below.
    EXPECT_EQ(EnableMenuItem(sys, 0x0100, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(sys, 0x0100, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(sys, 0x0100, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    CheckMenuItem(sys, 0x0100, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_TRUE(GetMenuState(sys, 0x0100, MF_BYCOMMAND) & MF_CHECKED);
    message_log().clear();
    // The answer must be in place before Alt+Space opens the system menu.
    zw::test::answer_menu(0x0100);
    zw::test::key_press(VK_SPACE, zw::test::Alt);
    // Items added to the system menu report through WM_SYSCOMMAND with their own id, not through
    // WM_COMMAND.
    auto cmd = std::find_if(message_log().begin(), message_log().end(), [](const Logged& l) {
        return l.message == WM_SYSCOMMAND && l.wParam == 0x0100;
    });
    EXPECT_NE(cmd, message_log().end());
    // Resetting returns a null handle, so the menu has to be fetched again before SC_SIZE can be
    // looked up in it.
    EXPECT_FALSE(GetSystemMenu(w, TRUE)); // back to the default
    EXPECT_NE(GetMenuState(GetSystemMenu(w, FALSE), SC_SIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(Menus, PopupMenusReturnTheChosenCommandOrPostIt) {
    HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 11, "&Ouvrir");
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_STRING | MF_GRAYED, 12, "&Fermer");
    AppendMenu(popup, MF_STRING, 13, "&Quitter\tAlt+F4");
    // Inserting at position 0 moves the rest down. The order becomes 10, 11, separator, 12, 13,
    // and the click positions below depend on it.
    InsertMenu(popup, 0, MF_BYPOSITION | MF_STRING, 10, "&Nouveau");
    EXPECT_EQ(GetMenuItemID(popup, 0), 10u);
    char text[32];
    GetMenuString(popup, 13, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Quitter\tAlt+F4");
    zw::test::answer_menu(13);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 50, 50, 0, w, nullptr), 13);
    // Driven by the mouse: the items are 19 pixels high below a 3-pixel edge.
    zw::test::queue_click(60, 50 + 3 + 19 * 1 + 5); // "Ouvrir"
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 50, 50, 0, w, nullptr), 11);
    // A grayed item cannot be chosen; a click outside cancels.
    zw::test::queue_click(60, 50 + 3 + 19 * 2 + 9 + 5);
    // The click before this one is at y = 105: past two rows and the 9-pixel separator, the grayed
    // item covers 100 to 118. It chooses nothing, so this second click is what ends the menu with
    // 0.
    zw::test::queue_click(250, 250);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 50, 50, 0, w, nullptr), 0);
    // Without TPM_RETURNCMD the command is posted.
    zw::test::answer_menu(10);
    message_log().clear();
    // Without TPM_RETURNCMD the result only says that the call succeeded; the command shows up in
    // the log once the queue is pumped.
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 50, 50, 0, w, nullptr));
    zw::test::pump();
    auto msgs = message_log();
    EXPECT_TRUE(std::any_of(msgs.begin(), msgs.end(), [](const Logged& l) {
        return l.message == WM_COMMAND && l.wParam == 10;
    }));
    DestroyMenu(popup);
    EXPECT_FALSE(IsMenu(popup));
}

class Clipboard : public WindowTest {};

// Builds a block in the form SetClipboardData takes: movable memory, with one extra byte for the
// closing zero, unlocked before it is handed over.
HGLOBAL text_block(const char* s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(s) + 1);
    std::strcpy(static_cast<char*>(GlobalLock(h)), s);
    GlobalUnlock(h);
    return h;
}

// Copies the text before unlocking. A handle that cannot be locked gives an empty string. The
// block itself is not freed, as it may belong to the clipboard.
std::string text_of(HGLOBAL h) {
    const char* p = static_cast<const char*>(GlobalLock(h));
    std::string s = p ? p : "";
    GlobalUnlock(h);
    return s;
}

TEST_F(Clipboard, TextGoesInAndComesOutInEveryTextFormat) {
    HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                            nullptr);
    EXPECT_FALSE(SetClipboardData(CF_TEXT, text_block("x"))); // not open
    // Counted after the refused call, so the comparison at the end covers only the blocks used
    // from here on.
    std::size_t blocks_before = zw::global_block_count();
    ASSERT_TRUE(OpenClipboard(w));
    // Emptying makes the window that opened the clipboard its owner, which GetClipboardOwner
    // confirms below.
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL h = text_block("Caf\xE9");
    // Success returns the same handle, and from then on the block belongs to the clipboard and
    // must not be freed here.
    EXPECT_EQ(static_cast<HGLOBAL>(SetClipboardData(CF_TEXT, h)), h);
    ASSERT_TRUE(CloseClipboard());
    // Only CF_TEXT was stored; the Unicode and OEM forms are derived from it.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(GetClipboardOwner(), w);
    ASSERT_TRUE(OpenClipboard(HWND()));
    EXPECT_EQ(text_of(GetClipboardData(CF_TEXT)), "Caf\xE9");
    EXPECT_EQ(text_of(GetClipboardData(CF_OEMTEXT)), "Caf\x82"); // é in code page 850
    HGLOBAL u = GetClipboardData(CF_UNICODETEXT);
    // Clipboard Unicode text is made of 16-bit units, while wchar_t may be wider, so char16_t is
    // used.
    const auto* wide = static_cast<const char16_t*>(GlobalLock(u));
    EXPECT_EQ(std::u16string(wide), u"Caf\u00e9");
    GlobalUnlock(u);
    std::vector<UINT> formats;
    // Enumeration starts from 0, takes the previous format each time and ends at 0. The stored
    // CF_TEXT comes first, and the two derived forms bring the count to 3.
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
    EXPECT_EQ(formats.front(), static_cast<UINT>(CF_TEXT));
    EXPECT_EQ(formats.size(), 3u);
    // Emptying frees every block the clipboard owns.
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(zw::global_block_count(), blocks_before);
}

TEST_F(Clipboard, RegisteredFormatsAndOnlyOneOpenerAtATime) {
    UINT pano = RegisterClipboardFormat("ZwPanoExpoData");
    // Registered formats take numbers from 0xC000 up, above the predefined ones.
    EXPECT_GE(pano, 0xC000u);
    // Names compare without regard to case, and the spelling of the first registration is the one
    // kept.
    EXPECT_EQ(RegisterClipboardFormat("ZWPANOEXPODATA"), pano);
    char name[32];
    // The length leaves out the closing zero.
    EXPECT_EQ(GetClipboardFormatName(pano, name, sizeof name), 14);
    EXPECT_STREQ(name, "ZwPanoExpoData");
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    SetClipboardData(pano, text_block("104 bytes"));
    // Starts as TRUE so that the check passes only if the other thread really stored a refusal.
    std::atomic<BOOL> other_thread_opened{TRUE};
    // Joined on the spot, so the attempt happens while this thread still holds the clipboard open
    // and is over before the result is read.
    std::thread([&] { other_thread_opened = OpenClipboard(HWND()); }).join();
    EXPECT_FALSE(other_thread_opened);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(pano));
    OpenClipboard(HWND());
    EmptyClipboard();
    CloseClipboard();
}

} // namespace
