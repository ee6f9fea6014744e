// Painting an edit: background from the parent's colours, the visible
// lines, the selection in the highlight colours.
#include <algorithm>

#include "edit_control.h"

namespace zw::controls {

void paint(EditState& s, HDC dc) {
    DWORD st = s.style();
    bool disabled = (st & WS_DISABLED) != 0;
    RECT client = client_rect(s.hwnd);
    // Read-only and disabled edits take the colours of a static text.
    UINT color_message = (disabled || (st & ES_READONLY)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    // The handler of the colour message may set colours in the DC, so the text colour is read back
    // only after this call and after the grey of a disabled edit.
    HBRUSH back = control_brush(s.hwnd, dc, color_message);
    FillRect(dc, &client, back);
    if (disabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    COLORREF text_color = GetTextColor(dc);
    Selected font(dc, font_or_system(s.font));
    // Text is drawn without its own background, so it leaves the highlight fill beneath it intact.
    SetBkMode(dc, TRANSPARENT);

    HRGN old_clip = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 1 only if the DC had a clip region; without one, the end of the function
    // must remove clipping instead of restoring old_clip.
    bool had_clip = GetClipRgn(dc, old_clip) == 1;
    IntersectClipRect(dc, s.format.left, s.format.top, s.format.right, s.format.bottom);

    bool show_selection = s.text.has_selection() && (s.focused || (st & ES_NOHIDESEL));
    std::size_t sel_a = s.text.selection_start(), sel_b = s.text.selection_end();
    std::vector<INT> tabs = tab_pixels(s);
    const std::string& t = s.text.text();
    int h = std::max(1, s.metrics.height);
    int first = s.multiline() ? s.first_line : 0;
    int last = s.multiline() ? std::min<int>(static_cast<int>(s.lines.size()),
                                             first + visible_lines(s) + 1)
                             : 1;
    for (int i = first; i < last; ++i) {
        const LineSpan& l = s.lines[static_cast<std::size_t>(i)];
        POINT origin = position_of(s, l.start);
        std::string shown = display_text(s, std::string_view(t).substr(l.start, l.length));
        // Draws the characters [from, to) of the line in one colour pair. Both are offsets from
        // the line's start and index `shown` directly, since display_text keeps the length even
        // for a password.
        auto draw = [&](std::size_t from, std::size_t to, bool selected) {
            if (to <= from) return;
            int x0 = position_of(s, l.start + from).x;
            if (selected) {
                int x1 = position_of(s, l.start + to).x;
                RECT r{x0, origin.y, x1, origin.y + h};
                FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, text_color);
            }
            // Tabs are measured from the line's start, so the piece is
            // drawn with the line's origin as tab origin.
            TabbedTextOut(dc, x0, origin.y, shown.data() + from, static_cast<int>(to - from),
                          static_cast<int>(tabs.size()), tabs.empty() ? nullptr : tabs.data(),
                          origin.x);
        };
        std::size_t a = 0, b = 0;
        // Cuts the selection to this line. For a line at 10 of length 5 and a selection of 12 to
        // 20, a is 2 and b is 5: 0 to 2 is plain, 2 to 5 highlighted, and the empty rest returns
        // early.
        if (show_selection && sel_b > l.start && sel_a < l.start + l.length) {
            a = std::max(sel_a, l.start) - l.start;
            b = std::min(sel_b, l.start + l.length) - l.start;
        }
        if (a < b) {
            draw(0, a, false);
            draw(a, b, true);
            draw(b, l.length, false);
        } else {
            draw(0, l.length, false);
        }
        // A selected line break shows as a small highlighted cell.
        if (show_selection && s.multiline() && l.next > l.start + l.length && sel_a <= l.start + l.length &&
            sel_b >= l.next) {
            // Reached when the selection covers the whole stretch between the line's last
            // character and the next line's start, so an empty selected line shows up too.
            POINT end = position_of(s, l.start + l.length);
            RECT r{end.x, end.y, end.x + std::max(1, s.metrics.average_width / 2), end.y + h};
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
    }
    // SelectClipRgn works on a copy of the region, so old_clip can be deleted right after. A null
    // region removes the clipping set above.
    SelectClipRgn(dc, had_clip ? old_clip : HRGN());
    DeleteObject(old_clip);
    SetTextColor(dc, text_color);
}

} // namespace zw::controls
