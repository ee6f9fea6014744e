// The COMBOBOX control's state and the pieces of its window procedure.
#pragma once

#include "common/control_util.h"
#include "win/combo_box.h"

namespace zw::controls {

constexpr int kComboListId = 1000; // the list of a combo box
constexpr int kComboEditId = 1001; // its edit field

struct ComboState {
    explicit ComboState(HWND h) : hwnd(h) {}
    HWND hwnd;
    HWND edit;  // CBS_SIMPLE and CBS_DROPDOWN
    HWND list;  // child (CBS_SIMPLE) or drop-down popup
    HFONT font;
    int field_height = 18;    // the selection field's height (window height when closed)
    int list_height = 100;    // the dropped list's height
    int dropped_width = 0;    // CB_SETDROPPEDWIDTH
    bool field_height_set = false;
    bool dropped = false;
    bool focused = false;
    bool button_down = false; // the drop button is drawn pressed
    bool tracking = false;    // the mouse holds the capture while dropped
    bool pressed_in_list = false;
    bool moved_into_list = false;
    bool extended_ui = false;
    int committed = -1; // the selection when it last reached the owner
    bool changed_by_keys = false;
    bool setting_text = false; // the combo box itself fills its field

    DWORD style() const;
    UINT kind() const { return style() & 3; } // CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST
    bool owner_draw() const { return (style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
    bool has_strings() const { return !owner_draw() || (style() & CBS_HASSTRINGS); }
};

ComboState* find_combo(HWND hwnd);

// Geometry and painting.
RECT button_rect(const ComboState& s);
RECT field_rect(const ComboState& s);
void layout(ComboState& s);
void paint(ComboState& s, HDC dc);

// The list and the text.
int current(const ComboState& s);
void show_selection_text(ComboState& s);
void select(ComboState& s, int index, bool by_user);

// Dropping down and closing.
void drop_down(ComboState& s, bool by_mouse);
enum class CloseHow { Ok, Cancel };
void close_up(ComboState& s, CloseHow how);
LRESULT on_dropped_mouse(ComboState& s, UINT message, WPARAM wParam, LPARAM lParam);

// Keys of the combo (and of its edit field, which hands them over).
bool on_combo_key(ComboState& s, WPARAM vk);

// For the edit field of a combo box.
bool combo_takes_key(HWND combo, WPARAM vk);
bool combo_is_dropped(HWND combo);
// The field lost the focus to `to`.
void combo_field_lost_focus(HWND combo, HWND to);

LRESULT CALLBACK combo_box_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace zw::controls
