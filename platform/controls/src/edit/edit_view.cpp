// Lines, positions, scrolling, the caret and the scroll bars of an edit.
#include <algorithm>

#include "edit_control.h"
#include "win/scroll_bar.h"

namespace zw::controls {

namespace {

// Pixels to shift a line right for its alignment. In a 100 pixel format rectangle a 60 pixel line
// moves by 20 when centred and by 40 when right-aligned; a line that fills or exceeds the width
// starts at the left edge.
int align_offset(const EditState& s, int line_width) {
    DWORD st = s.style();
    int room = width(s.format) - line_width;
    if (room <= 0) return 0;
    if (st & ES_CENTER) return room / 2;
    if (st & ES_RIGHT) return room;
    return 0;
}

// Lines wrap only in a multi-line edit that has neither style for horizontal scrolling; relayout
// and scroll_to_caret both rely on this to keep x_offset at 0 while wrapping.
bool wraps(const EditState& s) {
    return s.multiline() && !(s.style() & (ES_AUTOHSCROLL | WS_HSCROLL));
}

// Used as a divisor, so it must never be 0.
int line_height(const EditState& s) {
    return std::max(1, s.metrics.height);
}

// A DC with the edit's font, for measuring.
class MeasureDc {
  public:
    explicit MeasureDc(const EditState& s)
        : dc_(s.hwnd), font_(dc_.dc(), font_or_system(s.font)) {}
    HDC dc() const { return dc_.dc(); }

  private:
    // font_ is built from dc_, so dc_ has to be declared first; destruction runs in reverse, and
    // font_ goes while the DC still exists.
    ClientDc dc_;
    Selected font_;
};

// A line number past the end gives the last line. s.lines must not be empty, or size() - 1 wraps
// around.
std::string_view line_text(const EditState& s, std::size_t line) {
    const LineSpan& l = s.lines[std::min(line, s.lines.size() - 1)];
    return std::string_view(s.text.text()).substr(l.start, l.length);
}

} // namespace

std::vector<INT> tab_pixels(const EditState& s) {
    std::vector<INT> px;
    // Four units make one average character width: a stop at 32 with a width of 8 lies at 64
    // pixels. Multiplying first keeps the fraction until the division.
    for (int du : s.tab_stops) px.push_back(du * s.metrics.average_width / 4);
    return px;
}

bool EditState::multiline() const {
    return (style() & ES_MULTILINE) != 0;
}
bool EditState::password_mode() const {
    return !multiline() && (style() & ES_PASSWORD) && password != 0;
}
DWORD EditState::style() const {
    return style_of(hwnd);
}

// The result has as many characters as the piece, so offsets into the text also hold in what is
// shown.
std::string display_text(const EditState& s, std::string_view piece) {
    if (s.password_mode()) return std::string(piece.size(), s.password);
    return std::string(piece);
}

int text_width(const EditState& s, HDC dc, std::string_view piece) {
    if (piece.empty()) return 0;
    std::string shown = display_text(s, piece);
    std::vector<INT> tabs = tab_pixels(s);
    DWORD ext = GetTabbedTextExtent(dc, shown.data(), static_cast<int>(shown.size()),
                                    static_cast<int>(tabs.size()), tabs.empty() ? nullptr : tabs.data());
    // The low word of the extent is the width, the high word the height.
    return LOWORD(ext);
}

int visible_lines(const EditState& s) {
    return std::max(1, height(s.format) / line_height(s));
}

// Rebuilds what depends on font, size, style or text. The order matters: metrics feed the format
// rectangle, its width feeds the line breaks, and the number of lines limits first_line and sets
// the bars.
void relayout(EditState& s) {
    RECT client = client_rect(s.hwnd);
    s.metrics = font_metrics(s.font);
    if (!s.format_set) {
        s.format = client;
        s.format.left += s.left_margin;
        s.format.right -= s.right_margin;
        if (!s.multiline()) {
            int h = line_height(s);
            int free = height(client) - h;
            // Centres the single line: a client height of 30 and a line height of 16 give a top of
            // 7. In a client lower than the line it starts at the client's top.
            s.format.top = client.top + std::max(0, free / 2);
            s.format.bottom = s.format.top + h;
        }
        // Margins wider than the client leave an empty rectangle, not one of negative width.
        if (s.format.right < s.format.left) s.format.right = s.format.left;
    }
    MeasureDc m(s);
    WidthOf measure = [&](std::string_view piece) { return text_width(s, m.dc(), piece); };
    const std::string& t = s.text.text();
    if (s.multiline())
        s.lines = break_lines(t, wraps(s), width(s.format), measure);
    else
        s.lines = {LineSpan{0, t.size(), t.size()}};
    s.first_line = std::clamp(s.first_line, 0, max_first_line(s));
    // Without horizontal scrolling an old offset would leave text shifted out of view.
    if (wraps(s) || (!s.multiline() && !(s.style() & ES_AUTOHSCROLL))) s.x_offset = 0;
    update_scroll_bars(s);
}

POINT position_of(EditState& s, std::size_t pos) {
    pos = std::min(pos, s.text.size());
    std::size_t line = s.multiline() ? line_of(s.lines, pos) : 0;
    const LineSpan& l = s.lines[line];
    MeasureDc m(s);
    std::string_view whole = line_text(s, line);
    // A position within the line break counts as the line's end: for a line at 10 of length 5,
    // position 16 gives 5.
    std::size_t into = std::min(pos - std::min(pos, l.start), whole.size());
    int x = s.format.left - s.x_offset + align_offset(s, text_width(s, m.dc(), whole)) +
            text_width(s, m.dc(), whole.substr(0, into));
    int y = s.format.top + (static_cast<int>(line) - s.first_line) * line_height(s);
    return POINT{x, y};
}

std::size_t position_at(EditState& s, POINT p) {
    std::size_t line = 0;
    if (s.multiline()) {
        // Division rounds towards 0, so rows above the top need their own formula. With top 10 and
        // height 16, y from 9 down to -6 is row -1 and y of -7 is row -2; a plain division would
        // give row 0 for y of 9.
        int row = p.y < s.format.top ? -1 - (s.format.top - p.y - 1) / line_height(s)
                                     : (p.y - s.format.top) / line_height(s);
        int l = std::clamp(s.first_line + row, 0, static_cast<int>(s.lines.size()) - 1);
        line = static_cast<std::size_t>(l);
    }
    MeasureDc m(s);
    std::string_view whole = line_text(s, line);
    // Undoes the shifts position_of applies, leaving x measured from the line's first character.
    int x = p.x - s.format.left + s.x_offset - align_offset(s, text_width(s, m.dc(), whole));
    WidthOf measure = [&](std::string_view piece) { return text_width(s, m.dc(), piece); };
    return s.lines[line].start + boundary_at(whole, x, measure);
}

void scroll_to_caret(EditState& s) {
    bool moved = false;
    std::size_t caret = s.text.caret();
    if (s.multiline()) {
        int line = static_cast<int>(line_of(s.lines, caret));
        int visible = visible_lines(s);
        if (line < s.first_line) {
            s.first_line = line;
            moved = true;
        } else if (line >= s.first_line + visible) {
            s.first_line = line - visible + 1;
            moved = true;
        }
    }
    bool horizontal = s.multiline() ? !wraps(s) : (s.style() & ES_AUTOHSCROLL) != 0;
    if (horizontal) {
        POINT p = position_of(s, caret);
        int w = width(s.format);
        // Scrolling goes a third of the width further than needed, so that typing at an edge does
        // not scroll at every character. With an offset of 100, a caret 20 pixels left of a 90
        // pixel wide area gives 100 - 20 - 30 = 50.
        int jump = std::max(1, w / 3);
        if (p.x < s.format.left) {
            s.x_offset = std::max(0, s.x_offset - (s.format.left - p.x) - jump);
            moved = true;
        } else if (p.x >= s.format.right) {
            s.x_offset += p.x - s.format.right + jump;
            moved = true;
        }
    }
    // The system caret is not moved here; callers follow with place_caret, as the mouse code does.
    if (moved) {
        update_scroll_bars(s);
        invalidate(s);
    }
}

int max_first_line(const EditState& s) {
    // The last line stops at the bottom.
    return std::max(0, static_cast<int>(s.lines.size()) - visible_lines(s));
}

void scroll_lines(EditState& s, int lines) {
    int now = std::clamp(s.first_line + lines, 0, max_first_line(s));
    // At either end nothing moves, which spares a repaint for each further request.
    if (now == s.first_line) return;
    s.first_line = now;
    update_scroll_bars(s);
    invalidate(s);
    place_caret(s);
}

void scroll_pixels(EditState& s, int dx) {
    int now = std::max(0, s.x_offset + dx);
    if (now == s.x_offset) return;
    s.x_offset = now;
    update_scroll_bars(s);
    invalidate(s);
    place_caret(s);
}

void place_caret(EditState& s) {
    if (!s.focused) return;
    POINT p = position_of(s, s.text.caret());
    SetCaretPos(p.x, p.y);
}

void update_scroll_bars(EditState& s) {
    // Setting a bar may resize the edit, whose new layout asks again: the
    // bars are set until they match the layout.
    if (s.setting_scroll_bars) {
        // A call from within SetScrollInfo only leaves this mark; the outer call, still in its
        // loop, then sets the bars again from the new layout.
        s.scroll_bars_stale = true;
        return;
    }
    s.setting_scroll_bars = true;
    // The number of rounds is bounded, so a layout that flips with each setting cannot loop
    // forever.
    for (int round = 0; round < 4; ++round) {
        s.scroll_bars_stale = false;
        DWORD st = s.style();
        // An edit's bars stay, disabled when there is nothing to scroll.
        UINT mask = SIF_RANGE | SIF_POS | SIF_PAGE | SIF_DISABLENOSCROLL;
        if (st & WS_VSCROLL) {
            SCROLLINFO si{sizeof si, mask, 0, 0, 0, 0, 0};
            si.nPage = static_cast<UINT>(visible_lines(s));
            // The furthest thumb position is nMax - nPage + 1, which matches max_first_line: 20
            // lines with 5 visible give 19 - 5 + 1 = 15.
            si.nMax = std::max(0, static_cast<int>(s.lines.size()) - 1);
            si.nPos = s.first_line;
            SetScrollInfo(s.hwnd, SB_VERT, &si, s.redraw);
        }
        if (st & WS_HSCROLL) {
            int widest = 0;
            {
                // The inner block ends the measuring DC before SetScrollInfo, which may re-enter
                // the layout.
                MeasureDc m(s);
                for (std::size_t i = 0; i < s.lines.size(); ++i)
                    widest = std::max(widest, text_width(s, m.dc(), line_text(s, i)));
            }
            SCROLLINFO si{sizeof si, mask, 0, 0, 0, 0, 0};
            si.nPage = static_cast<UINT>(std::max(1, width(s.format)));
            // The range always reaches the present offset, even past the widest line; otherwise
            // the bar would pull nPos back and disagree with x_offset.
            si.nMax = std::max(widest, s.x_offset + width(s.format));
            si.nPos = s.x_offset;
            SetScrollInfo(s.hwnd, SB_HORZ, &si, s.redraw);
        }
        if (!s.scroll_bars_stale) break;
    }
    s.setting_scroll_bars = false;
}

void invalidate(EditState& s) {
    // No erasing is asked for, since paint fills the whole client area itself.
    if (s.redraw) InvalidateRect(s.hwnd, nullptr, FALSE);
}

} // namespace zw::controls
