// What the print dialogs share: their texts in the user's language, the
// control ids, the paper names, scripted answers as "field=value" texts,
// and small helpers over dialog items.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "win/types.h"
#include "zw/printing.h"
#include "zw/ui_script.h"

namespace zw::printing {

// Control ids (those of the target system's print dialogs where it has one).
enum DialogItem : int {
    kPrinterCombo = 0x0473,
    kPaperCombo = 0x0471,
    kPropertiesButton = 0x0401,
    kWhereText = 0x0443,
    kRadio1 = 0x0420, // all pages / portrait
    kRadio2 = 0x0421, // selection / landscape
    kRadio3 = 0x0422, // page numbers / 300 dpi
    kRadio4 = 0x0423, // 600 dpi
    kFromEdit = 0x0480,
    kToEdit = 0x0481,
    kCopiesEdit = 0x0482,
    kTargetEdit = 0x0483,
    kCollateCheck = 0x0411,
};

struct DialogTexts {
    const char* print;
    const char* print_setup;
    const char* properties;    // the button, with its "..."
    const char* properties_of; // "%s Properties"
    const char* printer;
    const char* name;
    const char* where;
    const char* print_range;
    const char* all;
    const char* pages;
    const char* selection;
    const char* from;
    const char* to;
    const char* copies;
    const char* number_of_copies;
    const char* collate;
    const char* paper;
    const char* size;
    const char* orientation;
    const char* portrait;
    const char* landscape;
    const char* resolution;
    const char* output;
    const char* output_hint; // "%s" = the device's port
    const char* ok;
    const char* cancel;
    const char* no_default_printer;
};
const DialogTexts& dialog_texts();

struct PaperName {
    short code;
    const char* name;
};
const std::vector<PaperName>& paper_names();
std::optional<short> paper_of_name(std::string_view name);
const char* name_of_paper(short code);

// "name=value" texts of a scripted answer, names in lower case.
std::map<std::string, std::string> answer_fields(const std::vector<std::string>& texts);

std::string item_text(HWND dialog, int id);
void fill_combo(HWND dialog, int id, const std::vector<std::string>& items, int selected);
int combo_selection(HWND dialog, int id);
// Selects the item whose text equals `text` (without regard to case).
bool select_combo_text(HWND dialog, int id, std::string_view text);
void centre_on_screen(HWND dialog);

} // namespace zw::printing
