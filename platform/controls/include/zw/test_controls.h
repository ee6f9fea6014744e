// Test support for the controls and the common dialogs.
//
//     zw::test::answer_open_file("C:\\IMAGES\\001.TIF");   // next open dialog
//     zw::test::answer_color(RGB(255, 0, 0));
//     zw::test::answer_folder("C:\\DATA");
//     zw::test::cancel_common_dialog("ChooseFont");
//
// Each queues a zw::ui::Answer of kind CommonDialog (see zw/common_dialogs.h);
// the dialog plays it like a user and records what it was asked.
#pragma once

#include <string>
#include <vector>

#include "win/types.h"

namespace zw::test {

// GetOpenFileName / GetSaveFileName: the name typed into the file field
// (a path, or a name in the dialog's folder); several for a multiple
// selection.
void answer_open_file(std::string path);
void answer_open_files(std::vector<std::string> names);
void answer_save_file(std::string path);
// ChooseColor: the colour picked (as if typed into its red, green and
// blue fields).
void answer_color(COLORREF color);
// ChooseFont: face name, size in points and style ("Bold", "Italic",
// "Bold Italic" or "Regular"/"Normal").
void answer_font(std::string face, int points, std::string style = {});
// ChooseFont with its effects (CF_EFFECTS): the colour (one of the list's,
// or any other as an entry of its own), underline and strike-out.
struct FontEffects {
    COLORREF color = 0;
    bool underline = false;
    bool strikeout = false;
};
void answer_font(std::string face, int points, std::string style, const FontEffects& effects);
// SHBrowseForFolder: the folder selected (a Windows path).
void answer_folder(std::string path);
// The next common dialog of that function name (any when empty) is
// cancelled.
void cancel_common_dialog(std::string name = {});

} // namespace zw::test
