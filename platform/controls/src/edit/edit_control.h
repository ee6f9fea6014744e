// The EDIT control's state and the pieces of its window procedure.
#pragma once

#include <string>
#include <vector>

#include "common/control_util.h"
#include "edit_layout.h"
#include "edit_text.h"
#include "win/edit.h"

namespace zw::controls {

struct EditState {
    explicit EditState(HWND h) : hwnd(h) {}
    HWND hwnd;
    EditText text;
    HFONT font;
    FontMetrics metrics;
    std::vector<LineSpan> lines{LineSpan{}};
    RECT format{};        // where the text goes, client coordinates
    bool format_set = false; // EM_SETRECT gave the format rectangle
    int left_margin = 1, right_margin = 1;
    int first_line = 0;   // multi-line: first visible line
    int x_offset = 0;     // pixels scrolled to the left
    char password = '*';  // shown for each character with ES_PASSWORD
    std::vector<int> tab_stops; // dialog units; empty: every 32
    bool focused = false;
    bool tracking = false; // a selection drag holds the capture
    bool redraw = true;   // WM_SETREDRAW
    bool setting_scroll_bars = false;
    HWND combo; // the combo box this edit is the field of, if any
    bool scroll_bars_stale = false;

    bool multiline() const;
    bool password_mode() const;
    DWORD style() const;
};

EditState& edit_state(HWND hwnd);

// View: measuring, lines, scrolling, caret.
std::string display_text(const EditState& s, std::string_view piece);
// The tab stops in pixels for TabbedTextOut (none: every eight average
// characters).
std::vector<INT> tab_pixels(const EditState& s);
int text_width(const EditState& s, HDC dc, std::string_view piece);
void relayout(EditState& s);
int visible_lines(const EditState& s);
int max_first_line(const EditState& s);
POINT position_of(EditState& s, std::size_t pos); // client coordinates of a boundary
std::size_t position_at(EditState& s, POINT p);
void scroll_to_caret(EditState& s);
void scroll_lines(EditState& s, int lines);
void scroll_pixels(EditState& s, int dx);
void place_caret(EditState& s);
void update_scroll_bars(EditState& s);
void invalidate(EditState& s);

// Editing with notifications; false (and a beep) when refused.
enum class Source { User, Program };
bool replace_selection(EditState& s, std::string_view text, EditText::Undo undo, Source source);
void set_text(EditState& s, std::string_view text);
void after_change(EditState& s, bool notify);
void copy_selection(EditState& s);
void cut_selection(EditState& s);
void paste(EditState& s);
void clear_selection(EditState& s);
void undo(EditState& s);

// Input and painting.
LRESULT on_key_down(EditState& s, WPARAM vk);
LRESULT on_char(EditState& s, WPARAM ch);
LRESULT on_mouse(EditState& s, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT on_scroll(EditState& s, int bar, WPARAM wParam);
void paint(EditState& s, HDC dc);

LRESULT CALLBACK edit_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace zw::controls
