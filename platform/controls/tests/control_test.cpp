/*
 * Gives each control test a fresh host window and keeps what the controls tell it. SetUp resets
 * the test state and creates the host, and make puts controls on it. Their messages reach
 * host_proc, which offers them to the test's answer function first and otherwise stores the
 * notifications in g_notes, where codes and notes look them up. The notes and the current fixture
 * are shared by the whole file, so only one fixture can be active at a time.
 */
#include "control_test.h"

#include <filesystem>

#include "zw/gdi_surface.h"
#include "zw/picture_test.h"

namespace zw::testing {

namespace {

std::vector<Note> g_notes;
ControlTest* g_current = nullptr;

LRESULT CALLBACK host_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_current && g_current->answer) {
        LRESULT r = 0;
        // A copy, so the function stays alive while it runs even if it replaces or clears answer.
        auto a = g_current->answer;
        if (a(hwnd, message, wParam, lParam, &r)) return r;
    }
    switch (message) {
    case WM_COMMAND:
        g_notes.push_back({message, LOWORD(wParam), HIWORD(wParam), wParam, lParam, 0});
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // lParam holds the handle of a scroll bar control and is 0 for the window's own bars,
        // which are noted with id 0. The position goes through short to keep its sign.
        g_notes.push_back({message, lParam ? GetDlgCtrlID(HWND(static_cast<std::uint32_t>(lParam))) : 0,
                           LOWORD(wParam), wParam, lParam, static_cast<short>(HIWORD(wParam))});
        return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        g_notes.push_back({message, static_cast<int>(wParam), 0, wParam, lParam, 0});
        // -1 asks the list box to carry out its default action for the key.
        if (message == WM_VKEYTOITEM || message == WM_CHARTOITEM) return -1;
        // The first three count as handled; WM_COMPAREITEM gets 0, meaning that the two items sort
        // as equal.
        return message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_DELETEITEM;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

void ControlTest::SetUp() {
    zw::test::reset();
    zw::test::use_test_clock();
    zw::gdi::use_test_font(true);
    g_notes.clear();
    // Set before the window is created, since CreateWindowEx already sends messages to host_proc.
    g_current = this;
    WNDCLASS wc{};
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = "ControlHost";
    wc.hbrBackground = HBRUSH(COLOR_3DFACE + 1);
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    RegisterClass(&wc);
    host = CreateWindowEx(0, "ControlHost", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, kHostX, kHostY,
                          400, 300, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(host);
    SetActiveWindow(host);
    font = CreateFont(10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
}

void ControlTest::TearDown() {
    // Answers may refer to the test body's locals, gone by now.
    answer = nullptr;
    g_current = nullptr;
    zw::test::reset();
    UnregisterClass("ControlHost", HINSTANCE());
    DeleteObject(font);
}

HWND ControlTest::make(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int w, int h, int id,
                       DWORD ex_style) {
    // For a child window the menu argument carries the control id.
    HWND c = CreateWindowEx(ex_style, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, host,
                            HMENU(static_cast<std::uint32_t>(id)), HINSTANCE(), nullptr);
    if (c) SendMessage(c, WM_SETFONT, static_cast<WPARAM>(font.value), TRUE);
    zw::test::pump();
    return c;
}

POINT ControlTest::screen_of(HWND ctl, int x, int y) const {
    POINT p{x, y};
    ClientToScreen(ctl, &p);
    return p;
}

void ControlTest::click(HWND ctl, int x, int y, unsigned modifiers) {
    POINT p = screen_of(ctl, x, y);
    zw::test::click(p.x, p.y, zw::test::Button::Left, modifiers);
}

void ControlTest::double_click(HWND ctl, int x, int y) {
    POINT p = screen_of(ctl, x, y);
    zw::test::double_click(p.x, p.y);
}

void ControlTest::focus(HWND ctl) {
    SetFocus(ctl);
    zw::test::pump();
}

// Returns at most 1023 characters; longer text is cut off.
std::string ControlTest::text_of(HWND ctl) const {
    char buffer[1024];
    GetWindowText(ctl, buffer, sizeof buffer);
    return buffer;
}

// Codes come in order of arrival, repeats included, so tests can compare whole sequences.
std::vector<int> ControlTest::codes(int id) const {
    std::vector<int> out;
    for (const Note& n : g_notes)
        if (n.message == WM_COMMAND && n.id == id) out.push_back(n.code);
    return out;
}

std::vector<Note> ControlTest::notes(UINT message) const {
    std::vector<Note> out;
    for (const Note& n : g_notes)
        if (n.message == message) out.push_back(n);
    return out;
}

void ControlTest::clear_notes() {
    g_notes.clear();
}

void expect_picture(HWND hwnd, const std::string& name) {
    EXPECT_TRUE(zw::test::window_matches(hwnd, std::filesystem::path(CONTROLS_EXPECTED_DIR) / (name + ".png")));
}

} // namespace zw::testing
