// Texts, papers, scripted fields and item helpers of the print dialogs.
#include "dialog_common.h"

#include <algorithm>

#include "win/combo_box.h"
#include "win/locale.h"
#include "win/user.h"
#include "zw/codepage.h"

namespace zw::printing {

namespace {

// Gives the print dialogs their wording and the small operations they run on their controls. The
// language is looked up on each call to dialog_texts, which returns one of two fixed tables. Paper
// names and codes are translated in both directions through one shared list, so the two lookups
// cannot disagree. The combo box helpers work by index: fill_combo sets the order that
// combo_selection later reports, and select_combo_text finds an index from a text.
constexpr DialogTexts kEnglish{"Print",
                               "Print Setup",
                               "&Properties...",
                               "%s Properties",
                               "Printer",
                               "&Name:",
                               "Where:",
                               "Print range",
                               "&All",
                               "Pa&ges",
                               "&Selection",
                               "&from:",
                               "&to:",
                               "Copies",
                               "Number of &copies:",
                               "C&ollate",
                               "Paper",
                               "Si&ze:",
                               "Orientation",
                               "P&ortrait",
                               "L&andscape",
                               "Resolution",
                               "Output",
                               "Folder, or lp:queue (empty: %s)",
                               "OK",
                               "Cancel",
                               "No default printer is set. Choose a printer in the list."};

// Filled by position, so each text must sit at the same place as in kEnglish and in DialogTexts.
// Accented letters are Windows-1252 bytes. A literal is broken after \xE9 where the next letter is
// a hex digit ("es", "faut", "finie"), because the escape would otherwise swallow it.
constexpr DialogTexts kFrench{"Imprimer",
                              "Configuration de l'impression",
                              "&Propri\xE9t\xE9s...",
                              "Propri\xE9t\xE9s de %s",
                              "Imprimante",
                              "&Nom :",
                              "O\xF9 :",
                              "Etendue",
                              "&Tout",
                              "Pa&ges",
                              "&S\xE9lection",
                              "&de :",
                              "\xE0 :",
                              "Copies",
                              "&Nombre de copies :",
                              "Co&pies assembl\xE9"
                              "es",
                              "Papier",
                              "&Format :",
                              "Orientation",
                              "P&ortrait",
                              "Pa&ysage",
                              "R\xE9solution",
                              "Sortie",
                              "Dossier, ou lp:file (vide : %s)",
                              "OK",
                              "Annuler",
                              "Aucune imprimante par d\xE9"
                              "faut n'est d\xE9"
                              "finie. Choisissez une imprimante dans la liste."};

} // namespace

const DialogTexts& dialog_texts() {
    // PRIMARYLANGID drops the country part: 0x040C (France) and 0x0C0C (Canada) both give
    // LANG_FRENCH. Other languages get English.
    return PRIMARYLANGID(GetUserDefaultLangID()) == LANG_FRENCH ? kFrench : kEnglish;
}

const std::vector<PaperName>& paper_names() {
    static const std::vector<PaperName> names{{DMPAPER_A4, "A4"},
                                              {DMPAPER_LETTER, "Letter"},
                                              {DMPAPER_LEGAL, "Legal"},
                                              {DMPAPER_A3, "A3"},
                                              {DMPAPER_A5, "A5"}};
    return names;
}

std::optional<short> paper_of_name(std::string_view name) {
    // Case is ignored, so "letter" gives DMPAPER_LETTER. An unknown name gives nullopt and not A4,
    // which lets the caller tell a wrong name from a real choice.
    for (const PaperName& p : paper_names())
        if (zw::equal_nocase_1252(p.name, name)) return p.code;
    return std::nullopt;
}

const char* name_of_paper(short code) {
    for (const PaperName& p : paper_names())
        if (p.code == code) return p.name;
    // An unknown code reads as A4, the same paper page_metrics falls back to, so the name shown
    // matches the size printed.
    return "A4";
}

std::map<std::string, std::string> answer_fields(const std::vector<std::string>& texts) {
    std::map<std::string, std::string> fields;
    for (const std::string& t : texts) {
        // Only the first '=' splits: "target=a=b" gives the field "target" with the value "a=b".
        // Texts without one are skipped, and a repeated name keeps its last value.
        auto eq = t.find('=');
        if (eq == std::string::npos) continue;
        std::string name = t.substr(0, eq);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(zw::lower_1252(c)); });
        fields[name] = t.substr(eq + 1);
    }
    return fields;
}

std::string item_text(HWND dialog, int id) {
    // Text beyond 511 characters is cut, as the last byte holds the terminating null.
    char buffer[512] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

void fill_combo(HWND dialog, int id, const std::vector<std::string>& items, int selected) {
    // Old items go first, since CB_ADDSTRING only adds. `selected` counts in the order of `items`,
    // which holds as long as the combo box does not sort them.
    SendDlgItemMessage(dialog, id, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
        SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int combo_selection(HWND dialog, int id) {
    // CB_ERR (-1) when nothing is selected, so check before using it as an index.
    return static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
}

bool select_combo_text(HWND dialog, int id, std::string_view text) {
    const int count = static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char buffer[256] = {};
        const auto n = SendDlgItemMessage(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // CB_GETLBTEXT takes no buffer size, so the length is checked first. It excludes the
        // terminating null: 255 characters fit, 256 are skipped.
        if (n < 0 || n >= static_cast<LRESULT>(sizeof buffer)) continue;
        SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(buffer));
        if (zw::equal_nocase_1252(buffer, text)) {
            SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return true;
        }
    }
    // Without a match the earlier selection stays.
    return false;
}

void centre_on_screen(HWND dialog) {
    RECT r{};
    GetWindowRect(dialog, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(dialog, HWND(), (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace zw::printing
