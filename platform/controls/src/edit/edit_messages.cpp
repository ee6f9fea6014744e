// The EDIT window procedure: each message goes to a small handler.
#include <algorithm>
#include <cstring>

#include "combo_box/combo_box_control.h"
#include "common/state_table.h"
#include "edit_control.h"
#include "win/dialog.h"
#include "win/scroll_bar.h"

namespace zw::controls {

namespace {

// Allocated once and never deleted, so the table is still there if a window goes away while static
// objects are being destroyed. Entries are keyed by window and erased at WM_NCDESTROY.
StateTable<EditState>& states() {
    static auto* t = new StateTable<EditState>;
    return *t;
}

// The limits that EM_LIMITTEXT sets when it is given 0, for single-line and multi-line edits.
constexpr std::size_t kMaxSingle = 0x7FFFFFFE;
constexpr std::size_t kMaxMulti = 0xFFFFFFFF;

LRESULT on_nc_create(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // Edits draw the sunken client edge of the 3-D look instead of a
    // plain border.
    LONG st = GetWindowLong(hwnd, GWL_STYLE);
    if (st & WS_BORDER) {
        SetWindowLong(hwnd, GWL_STYLE, st & ~WS_BORDER);
        SetWindowLong(hwnd, GWL_EXSTYLE, GetWindowLong(hwnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    }
    // Read again because the border bit may just have been removed; writing back the old value
    // would restore it.
    st = GetWindowLong(hwnd, GWL_STYLE);
    // A multi-line edit with a horizontal bar scrolls instead of wrapping.
    if ((st & ES_MULTILINE) && (st & WS_HSCROLL)) SetWindowLong(hwnd, GWL_STYLE, st | ES_AUTOHSCROLL);
    // Called for its effect: the window's state exists from here on.
    edit_state(hwnd);
    return DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
}

LRESULT on_create(EditState& s, LPARAM lParam) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    s.font = HFONT();
    // A window name can be a resource ordinal in place of a pointer, and reading that as a string
    // would access a bogus address. The text is assigned directly, so the parent gets no EN_UPDATE
    // or EN_CHANGE during creation.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) s.text.assign(cs->lpszName);
    relayout(s);
    return 0;
}

// The dialog manager passes the message it is about to handle in lParam, or null for a general
// query, hence the checks on msg. DLGC_WANTALLKEYS is added only for the key at hand, so other
// keys keep their dialog meaning.
LRESULT dialog_code(EditState& s, LPARAM lParam) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    auto* msg = reinterpret_cast<const MSG*>(lParam);
    // A combo box's field keeps Enter and Escape while its list is down.
    if (s.combo && msg && msg->message == WM_KEYDOWN && combo_is_dropped(s.combo) &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        code |= DLGC_WANTALLKEYS;
    if (s.multiline() && msg && msg->message == WM_KEYDOWN) {
        bool ctrl = key_down(VK_CONTROL);
        // Enter stays in the edit with ES_WANTRETURN (or with Ctrl), Tab
        // with Ctrl; otherwise the dialog moves on or presses its button.
        if (msg->wParam == VK_RETURN && ((s.style() & ES_WANTRETURN) || ctrl))
            code |= DLGC_WANTALLKEYS;
        if (msg->wParam == VK_TAB && ctrl) code |= DLGC_WANTALLKEYS;
    }
    return code;
}

LRESULT on_set_focus(EditState& s) {
    HWND hwnd = s.hwnd;
    s.focused = true;
    // A caret has to exist before it can be placed, and starts out hidden until ShowCaret. The
    // height is kept to at least one pixel. The parent is told last, because its handler may
    // destroy the window and s with it.
    CreateCaret(hwnd, HBITMAP(), 1, std::max(1, s.metrics.height));
    place_caret(s);
    ShowCaret(hwnd);
    invalidate(s);
    notify_parent(hwnd, EN_SETFOCUS);
    return 0;
}

LRESULT on_kill_focus(EditState& s, HWND to) {
    HWND hwnd = s.hwnd;
    s.focused = false;
    // Ends the current run of typing, so characters typed after the focus comes back do not join
    // the same undo step.
    s.text.end_typing();
    DestroyCaret();
    invalidate(s);
    notify_parent(hwnd, EN_KILLFOCUS);
    if (s.combo && IsWindow(hwnd)) combo_field_lost_focus(s.combo, to);
    return 0;
}

LRESULT get_text(EditState& s, WPARAM size, LPARAM lParam) {
    auto* out = reinterpret_cast<char*>(lParam);
    // A size of 0 has no room even for the null, and size - 1 below would wrap around.
    if (!out || size == 0) return 0;
    // The size includes the terminating null: "hello" with a size of 4 gives "hel" and returns 3.
    std::size_t n = std::min<std::size_t>(s.text.size(), size - 1);
    std::memcpy(out, s.text.text().data(), n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT on_set_sel(EditState& s, WPARAM wParam, LPARAM lParam) {
    // Going through int makes 0xFFFFFFFF come out as -1, whatever the width of WPARAM. A start of
    // -1 drops the selection at the caret, and a negative end means the end of the text, so (0,
    // -1) selects everything.
    long start = static_cast<long>(static_cast<int>(wParam));
    long end = static_cast<long>(static_cast<int>(lParam));
    std::size_t n = s.text.size();
    if (start == -1) {
        s.text.select(s.text.caret(), s.text.caret());
    } else {
        std::size_t a = static_cast<std::size_t>(std::max(0L, start));
        std::size_t b = end < 0 ? n : static_cast<std::size_t>(end);
        // Positions past the end are cut to the text's size, so select gets valid indexes.
        s.text.select(std::min(a, n), std::min(b, n));
    }
    // A focused edit shows where its caret went.
    if (s.focused) scroll_to_caret(s);
    place_caret(s);
    invalidate(s);
    return 0;
}

LRESULT on_get_sel(EditState& s, WPARAM wParam, LPARAM lParam) {
    DWORD a = static_cast<DWORD>(s.text.selection_start());
    DWORD b = static_cast<DWORD>(s.text.selection_end());
    if (auto* p = reinterpret_cast<DWORD*>(wParam)) *p = a;
    if (auto* p = reinterpret_cast<DWORD*>(lParam)) *p = b;
    // The packed result has 16 bits for each position. Beyond 65535 it is -1, and callers must use
    // the two pointers, which were filled with the full values above.
    if (a > 0xFFFF || b > 0xFFFF) return -1;
    return MAKELONG(a, b);
}

int line_index(EditState& s, WPARAM wParam) {
    int line = static_cast<int>(wParam);
    if (line == -1) line = static_cast<int>(line_of(s.lines, s.text.caret()));
    if (line < 0 || line >= static_cast<int>(s.lines.size())) return -1;
    return static_cast<int>(s.lines[static_cast<std::size_t>(line)].start);
}

LRESULT line_length(EditState& s, WPARAM wParam) {
    if (!s.multiline()) return static_cast<LRESULT>(s.text.size());
    int ich = static_cast<int>(wParam);
    if (ich == -1) {
        // The characters of the selection's lines that are not selected.
        std::size_t a = s.text.selection_start(), b = s.text.selection_end();
        const LineSpan& la = s.lines[line_of(s.lines, a)];
        const LineSpan& lb = s.lines[line_of(s.lines, b)];
        // In "hello\r\nworld" with 2 to 9 selected, 2 characters lie before the selection on its
        // first line and 12 - 9 = 3 after it on the last, so the result is 5. The min keeps the
        // subtraction from wrapping when the selection ends inside a line break, past the shown
        // characters.
        return static_cast<LRESULT>((a - la.start) + (lb.start + lb.length - std::min(b, lb.start + lb.length)));
    }
    // The parameter is a character index, not a line number. It is clamped to the text, so a large
    // index gives the length of the last line.
    std::size_t pos = std::min<std::size_t>(static_cast<std::size_t>(std::max(ich, 0)), s.text.size());
    return static_cast<LRESULT>(s.lines[line_of(s.lines, pos)].length);
}

LRESULT get_line(EditState& s, WPARAM wParam, LPARAM lParam) {
    auto* buffer = reinterpret_cast<char*>(lParam);
    if (!buffer) return 0;
    WORD room = 0;
    // The caller passes the buffer's capacity in its own first two bytes. They must be read before
    // the copy below overwrites them, and memcpy does so without requiring the buffer to be
    // aligned.
    std::memcpy(&room, buffer, sizeof room);
    std::size_t line = s.multiline() ? static_cast<std::size_t>(wParam) : 0;
    if (line >= s.lines.size()) return 0;
    const LineSpan& l = s.lines[line];
    std::size_t n = std::min<std::size_t>(l.length, room);
    std::memcpy(buffer, s.text.text().data() + l.start, n);
    // The copy is not terminated, except when there is room, as the
    // reference's examples rely on.
    if (n < room) buffer[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT line_from_char(EditState& s, WPARAM wParam) {
    if (!s.multiline()) return 0;
    int ich = static_cast<int>(wParam);
    // With -1 the line where the selection starts is meant, which need not be the line with the
    // caret.
    std::size_t pos = ich == -1 ? s.text.selection_start()
                                : std::min<std::size_t>(static_cast<std::size_t>(std::max(ich, 0)), s.text.size());
    return static_cast<LRESULT>(line_of(s.lines, pos));
}

LRESULT on_scroll_message(EditState& s, WPARAM code) {
    if (!s.multiline()) return FALSE;
    int before = s.first_line;
    switch (code) {
    case SB_LINEUP:
        scroll_lines(s, -1);
        break;
    case SB_LINEDOWN:
        scroll_lines(s, 1);
        break;
    case SB_PAGEUP:
        scroll_lines(s, -visible_lines(s));
        break;
    case SB_PAGEDOWN:
        scroll_lines(s, visible_lines(s));
        break;
    default:
        return FALSE;
    }
    return MAKELONG(static_cast<WORD>(static_cast<short>(s.first_line - before)), TRUE);
}

LRESULT pos_from_char(EditState& s, WPARAM wParam) {
    std::size_t pos = static_cast<std::size_t>(wParam);
    // The position just after the last character is still valid, since the caret can stand there.
    if (pos > s.text.size()) return -1;
    POINT p = position_of(s, pos);
    // Each coordinate keeps its low 16 bits, so a character scrolled out to the left at x = -1
    // comes back as 0xFFFF and has to be read as a signed short.
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

LRESULT char_from_pos(EditState& s, LPARAM lParam) {
    POINT p = lparam_point(lParam);
    std::size_t pos = position_at(s, p);
    std::size_t line = s.multiline() ? line_of(s.lines, pos) : 0;
    // Character index in the low word and line in the high word, each reduced to 16 bits.
    return MAKELONG(static_cast<WORD>(pos), static_cast<WORD>(line));
}

LRESULT set_margins(EditState& s, WPARAM which, LPARAM lParam) {
    int left = LOWORD(lParam), right = HIWORD(lParam);
    // EC_USEFONTINFO is turned into the default margin of one pixel. Only the sides named in the
    // flags change.
    if (which & EC_LEFTMARGIN) s.left_margin = left == EC_USEFONTINFO ? 1 : left;
    if (which & EC_RIGHTMARGIN) s.right_margin = right == EC_USEFONTINFO ? 1 : right;
    // New margins end the use of a rectangle given by EM_SETRECT.
    s.format_set = false;
    relayout(s);
    place_caret(s);
    invalidate(s);
    return 0;
}

LRESULT set_rect(EditState& s, LPARAM lParam, bool redraw) {
    const RECT* r = reinterpret_cast<const RECT*>(lParam);
    // A null rectangle goes back to the control's own one. EM_SETRECTNP comes here with redraw
    // false and leaves the repainting to the caller.
    if (!r) {
        s.format_set = false;
    } else {
        s.format = *r;
        s.format_set = true;
    }
    relayout(s);
    place_caret(s);
    if (redraw) invalidate(s);
    return 0;
}

LRESULT set_tab_stops(EditState& s, WPARAM count, LPARAM lParam) {
    if (!s.multiline()) return FALSE;
    // A count of 0 leaves the list empty, which stands for the default spacing. Tab widths affect
    // where lines wrap, so a new layout follows, but nothing is repainted here.
    s.tab_stops.clear();
    const INT* stops = reinterpret_cast<const INT*>(lParam);
    if (count == 1 && stops) s.tab_stops.push_back(stops[0]);
    for (WPARAM i = 0; count > 1 && stops && i < count; ++i) s.tab_stops.push_back(stops[i]);
    relayout(s);
    return TRUE;
}

LRESULT on_size(EditState& s) {
    relayout(s);
    scroll_to_caret(s);
    place_caret(s);
    invalidate(s);
    return 0;
}

LRESULT on_set_font(EditState& s, WPARAM wParam, LPARAM lParam) {
    s.font = HFONT(static_cast<std::uint32_t>(wParam));
    relayout(s);
    // The caret's height is fixed when it is created, so a focused edit needs a new caret for the
    // new font. Without the focus there is none to replace; on_set_focus makes one later.
    if (s.focused) {
        DestroyCaret();
        CreateCaret(s.hwnd, HBITMAP(), 1, std::max(1, s.metrics.height));
        place_caret(s);
        ShowCaret(s.hwnd);
    }
    if (lParam) invalidate(s);
    return 0;
}

LRESULT on_set_redraw(EditState& s, WPARAM on) {
    s.redraw = on != 0;
    // Switching redraw off only records the flag. Switching it on brings the scroll bars up to
    // date and repaints, to catch up with changes made meanwhile.
    if (s.redraw) {
        update_scroll_bars(s);
        invalidate(s);
    }
    return 0;
}

} // namespace

// The reference is good only until WM_NCDESTROY erases the entry. Code that notifies the parent
// must check the window before using it again.
EditState& edit_state(HWND hwnd) {
    return states().ensure(hwnd);
}

LRESULT on_scroll(EditState& s, int bar, WPARAM wParam) {
    HWND hwnd = s.hwnd;
    int code = LOWORD(wParam);
    // The end of a scroll moves nothing, so the parent is not told either.
    if (code == SB_ENDSCROLL) return 0;
    notify_parent(hwnd, bar == SB_VERT ? EN_VSCROLL : EN_HSCROLL);
    // The parent hears of the scroll before it happens and may destroy the window in response,
    // which would leave s dangling.
    if (!IsWindow(hwnd)) return 0;
    if (bar == SB_VERT) {
        int page = visible_lines(s);
        switch (code) {
        case SB_LINEUP: scroll_lines(s, -1); break;
        case SB_LINEDOWN: scroll_lines(s, 1); break;
        case SB_PAGEUP: scroll_lines(s, -page); break;
        case SB_PAGEDOWN: scroll_lines(s, page); break;
        case SB_TOP: scroll_lines(s, -s.first_line); break;
        // The full line count is more than can be left to scroll; scroll_lines is relied on to
        // stop at the end.
        case SB_BOTTOM: scroll_lines(s, static_cast<int>(s.lines.size())); break;
        // The thumb gives an absolute line, turned into a distance: a thumb at 12 with first_line
        // 5 scrolls by 7.
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: scroll_lines(s, static_cast<short>(HIWORD(wParam)) - s.first_line); break;
        default: break;
        }
    } else {
        int step = std::max(1, s.metrics.average_width);
        // A page is never less than one step, even when the format rectangle is narrower than a
        // character.
        int page = std::max(step, width(s.format));
        switch (code) {
        case SB_LINELEFT: scroll_pixels(s, -step); break;
        case SB_LINERIGHT: scroll_pixels(s, step); break;
        case SB_PAGELEFT: scroll_pixels(s, -page); break;
        case SB_PAGERIGHT: scroll_pixels(s, page); break;
        case SB_LEFT: scroll_pixels(s, -s.x_offset); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: scroll_pixels(s, static_cast<short>(HIWORD(wParam)) - s.x_offset); break;
        default: break;
        }
    }
    return 0;
}

LRESULT CALLBACK edit_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) return on_nc_create(hwnd, wParam, lParam);
    // Handled before edit_state is called below, which would otherwise create a fresh entry for a
    // window that is going away.
    if (message == WM_NCDESTROY) {
        states().erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    EditState& s = edit_state(hwnd);
    switch (message) {
    case WM_CREATE:
        return on_create(s, lParam);
    case WM_GETDLGCODE:
        return dialog_code(s, lParam);
    case WM_SETFOCUS:
        return on_set_focus(s);
    case WM_KILLFOCUS:
        return on_kill_focus(s, HWND(static_cast<std::uint32_t>(wParam)));
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        // WM_PRINTCLIENT brings its device context in wParam. For WM_PAINT 0 is passed instead.
        PaintScope ps(hwnd, message == WM_PRINTCLIENT ? wParam : 0);
        if (ps.dc()) paint(s, ps.dc());
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased, so paint has to cover all of the client area itself.
        // This avoids a flash between erasing and drawing.
        return 1;
    case WM_SIZE:
        return on_size(s);
    case WM_SETFONT:
        return on_set_font(s, wParam, lParam);
    case WM_GETFONT:
        return static_cast<LRESULT>(s.font.value);
    case WM_SETREDRAW:
        return on_set_redraw(s, wParam);
    case WM_ENABLE:
        invalidate(s);
        return 0;
    case WM_STYLECHANGED:
        relayout(s);
        invalidate(s);
        return 0;
    case WM_SETTEXT:
        // The default procedure keeps the window's own text in step with the edit's.
        DefWindowProc(hwnd, message, wParam, lParam);
        set_text(s, lParam ? reinterpret_cast<const char*>(lParam) : "");
        return TRUE;
    case WM_GETTEXT:
        return get_text(s, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(s.text.size());
    case WM_KEYDOWN:
        // In a combo box the list gets first pick of each key; a key it takes never reaches the
        // edit.
        if (s.combo && combo_takes_key(s.combo, wParam)) return 0;
        return on_key_down(s, wParam);
    case WM_SYSKEYDOWN:
        if (s.combo && combo_takes_key(s.combo, wParam)) return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR:
        // The combo box's Enter and Escape close its list, they type nothing.
        if (s.combo && (wParam == '\r' || wParam == 0x1B)) return 0;
        return on_char(s, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_CAPTURECHANGED:
        return on_mouse(s, message, wParam, lParam);
    case WM_MOUSEWHEEL:
        if (!s.multiline()) return DefWindowProc(hwnd, message, wParam, lParam);
        // Only the sign of the wheel delta counts, so 120 and 240 both scroll three lines up. The
        // cast to short is what makes a turn towards the user negative.
        scroll_lines(s, static_cast<short>(HIWORD(wParam)) > 0 ? -3 : 3);
        return 0;
    case WM_HSCROLL:
        return on_scroll(s, SB_HORZ, wParam);
    case WM_VSCROLL:
        return on_scroll(s, SB_VERT, wParam);
    case WM_CUT:
        cut_selection(s);
        return 0;
    case WM_COPY:
        copy_selection(s);
        return 0;
    case WM_PASTE:
        paste(s);
        return 0;
    case WM_CLEAR:
        clear_selection(s);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        if (!s.text.can_undo()) return FALSE;
        undo(s);
        return TRUE;
    case EM_CANUNDO:
        return s.text.can_undo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        s.text.forget_undo();
        return 0;
    case EM_GETSEL:
        return on_get_sel(s, wParam, lParam);
    case EM_SETSEL:
        return on_set_sel(s, wParam, lParam);
    case EM_REPLACESEL:
        // Source::Program skips the read-only check, the case conversion, the cut at a line break
        // and the fit test. A null string deletes the selection. Undo is recorded only if wParam
        // is nonzero.
        replace_selection(s, lParam ? reinterpret_cast<const char*>(lParam) : "",
                          wParam ? EditText::Undo::Step : EditText::Undo::None, Source::Program);
        return 0;
    case EM_GETMODIFY:
        return s.text.modified() ? TRUE : FALSE;
    case EM_SETMODIFY:
        s.text.set_modified(wParam != 0);
        return 0;
    case EM_LIMITTEXT:
        s.text.set_limit(wParam ? static_cast<std::size_t>(wParam)
                                : (s.multiline() ? kMaxMulti : kMaxSingle));
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(s.text.limit());
    case EM_GETLINECOUNT:
        return s.multiline() ? static_cast<LRESULT>(s.lines.size()) : 1;
    case EM_LINEINDEX:
        return s.multiline() ? line_index(s, wParam) : 0;
    case EM_LINELENGTH:
        return line_length(s, wParam);
    case EM_LINEFROMCHAR:
        return line_from_char(s, wParam);
    case EM_GETLINE:
        return get_line(s, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE:
        if (s.multiline()) return s.first_line;
        // For a single line the result is a character index: the character at the left edge of the
        // format rectangle.
        return static_cast<LRESULT>(position_at(s, POINT{s.format.left, s.format.top}));
    case EM_LINESCROLL:
        if (!s.multiline()) return FALSE;
        // The horizontal amount is in characters: 5 with an average width of 7 scrolls 35 pixels.
        // It is ignored unless the edit has ES_AUTOHSCROLL.
        if (static_cast<int>(wParam) && (s.style() & ES_AUTOHSCROLL))
            scroll_pixels(s, static_cast<int>(wParam) * std::max(1, s.metrics.average_width));
        scroll_lines(s, static_cast<int>(lParam));
        return TRUE;
    case EM_SCROLL:
        return on_scroll_message(s, wParam);
    case EM_SCROLLCARET:
        scroll_to_caret(s);
        place_caret(s);
        return TRUE;
    case EM_SETREADONLY: {
        LONG st = GetWindowLong(hwnd, GWL_STYLE);
        SetWindowLong(hwnd, GWL_STYLE, wParam ? (st | ES_READONLY) : (st & ~ES_READONLY));
        invalidate(s);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        if (s.multiline()) return 0;
        s.password = static_cast<char>(wParam);
        LONG st = GetWindowLong(hwnd, GWL_STYLE);
        // A zero character turns password display off. The shown characters change width either
        // way, so layout and caret are redone.
        SetWindowLong(hwnd, GWL_STYLE, wParam ? (st | ES_PASSWORD) : (st & ~ES_PASSWORD));
        relayout(s);
        place_caret(s);
        invalidate(s);
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        // Without the unsigned cast a character such as 0x95 would come back as a negative number
        // instead of 149.
        return (s.style() & ES_PASSWORD) ? static_cast<unsigned char>(s.password) : 0;
    case EM_GETRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = s.format;
        return 0;
    case EM_SETRECT:
        return set_rect(s, lParam, true);
    case EM_SETRECTNP:
        return set_rect(s, lParam, false);
    case EM_SETMARGINS:
        return set_margins(s, wParam, lParam);
    case EM_GETMARGINS:
        return MAKELONG(s.left_margin, s.right_margin);
    case EM_POSFROMCHAR:
        return pos_from_char(s, wParam);
    case EM_CHARFROMPOS:
        return char_from_pos(s, lParam);
    case EM_SETTABSTOPS:
        return set_tab_stops(s, wParam, lParam);
    case EM_FMTLINES:
        return wParam ? TRUE : FALSE;
    case EM_GETHANDLE:
    case EM_SETHANDLE:
    case EM_GETTHUMB:
    case EM_SETWORDBREAKPROC:
    case EM_GETWORDBREAKPROC:
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace zw::controls
