// DrawText, TabbedTextOut and GetTabbedTextExtent.
#include <algorithm>
#include <cstring>

#include "mapping.h"
#include "text.h"
#include "text_layout.h"
#include "win/errors.h"

using namespace zw::gdi;

namespace {

// Lays the text out in device pixels, then either measures it into rect (DT_CALCRECT) or draws it
// line by line. The result is a height in logical units. Both params and modified may be null;
// modified receives the laid-out first line when the format asks for it.
int draw_text(HDC hdc, std::string_view text, LPRECT rect, UINT format, const DRAWTEXTPARAMS* params,
              std::string* modified) {
    Dc* dc = find_dc(hdc);
    if (!dc || !rect) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    auto font = dc_font(*dc);
    const DcState& st = dc->st;
    const TEXTMETRICA& m = font->metrics();
    RECT r = rect_to_device(st, *rect);
    int left_margin = params ? length_x_to_device(st, params->iLeftMargin) : 0;
    int right_margin = params ? length_x_to_device(st, params->iRightMargin) : 0;
    // From here r is the area inside the margins; the margins are added back for the clip and for
    // the measured rectangle.
    r.left += left_margin;
    r.right -= right_margin;

    LayoutOptions o;
    o.format = format;
    o.width = r.right - r.left;
    int tab_chars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
    // A positive iTabLength wins over the size packed into the format, and a size of zero falls
    // back to 8. A length of 4 with 7-pixel average characters gives tabs of 28 pixels.
    if (params && params->iTabLength > 0) tab_chars = params->iTabLength;
    if (format & DT_TABSTOP) o.format &= ~0xFF00u;  // the tab size is not a flag
    if (tab_chars == 0) tab_chars = 8;
    o.tab_width = tab_chars * m.tmAveCharWidth;
    int extra = st.char_extra ? length_x_to_device(st, st.char_extra) : 0;
    std::vector<LayoutLine> lines =
        layout_text(text, o, [&](unsigned char c) { return font->advance(c) + extra; });
    // Keeps lines.front() valid below and gives empty text the height of one line.
    if (lines.empty()) lines.push_back(LayoutLine{});

    const int line_height = m.tmHeight + ((format & DT_EXTERNALLEADING) ? m.tmExternalLeading : 0);
    int total_height = line_height * static_cast<int>(lines.size());
    int widest = 0;
    for (const LayoutLine& l : lines) widest = std::max(widest, l.width);

    if (modified && (format & DT_MODIFYSTRING) && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)))
        *modified = lines.front().text;

    const bool single = (format & DT_SINGLELINE) != 0;
    // Vertical alignment applies to single-line text alone. A 16-pixel line centred in a 40-pixel
    // rectangle starts 12 pixels down; a line taller than the rectangle starts above it.
    int top = r.top;
    if (single && (format & DT_VCENTER))
        top = r.top + (r.bottom - r.top - line_height) / 2;
    else if (single && (format & DT_BOTTOM))
        top = r.bottom - line_height;

    if (format & DT_CALCRECT) {
        int right = r.left + (single || lines.size() == 1 ? lines.front().width : std::max(widest, 0));
        if (!single && lines.size() > 1 && widest < r.right - r.left) right = r.left + widest;
        // The margins were taken off r, so they go back on here: a widest line of 100 with margins
        // of 4 on both sides measures 108.
        RECT out{r.left - left_margin, r.top, right + right_margin, r.top + total_height};
        RECT logical = rect_to_logical(st, out);
        // Only the size is taken from the conversion; the caller's left and top stay exactly as
        // passed in.
        rect->right = rect->left + (logical.right - logical.left);
        rect->bottom = rect->top + (logical.bottom - logical.top);
        return length_y_to_logical(st, total_height);
    }

    Canvas canvas(*dc);
    // Without a usable canvas nothing is drawn, but the caller still gets the measured height.
    if (!canvas.ok()) return length_y_to_logical(st, total_height);
    std::optional<RECT> clip;
    // The clip spans the full rectangle with its margins; it stays empty under DT_NOCLIP, and the
    // tests on clip below then do nothing.
    if (!(format & DT_NOCLIP)) clip = RECT{r.left - left_margin, r.top, r.right + right_margin, r.bottom};
    // Text and its background are painted with R2_COPYPEN, whatever raster operation the DC has
    // set for pens.
    Paint back = canvas.solid(st.bk_color, R2_COPYPEN);
    Paint ink = canvas.solid(st.text_color, R2_COPYPEN);
    int y = top;
    for (const LayoutLine& line : lines) {
        int x = r.left;
        // A line wider than the rectangle gets an x left of it when centred or right-aligned; the
        // clip, if there is one, cuts the overhang.
        if (format & DT_CENTER)
            x = r.left + (r.right - r.left - line.width) / 2;
        else if (format & DT_RIGHT)
            x = r.right - line.width;
        int baseline = y + m.tmAscent;
        if (st.bk_mode == OPAQUE && line.width > 0) {
            // The box is tmHeight tall, so external leading between lines is left unpainted.
            RECT box{x, y, x + line.width, y + m.tmHeight};
            if (clip) box = rect_intersection(box, *clip);
            canvas.fill_rect(box, back);
        }
        // With DT_PREFIXONLY the glyphs are skipped and just the underline further down is drawn.
        if (!(format & DT_PREFIXONLY)) {
            // An expanded tab is room, never a glyph: its advance goes to the
            // character before it (or moves the start).
            std::string shown;
            std::vector<int> shown_adv;
            int start = x;
            for (std::size_t i = 0; i < line.text.size(); ++i) {
                const int a = i < line.advances.size() ? line.advances[i] : 0;
                // For "A", tab, "B" with advances 7, 49 and 7, the glyphs become "AB" with
                // advances 56 and 7, so B keeps its place. A leading tab has no character before
                // it, so it moves start instead.
                if (line.text[i] == '\t' && (format & DT_EXPANDTABS)) {
                    if (shown.empty()) start += a;
                    else shown_adv.back() += a;
                    continue;
                }
                shown += line.text[i];
                shown_adv.push_back(a);
            }
            draw_glyphs(canvas, *font, start, baseline, shown, shown_adv, clip);
        }
        if (line.underline >= 0) {
            int ux = x;
            // This sums the line's own advances, not shown_adv, because underline indexes the text
            // with its tabs still in it.
            for (int i = 0; i < line.underline; ++i) ux += line.advances[static_cast<std::size_t>(i)];
            int uw = line.advances[static_cast<std::size_t>(line.underline)];
            RECT u{ux, baseline + font->underline_row(), ux + uw, baseline + font->underline_row() + font->line_thickness()};
            if (clip) u = rect_intersection(u, *clip);
            canvas.fill_rect(u, ink);
        }
        y += line_height;
    }
    int result = total_height;
    // Aligned single lines report the distance from the rectangle's top to the bottom of the line:
    // in the 40-pixel example, 12 + 16 = 28 when centred and 40 at the bottom.
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) result = top - r.top + line_height;
    return length_y_to_logical(st, result);
}

// Tab stops for TabbedTextOut: none = every 8 average characters, one = a
// regular interval, several = positions from the tab origin.
struct TabStops {
    // Device pixels from the tab origin. next() returns the first entry beyond x in list order, so
    // the list is expected to ascend.
    std::vector<int> stops;
    int interval = 0;
    // Returns the first stop strictly beyond x, so a pen already on a stop moves on to the next
    // one.
    int next(int x) const {
        for (int s : stops)
            if (s > x) return s;
        // Past the last of several stops, the final gap repeats. With stops 40 and 100 and x at
        // 130, the step is 60 and the result is 100 + (30 / 60 + 1) * 60 = 160.
        int step = interval > 0 ? interval : (stops.size() >= 2 ? stops.back() - stops[stops.size() - 2] : 0);
        // Without a positive step the tab has no width; returning here also avoids a division by
        // zero.
        if (step <= 0) return x;
        int base = stops.empty() ? 0 : stops.back();
        // Reached with a regular interval when the pen is left of the tab origin: the origin
        // itself is then the next stop.
        if (x < base) return base;
        return base + ((x - base) / step + 1) * step;
    }
};

// Shared by drawing and measuring, so both give the same extent. Widths are worked out in device
// pixels and converted to logical units at the end.
LONG tabbed(HDC hdc, int x, int y, std::string_view text, int count, const INT* tab_stops, int origin, bool draw) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return 0;
    auto font = dc_font(*dc);
    const DcState& st = dc->st;
    TabStops tabs;
    if (count <= 0 || !tab_stops) {
        tabs.interval = 8 * font->metrics().tmAveCharWidth;
    } else if (count == 1) {
        tabs.interval = length_x_to_device(st, tab_stops[0]);
    } else {
        for (int i = 0; i < count; ++i) tabs.stops.push_back(length_x_to_device(st, tab_stops[i]));
    }
    POINT start = to_device(st, POINT{x, y});
    int tab_origin = to_device(st, POINT{origin, y}).x;
    std::vector<int> adv = text_advances(*dc, *font, text);
    int pen = start.x;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t') {
            int to = tabs.next(pen - tab_origin) + tab_origin;
            // Replaces the tab's own advance with the distance to its stop. The width, the
            // background and the glyph positions all depend on this having run first.
            adv[i] = std::max(0, to - pen);
        }
        pen += adv[i];
    }
    int width = pen - start.x;
    if (draw) {
        Canvas canvas(*dc);
        if (canvas.ok()) {
            const TEXTMETRICA& m = font->metrics();
            if (st.bk_mode == OPAQUE && width > 0)
                canvas.fill_rect(RECT{start.x, start.y, start.x + width, start.y + m.tmHeight}, canvas.solid(st.bk_color, R2_COPYPEN));
            // Tabs draw nothing: their cells are skipped.
            std::string visible;
            std::vector<int> visible_adv;
            int skip = 0;
            int pos = start.x;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '\t') {
                    // Adjacent tabs add up in skip until a visible character takes the sum. Room
                    // from trailing tabs is dropped here, though width and the background already
                    // include it.
                    skip += adv[i];
                    continue;
                }
                if (visible.empty()) pos = start.x + skip;
                else visible_adv.back() += skip;
                skip = 0;
                visible += text[i];
                visible_adv.push_back(adv[i]);
            }
            draw_glyphs(canvas, *font, pos, start.y + m.tmAscent, visible, visible_adv, std::nullopt);
        }
    }
    int h = font->metrics().tmHeight;
    // Width goes in the low word and height in the high word, 16 bits each.
    return MAKELONG(length_x_to_logical(st, width), length_y_to_logical(st, h));
}

}  // namespace

int DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format) {
    if (!text) return 0;
    // A negative length means the text ends at its zero byte.
    std::string_view s = length < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(length));
    return draw_text(hdc, s, rect, format, nullptr, nullptr);
}

int DrawTextExA(HDC hdc, LPSTR text, int length, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
    if (!text) return 0;
    std::string_view s = length < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(length));
    std::string modified;
    int h = draw_text(hdc, s, rect, format, params, &modified);
    // Only zero-terminated input is written back. The copy includes the terminator: text of 6
    // characters shortened to 6 copies 7 bytes, under a cap of 6 + 5 = 11.
    if ((format & DT_MODIFYSTRING) && !modified.empty() && length < 0) {
        // The buffer holds the text and room for the four added characters.
        std::memcpy(text, modified.c_str(), std::min(modified.size() + 1, s.size() + 5));
    }
    if (params) params->uiLengthDrawn = static_cast<UINT>(s.size());
    return h;
}

LONG TabbedTextOutA(HDC hdc, int x, int y, LPCSTR text, int length, int tab_count, const INT* tab_stops, int tab_origin) {
    // Unlike DrawTextA, a negative length is refused here rather than read as zero-terminated.
    if (!text || length < 0) return 0;
    return tabbed(hdc, x, y, std::string_view(text, static_cast<std::size_t>(length)), tab_count, tab_stops, tab_origin, true);
}

DWORD GetTabbedTextExtentA(HDC hdc, LPCSTR text, int length, int tab_count, const INT* tab_stops) {
    if (!text || length < 0) return 0;
    // Measures from position and tab origin 0, so the stops count from the start of the text.
    return static_cast<DWORD>(tabbed(hdc, 0, 0, std::string_view(text, static_cast<std::size_t>(length)), tab_count, tab_stops, 0, false));
}
