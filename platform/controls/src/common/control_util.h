// Helpers every control shares: notifying the parent, asking it for
// colours, client geometry, fonts and painting scopes.
#pragma once

#include <string>

#include "win/gdi.h"
#include "win/user.h"

namespace zw::controls {

// WM_COMMAND to the parent: the control's id in the low word, `code` in
// the high word, the control in lParam.
void notify_parent(HWND hwnd, int code);
// WM_CTLCOLOR* to the parent (the parent's default answer when it gives no
// brush); the brush to fill with. The DC's colours are set by whoever answers.
// `ask`: another window to ask instead of the parent.
HBRUSH control_brush(HWND hwnd, HDC dc, UINT message, HWND ask = HWND());
// Who the control reports to: the parent, else the owner.
HWND parent_of(HWND hwnd);

RECT client_rect(HWND hwnd);
inline int width(const RECT& r) {
    return r.right - r.left;
}
inline int height(const RECT& r) {
    return r.bottom - r.top;
}
DWORD style_of(HWND hwnd);
// The font given by WM_SETFONT, else the system font.
HFONT font_or_system(HFONT font);
// Text height (tmHeight) and average character width of a font.
struct FontMetrics {
    int height = 16;
    int average_width = 8;
    int ascent = 13;
    int external_leading = 0;
};
FontMetrics font_metrics(HFONT font);
std::string window_text(HWND hwnd);
// lParam of a mouse message as a point.
inline POINT lparam_point(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}
bool key_down(int vk);

// BeginPaint / EndPaint, or the DC of WM_PRINTCLIENT.
class PaintScope {
  public:
    PaintScope(HWND hwnd, WPARAM print_dc = 0);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const { return dc_; }
    const RECT& area() const { return ps_.rcPaint; }

  private:
    HWND hwnd_;
    bool own_ = false;
    HDC dc_;
    PAINTSTRUCT ps_{};
};

// GetDC / ReleaseDC.
class ClientDc {
  public:
    explicit ClientDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~ClientDc() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    ClientDc(const ClientDc&) = delete;
    ClientDc& operator=(const ClientDc&) = delete;
    HDC dc() const { return dc_; }

  private:
    HWND hwnd_;
    HDC dc_;
};

// Selects an object for the scope of a drawing step.
class Selected {
  public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selected() {
        if (old_) SelectObject(dc_, old_);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

// A solid brush deleted with the scope.
class SolidBrush {
  public:
    explicit SolidBrush(COLORREF color) : brush_(CreateSolidBrush(color)) {}
    ~SolidBrush() {
        if (brush_) DeleteObject(brush_);
    }
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;
    HBRUSH get() const { return brush_; }

  private:
    HBRUSH brush_;
};

} // namespace zw::controls
