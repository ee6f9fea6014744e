// The test helpers that queue answers for the common dialogs.
#include <cstdio>

#include "zw/test_controls.h"
#include "zw/ui_script.h"

namespace zw::test {

namespace {

// Hands one canned reply to the UI script. The name goes into match, so it has to be the exact
// string the dialog is looked up by, such as "ChooseColor".
void queue(std::string name, int result, std::vector<std::string> texts) {
    zw::ui::Answer a;
    a.result = result;
    a.texts = std::move(texts);
    a.kind = zw::ui::Kind::CommonDialog;
    a.match = std::move(name);
    zw::ui::push_answer(std::move(a));
}

// The same values as IDOK and IDCANCEL in the Windows headers.
constexpr int kOk = 1, kCancel = 2;

} // namespace

void answer_open_file(std::string path) {
    queue("GetOpenFileName", kOk, {std::move(path)});
}

void answer_open_files(std::vector<std::string> names) {
    queue("GetOpenFileName", kOk, std::move(names));
}

void answer_save_file(std::string path) {
    queue("GetSaveFileName", kOk, {std::move(path)});
}

void answer_color(COLORREF color) {
    char text[16];
    // A COLORREF keeps red in its low byte, so the bytes are taken from low to high: 0x000080FF
    // becomes "#FF8000".
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    queue("ChooseColor", kOk, {text});
}

void answer_font(std::string face, int points, std::string style) {
    queue("ChooseFont", kOk, {std::move(face), std::to_string(points), std::move(style)});
}

void answer_font(std::string face, int points, std::string style, const FontEffects& effects) {
    char color[16];
    std::snprintf(color, sizeof color, "#%02X%02X%02X", effects.color & 0xFF, (effects.color >> 8) & 0xFF,
                  (effects.color >> 16) & 0xFF);
    // The order of the texts is fixed: face, points, style, colour, underline, strikeout. The
    // shorter overload stops after the style.
    queue("ChooseFont", kOk,
          {std::move(face), std::to_string(points), std::move(style), color, effects.underline ? "1" : "0",
           effects.strikeout ? "1" : "0"});
}

void answer_folder(std::string path) {
    queue("SHBrowseForFolder", kOk, {std::move(path)});
}

void cancel_common_dialog(std::string name) {
    // A cancelled dialog carries no texts, only the result.
    queue(std::move(name), kCancel, {});
}

} // namespace zw::test
