// Classes, window words (at any byte offset), procedure handles and
// properties.
#include <cstring>

#include "test_window.h"
#include "win/modules.h"

using namespace zw::testing;

namespace {

class ClassesAndWords : public WindowTest {};

LRESULT CALLBACK plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProc(h, m, w, l);
}

// The answer to WM_USER differs from the default one, so a test can tell which procedure handled
// the message.
LRESULT CALLBACK answer_42(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) return 42;
    return DefWindowProc(h, m, w, l);
}

// A subclass procedure that adds one to the previous procedure's answer.
WNDPROC g_previous = nullptr;
// The same procedure as g_previous, but as the 32-bit handle that SetWindowLong answered. Both
// must be set before plus_one is installed, because it calls through them.
LONG g_previous_handle = 0;
// WM_USER is passed on through the handle and everything else through the address, so one subclass
// shows that CallWindowProc takes both forms.
LRESULT CALLBACK plus_one(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER)
        return CallWindowProc(reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(g_previous_handle)),
                              h, m, w, l) +
               1;
    return CallWindowProc(g_previous, h, m, w, l);
}

TEST_F(ClassesAndWords, ClassNamesAreCaseInsensitiveAndUnique) {
    WNDCLASS wc{};
    wc.lpfnWndProc = plain_proc;
    wc.lpszClassName = "Maison\xC9t\xE9"; // accented: Windows-1252 case folding
    ATOM a = RegisterClass(&wc);
    ASSERT_NE(a, 0);
    // The same name with its last accented letter in upper case (0xE9 to 0xC9). ASCII-only folding
    // would see two different names and let the second registration through.
    wc.lpszClassName = "MAISON\xC9T\xC9";
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    HWND w = CreateWindowEx(0, "maison\xE9t\xE9", "", WS_POPUP, 0, 0, 5, 5, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    ASSERT_TRUE(w);
    char name[64];
    // Six letters of "Maison" and three more make 9, the terminator not counted. The spelling is
    // the one registered, not the one used to create the window.
    EXPECT_EQ(GetClassName(w, name, sizeof name), 9);
    EXPECT_STREQ(name, "Maison\xC9t\xE9");
    EXPECT_FALSE(UnregisterClass("MAISON\xC9T\xC9", HINSTANCE())); // it has a window
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("MAISON\xC9T\xC9", HINSTANCE()));
    // The name no longer leads to a class once it is unregistered, so creation fails.
    EXPECT_FALSE(CreateWindowEx(0, "Maison\xC9t\xE9", "", WS_POPUP, 0, 0, 5, 5, HWND(), HMENU(),
                                HINSTANCE(), nullptr));
}

TEST_F(ClassesAndWords, SystemClassesAreBaseClassesForSuperclassing) {
    WNDCLASS base{};
    ASSERT_TRUE(GetClassInfo(HINSTANCE(), "BUTTON", &base));
    EXPECT_TRUE(base.lpfnWndProc);
    // Copying the whole structure keeps the base class's extra byte count along with its
    // procedure, which may store its state there.
    WNDCLASS super = base;
    super.lpszClassName = "MyButton";
    super.style |= CS_GLOBALCLASS;
    ASSERT_NE(RegisterClass(&super), 0);
    HWND parent = CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
    HWND b = CreateWindowEx(0, "MyButton", "Go", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 50, 20, parent,
                            HMENU(3), HINSTANCE(), nullptr);
    ASSERT_TRUE(b);
    // The click is handled by the button procedure taken from the base class, which checks the box
    // by itself because of BS_AUTOCHECKBOX.
    SendMessage(b, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Destroying the parent destroys the button too; the class could not be unregistered while
    // that window existed.
    DestroyWindow(parent);
    EXPECT_TRUE(UnregisterClass("MyButton", HINSTANCE()));
}

TEST_F(ClassesAndWords, ExtraBytesAreZeroedAndAddressableAtAnyOffset) {
    // 38 is not a multiple of 4, so the last whole LONG starts at the unaligned offset 34, where
    // the loop below ends.
    register_recorder("Extra38", 0, 38);
    HWND w = CreateWindowEx(0, "Extra38", "", WS_POPUP, 0, 0, 5, 5, HWND(), HMENU(), HINSTANCE(),
                            nullptr);
    ASSERT_TRUE(w);
    for (int off = 0; off + 4 <= 38; ++off) EXPECT_EQ(GetWindowLong(w, off), 0) << off;
    // Overlapping words at odd offsets see each other's bytes, little-endian.
    SetWindowLong(w, 30, 0x11223344);
    // 0x11223344 lies in bytes 30 to 33 as 44 33 22 11, so the word at 30 is 0x3344 and the one at
    // 32 is 0x1122.
    EXPECT_EQ(GetWindowWord(w, 30), 0x3344);
    EXPECT_EQ(GetWindowWord(w, 32), 0x1122);
    // The word at 31 covers the bytes 33 22 and reads 0x2233. Writing 0xBEEF leaves 44 EF BE 11,
    // which the next line reads as 0x11BEEF44.
    EXPECT_EQ(SetWindowWord(w, 31, 0xBEEF), 0x2233);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, 30)), 0x11BEEF44u);
    // A successful read does not clear the last error, and the 0 returned below could be a value,
    // so the error code is what proves the refusal.
    SetLastError(0);
    EXPECT_EQ(GetWindowLong(w, 35), 0); // 35..38 runs past the end
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    // A word at 37 would need byte 38, one past the end.
    EXPECT_EQ(SetWindowWord(w, 37, 1), 0);
    DestroyWindow(w);
    UnregisterClass("Extra38", HINSTANCE());
}

TEST_F(ClassesAndWords, DialogClassWordsStartAtThirtyAndDialogWordsLiveApart) {
    // A dialog class with its own words after the dialog manager's 30 bytes.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefDlgProc;
    // 30 + 8 = 38 bytes, which leaves the class two LONGs of its own, at offsets 30 and 34.
    wc.cbWndExtra = DLGWINDOWEXTRA + 8;
    wc.lpszClassName = "DlgWithWords";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND d = CreateWindowEx(0, "DlgWithWords", "", WS_POPUP, 0, 0, 50, 50, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    ASSERT_TRUE(d);
    // The old value is 0 because extra bytes start zeroed.
    EXPECT_EQ(SetWindowLong(d, 30, 0x01020304), 0);
    EXPECT_EQ(GetWindowLong(d, 30), 0x01020304);
    // DWL_USER and DWL_MSGRESULT are small offsets like any other, but on a dialog they reach the
    // dialog data and not the extra bytes.
    SetWindowLong(d, DWL_USER, 77);
    SetWindowLong(d, DWL_MSGRESULT, 5);
    EXPECT_EQ(GetWindowLong(d, DWL_USER), 77);
    EXPECT_EQ(GetWindowLong(d, 30), 0x01020304); // untouched by the dialog words
    EXPECT_EQ(GetWindowLong(d, 34), 0);
    DestroyWindow(d);
    UnregisterClass("DlgWithWords", HINSTANCE());
}

TEST_F(ClassesAndWords, ProceduresPassThrough32BitHandlesAndSubclassingChains) {
    WNDCLASS wc{};
    wc.lpfnWndProc = answer_42;
    wc.lpszClassName = "Answers";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND w = CreateWindowEx(0, "Answers", "", WS_POPUP, 0, 0, 5, 5, HWND(), HMENU(), HINSTANCE(),
                            nullptr);
    // The pointer-sized word is the address; the 32-bit one a handle.
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&answer_42));
    LONG handle = GetWindowLong(w, GWL_WNDPROC);
    // A handle above 0 stays the same number when it is widened from LONG to a pointer-sized
    // value, as plus_one does.
    EXPECT_GT(handle, 0);
    EXPECT_NE(static_cast<LONG_PTR>(handle), reinterpret_cast<LONG_PTR>(&answer_42));
    // Subclass through the 32-bit word and chain with CallWindowProc.
    g_previous_handle =
        SetWindowLong(w, GWL_WNDPROC, static_cast<LONG>(GetWindowLong(w, GWL_WNDPROC)));
    // The line before wrote the window's own handle back. Had the handle been stored unresolved,
    // this would read the handle and not the address of answer_42.
    g_previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC));
    SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&plus_one));
    // plus_one calls answer_42 through the handle and adds one: 42 + 1 = 43.
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 43);
    // Restoring through the handle puts the original back.
    SetWindowLong(w, GWL_WNDPROC, g_previous_handle);
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 42);
    // Subclassing changed the window's procedure only; the class still has the one it was
    // registered with.
    EXPECT_EQ(GetClassLongPtr(w, GCLP_WNDPROC), reinterpret_cast<ULONG_PTR>(&answer_42));
    // One procedure has one handle, whether it is asked for through the class or through the
    // window.
    EXPECT_EQ(static_cast<LONG>(GetClassLong(w, GCL_WNDPROC)), handle);
    DestroyWindow(w);
    UnregisterClass("Answers", HINSTANCE());
}

// Class words belong to the class, not to the window used to reach them, so destroying this window
// does not undo the changes made to "Recorder".
TEST_F(ClassesAndWords, ClassLongsChangeCursorBackgroundAndStyle) {
    HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 5, 5, HWND(), HMENU(), HINSTANCE(),
                            nullptr);
    HCURSOR wait = LoadCursor(HINSTANCE(), IDC_WAIT);
    // The setter answers the previous value, here the arrow cursor the class had.
    ULONG_PTR old = SetClassLongPtr(w, GCLP_HCURSOR, static_cast<LONG_PTR>(wait.value));
    EXPECT_EQ(old, LoadCursor(HINSTANCE(), IDC_ARROW).value);
    EXPECT_EQ(GetClassLong(w, GCL_HCURSOR), wait.value);
    SetClassLong(w, GCL_STYLE, CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(GetClassLong(w, GCL_STYLE), static_cast<DWORD>(CS_HREDRAW | CS_VREDRAW));
    SetClassLong(w, GCL_HBRBACKGROUND, 0);
    EXPECT_EQ(GetClassLong(w, GCL_HBRBACKGROUND), 0u);
    DestroyWindow(w);
}

TEST_F(ClassesAndWords, StandardWordsReadAndWriteTheWindow) {
    HWND parent = CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 50, 50, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
    HWND child = CreateWindowEx(WS_EX_TRANSPARENT, "Recorder", "", WS_CHILD, 0, 0, 5, 5, parent,
                                HMENU(1234), HINSTANCE(), nullptr);
    EXPECT_EQ(GetWindowLong(child, GWL_ID), 1234);
    EXPECT_EQ(GetDlgCtrlID(child), 1234);
    // For a child this word is the parent; for other windows it is the owner. The cast to DWORD
    // undoes the sign of LONG before the comparison with the handle's value.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(child, GWL_HWNDPARENT)), parent.value);
    EXPECT_TRUE(GetWindowLong(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
    // The value needs more than 32 bits, so a store or read cut to a LONG would show.
    SetWindowLongPtr(child, GWLP_USERDATA, static_cast<LONG_PTR>(0x123456789ALL));
    EXPECT_EQ(GetWindowLongPtr(child, GWLP_USERDATA), static_cast<LONG_PTR>(0x123456789ALL));
    // Drops the messages from creating the windows, so that the list compared below holds only
    // what the style change sends.
    message_log().clear();
    // The word is replaced as a whole, so the current style is read and the new bit added to it;
    // WS_CHILD and the rest would otherwise be lost.
    SetWindowLong(child, GWL_STYLE, GetWindowLong(child, GWL_STYLE) | WS_TABSTOP);
    EXPECT_EQ(messages_of(child), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_TRUE(GetWindowLong(child, GWL_STYLE) & WS_TABSTOP);
    DestroyWindow(parent);
}

TEST_F(ClassesAndWords, PropertiesByAtomAndNameHoldPointerSizedValues) {
    HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 5, 5, HWND(), HMENU(), HINSTANCE(),
                            nullptr);
    struct Case {
        LPCSTR key;
        ULONG_PTR value;
    };
    // Integer atoms from the lowest, 1, to the highest, 0xBFFF, then two names. The fourth value
    // fills all 64 bits, and the last key has a letter outside ASCII to test case folding.
    Case cases[] = {{MAKEINTATOM(1), 0x1111},
                    {MAKEINTATOM(0x1011), 1},
                    {MAKEINTATOM(0xBFFF), 0xBFFF},
                    {"Aspects", static_cast<ULONG_PTR>(0xFEDCBA9876543210ull)},
                    {"caf\xE9", 7}};
    for (const Case& c : cases) EXPECT_TRUE(SetProp(w, c.key, c.value));
    for (const Case& c : cases) EXPECT_EQ(static_cast<ULONG_PTR>(GetProp(w, c.key)), c.value);
    EXPECT_EQ(static_cast<ULONG_PTR>(GetProp(w, "ASPECTS")), cases[3].value); // names ignore case
    EXPECT_EQ(static_cast<ULONG_PTR>(GetProp(w, "CAF\xC9")), 7u);
    // 4113 is 0x1011 in decimal, so the string finds the property set with that atom.
    EXPECT_EQ(static_cast<ULONG_PTR>(GetProp(w, "#4113")), 1u); // "#n" names the integer atom
    EXPECT_FALSE(GetProp(w, MAKEINTATOM(2)));
    int count = EnumPropsEx(
        w,
        [](HWND, LPSTR, HANDLE, ULONG_PTR n) -> BOOL {
            ++*reinterpret_cast<int*>(n);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    count = 0;
    EnumPropsEx(
        w,
        [](HWND, LPSTR, HANDLE, ULONG_PTR n) -> BOOL {
            // The last argument is the caller's value passed through unchanged, here the address
            // of the counter. Answering TRUE keeps the enumeration going.
            ++*reinterpret_cast<int*>(n);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    // One call for each key set. Looking names up in another case or as "#4113" has added no
    // entries.
    EXPECT_EQ(count, 5);
    EXPECT_EQ(static_cast<ULONG_PTR>(RemoveProp(w, MAKEINTATOM(0x1011))), 1u);
    EXPECT_FALSE(GetProp(w, MAKEINTATOM(0x1011)));
    // A handle goes in and comes back as the same kind.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    SetProp(w, MAKEINTATOM(9), block);
    HGLOBAL back = GetProp(w, MAKEINTATOM(9));
    EXPECT_EQ(back, block);
    GlobalFree(block);
    DestroyWindow(w);
    EXPECT_FALSE(GetProp(w, "Aspects")); // gone with the window
}

TEST_F(ClassesAndWords, WindowTextGoesThroughTheMessagesByteForByte) {
    HWND w = CreateWindowEx(0, "Recorder", "BB:Cr\xE9\xE9r^Tip", WS_POPUP, 0, 0, 5, 5, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
    char buf[64];
    // One byte is one character: the two 0xE9 bytes count as 2 of the 12, not as the 4 that UTF-8
    // would need.
    EXPECT_EQ(GetWindowTextLength(w), 12);
    EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 12);
    EXPECT_STREQ(buf, "BB:Cr\xE9\xE9r^Tip");
    // A buffer of 4 holds 3 characters and the terminator; the result counts only the characters.
    EXPECT_EQ(GetWindowText(w, buf, 4), 3); // truncated, terminated
    EXPECT_STREQ(buf, "BB:");
    SetWindowText(w, "\xB5"
                     "x");
    EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 2);
    EXPECT_STREQ(buf, "\xB5x");
    DestroyWindow(w);
}

} // namespace

namespace {

// Needs no window, so it does without the fixture. The module is found by a name in mixed case and
// without ".dll".
TEST(User32Module, CallsAreFoundByNameInUser32) {
    HMODULE user32 = GetModuleHandle("User32");
    ASSERT_TRUE(user32);
    auto proc = reinterpret_cast<BOOL (*)(HWND, COLORREF, BYTE, DWORD)>(
        GetProcAddress(user32, "SetLayeredWindowAttributes"));
    ASSERT_TRUE(proc);
    // The looked-up address must be the very function a program links to, so both ways of calling
    // it reach the same code.
    EXPECT_EQ(reinterpret_cast<void*>(proc), reinterpret_cast<void*>(&SetLayeredWindowAttributes));
    EXPECT_FALSE(GetProcAddress(user32, "NoSuchCall"));
}

} // namespace
