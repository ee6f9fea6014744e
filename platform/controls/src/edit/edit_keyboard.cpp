// Keys and characters typed into an edit.
#include <algorithm>

#include "edit_control.h"
#include "win/core.h"

namespace zw::controls {

namespace {

// A line number past the end is taken as the last line. The list must never be empty, or size() -
// 1 would wrap around; break_lines keeps to that by returning at least one line.
std::size_t line_start(const EditState& s, std::size_t line) {
    return s.lines[std::min(line, s.lines.size() - 1)].start;
}
std::size_t line_end(const EditState& s, std::size_t line) {
    const LineSpan& l = s.lines[std::min(line, s.lines.size() - 1)];
    // The line break is not part of length, so End on the first line of "abc\r\ndef" gives 3, just
    // before the CR.
    return l.start + l.length;
}

// Up and down keep the caret's pixel column.
std::size_t vertical_move(EditState& s, int lines) {
    std::size_t caret = s.text.caret();
    int line = static_cast<int>(line_of(s.lines, caret));
    int target = std::clamp(line + lines, 0, static_cast<int>(s.lines.size()) - 1);
    // There is no line to go to. Moving up from the first line jumps to the start of the text,
    // moving down from the last leaves the caret alone.
    if (target == line) return lines < 0 ? line_start(s, 0) : caret;
    POINT p = position_of(s, caret);
    int h = std::max(1, s.metrics.height);
    // Bring the target line into view first, so that its position is known.
    if (target < s.first_line) scroll_lines(s, target - s.first_line);
    if (target >= s.first_line + visible_lines(s))
        scroll_lines(s, target - (s.first_line + visible_lines(s)) + 1);
    // The top of the target line in client coordinates: with a format top of 2, a height of 16 and
    // a target three lines below first_line, y is 50.
    int y = s.format.top + (target - s.first_line) * h;
    return position_at(s, POINT{p.x, y});
}

// Scrolling comes before placing the caret, since the caret's client position depends on the
// scroll offsets. The text is unchanged, so no new layout is needed.
void move(EditState& s, std::size_t to, bool extend) {
    s.text.move_caret(to, extend);
    scroll_to_caret(s);
    place_caret(s);
    invalidate(s);
}

// Shift matters only with a selection, where Shift+Delete cuts. Otherwise the next character is
// selected and replaced by nothing, so the deletion gets the same notifications and undo handling
// as other edits. At the end of the text next_char returns its argument and nothing happens.
void delete_forward(EditState& s, bool shift) {
    if (s.style() & ES_READONLY) return;
    if (s.text.has_selection()) {
        if (shift)
            cut_selection(s);
        else
            clear_selection(s);
        return;
    }
    std::size_t from = s.text.caret();
    std::size_t to = next_char(s.text.text(), from);
    if (to == from) return;
    s.text.select(from, to);
    replace_selection(s, {}, EditText::Undo::Step, Source::User);
}

void delete_back(EditState& s) {
    if (s.style() & ES_READONLY) {
        MessageBeep(0);
        return;
    }
    if (s.text.has_selection()) {
        replace_selection(s, {}, EditText::Undo::Step, Source::User);
        return;
    }
    std::size_t to = s.text.caret();
    std::size_t from = previous_char(s.text.text(), to);
    if (from == to) return;
    s.text.select(from, to);
    // Single backspaces are recorded as typing, while deleting a selection above is a step of its
    // own. A CR LF before the caret goes as one, since previous_char steps over both.
    replace_selection(s, {}, EditText::Undo::Typing, Source::User);
}

} // namespace

LRESULT on_key_down(EditState& s, WPARAM vk) {
    bool shift = key_down(VK_SHIFT), ctrl = key_down(VK_CONTROL);
    const std::string& t = s.text.text();
    std::size_t caret = s.text.caret();
    bool ml = s.multiline();
    std::size_t line = ml ? line_of(s.lines, caret) : 0;
    switch (vk) {
    case VK_LEFT:
        move(s, ctrl ? previous_word_start(t, caret) : previous_char(t, caret), shift);
        break;
    case VK_RIGHT:
        move(s, ctrl ? next_word_start(t, caret) : next_char(t, caret), shift);
        break;
    case VK_UP:
        if (ml)
            move(s, vertical_move(s, -1), shift);
        else
            move(s, previous_char(t, caret), shift);
        break;
    case VK_DOWN:
        if (ml)
            move(s, vertical_move(s, 1), shift);
        else
            move(s, next_char(t, caret), shift);
        break;
    case VK_PRIOR:
        if (ml) move(s, vertical_move(s, -visible_lines(s)), shift);
        break;
    case VK_NEXT:
        if (ml) move(s, vertical_move(s, visible_lines(s)), shift);
        break;
    case VK_HOME:
        move(s, (ctrl || !ml) ? 0 : line_start(s, line), shift);
        break;
    case VK_END:
        move(s, (ctrl || !ml) ? t.size() : line_end(s, line), shift);
        break;
    case VK_DELETE:
        delete_forward(s, shift);
        break;
    case VK_INSERT:
        if (shift)
            paste(s);
        else if (ctrl)
            copy_selection(s);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT on_char(EditState& s, WPARAM wParam) {
    // Unsigned, so that characters above 127 do not turn negative and fall under the control
    // character test below.
    unsigned char ch = static_cast<unsigned char>(wParam);
    DWORD st = s.style();
    switch (ch) {
    case 3: // Ctrl+C
        copy_selection(s);
        return 0;
    case 22: // Ctrl+V
        paste(s);
        return 0;
    case 24: // Ctrl+X
        cut_selection(s);
        return 0;
    case 26: // Ctrl+Z
        if (!(st & ES_READONLY)) undo(s);
        return 0;
    case 8:
        delete_back(s);
        return 0;
    case '\r':
    case '\n':
        // Either character is stored as CR LF, because break_lines starts a new line only at that
        // pair.
        if (s.multiline() && !(st & ES_READONLY))
            replace_selection(s, "\r\n", EditText::Undo::Typing, Source::User);
        return 0;
    case '\t':
        if (s.multiline() && !(st & ES_READONLY))
            replace_selection(s, "\t", EditText::Undo::Typing, Source::User);
        return 0;
    default:
        break;
    }
    // Control characters without a case above, such as Escape (27), and DEL (127) type nothing.
    if (ch < 32 || ch == 127) return 0;
    // Checked per typed character; pasted text reaches replace_selection without passing here.
    if ((st & ES_NUMBER) && (ch < '0' || ch > '9')) {
        MessageBeep(0);
        return 0;
    }
    char text[2] = {static_cast<char>(ch), 0};
    replace_selection(s, std::string_view(text, 1), EditText::Undo::Typing, Source::User);
    return 0;
}

} // namespace zw::controls
