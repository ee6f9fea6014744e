/*
 * Samples the grey levels of an 8-bit image along a segment dragged on a pane and plots them in a
 * popup. The mouse handlers turn a drag into a segment in image pixels and set the cursor to
 * sample 0; the popup's paint then computes the samples, which the later mouse moves, hit tests
 * and pane marks read. Until that paint has run, the cursor may be set while the sample count is
 * still 0, so readers check the index against the count. Cursor marks and the rubber band are
 * drawn by inversion, so each must be repeated at exactly the same place to vanish. A press away
 * from the profile, or closing the popup, clears the shared state.
 */
#include "bone_density.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "dibkit/dib_toolkit.h"
#include "locked_image.h"
#include "packed_dib.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "program_state.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "tooth_history.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/paint.h"
#include "win/resources.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

HWND DensityWindow{};

namespace {

constexpr char kClass[] = "BONEDEN";
constexpr char kPlacement[] = "DensiteOsseuse";
constexpr int kPopupWidth = 256, kPopupHeight = 200;
constexpr int kMinimumSide = 260;
constexpr int kRedPen = 12, kBlackPen = 0;
// Both distances are in pane pixels: a press within 12 of a sample on both axes keeps the profile,
// and a drag moves the cursor to a sample within 6 along the segment's main axis.
constexpr int kNearSegment = 12, kNearCursor = 6;

std::vector<DensitySample> g_samples;
// Number of leading entries of g_samples that belong to the segment. The vector itself is sized
// for the longest segment the image allows, so its size() is no substitute.
int g_count = 0;
// Index into g_samples, or -1 while no segment has been completed; the mouse handlers use the sign
// to tell drawing a segment from moving the cursor.
int g_cursor = -1;
DensitySegment g_segment;
bool g_class_registered = false;

POINT mouse_point() {
    return Context->mousePoint;
}

// Accepts only 8-bit images with both sides above zero; this is what keeps other depths away from
// the one-byte-per-pixel reads in SampleLine.
bool image_size(HGLOBAL image, int* w, int* h) {
    LONG width = 0, height = 0;
    WORD bits = 0;
    if (!GetDibSize(image, &width, &height, &bits) || bits != 8) return false;
    *w = width;
    *h = height;
    return width > 0 && height > 0;
}

// Longest step count a segment can have in this image, max(w, h) - 1: a 1,000 x 750 image gives
// 999. It is the full scale of the plot's horizontal axis.
int diagonal_count(HGLOBAL image) {
    int w = 0, h = 0;
    if (!image_size(image, &w, &h)) return 0;
    return SampleLine(0, 0, w - 1, h - 1, w, h, nullptr, nullptr);
}

// Selects the dialog font itself and puts the old one back, so callers get the same cell whatever
// font their DC holds. The plot's margins and the cursor mark depend on that.
SIZE font_cell(HDC dc) {
    SIZE cell{8, 13};
    const HGDIOBJ old = SelectObject(dc, SharedFontHandle(kDialogFont));
    GetTextExtentPoint32(dc, "M", 1, &cell);
    SelectObject(dc, old);
    return cell;
}

POINT sample_in_pane(HWND pane, HGLOBAL dib, const DensitySample& s) {
    return ImageToScrolledWindowPoint(pane, POINT{s.x, s.y}, dib);
}

void cross(HDC dc, POINT p, int size) {
    MoveToEx(dc, p.x - size / 2, p.y, nullptr);
    LineTo(dc, p.x + size / 2, p.y);
    MoveToEx(dc, p.x, p.y - size / 2, nullptr);
    LineTo(dc, p.x, p.y + size / 2);
}

// The cursor's square and cross on the pane, inverted (a second call erases).
void invert_cursor_on_pane(HWND pane, int index) {
    if (index < 0 || index >= g_count) return;
    const HGLOBAL dib = GetPaneDib(pane);
    const POINT p = sample_in_pane(pane, dib, g_samples[static_cast<std::size_t>(index)]);
    const HDC dc = GetDC(pane);
    const RECT square{p.x - 6, p.y - 6, p.x + 6, p.y + 6};
    InvertRect(dc, &square);
    const int rop = SetROP2(dc, R2_NOT);
    // Inside the square just inverted, R2_NOT turns the arms of the cross back to the image's own
    // greys, so the cross stays visible on the square.
    cross(dc, p, 12);
    SetROP2(dc, rop);
    ReleaseDC(pane, dc);
}

// Inverts the line and a cross at its moving end; calling it again with the same two points
// restores the pane.
void rubber_band(HWND pane, POINT from, POINT to) {
    const HDC dc = GetDC(pane);
    const int rop = SetROP2(dc, R2_NOT);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
    cross(dc, to, 16);
    SetROP2(dc, rop);
    ReleaseDC(pane, dc);
}

// Takes the paint DC from paint(), or a null one from a mouse move; only a DC obtained here is
// released here.
void draw_value(HDC given) {
    if (!DensityWindow || g_cursor < 0 || g_cursor >= g_count) return;
    const HDC dc = given ? given : GetDC(DensityWindow);
    RECT client{};
    GetClientRect(DensityWindow, &client);
    const HGDIOBJ old = SelectObject(dc, SharedFontHandle(kDialogFont));
    char text[32];
    // The trailing blanks are painted with an opaque background, which helps cover digits left by
    // a longer figure, such as 104 followed by 7.
    std::snprintf(text, sizeof text, " %d   ", g_samples[static_cast<std::size_t>(g_cursor)].grey);
    const SIZE cell = font_cell(dc);
    RECT box{client.left, client.bottom - cell.cy, client.right, client.bottom};
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, 0);
    DrawText(dc, text, -1, &box, DT_LEFT | DT_SINGLELINE | DT_BOTTOM);
    SelectObject(dc, old);
    if (!given) ReleaseDC(DensityWindow, dc);
}

// Inverts a line from the vertical axis to the sample and down to the base line. A second call
// with the same index erases it, provided the popup's size and the active image have not changed
// in between.
void draw_cursor_mark(HDC given, int index) {
    if (!DensityWindow || index < 0 || index >= g_count) return;
    const HGLOBAL dib = GetActivePane() ? GetPaneDib(GetActivePane()) : HGLOBAL();
    const int diagonal = diagonal_count(dib);
    if (diagonal <= 0) return;
    const HDC dc = given ? given : GetDC(DensityWindow);
    int x0 = 0, y0 = 0, step = 0;
    GetDensityPlotFrame(DensityWindow, &x0, &y0, &step);
    RECT client{};
    GetClientRect(DensityWindow, &client);
    const SIZE cell = font_cell(dc);
    const int grey = g_samples[static_cast<std::size_t>(index)].grey;
    // Dividing by the diagonal rather than by g_count makes the plotted length follow the
    // segment's length. With 200 pixels available and a diagonal of 999, index 500 lies 100 pixels
    // right of x0. paint() uses the same formula and must change with it.
    const int x = (client.right - x0 - cell.cx) * index / diagonal + x0;
    // One step stands for 32 levels: grey 128 with a step of 20 is 80 pixels up, and the extra 1
    // puts the mark just above the curve.
    const int y = y0 - grey * step / 32 - 1;
    const int rop = SetROP2(dc, R2_NOT);
    MoveToEx(dc, x0, y, nullptr);
    LineTo(dc, x, y);
    LineTo(dc, x, y0 - 1);
    SetROP2(dc, rop);
    if (!given) ReleaseDC(DensityWindow, dc);
}

// Besides drawing, this is where g_samples and g_count are filled from g_segment, so the pane's
// cursor handling depends on the popup having been painted.
void paint(HWND popup) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(popup, &ps);
    RECT client{};
    GetClientRect(popup, &client);
    fill_rect_Vgradient(dc, &client, 0xE1DCDC, 0xFFFFFF);
    const HGDIOBJ old_pen = SelectSharedPen(dc, kBlackPen);
    const HGDIOBJ old_font = SelectObject(dc, SharedFontHandle(kDialogFont));
    SetTextColor(dc, 0);
    SetBkMode(dc, TRANSPARENT);
    int x0 = 0, y0 = 0, step = 0;
    GetDensityPlotFrame(popup, &x0, &y0, &step);
    const SIZE cell = font_cell(dc);
    MoveToEx(dc, x0 - 1, y0, nullptr);
    LineTo(dc, x0 - 1, y0 - 8 * step);
    MoveToEx(dc, x0 - 1, y0, nullptr);
    LineTo(dc, client.right - cell.cx, y0);
    // Eight ticks labelled 32 to 256, one per step, with each label right-aligned in the margin
    // left of its tick.
    for (int i = 1; i <= 8; ++i) {
        const int y = y0 - i * step;
        MoveToEx(dc, x0 - 1 - cell.cx / 2, y, nullptr);
        LineTo(dc, x0 - 1, y);
        char label[8];
        std::snprintf(label, sizeof label, "%d", i * 32);
        RECT box{x0 - cell.cx * 7 / 2 - 1, y - cell.cy / 2, x0 - cell.cx / 2, y + cell.cy / 2};
        DrawText(dc, label, -1, &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    }
    const HWND pane = GetActivePane();
    const HGLOBAL dib = pane ? GetPaneDib(pane) : HGLOBAL();
    const int diagonal = diagonal_count(dib);
    // With no segment yet, g_segment has equal ends and gives no steps, so only the axes are
    // drawn.
    if (diagonal > 0 && ComputeDensitySamples(dib, g_segment, &g_samples)) {
        g_count = std::min<int>(g_count, static_cast<int>(g_samples.size()));
        SelectSharedPen(dc, kRedPen);
        MoveToEx(dc, x0, y0 - g_samples[0].grey * step / 32, nullptr);
        int x = x0;
        for (int i = 1; i < g_count; ++i) {
            x = (client.right - x0 - cell.cx) * i / diagonal + x0;
            LineTo(dc, x, y0 - g_samples[static_cast<std::size_t>(i)].grey * step / 32);
        }
        // Drops from the last sample to the base line, which shows where a segment shorter than
        // the diagonal ends.
        LineTo(dc, x, y0);
        draw_value(dc);
        // The inverted mark goes on last, over the freshly painted curve, so that the next mouse
        // move finds it there to erase.
        draw_cursor_mark(dc, g_cursor);
    }
    SelectObject(dc, old_font);
    SelectObject(dc, old_pen);
    EndPaint(popup, &ps);
}

void register_class() {
    if (g_class_registered) return;
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BoneDensityProc;
    wc.hInstance = Modules.program;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kClass;
    // The flag is set only on success, so a failed registration is tried again at the next
    // opening.
    g_class_registered = RegisterClass(&wc) != 0;
}

RECT pane_client(HWND pane) {
    RECT r{};
    GetClientRect(pane, &r);
    return r;
}

} // namespace

int SampleLine(int x1, int y1, int x2, int y2, int width, int height, const std::uint8_t* pixels,
               std::vector<DensitySample>* out) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    const bool x_major = dx >= dy;
    const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
    const int n = major;
    // Callers that only need the step count pass no vector, and then the pixels are not touched.
    if (!out) return n;
    const std::int64_t stride = (static_cast<std::int64_t>(width) + 3) & ~std::int64_t{3};
    // Starting at 2 * minor - 2 * major delays the minor step until the exact line reaches the
    // next whole pixel, and the last step still lands on the end. From (0, 0) to (4, 2) the error
    // starts at -4 and the samples are (1, 0), (2, 1), (3, 1) and (4, 2).
    int error = 2 * minor - 2 * major;
    int x = x1, y = y1;
    const int room = static_cast<int>(std::min<std::size_t>(out->size(), static_cast<std::size_t>(n)));
    for (int i = 0; i < room; ++i) {
        if (x_major)
            x += sx;
        else
            y += sy;
        if (error >= 0) {
            if (x_major)
                y += sy;
            else
                x += sx;
            error -= 2 * major;
        }
        error += 2 * minor;
        std::uint8_t grey = 0;
        if (pixels && x >= 0 && x < width && y >= 0 && y < height)
            grey = pixels[(static_cast<std::int64_t>(height) - 1 - y) * stride + x];
        (*out)[static_cast<std::size_t>(i)] = DensitySample{grey, x, y};
    }
    return n;
}

// Also sets the shared g_count, whatever vector is passed, so the count only matches g_samples
// when that vector is the one given. The count is zeroed first, so every failure leaves an empty
// profile.
bool ComputeDensitySamples(HGLOBAL image, const DensitySegment& segment,
                           std::vector<DensitySample>* samples) {
    int w = 0, h = 0;
    const int n = image_size(image, &w, &h) ? SampleLine(0, 0, w - 1, h - 1, w, h, nullptr, nullptr) : 0;
    samples->clear();
    g_count = 0;
    if (n <= 0) return false;
    LockedImage locked(image);
    // A height of zero or below is refused because SampleLine counts rows from the bottom of the
    // block.
    if (!locked || locked.header()->biHeight <= 0) return false;
    samples->assign(static_cast<std::size_t>(n), DensitySample{});
    const auto clamp_point = [&](POINT p) {
        return POINT{std::clamp<LONG>(p.x, 0, w - 1), std::clamp<LONG>(p.y, 0, h - 1)};
    };
    // Clamping both ends into the image keeps the steps at or below n, so the vector is long
    // enough for the whole walk and every sample reads a real pixel.
    const POINT a = clamp_point(segment.start), b = clamp_point(segment.end);
    const int steps = SampleLine(a.x, a.y, b.x, b.y, w, h, locked.bits(), samples);
    g_count = std::min(steps, n);
    return g_count > 0;
}

// Shared by paint() and draw_cursor_mark so that both use one scale. The left margin is four cells
// wide for the labels and the bottom one a cell high for the value. With an 8 x 13 cell and a
// client 200 high, x0 is 32, y0 is 187 and the step is (200 - 26 + 4) / 8 = 22.
void GetDensityPlotFrame(HWND popup, int* x0, int* y0, int* step) {
    RECT client{};
    GetClientRect(popup, &client);
    const HDC dc = GetDC(popup);
    const SIZE cell = font_cell(dc);
    ReleaseDC(popup, dc);
    *x0 = client.left + 4 * cell.cx;
    *y0 = client.bottom - cell.cy;
    *step = (client.bottom - client.top - 2 * cell.cy + 4) / 8;
}

// Returns the tool to its state before any drag. Nothing is repainted here; that is left to the
// caller.
int FreeDensitySamples() {
    g_samples.clear();
    g_count = 0;
    g_cursor = -1;
    g_segment = {};
    return 1;
}

int ResetDensitySamples() {
    return FreeDensitySamples();
}

int OpenBoneDensityWindow(HWND owner) {
    // Closing first keeps to one popup at a time and starts without the previous segment.
    CloseBoneDensityWindow();
    const HWND pane = GetActivePane();
    LONG w = 0, h = 0;
    WORD bits = 0;
    // Both sides must exceed 260 pixels: 261 x 261 opens the popup, 260 x 400 does not.
    if (!pane || !GetDibSize(GetPaneDib(pane), &w, &h, &bits) || w <= kMinimumSide ||
        h <= kMinimumSide)
        return 0;
    register_class();
    DensityWindow = CreateWindowEx(0, kClass, "", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                   GetSystemMetrics(SM_CXSCREEN) - kPopupWidth,
                                   GetSystemMetrics(SM_CYSCREEN) - kPopupHeight, kPopupWidth,
                                   kPopupHeight, owner, HMENU(), Modules.program, nullptr);
    return DensityWindow ? 1 : 0;
}

int CloseBoneDensityWindow() {
    // DestroyWindow runs the WM_DESTROY branch before it returns, and that already clears the
    // handle and samples; the lines below also cover a window that was gone before.
    if (DensityWindow && IsWindow(DensityWindow)) DestroyWindow(DensityWindow);
    DensityWindow = HWND();
    FreeDensitySamples();
    return 1;
}

LRESULT BoneDensityProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        RestoreWindowRect(popup, kPlacement);
        return 0;
    case WM_PAINT:
        paint(popup);
        return 0;
    case WM_ERASEBKGND:
        // The background counts as erased because paint() fills the whole client area with its
        // gradient; erasing as well would flicker.
        return 1;
    case WM_NCHITTEST: {
        // The casts keep the sign of screen coordinates left of or above the primary monitor: a
        // low word of 65,436 is -100.
        return HitTestSizingBorder(popup, static_cast<short>(LOWORD(lParam)),
                                   static_cast<short>(HIWORD(lParam)));
    }
    case WM_RBUTTONDOWN:
        PostMessage(popup, WM_CLOSE, 0, 0);
        return 0;
    case WM_NCRBUTTONDOWN:
        // The inside answers the hit test as a caption (it drags the
        // popup): a right click there comes as a non-client one.
        if (wParam == HTCAPTION) {
            PostMessage(popup, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_CLOSE:
        DestroyWindow(popup);
        return 0;
    case WM_DESTROY:
        // The position is saved here, while the window still exists.
        SaveWindowPos(popup, kPlacement, 1);
        if (DensityWindow == popup) {
            DensityWindow = HWND();
            FreeDensitySamples();
        }
        return 0;
    }
    return DefWindowProc(popup, message, wParam, lParam);
}

// A press close to the current profile changes nothing, so the drag that follows moves the cursor.
// Any other press drops the profile and begins a new segment.
int DensityMouseDown(HWND pane, LPARAM lParam) {
    if (!Context) return 1;
    const POINT press = ClampIntoBound(PointFromLParam(lParam), pane_client(pane));
    if (DensityWindow && g_cursor >= 0) {
        const HGLOBAL dib = GetPaneDib(pane);
        for (int i = 0; i < g_count; ++i) {
            const POINT p = sample_in_pane(pane, dib, g_samples[static_cast<std::size_t>(i)]);
            if (std::abs(p.x - press.x) <= kNearSegment && std::abs(p.y - press.y) <= kNearSegment)
                return 1;
        }
    }
    FreeDensitySamples();
    Context->mouseLastPoint = press;
    // Both points start at the press, so a release without a move is recognised in DensityMouseUp
    // and makes no segment.
    Context->mousePoint = press;
    SetCapture(pane);
    Context->mouseTracking = 1;
    InvalidateRect(pane, nullptr, FALSE);
    // Repaints at once, now that the profile is cleared. A paint arriving later would wipe the
    // inverted band, and the next erasing call would draw it instead.
    UpdateWindow(pane);
    return 1;
}

int DensityMouseMove(HWND pane, WPARAM keyFlags, LPARAM lParam) {
    if (!Context || !(keyFlags & MK_LBUTTON)) return 1;
    const POINT point = ClampIntoBound(PointFromLParam(lParam), pane_client(pane));
    if (g_cursor < 0) {
        if (!Context->mouseTracking) return 1;
        const POINT from = Context->mouseLastPoint;
        // Erases the band at its last position. On the first move that position is still the
        // press, so this call draws a cross there, which stays as the mark of the start.
        rubber_band(pane, from, mouse_point());
        Context->mousePoint = point;
        rubber_band(pane, from, point);
        return 1;
    }
    // The pointer is compared along the longer axis only, so it may stray from the line during a
    // drag. A segment from (100, 200) to (400, 260) is followed by x.
    const bool horizontal = std::abs(g_segment.end.x - g_segment.start.x) >=
                            std::abs(g_segment.end.y - g_segment.start.y);
    const HGLOBAL dib = GetPaneDib(pane);
    const POINT current = g_cursor < g_count
                              ? sample_in_pane(pane, dib, g_samples[static_cast<std::size_t>(g_cursor)])
                              : POINT{-1, -1};
    for (int i = 0; i < g_count; ++i) {
        const POINT p = sample_in_pane(pane, dib, g_samples[static_cast<std::size_t>(i)]);
        const int distance = horizontal ? std::abs(p.x - point.x) : std::abs(p.y - point.y);
        // Several samples can fall on one pane pixel when the image is shown reduced; those at the
        // cursor's own point are passed over, as moving there would show no change.
        if (distance > kNearCursor || (p.x == current.x && p.y == current.y)) continue;
        // The old marks must be inverted away before g_cursor changes, since they can only be
        // erased at their own index.
        invert_cursor_on_pane(pane, g_cursor);
        draw_cursor_mark(HDC(), g_cursor);
        g_cursor = i;
        invert_cursor_on_pane(pane, g_cursor);
        draw_cursor_mark(HDC(), g_cursor);
        draw_value(HDC());
        break;
    }
    return 1;
}

int DensityMouseUp(HWND pane) {
    // A cursor at 0 or above means the press only grabbed the profile: no capture was taken and
    // there is no segment to finish.
    if (!Context || g_cursor >= 0) return 1;
    if (GetCapture() == pane) ReleaseCapture();
    Context->mouseTracking = 0;
    const POINT press = Context->mouseLastPoint, release = mouse_point();
    const HGLOBAL dib = GetPaneDib(pane);
    int w = 0, h = 0;
    if ((press.x == release.x && press.y == release.y) || !image_size(dib, &w, &h)) return 1;
    // The points of a pane larger than its image map beyond it: they are
    // brought back onto the image's last row and column.
    auto to_image = [&](POINT p) {
        const POINT q = ScrolledWindowToImagePoint(pane, p, dib);
        return POINT{std::clamp<LONG>(q.x, 0, w - 1), std::clamp<LONG>(q.y, 0, h - 1)};
    };
    POINT a = to_image(press), b = to_image(release);
    // Puts the left end first so that the plot reads from left to right; a vertical segment keeps
    // the direction it was dragged in.
    if (b.x < a.x) std::swap(a, b);
    g_segment = {a, b};
    g_cursor = 0;
    if (DensityWindow) InvalidateRect(DensityWindow, nullptr, FALSE);
    InvalidateRect(pane, nullptr, FALSE);
    return 1;
}

// Meant to run on a freshly drawn image: over an earlier cursor mark the inversion at the end
// would remove it. The ends are kept in image pixels and mapped to the pane at each call.
int DrawDensityLine(HWND pane) {
    if (!DensityWindow) return 0;
    if (g_cursor < 0) return 1;
    const HGLOBAL dib = GetPaneDib(pane);
    const HDC dc = GetDC(pane);
    const HGDIOBJ old = SelectSharedPen(dc, kRedPen);
    const POINT a = ImageToScrolledWindowPoint(pane, g_segment.start, dib);
    const POINT b = ImageToScrolledWindowPoint(pane, g_segment.end, dib);
    cross(dc, b, 16);
    MoveToEx(dc, b.x, b.y, nullptr);
    LineTo(dc, a.x, a.y);
    cross(dc, a, 16);
    SelectObject(dc, old);
    ReleaseDC(pane, dc);
    if (g_cursor < g_count) invert_cursor_on_pane(pane, g_cursor);
    return 1;
}

const std::vector<DensitySample>& DensitySamplesNow() {
    return g_samples;
}
DensitySegment DensitySegmentNow() {
    return g_segment;
}
int DensityCursorNow() {
    return g_cursor;
}
