// Record lists and a host of the viewer's panes for the pane tests.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "radio_info.h"
#include "win/types.h"

namespace viewer_test {

// A RadioList of `count` signed records, each filled by `fill` (may be empty).
HGLOBAL record_list(int count, const std::function<void(RadioInfo&, int index)>& fill = {});
// Changes one record of a list in place.
void edit_record(HGLOBAL list, int index, const std::function<void(RadioInfo&)>& edit);
RadioInfo read_record(HGLOBAL list, int index);

// The viewer's template 751 as a modeless dialog with a small procedure
// of its own, kept in the context as the viewer; single pane 200 sized to
// `width` x `height` at (0, 24), its scroll bars hidden.
HWND open_viewer(int width = 400, int height = 300);
HWND pane(int id);
// Makes the pane show a new record of its own list holding `image`; the
// list is returned (free it after the pane).
HGLOBAL show_image(HWND pane, HGLOBAL image);

// A stand-in tools palette (and acquisition panel): a popup whose children
// 102, 112, 124, 128, 320, 324 and 508 record what they are sent.
struct StandinPalette {
    HWND window{};
    std::vector<std::pair<UINT, WPARAM>> commands; // WM_COMMAND to the palette
    std::vector<std::pair<WPARAM, DWORD>> keys;    // WM_KEYDOWN to item 128, with the tick
    std::function<void(int key_count)> on_key;
};
StandinPalette& open_palette();

// The ends of the first measured segment of a block, copied out of the
// packed element.
std::vector<long> first_segment(HGLOBAL block);

// Makes record 0 of `list` a panoramic record of program `program` with
// exposure layout `layout` and the slice boundaries from offset 64 on;
// physically 150 x 56 mm.
void make_implant_record(HGLOBAL list, int program, int layout, std::vector<int> bounds = {});

// The text of a child window.
std::string item_text(HWND parent, int id);

} // namespace viewer_test
