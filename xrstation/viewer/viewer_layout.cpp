#include "viewer_layout.h"

#include <algorithm>
#include <cstdint>

#include "acquisition.h"
#include "dialog_items.h"
#include "dibkit/dib_toolkit.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "record_lock.h"
#include "settings_store.h"
#include "tooth_history.h"
#include "win/paint.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

int HorzBarNeeded = 0;
int VertBarNeeded = 0;

namespace {

constexpr int kTextsItem = 104;
constexpr int kSlicesBox = 899;
constexpr int kReprocessButton = 906;
constexpr int kSmallStandInWidth = 384;
constexpr int kSmallStandInHeight = 480;

struct Size {
    std::int64_t w = 0, h = 0;
};

struct CaptionRow {
    int pane, tooth, date, texts, file;
};
constexpr CaptionRow kRows[] = {
    {200, 106, 103, 104, 105}, {190, 106, 103, 104, 105}, {191, 286, 283, 280, 285},
    {801, 106, 103, 104, 105}, {802, 286, 283, 280, 285}, {803, 108, 109, 107, 110},
    {804, 112, 113, 111, 114},
};

const CaptionRow& row_of(int pane) {
    for (const CaptionRow& r : kRows)
        if (r.pane == pane) return r;
    return kRows[0];
}

int mode_now() {
    return Context ? Context->displayMode : 0;
}

bool is_small(const Size& s) {
    return s.w <= kSmallImageWidth || s.h <= kSmallImageWidth;
}

// The size of the image the pane shows; 0 x 0 without one.
Size shown_size(HWND pane) {
    LONG w = 0, h = 0;
    WORD bits = 0;
    HGLOBAL dib = GetPaneDib(pane);
    if (!dib || !GetDibSize(dib, &w, &h, &bits) || w <= 0 || h <= 0) return {};
    return {w, h};
}

// The image a pane is laid out for: the pending acquired image's while one
// is pending, else the pane's (the default size without one).
Size layout_size(HWND pane) {
    int w = 0, h = 0;
    GetPaneImageSize(pane, &w, &h);
    return {w, h};
}

Size scaled_if_small(Size s) {
    if (is_small(s)) return {s.w * 384 / 260, s.h * 384 / 260};
    return s;
}

// The two comparison images, an empty pane taking the other's size.
void comparison_sizes(HWND viewer, Size& first, Size& second) {
    first = shown_size(GetDlgItem(viewer, pane_ids::kCompareFirst));
    second = shown_size(GetDlgItem(viewer, pane_ids::kCompareSecond));
    if (!first.w) first = second;
    if (!second.w) second = first;
    if (!first.w) first = second = layout_size(GetActivePane());
    first = scaled_if_small(first);
    second = scaled_if_small(second);
}

Size landscape(Size s) {
    if (s.h > s.w) std::swap(s.w, s.h);
    return s;
}

// Needed width and height of the four bitewing images, each in landscape.
Size bitewing_need(HWND viewer) {
    Size q[4];
    for (int i = 0; i < 4; ++i) q[i] = landscape(shown_size(GetDlgItem(viewer, 801 + i)));
    return {std::max(q[0].w + q[1].w, q[2].w + q[3].w), std::max(q[0].h + q[1].h, q[2].h + q[3].h)};
}

RECT item_rect(HWND viewer, int id) {
    RECT r{};
    if (GetDlgItem(viewer, id)) GetItemRectInParent(viewer, id, &r);
    return r;
}

void move_item(HWND viewer, int id, int x, int y, int w, int h) {
    HWND item = GetDlgItem(viewer, id);
    if (!item) return;
    MoveWindow(item, x, y, std::max(w, 0), std::max(h, 0), TRUE);
    InvalidateRect(item, nullptr, TRUE);
}

void move_pane(HWND viewer, int id, std::int64_t x, std::int64_t y, std::int64_t w,
               std::int64_t h) {
    HWND pane = GetDlgItem(viewer, id);
    if (pane)
        MoveWindow(pane, static_cast<int>(x), static_cast<int>(y),
                   static_cast<int>(std::max<std::int64_t>(w, 0)),
                   static_cast<int>(std::max<std::int64_t>(h, 0)), TRUE);
}

bool single_fit(int mode) {
    return mode == 0 && Context && Context->fitToPane;
}

// Whether a scroll bar of the pane counts in scroll mode; one that does not
// gets the range 0..0.
bool bar_counts(HWND pane, int bar, bool needed) {
    int low = 0, high = 0;
    GetScrollRange(pane, bar, &low, &high);
    if (high != low && needed && high != 1) return true;
    SetScrollRange(pane, bar, 0, 0, FALSE);
    return false;
}

bool panoramic_record(HWND pane) {
    HGLOBAL list;
    int index;
    return GetPaneRecord(pane, &list, &index) && IsRecordPanoramic(list, index);
}

// Splits `total` along one axis between two images whose sides along it are
// a0 and a1 (equally with `comparisonEquivalentSize`, else in proportion),
// then keeps each pane to its image's aspect: its other side, from the
// images' b0 and b1, at most `limit`, the first side recomputed when cut.
void share_panes(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1,
                 std::int64_t total, std::int64_t limit, std::int64_t along[2],
                 std::int64_t across[2]) {
    const std::int64_t a[2] = {a0, a1}, b[2] = {b0, b1};
    if (Context->comparisonEquivalentSize || a0 + a1 <= 0) {
        along[0] = along[1] = total / 2;
    } else {
        along[0] = total * a0 / (a0 + a1);
        along[1] = total - along[0];
    }
    for (int i = 0; i < 2; ++i) {
        across[i] = a[i] ? b[i] * along[i] / a[i] : limit;
        if (across[i] > limit) {
            across[i] = limit;
            along[i] = b[i] ? a[i] * limit / b[i] : along[i];
        }
    }
}

} // namespace

int CaptionStripHeight(HWND viewer) {
    const RECT r = item_rect(viewer, kTextsItem);
    return r.bottom - r.top;
}

void PlacePaneCaptionRow(HWND viewer, int pane, int above, int tooth, int date, int texts,
                         int file) {
    const RECT p = item_rect(viewer, pane);
    const int height = CaptionStripHeight(viewer);
    const int y = above ? p.top - height : p.bottom;
    const RECT t = item_rect(viewer, tooth), d = item_rect(viewer, date),
               f = item_rect(viewer, file);
    const int tooth_w = t.right - t.left, date_w = d.right - d.left, file_w = f.right - f.left;
    move_item(viewer, tooth, p.left, y, tooth_w, height);
    move_item(viewer, date, p.left + tooth_w, y, date_w, height);
    const int file_x = p.right - file_w;
    move_item(viewer, file, file_x, y, file_w, height);
    int texts_end = file_x;
    if (single_fit(mode_now()) && pane == pane_ids::kSingle) {
        for (int id : {kReprocessButton, kSlicesBox}) {
            const RECT b = item_rect(viewer, id);
            const int w = b.right - b.left;
            texts_end -= w;
            move_item(viewer, id, texts_end, y, w, b.bottom - b.top);
        }
    }
    const int texts_x = p.left + tooth_w + date_w;
    move_item(viewer, texts, texts_x, y, texts_end - texts_x, height);
}

void LayoutPaneCaptions(HWND viewer, int mode) {
    auto place = [&](int pane, bool above) {
        const CaptionRow& r = row_of(pane);
        PlacePaneCaptionRow(viewer, pane, above ? 1 : 0, r.tooth, r.date, r.texts, r.file);
    };
    // The implant-slice box and the reprocessing button belong to the
    // single pane's row in fit mode only.
    const bool with_extras = single_fit(mode);
    for (int id : {kSlicesBox, kReprocessButton})
        if (HWND item = GetDlgItem(viewer, id)) ShowWindow(item, with_extras ? SW_SHOW : SW_HIDE);
    switch (mode) {
    case 0:
        place(pane_ids::kSingle, true);
        break;
    case 1:
        place(pane_ids::kCompareFirst, true);
        place(pane_ids::kCompareSecond, !PanoramicComparison);
        break;
    case 2:
        place(801, true);
        place(802, true);
        place(803, false);
        place(804, false);
        break;
    default:
        return;
    }
    if (HWND tooth = GetDlgItem(viewer, 106)) RedrawWindow(tooth, nullptr, HRGN(), RDW_INVALIDATE);
}

void LayoutPanes(HWND viewer, int mode) {
    if (!Context) return;
    HWND active = GetActivePane();
    Size image = layout_size(active);
    if (image.w <= 0 || image.h <= 0) return;
    const bool small = is_small(image);
    if (small) image = {kSmallStandInWidth, kSmallStandInHeight};
    const std::int64_t c = CaptionStripHeight(viewer);
    RECT client{};
    GetClientRect(viewer, &client);
    std::int64_t cw = client.right, ch = client.bottom;

    Size first, second, need = image;
    if (mode == 1) {
        comparison_sizes(viewer, first, second);
        need = {first.w + second.w, std::max(first.h, second.h)};
    } else if (mode == 2) {
        need = bitewing_need(viewer);
    }

    if (!Context->fitToPane) {
        const std::int64_t bar_w = GetSystemMetrics(SM_CXVSCROLL);
        const std::int64_t bar_h = GetSystemMetrics(SM_CYHSCROLL);
        const bool vbar = bar_counts(active, SB_VERT, VertBarNeeded != 0);
        const bool hbar = bar_counts(active, SB_HORZ, HorzBarNeeded != 0);
        cw = std::min(cw, need.w + (vbar ? bar_w : 0));
        ch = std::min(ch, need.h + c + (hbar ? bar_h : 0));
        if (small) {
            cw -= bar_w;
            ch -= bar_h;
        }
    }
    const std::int64_t one_row = ch - c, two_rows = ch - 2 * c;

    if (active) move_pane(viewer, GetDlgCtrlID(active), 0, c, cw, one_row);
    if (mode == 1) {
        if (!PanoramicComparison) {
            std::int64_t pw[2], ph[2];
            share_panes(first.w, second.w, first.h, second.h, cw, one_row, pw, ph);
            move_pane(viewer, pane_ids::kCompareFirst, 0, c, pw[0], ph[0]);
            move_pane(viewer, pane_ids::kCompareSecond, pw[0] + 1, c, pw[1], ph[1]);
        } else {
            std::int64_t pw[2], ph[2];
            share_panes(first.h, second.h, first.w, second.w, two_rows, cw, ph, pw);
            move_pane(viewer, pane_ids::kCompareFirst, 0, c, pw[0], ph[0]);
            move_pane(viewer, pane_ids::kCompareSecond, 0, c + ph[0] + 1, pw[1], ph[1]);
        }
    } else if (mode == 2) {
        const std::int64_t qw = cw / 2, qh = ch / 2 - c;
        move_pane(viewer, 801, 0, c, qw, qh);
        move_pane(viewer, 802, cw / 2, c, qw, qh);
        move_pane(viewer, 803, 0, ch / 2, qw, qh);
        move_pane(viewer, 804, cw / 2, ch / 2, qw, qh);
    }
}

void SetViewerScrollRanges(HWND viewer) {
    HWND pane = GetActivePane();
    if (!pane) return;
    RECT client{};
    GetClientRect(pane, &client);
    int w = client.right, h = client.bottom;
    if (!Context || !Context->fitToPane) GetPaneImageSize(pane, &w, &h);
    const int hmax = std::max(0, w - static_cast<int>(client.right));
    const int vmax = std::max(0, h - static_cast<int>(client.bottom));
    SetScrollRange(pane, SB_HORZ, 0, hmax, TRUE);
    SetScrollRange(pane, SB_VERT, 0, vmax, TRUE);
    HorzBarNeeded = hmax != 0;
    VertBarNeeded = vmax != 0;
}

SIZE ViewerFrameSize(HWND viewer) {
    RECT window{}, client{};
    if (!GetWindowRect(viewer, &window) || !GetClientRect(viewer, &client)) return {};
    return {(window.right - window.left) - client.right, (window.bottom - window.top) - client.bottom};
}

void LimitViewerSize(HWND viewer, void* r, int isWindowPos) {
    if (!Context || !r) return;
    const int mode = mode_now();
    if (mode == 0 && !Context->fitToPane) return;
    auto* pos = static_cast<WINDOWPOS*>(r);
    auto* rect = static_cast<RECT*>(r);
    std::int64_t width = isWindowPos ? pos->cx : rect->right - rect->left;
    std::int64_t height = isWindowPos ? pos->cy : rect->bottom - rect->top;
    if (width == 0 && height == 0) return;

    Size image = layout_size(GetActivePane());
    if (mode == 1) {
        Size a, b;
        comparison_sizes(viewer, a, b);
        const bool stacked = PanoramicComparison != 0;
        if (Context->comparisonEquivalentSize && !stacked) {
            image.w = a.w + b.w;
            const std::int64_t half = image.w / 2;
            image.h = std::max(a.w ? a.h * half / a.w : 0, b.w ? b.h * half / b.w : 0);
        } else if (Context->comparisonEquivalentSize) {
            image.h = a.h + b.h;
            const std::int64_t half = image.h / 2;
            image.w = std::max(a.h ? a.w * half / a.h : 0, b.h ? b.w * half / b.h : 0);
        } else if (stacked) {
            image = {std::max(a.w, b.w), a.h + b.h};
        } else {
            image = {a.w + b.w, std::max(a.h, b.h)};
        }
    } else if (mode == 2) {
        const Size need = bitewing_need(viewer);
        if (need.w > 0 && need.h > 0) image = {need.w / 2, need.h / 2};
    }
    if (image.w <= 0 || image.h <= 0) return;

    const std::int64_t c = CaptionStripHeight(viewer);
    const SIZE frame = ViewerFrameSize(viewer);
    const std::int64_t bw = frame.cx;
    std::int64_t bh = c + frame.cy;
    if (mode == 2 || (mode == 1 && PanoramicComparison)) bh += c;
    const std::int64_t min_w = GetSystemMetrics(SM_CXICON);
    const std::int64_t min_h = GetSystemMetrics(SM_CYICON) + bh;

    RECT now{};
    GetWindowRect(viewer, &now);
    const bool height_changed = height != now.bottom - now.top;
    const bool width_changed = width != now.right - now.left;
    auto width_from_height = [&] { width = (height - bh) * image.w / image.h + bw; };
    auto height_from_width = [&] { height = (width - bw) * image.h / image.w + bh; };
    if (UserSizingHeight) {
        if (height_changed || !width_changed)
            width_from_height();
        else
            height_from_width();
    } else {
        if (width_changed || !height_changed)
            height_from_width();
        else
            width_from_height();
    }
    if (mode == 0 && image.w <= kSmallImageWidth) {
        width = std::min(width, bw + kSmallStandInWidth);
        height = std::min(height, bh + kSmallStandInHeight);
    }
    const std::int64_t screen_w = GetSystemMetrics(SM_CXSCREEN);
    const std::int64_t screen_h = GetSystemMetrics(SM_CYSCREEN);
    if (width > screen_w) {
        width = screen_w;
        height_from_width();
    }
    if (height > screen_h) {
        height = screen_h;
        width_from_height();
    }
    width = std::max(width, min_w);
    height = std::max(height, min_h);
    if (isWindowPos) {
        pos->cx = static_cast<int>(width);
        pos->cy = static_cast<int>(height);
    } else {
        rect->right = static_cast<LONG>(rect->left + width);
        rect->bottom = static_cast<LONG>(rect->top + height);
    }
}

int AreBothPanesPanoramic() {
    if (!Context || mode_now() != 1 || !IsWindow(Context->viewerWindow)) return 0;
    HWND viewer = Context->viewerWindow;
    return panoramic_record(GetDlgItem(viewer, pane_ids::kCompareFirst)) &&
                   panoramic_record(GetDlgItem(viewer, pane_ids::kCompareSecond))
               ? 1
               : 0;
}

const char* ViewerPosSection(int mode, int landscape, int panoramic) {
    switch (mode) {
    case 1:
        return panoramic ? "CompPosPano" : "CompPos";
    case 2:
        return "BitWPos";
    default:
        if (panoramic) return landscape ? "PanoPos" : "PanoPoV";
        return landscape ? "RadiosH" : "Radios";
    }
}

void SaveViewerPos(HWND viewer, int mode, int panoramic) {
    if (!IsWindow(viewer) || !IsWindowVisible(viewer)) return;
    RECT r{};
    GetWindowRect(viewer, &r);
    const int landscape = (r.right - r.left) > (r.bottom - r.top) ? 1 : 0;
    const int pano = mode == 1 ? PanoramicComparison : panoramic;
    SaveWindowPos(viewer, ViewerPosSection(mode, landscape, pano), 1);
}

void SaveCurrentViewerPos() {
    if (!Context || !IsWindow(Context->viewerWindow)) return;
    HGLOBAL list;
    int index;
    const int panoramic = GetActivePaneRecord(&list, &index) ? IsRecordPanoramic(list, index) : 0;
    SaveViewerPos(Context->viewerWindow, mode_now(), panoramic ? 1 : 0);
}

int RestoreViewerPos(HWND viewer, int mode, int landscape, int panoramic) {
    const int pano = mode == 1 ? PanoramicComparison : panoramic;
    return RestoreWindowPos(viewer, ViewerPosSection(mode, landscape, pano));
}
