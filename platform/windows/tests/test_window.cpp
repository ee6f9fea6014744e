/*
 * Records what windows of the test class receive and lets a test step in before the default
 * handling. The window procedure appends each message to one shared log, then offers it to the
 * current handler, and passes it to DefWindowProc unless the handler claims it. Tests read the log
 * directly or through a filter that drops uninteresting messages. Log and handler are shared by
 * the whole process, so the fixture resets both around each test.
 */
#include "test_window.h"

#include <map>

namespace zw::testing {

namespace {
Handler g_handler;

// Applies only to messages_of(); the log itself keeps these messages.
bool noise(UINT m) {
    switch (m) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY:
    case WM_SETCURSOR:
    case WM_NCHITTEST:
    case WM_GETICON:
    case WM_QUERYNEWPALETTE:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
    case WM_GETDLGCODE:
        return true;
    default:
        return false;
    }
}
} // namespace

std::vector<Logged>& message_log() {
    static std::vector<Logged> log;
    return log;
}

std::vector<UINT> messages_of(HWND hwnd) {
    std::vector<UINT> out;
    for (const Logged& l : message_log())
        if ((!hwnd || l.hwnd == hwnd) && !noise(l.message)) out.push_back(l.message);
    return out;
}

void set_handler(Handler handler) {
    g_handler = std::move(handler);
}

LRESULT CALLBACK recorder_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the handler runs, so a message that a handler swallows or refuses still shows
    // up.
    message_log().push_back({hwnd, message, wParam, lParam});
    LRESULT result = 0;
    if (g_handler) {
        // Runs a copy, so that a handler may call set_handler() without destroying the function
        // being executed.
        Handler h = g_handler;
        if (h(hwnd, message, wParam, lParam, &result)) return result;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

ATOM register_recorder(LPCSTR name, UINT style, int extra) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = recorder_proc;
    wc.cbWndExtra = extra;
    wc.lpszClassName = name;
    // A system colour used as a brush is given as its index plus one.
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    return RegisterClass(&wc);
}

std::string message_name(UINT m) {
    static const std::map<UINT, const char*> names = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
        {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_TIMER, "WM_TIMER"},
        {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
        {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
        {WM_SIZING, "WM_SIZING"},
        {WM_MOVING, "WM_MOVING"},
        {WM_CANCELMODE, "WM_CANCELMODE"},
    };
    auto it = names.find(m);
    return it != names.end() ? it->second : "0x" + std::to_string(m);
}

void WindowTest::SetUp() {
    zw::test::reset();
    zw::test::use_test_clock();
    message_log().clear();
    g_handler = nullptr;
    register_recorder();
}

void WindowTest::TearDown() {
    // Dropped first, since the handler may hold references to locals of the test that has just
    // ended and must not be called during the reset.
    g_handler = nullptr;
    zw::test::reset();
    // Comes after the reset because a class cannot be unregistered while windows of it exist.
    UnregisterClass("Recorder", HINSTANCE());
    message_log().clear();
}

} // namespace zw::testing
