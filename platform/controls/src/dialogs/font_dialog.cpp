// ChooseFont: the faces the platform maps, their styles and sizes in three
// open lists, effects (strike-out, underline, colour) and a sample.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common_dialog.h"
#include "win/commdlg.h"
#include "win/core.h"
#include "win/standard_controls.h"
#include "zw/codepage.h"

namespace zw::controls {

namespace {

// These ids tie the controls made in layout_template to the lookups in init, on_ok and the dialog
// procedure. Labels and group boxes get 0xFFFF instead, since nothing looks them up.
constexpr WORD kFace = 1136, kStyle = 1137, kSize = 1138, kColor = 1139, kStrike = 1040, kUnderline = 1041,
               kSample = 1092;

struct Face {
    LOGFONTA font{};
    DWORD type = 0;
};

// State of one ChooseFontA call. It sits on that function's stack while the modal dialog runs, and
// the window reaches it through the pointer kept in DWLP_USER.
struct FontDialog {
    CHOOSEFONTA* cf = nullptr;
    // One entry per face name, sorted before the dialog opens. find_face hands out pointers into
    // this vector, so it must not grow or be reordered while one is held.
    std::vector<Face> faces;
    std::string title;
    // Set by OK and Cancel alike, and read by the second callback given to play_script.
    bool finished = false;
    HFONT sample;
    // Stays empty until on_ok accepts the fields.
    std::vector<std::string> chosen;
};

// Gives null until WM_INITDIALOG has stored the pointer, so the dialog procedure tests the result
// before using it.
FontDialog* of(HWND dlg) {
    return reinterpret_cast<FontDialog*>(GetWindowLongPtr(dlg, DWLP_USER));
}

struct Style {
    const char* fr;
    const char* en;
    bool bold, italic;
};
// Each bold and italic pair appears once, so the search by flags in init finds exactly one row.
// The plain style must stay first: find_style and init take row 0 as the default.
constexpr Style kStyles[] = {{"Normal", "Regular", false, false},
                             {"Italique", "Italic", false, true},
                             {"Gras", "Bold", true, false},
                             {"Gras italique", "Bold Italic", true, true}};

struct NamedColor {
    const char* fr;
    const char* en;
    COLORREF rgb;
};
// The colour value travels as item data of the list entry, so the name shown can follow the
// language without changing the result.
constexpr NamedColor kColors[] = {
    {"Noir", "Black", RGB(0, 0, 0)},          {"Bordeaux", "Maroon", RGB(128, 0, 0)},
    {"Vert", "Green", RGB(0, 128, 0)},        {"Olive", "Olive", RGB(128, 128, 0)},
    {"Bleu marine", "Navy", RGB(0, 0, 128)},  {"Violet", "Purple", RGB(128, 0, 128)},
    {"Sarcelle", "Teal", RGB(0, 128, 128)},   {"Gris", "Gray", RGB(128, 128, 128)},
    {"Argent", "Silver", RGB(192, 192, 192)}, {"Rouge", "Red", RGB(255, 0, 0)},
    {"Citron vert", "Lime", RGB(0, 255, 0)},  {"Jaune", "Yellow", RGB(255, 255, 0)},
    {"Bleu", "Blue", RGB(0, 0, 255)},         {"Fuchsia", "Fuchsia", RGB(255, 0, 255)},
    {"Aqua", "Aqua", RGB(0, 255, 255)},       {"Blanc", "White", RGB(255, 255, 255)},
};

// Only suggestions: size_of takes whole numbers from 1 to 999, so 13 can be typed although it is
// not listed.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Falls back to 96 when there is no screen DC or the reported value is not positive, because init
// divides by this result.
int screen_dpi() {
    HDC dc = GetDC(HWND());
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(HWND(), dc);
    return dpi > 0 ? dpi : 96;
}

// Enumeration callback; param is the FontDialog, whose cf must already be set. Returning 1 keeps
// the enumeration going, so an unwanted font is skipped without cutting the list short.
int collect(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM param) {
    auto* d = reinterpret_cast<FontDialog*>(param);
    DWORD flags = d->cf->Flags;
    if ((flags & CF_TTONLY) && !(type & TRUETYPE_FONTTYPE)) return 1;
    // The low two bits of lfPitchAndFamily hold the pitch and the others the family, hence the
    // mask before the comparison.
    if ((flags & CF_FIXEDPITCHONLY) && (lf->lfPitchAndFamily & 3) != FIXED_PITCH) return 1;
    if ((flags & (CF_SCRIPTSONLY)) && lf->lfCharSet == SYMBOL_CHARSET) return 1;
    // The first font enumerated under a name wins, ignoring case, so a later lookup by name has a
    // single answer.
    for (const Face& f : d->faces)
        if (zw::equal_nocase_1252(f.font.lfFaceName, lf->lfFaceName)) return 1;
    d->faces.push_back({*lf, type});
    return 1;
}

// Needs d.title and d.cf to be set. The order of the calls is the tab order, and the & key of a
// label moves the focus to the control that follows it, so each label must stay right before its
// list.
TemplateWriter layout_template(const FontDialog& d) {
    bool effects = d.cf->Flags & CF_EFFECTS;
    // CBS_SIMPLE keeps the list permanently open under its edit field. Only the face list adds
    // CBS_SORT; sorted as text, the sizes would put 10 before 8.
    DWORD open_list = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_SIMPLE | CBS_HASSTRINGS | CBS_AUTOHSCROLL;
    TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 0, 0, 264, 128, d.title);
    t.control("Static", tr("&Police :", "&Font:"), 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 6, 3, 94, 9)
        .control("ComboBox", "", kFace, open_list | CBS_SORT, 6, 13, 94, 54)
        .control("Static", tr("St&yle :", "Font st&yle:"), 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 106, 3, 64, 9)
        .control("ComboBox", "", kStyle, open_list, 106, 13, 64, 54)
        .control("Static", tr("&Taille :", "&Size:"), 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 176, 3, 34, 9)
        .control("ComboBox", "", kSize, open_list, 176, 13, 34, 54)
        .control("Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 218, 6, 40, 14)
        .control("Button", tr("Annuler", "Cancel"), IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 218, 23, 40, 14);
    // Without CF_EFFECTS these controls do not exist, so code that reads the colour list checks
    // the flag first.
    if (effects)
        t.control("Button", tr("Effets", "Effects"), 0xFFFF, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 6, 72, 84, 52)
            .control("Button", tr("&Barr\xE9", "Stri&keout"), kStrike, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 10,
                     82, 70, 10)
            .control("Button", tr("&Soulign\xE9", "&Underline"), kUnderline,
                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 94, 70, 10)
            .control("Static", tr("&Couleur :", "&Color:"), 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 106, 30, 9)
            .control("ComboBox", "", kColor, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 40,
                     104, 46, 100);
    // SS_OWNERDRAW makes the sample arrive as WM_DRAWITEM, where it is painted in the chosen font
    // and colour.
    t.control("Button", tr("Aper\xE7u", "Sample"), 0xFFFF, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 96, 72, 162, 52)
        .control("Static", "AaBbYyZz", kSample, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 102, 82, 150, 38);
    return t;
}

// Trims spaces at both ends, so " Arial " still matches a face. Text beyond 63 characters is cut
// off by the buffer.
std::string text_of(HWND dlg, int id) {
    char t[LF_FACESIZE * 2] = {};
    GetDlgItemText(dlg, id, t, sizeof t);
    std::string s = t;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// Ignores case. The pointer refers into d.faces, and null means that no listed face has the name.
const Face* find_face(const FontDialog& d, const std::string& name) {
    for (const Face& f : d.faces)
        if (zw::equal_nocase_1252(f.font.lfFaceName, name)) return &f;
    return nullptr;
}

// An empty field counts as the plain style. Both the French and the English names are accepted
// whatever language is shown, so a scripted answer may use either.
const Style* find_style(const std::string& name) {
    if (name.empty()) return &kStyles[0];
    for (const Style& s : kStyles)
        if (zw::equal_nocase_1252(s.fr, name) || zw::equal_nocase_1252(s.en, name)) return &s;
    return nullptr;
}

// The size typed, or 0 when it is not a number.
int size_of(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Anything left after the digits rejects the text: "12" gives 12, while "12.5" stops at the
    // point and gives 0, as does "1000". Callers can therefore use 0 as the failure value.
    if (*end || v <= 0 || v > 999) return 0;
    return static_cast<int>(v);
}

// Selects the entry of that colour; a colour that is none of the named ones
// gets an entry of its own, so OK without touching the list keeps it.
void select_color(HWND dlg, COLORREF color) {
    // Drops the high byte so that only red, green and blue take part in the comparison with the
    // item data.
    color &= 0xFFFFFF;
    const LRESULT count = SendDlgItemMessage(dlg, kColor, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (static_cast<COLORREF>(SendDlgItemMessage(dlg, kColor, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == color) {
            SendDlgItemMessage(dlg, kColor, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
    // The literal is split after \xE9 because the next letter, e, is also a hex digit and would be
    // read as part of the escape.
    const LRESULT at =
        SendDlgItemMessage(dlg, kColor, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tr("Personnalis\xE9" "e", "Custom")));
    SendDlgItemMessage(dlg, kColor, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(color));
    SendDlgItemMessage(dlg, kColor, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// Black stands in when nothing is selected. Callers check CF_EFFECTS first, since the list is
// created only with that flag.
COLORREF color_of(HWND dlg) {
    LRESULT sel = SendDlgItemMessage(dlg, kColor, CB_GETCURSEL, 0, 0);
    if (sel < 0) return RGB(0, 0, 0);
    return static_cast<COLORREF>(SendDlgItemMessage(dlg, kColor, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
}

// The LOGFONT the fields describe (with the base of `face`).
LOGFONTA font_of(HWND dlg, const Face& face, const Style& style, int points) {
    // Starting from the enumerated font keeps its character set, pitch and family; the lines below
    // replace only what the dialog decides.
    LOGFONTA lf = face.font;
    // A negative height asks for character height rather than cell height. At 96 dpi, 10 points
    // give 10 * 96 / 72 = 13.3, rounded to -13.
    lf.lfHeight = -MulDiv(points, screen_dpi(), 72);
    lf.lfWidth = 0;
    lf.lfEscapement = lf.lfOrientation = 0;
    lf.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style.italic ? 1 : 0;
    lf.lfUnderline = IsDlgButtonChecked(dlg, kUnderline) == BST_CHECKED ? 1 : 0;
    lf.lfStrikeOut = IsDlgButtonChecked(dlg, kStrike) == BST_CHECKED ? 1 : 0;
    return lf;
}

// Rebuilds the preview font from the current fields and asks for a repaint. It runs while the user
// is still typing, so incomplete input is normal and raises no message.
void update_sample(HWND dlg, FontDialog& d) {
    const Face* face = find_face(d, text_of(dlg, kFace));
    const Style* style = find_style(text_of(dlg, kStyle));
    int points = size_of(text_of(dlg, kSize));
    if (d.sample) DeleteObject(d.sample);
    d.sample = HFONT();
    // With an unknown face or style, or an unusable size, no font is made and WM_DRAWITEM falls
    // back to the system font.
    if (face && style && points) {
        LOGFONTA lf = font_of(dlg, *face, *style, points);
        d.sample = CreateFontIndirect(&lf);
    }
    InvalidateRect(GetDlgItem(dlg, kSample), nullptr, TRUE);
}

// Prefers selecting the list entry. Text that is not listed, such as size 13 or a face the filters
// left out, goes into the edit field as it is, and on_ok judges it later.
void select_text(HWND dlg, int id, const std::string& text) {
    HWND combo = GetDlgItem(dlg, id);
    LRESULT at = SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0)
        SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    else
        SetWindowText(combo, text.c_str());
}

// Fills the lists, then sets the starting choice from the caller's LOGFONT if
// CF_INITTOLOGFONTSTRUCT asks for it. The lists must be filled first, because select_text searches
// them.
void init(HWND dlg, FontDialog& d) {
    CHOOSEFONTA& cf = *d.cf;
    for (const Face& f : d.faces) SendDlgItemMessage(dlg, kFace, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.font.lfFaceName));
    for (const Style& s : kStyles) SendDlgItemMessage(dlg, kStyle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tr(s.fr, s.en)));
    for (int size : kSizes) {
        // Both limits are inclusive: with 10 to 20 the list holds 10, 11, 12, 14, 16, 18 and 20.
        if ((cf.Flags & CF_LIMITSIZE) && (size < cf.nSizeMin || size > cf.nSizeMax)) continue;
        SendDlgItemMessage(dlg, kSize, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(size).c_str()));
    }
    for (const NamedColor& c : kColors) {
        LRESULT at = SendDlgItemMessage(dlg, kColor, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tr(c.fr, c.en)));
        SendDlgItemMessage(dlg, kColor, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(c.rgb));
        if ((cf.Flags & CF_EFFECTS) && (cf.rgbColors & 0xFFFFFF) == c.rgb)
            SendDlgItemMessage(dlg, kColor, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    // A negative selection here means that the caller's colour matched no named one, so
    // select_color adds an entry for it.
    if ((cf.Flags & CF_EFFECTS) && SendDlgItemMessage(dlg, kColor, CB_GETCURSEL, 0, 0) < 0)
        select_color(dlg, cf.rgbColors);
    // Relies on faces not being empty; ChooseFontA returns before opening the dialog otherwise.
    std::string face = d.faces.front().font.lfFaceName;
    int points = 10;
    const Style* style = &kStyles[0];
    if ((cf.Flags & CF_INITTOLOGFONTSTRUCT) && cf.lpLogFont) {
        const LOGFONTA& lf = *cf.lpLogFont;
        // strnlen bounds the read in case the name fills the whole array without a terminator.
        if (lf.lfFaceName[0]) face = std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
        // Reverses the conversion in font_of: -13 at 96 dpi gives 13 * 72 / 96 = 9.75, rounded
        // back to 10. A height of 0 leaves the default of 10 points.
        if (lf.lfHeight) points = MulDiv(std::abs(lf.lfHeight), 72, screen_dpi());
        // Weights between normal and bold have no row of their own: 600 counts as bold, 500 as
        // normal.
        bool bold = lf.lfWeight >= 600, italic = lf.lfItalic != 0;
        for (const Style& s : kStyles)
            if (s.bold == bold && s.italic == italic) style = &s;
        CheckDlgButton(dlg, kUnderline, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, kStrike, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    }
    select_text(dlg, kFace, face);
    select_text(dlg, kStyle, tr(style->fr, style->en));
    select_text(dlg, kSize, std::to_string(points));
    update_sample(dlg, d);
}

// Checks face, style, size and limits in turn. The first failure shows a message and returns false
// with the dialog open and the caller's structure untouched, because nothing is written until all
// checks pass.
bool on_ok(HWND dlg, FontDialog& d) {
    CHOOSEFONTA& cf = *d.cf;
    std::string face_name = text_of(dlg, kFace), style_name = text_of(dlg, kStyle), size_text = text_of(dlg, kSize);
    const Face* face = find_face(d, face_name);
    if (!face) {
        tell(dlg, tr("Aucune police ne porte ce nom.\nChoisissez une police dans la liste.",
                     "There is no font with that name.\nChoose a font from the list of fonts."),
             MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const Style* style = find_style(style_name);
    if (!style) {
        tell(dlg, tr("Ce style n'existe pas pour cette police.\nChoisissez un style dans la liste.",
                     "This font style is not available.\nChoose a style from the list of styles."),
             MB_OK | MB_ICONINFORMATION);
        return false;
    }
    int points = size_of(size_text);
    if (!points) {
        tell(dlg, tr("La taille doit \xEAtre un nombre.", "Size must be a number."), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if ((cf.Flags & CF_LIMITSIZE) && (points < cf.nSizeMin || points > cf.nSizeMax)) {
        char text[128];
        std::snprintf(text, sizeof text, tr("La taille doit \xEAtre comprise entre %d et %d points.",
                                            "Size must be between %d and %d points."),
                      cf.nSizeMin, cf.nSizeMax);
        tell(dlg, text, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    *cf.lpLogFont = font_of(dlg, *face, *style, points);
    // iPointSize is in tenths of a point, so 12 points are stored as 120.
    cf.iPointSize = points * 10;
    cf.nFontType = static_cast<WORD>(SCREEN_FONTTYPE | (style->bold ? BOLD_FONTTYPE : 0) |
                                     (style->italic ? ITALIC_FONTTYPE : 0) |
                                     (!style->bold && !style->italic ? REGULAR_FONTTYPE : 0));
    if (cf.Flags & CF_EFFECTS) cf.rgbColors = color_of(dlg);
    if ((cf.Flags & CF_USESTYLE) && cf.lpszStyle) {
        std::string s = tr(style->fr, style->en);
        // Copies at most LF_FACESIZE - 1 characters plus the terminator, so the caller's buffer
        // must have room for LF_FACESIZE.
        std::size_t n = std::min<std::size_t>(s.size(), LF_FACESIZE - 1);
        std::memcpy(cf.lpszStyle, s.data(), n);
        cf.lpszStyle[n] = 0;
    }
    // Same order as the first three texts apply_answer reads. The style is recorded in English
    // whatever language is shown.
    d.chosen = {face->font.lfFaceName, std::to_string(points), style->en};
    d.finished = true;
    EndDialog(dlg, IDOK);
    return true;
}

// Types a scripted answer into the fields: face, size, then optionally style and effects. It
// returns false, changing nothing, when face or size is missing.
bool apply_answer(HWND dlg, FontDialog&, const zw::ui::Answer& a) {
    if (a.texts.size() < 2) return false;
    SetDlgItemText(dlg, kFace, a.texts[0].c_str());
    SetDlgItemText(dlg, kSize, a.texts[1].c_str());
    if (a.texts.size() > 2 && !a.texts[2].empty()) SetDlgItemText(dlg, kStyle, a.texts[2].c_str());
    // Effects: "#RRGGBB", then underline and strike-out as "1" or "0".
    if (a.texts.size() > 5) {
        unsigned r = 0, g = 0, b = 0;
        // "#FF8000" is read as 255, 128, 0. Text that does not yield all three parts leaves the
        // colour alone.
        if (std::sscanf(a.texts[3].c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) select_color(dlg, RGB(r, g, b));
        CheckDlgButton(dlg, kUnderline, a.texts[4] == "1" ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, kStrike, a.texts[5] == "1" ? BST_CHECKED : BST_UNCHECKED);
    }
    return true;
}

INT_PTR CALLBACK font_dialog_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    FontDialog* d = of(dlg);
    switch (message) {
    case WM_INITDIALOG:
        // Stored before init runs, so that messages sent while the lists are being filled already
        // find the state.
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        init(dlg, *reinterpret_cast<FontDialog*>(lParam));
        // Posted rather than called, so the script starts only after initialisation has returned.
        PostMessage(dlg, zw::commdlg::kPlayScriptMessage, 0, 0);
        return TRUE;
    case zw::commdlg::kPlayScriptMessage:
        if (d)
            play_script(dlg, "ChooseFont", [&](const zw::ui::Answer& a) { return apply_answer(dlg, *d, a); },
                        [&] { return d->finished; });
        return TRUE;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!d || dis->CtlID != kSample) return FALSE;
        RECT r = dis->rcItem;
        FillRect(dis->hDC, &r, GetSysColorBrush(COLOR_3DFACE));
        // Deselecting the font at the end, by putting the old one back, matters because
        // update_sample may delete it before the next paint.
        HGDIOBJ old = SelectObject(dis->hDC, d->sample ? static_cast<HGDIOBJ>(d->sample) : GetStockObject(SYSTEM_FONT));
        SetBkMode(dis->hDC, TRANSPARENT);
        SetTextColor(dis->hDC, (d->cf->Flags & CF_EFFECTS) ? color_of(dlg) : GetSysColor(COLOR_WINDOWTEXT));
        DrawText(dis->hDC, "AaBbYyZz", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dis->hDC, old);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!d) return FALSE;
        int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case IDOK:
            on_ok(dlg, *d);
            return TRUE;
        case IDCANCEL:
            d->finished = true;
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case kFace:
        case kStyle:
        case kSize:
            // Covers both picking from the list and typing; other notifications from these lists
            // are consumed without effect.
            if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) update_sample(dlg, *d);
            return TRUE;
        case kColor:
        case kStrike:
        case kUnderline:
            update_sample(dlg, *d);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        if (d && d->sample) {
            DeleteObject(d->sample);
            d->sample = HFONT();
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

} // namespace zw::controls

// Validates the structure, collects the faces, runs the dialog and records the outcome. A FALSE
// return with extended error 0 means the user cancelled.
BOOL ChooseFontA(LPCHOOSEFONTA cf) {
    using namespace zw::controls;
    zw::commdlg::set_extended_error(0);
    if (!cf || cf->lStructSize != sizeof(CHOOSEFONTA)) {
        zw::commdlg::set_extended_error(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // Required even without CF_INITTOLOGFONTSTRUCT, because on_ok writes the result through this
    // pointer.
    if (!cf->lpLogFont) {
        zw::commdlg::set_extended_error(CDERR_INITIALIZATION);
        return FALSE;
    }
    if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) {
        zw::commdlg::set_extended_error(CFERR_MAXLESSTHANMIN);
        return FALSE;
    }
    FontDialog d;
    d.cf = cf;
    HDC dc = GetDC(HWND());
    EnumFontFamilies(dc, nullptr, collect, reinterpret_cast<LPARAM>(&d));
    ReleaseDC(HWND(), dc);
    if (d.faces.empty()) {
        zw::commdlg::set_extended_error(CFERR_NOFONTS);
        return FALSE;
    }
    // Makes the default face in init the alphabetically first one rather than the first
    // enumerated.
    std::sort(d.faces.begin(), d.faces.end(), [](const Face& a, const Face& b) {
        return zw::compare_nocase_1252(a.font.lfFaceName, b.font.lfFaceName) < 0;
    });
    d.title = tr("Police", "Font");
    // Built before the dialog runs, since on_ok overwrites the LOGFONT and the record must show
    // what was asked.
    std::string asked_text;
    if ((cf->Flags & CF_INITTOLOGFONTSTRUCT) && cf->lpLogFont)
        asked_text = "face=" + std::string(cf->lpLogFont->lfFaceName, strnlen(cf->lpLogFont->lfFaceName, LF_FACESIZE)) +
                     ";height=" + std::to_string(cf->lpLogFont->lfHeight);
    zw::commdlg::Asked asked{"ChooseFont", d.title, asked_text, owner_window(cf->hwndOwner), cf->Flags};
    INT_PTR r = run_dialog(owner_window(cf->hwndOwner), layout_template(d), font_dialog_proc,
                           reinterpret_cast<LPARAM>(&d));
    if (r == -1) zw::commdlg::set_extended_error(CDERR_DIALOGFAILURE);
    bool ok = r == IDOK;
    zw::commdlg::record(asked, ok, ok ? d.chosen : std::vector<std::string>{});
    return ok ? TRUE : FALSE;
}
