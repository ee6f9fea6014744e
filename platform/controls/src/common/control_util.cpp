/*
 * Gives controls their common ways to reach the parent, choose colours and fonts, and read window
 * geometry and text. Notifications and colour requests both find their target through parent_of,
 * and they are sent, not posted, so the answer is there on return. PaintScope lets the same
 * drawing code serve a normal paint and a print request.
 */
#include "control_util.h"

namespace zw::controls {

HWND parent_of(HWND hwnd) {
    return GetParent(hwnd);
}

void notify_parent(HWND hwnd, int code) {
    HWND parent = parent_of(hwnd);
    if (!parent) return;
    int id = GetDlgCtrlID(hwnd);
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                static_cast<LPARAM>(hwnd.value));
}

HBRUSH control_brush(HWND hwnd, HDC dc, UINT message, HWND ask) {
    HWND parent = ask ? ask : parent_of(hwnd);
    LRESULT r = 0;
    if (parent)
        r = SendMessage(parent, message, static_cast<WPARAM>(dc.value),
                        static_cast<LPARAM>(hwnd.value));
    // Reached with no parent or when it returned no brush. The default procedure then supplies
    // one.
    if (!r)
        r = DefWindowProc(parent ? parent : hwnd, message, static_cast<WPARAM>(dc.value),
                          static_cast<LPARAM>(hwnd.value));
    return HBRUSH(static_cast<std::uint32_t>(r));
}

RECT client_rect(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

DWORD style_of(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

HFONT font_or_system(HFONT font) {
    return font ? font : HFONT(static_cast<std::uint32_t>(GetStockObject(SYSTEM_FONT).value));
}

FontMetrics font_metrics(HFONT font) {
    FontMetrics m;
    HDC dc = GetDC(HWND());
    // Without a DC the caller gets the defaults set in FontMetrics.
    if (!dc) return m;
    HGDIOBJ old = SelectObject(dc, font_or_system(font));
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm)) {
        m.height = tm.tmHeight;
        m.average_width = tm.tmAveCharWidth;
        m.ascent = tm.tmAscent;
        m.external_leading = tm.tmExternalLeading;
    }
    // The old font goes back before the DC is released, so the caller's font is not left selected.
    SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    return m;
}

std::string window_text(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    int got = GetWindowText(hwnd, s.data(), n + 1);
    s.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
    return s;
}

bool key_down(int vk) {
    // The high bit means held down; the low bit is only the toggle state.
    return (GetKeyState(vk) & 0x8000) != 0;
}

PaintScope::PaintScope(HWND hwnd, WPARAM print_dc) : hwnd_(hwnd) {
    if (print_dc) {
        // A DC passed in belongs to the sender, so own_ stays false and EndPaint is not called.
        // The whole client area counts as the area to paint.
        dc_ = HDC(static_cast<std::uint32_t>(print_dc));
        ps_.rcPaint = client_rect(hwnd);
    } else {
        dc_ = BeginPaint(hwnd, &ps_);
        own_ = true;
    }
}

PaintScope::~PaintScope() {
    if (own_) EndPaint(hwnd_, &ps_);
}

} // namespace zw::controls
