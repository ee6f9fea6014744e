// The LISTBOX control's state and the pieces of its window procedure.
#pragma once

#include <string>
#include <vector>

#include "common/control_util.h"
#include "list_model.h"
#include "win/list_box.h"

namespace zw::controls {

struct ListBoxState {
    explicit ListBoxState(HWND h) : hwnd(h) {}
    HWND hwnd;
    ListModel model;
    HFONT font;
    int item_height = 16;
    int column_width = 0;      // multi-column lists; 0 until set
    int horizontal_extent = 0; // LB_SETHORIZONTALEXTENT
    int x_offset = 0;          // pixels scrolled to the left
    std::vector<int> tab_stops; // dialog units (LBS_USETABSTOPS)
    LCID locale = 0x0409;
    bool focused = false;
    bool tracking = false; // the mouse holds the capture
    bool redraw = true;    // WM_SETREDRAW
    bool wants_vscroll = false, wants_hscroll = false;
    bool sizing = false; // integral height adjustment under way
    int requested_height = -1; // window height before integral trimming
    int trimmed_height = -1;   // window height after it
    std::string typed;   // type-ahead
    DWORD typed_at = 0;
    HWND combo; // the combo box this list belongs to, if any

    DWORD style() const;
    bool owner_draw() const;
    bool variable() const;
    bool multicolumn() const;
};

ListBoxState& list_box_state(HWND hwnd);

// Who hears the list: its combo box if it has one, else its parent.
HWND notified(const ListBoxState& s);
void list_notify(ListBoxState& s, int code);
// Who draws, measures, compares its owner-drawn items and answers
// WM_VKEYTOITEM: the combo's parent, else the list's parent.
HWND owner_of(const ListBoxState& s);
UINT owner_type(const ListBoxState& s);
UINT owner_id(const ListBoxState& s);
HWND owner_item(const ListBoxState& s);
// A combo box's list: notifications go to the combo, owner-drawn items to
// the combo's parent as combo box items.
void attach_list_to_combo(HWND list, HWND combo);

// Geometry.
int height_of(const ListBoxState& s, int index);
RECT item_rect(const ListBoxState& s, int index);
// The item nearest a client point; `outside` when the point is outside the
// client area or below the last item.
int item_from_point(const ListBoxState& s, POINT p, bool* outside);
int page_size(const ListBoxState& s);   // items fully shown (at least 1)
int rows_per_column(const ListBoxState& s);
void set_top(ListBoxState& s, int top);
void ensure_visible(ListBoxState& s, int index);
void update_scroll_bars(ListBoxState& s);
void keep_integral_height(ListBoxState& s);

// Drawing.
void paint(ListBoxState& s, HDC dc);
// Redraws one item at once (action: ODA_DRAWENTIRE, ODA_SELECT, ODA_FOCUS).
void draw_item_now(ListBoxState& s, int index, UINT action);
void invalidate(ListBoxState& s);

// Selection by the user, with notifications.
void select_by_user(ListBoxState& s, int index, bool shift, bool ctrl);
void move_caret(ListBoxState& s, int index);
LRESULT on_key_down(ListBoxState& s, WPARAM vk);
LRESULT on_char(ListBoxState& s, WPARAM ch);
LRESULT on_mouse(ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT on_scroll(ListBoxState& s, int bar, WPARAM wParam);

// LB_DIR.
int add_directory_listing(ListBoxState& s, UINT attributes, const char* spec);
int add_item(ListBoxState& s, std::string text, ULONG_PTR data, int index, bool sorted);

LRESULT CALLBACK list_box_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace zw::controls
