// ChooseColor: 48 basic colours and 16 custom ones as owner-drawn buttons,
// and, opened fully, a hue and saturation spectrum, a luminance bar and the
// fields of the colour's hue, saturation, luminance, red, green and blue.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "common/control_util.h"
#include "common_dialog.h"
#include "win/color_hls.h"
#include "win/commdlg.h"
#include "win/core.h"
#include "win/standard_controls.h"

namespace zw::controls {

namespace {

// The swatch ids are contiguous: basic ones run from 720 to 767 and custom ones from 768 to 783.
// One range test covers both, and an id minus its first id is the array index, so kCustomFirst
// must stay kBasicFirst + 48.
constexpr WORD kBasicFirst = 720, kCustomFirst = 768, kDefine = 719, kSpectrum = 710, kLumBar = 711,
               kPreview = 709, kAdd = 712, kHue = 703, kSat = 704, kLum = 705, kRed = 706, kGreen = 707,
               kBlue = 708;
// Widths in dialog units. The controls right of 146 exist from the start and come into view when
// open_fully widens the window.
constexpr int kClosedWidth = 146, kOpenWidth = 300;

// The basic colours: six rows of eight, light to dark.
constexpr std::array<COLORREF, 48> kBasic = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

// Lives on the stack of ChooseColorA while the modal dialog runs, and the dialog reaches it
// through DWLP_USER. The custom colours are a working copy, so changes reach the caller's array
// only on OK.
struct ColorDialog {
    CHOOSECOLORA* cc = nullptr;
    COLORREF color = 0;
    std::array<COLORREF, 16> custom{};
    int custom_slot = 0; // where "Add to custom colours" puts the colour
    int selected = -1;   // the swatch id selected, or -1
    bool open = false;
    bool updating = false; // the fields are being set from the colour
    // Set just before EndDialog, so that play_script stops pressing buttons even while the window
    // still exists.
    bool finished = false;
    std::string title;
};

// Null until WM_INITDIALOG has stored the pointer, so the dialog procedure tests it before
// handling earlier messages.
ColorDialog* of(HWND dlg) {
    return reinterpret_cast<ColorDialog*>(GetWindowLongPtr(dlg, DWLP_USER));
}

// The id must lie between 720 and 783, since nothing is checked for the custom part. Id 770 gives
// custom[2].
COLORREF swatch(const ColorDialog& d, int id) {
    if (id >= kBasicFirst && id < kBasicFirst + 48) return kBasic[static_cast<std::size_t>(id - kBasicFirst)];
    return d.custom[static_cast<std::size_t>(id - kCustomFirst)];
}

TemplateWriter layout_template(const ColorDialog& d) {
    TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 0, 0, kClosedWidth, 180, d.title);
    t.control("Static", tr("&Couleurs de base :", "&Basic colors:"), 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 4, 4, 138, 9);
    // Only the first swatch has WS_GROUP and WS_TABSTOP, so Tab enters the grid once and the arrow
    // keys move inside it. Swatch 13 is in column 5 of row 1, at x = 4 + 5 * 17 = 89 and y = 14 +
    // 14 = 28.
    for (int i = 0; i < 48; ++i)
        t.control("Button", "", static_cast<WORD>(kBasicFirst + i),
                  WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), 4 + (i % 8) * 17,
                  14 + (i / 8) * 14, 14, 11);
    t.control("Static", tr("C&ouleurs personnalis\xE9" "es :", "&Custom colors:"), 0xFFFF,
              WS_CHILD | WS_VISIBLE | SS_LEFT, 4, 100, 138, 9);
    for (int i = 0; i < 16; ++i)
        t.control("Button", "", static_cast<WORD>(kCustomFirst + i),
                  WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), 4 + (i % 8) * 17,
                  110 + (i / 8) * 14, 14, 11);
    t.control("Button", tr("&D\xE9" "finir les couleurs personnalis\xE9" "es >>", "&Define Custom Colors >>"), kDefine,
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 4, 142, 138, 14)
        .control("Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 160, 44, 14)
        .control("Button", tr("Annuler", "Cancel"), IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 52, 160, 44, 14)
        .control("Static", "", kSpectrum, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOTIFY | SS_SUNKEN, 152, 4, 118, 82)
        .control("Static", "", kLumBar, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOTIFY | SS_SUNKEN, 276, 4, 10, 82)
        .control("Static", "", kPreview, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_SUNKEN, 152, 90, 40, 26)
        .control("Static", tr("Couleur|Unie", "Color|Solid"), 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 152, 120, 44, 9);
    struct Field {
        const char* fr;
        const char* en;
        WORD id;
        short x, y;
    } fields[] = {{"&Teinte :", "Hu&e:", kHue, 196, 90},   {"&Satur. :", "&Sat:", kSat, 196, 104},
                  {"&Lum. :", "&Lum:", kLum, 196, 118},     {"&Rouge :", "&Red:", kRed, 248, 90},
                  {"&Vert :", "&Green:", kGreen, 248, 104}, {"Bl&eu :", "Bl&ue:", kBlue, 248, 118}};
    // x and y are the corner of the label's cell. The label drops 2 units to line up with the text
    // in the edit, which starts 28 units to the right.
    for (const Field& f : fields)
        t.control("Static", tr(f.fr, f.en), 0xFFFF, WS_CHILD | WS_VISIBLE | SS_RIGHT, f.x, static_cast<short>(f.y + 2),
                  26, 9)
            .control("Edit", "", f.id, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER, static_cast<short>(f.x + 28),
                     f.y, 20, 12);
    t.control("Button", tr("&Ajouter aux couleurs personnalis\xE9" "es", "&Add to Custom Colors"), kAdd,
              WS_CHILD | WS_VISIBLE | WS_TABSTOP, 152, 142, 140, 14);
    return t;
}

void set_field(HWND dlg, int id, int value) {
    SetDlgItemInt(dlg, id, static_cast<UINT>(value), FALSE);
}

// Shows a colour in the fields, the preview and the luminance bar.
void show(HWND dlg, ColorDialog& d, COLORREF c, bool from_hls = false, WORD h = 0, WORD l = 0, WORD s = 0) {
    d.color = c & 0xFFFFFF;
    // A caller that already has hue, luminance and saturation passes them in, because going
    // through RGB loses them: a grey has no hue left to compute, and rounding would shift the
    // other values.
    if (!from_hls) ColorRGBToHLS(d.color, &h, &l, &s);
    // Setting a field sends EN_CHANGE at once, which comes back into on_field. The flag makes that
    // call return, so half-filled fields are not read as a new colour.
    d.updating = true;
    set_field(dlg, kHue, h);
    set_field(dlg, kSat, s);
    set_field(dlg, kLum, l);
    set_field(dlg, kRed, GetRValue(d.color));
    set_field(dlg, kGreen, GetGValue(d.color));
    set_field(dlg, kBlue, GetBValue(d.color));
    d.updating = false;
    for (int id : {kPreview, kLumBar, kSpectrum}) InvalidateRect(GetDlgItem(dlg, id), nullptr, FALSE);
}

// An empty field reads as 0 and a number that is too large counts as the maximum, so 300 in the
// red field gives 255. The text in the field itself is left as typed.
int field(HWND dlg, int id, int max) {
    BOOL ok = FALSE;
    UINT v = GetDlgItemInt(dlg, id, &ok, FALSE);
    return std::clamp(static_cast<int>(v), 0, max);
}

void on_field(HWND dlg, ColorDialog& d, int id) {
    if (d.updating) return;
    // Only the other three fields are rewritten, never the group being typed in, so the user's
    // text and caret are not disturbed.
    if (id == kRed || id == kGreen || id == kBlue) {
        COLORREF c = RGB(field(dlg, kRed, 255), field(dlg, kGreen, 255), field(dlg, kBlue, 255));
        d.updating = true;
        WORD h, l, s;
        ColorRGBToHLS(c, &h, &l, &s);
        set_field(dlg, kHue, h);
        set_field(dlg, kSat, s);
        set_field(dlg, kLum, l);
        d.updating = false;
        d.color = c;
    } else {
        // Hue is a circle of 240 steps, so it ends at 239, while saturation and luminance include
        // 240.
        WORD h = static_cast<WORD>(field(dlg, kHue, 239)), s = static_cast<WORD>(field(dlg, kSat, 240)),
             l = static_cast<WORD>(field(dlg, kLum, 240));
        COLORREF c = ColorHLSToRGB(h, l, s);
        d.updating = true;
        set_field(dlg, kRed, GetRValue(c));
        set_field(dlg, kGreen, GetGValue(c));
        set_field(dlg, kBlue, GetBValue(c));
        d.updating = false;
        d.color = c;
    }
    // A typed colour comes from the fields and no longer stands for a chosen swatch.
    d.selected = -1;
    for (int id2 : {kPreview, kLumBar}) InvalidateRect(GetDlgItem(dlg, id2), nullptr, FALSE);
}

// Opening goes one way: the button is disabled afterwards and a second call returns at once.
void open_fully(HWND dlg, ColorDialog& d) {
    if (d.open) return;
    d.open = true;
    RECT r{0, 0, kOpenWidth, 180};
    MapDialogRect(dlg, &r);
    RECT wr, cr;
    GetWindowRect(dlg, &wr);
    GetClientRect(dlg, &cr);
    // MapDialogRect gives the client width in pixels but SetWindowPos wants the outer width, so
    // the borders are added. With a window of 298 and a client of 292, frame is 6, and a mapped
    // width of 600 becomes 606. The height stays as it is.
    int frame = (wr.right - wr.left) - cr.right;
    SetWindowPos(dlg, HWND(), 0, 0, r.right + frame, wr.bottom - wr.top, SWP_NOMOVE | SWP_NOZORDER);
    EnableWindow(GetDlgItem(dlg, kDefine), FALSE);
}

void draw_item(ColorDialog& d, const DRAWITEMSTRUCT& dis) {
    HDC dc = dis.hDC;
    RECT r = dis.rcItem;
    int id = static_cast<int>(dis.CtlID);
    if (id >= kBasicFirst && id < kCustomFirst + 16) {
        bool chosen = id == d.selected;
        // Clears the whole item first, which also removes an earlier selection frame or focus
        // rectangle.
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
        RECT box = r;
        if (chosen) {
            FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
        InflateRect(&box, -1, -1);
        // BF_ADJUST shrinks box to the inside of the edge, so the colour filled next does not
        // cover it.
        DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        SolidBrush b(swatch(d, id));
        FillRect(dc, &box, b.get());
        if (dis.itemState & ODS_FOCUS) {
            RECT f = r;
            DrawFocusRect(dc, &f);
        }
        return;
    }
    if (id == kPreview) {
        SolidBrush b(d.color);
        FillRect(dc, &r, b.get());
        return;
    }
    WORD h, l, s;
    ColorRGBToHLS(d.color, &h, &l, &s);
    int w = r.right - r.left, ht = r.bottom - r.top;
    if (id == kSpectrum) {
        // Hue across, saturation up, at the middle luminance; in bands of
        // four pixels to keep the drawing light.
        for (int y = 0; y < ht; y += 4)
            for (int x = 0; x < w; x += 4) {
                // Scales the pixels so that the first column is hue 0 and the last is 239: at a
                // width of 237, x = 236 gives 236 * 239 / 236 = 239. Saturation runs from 240 in
                // the top row towards 0 at the bottom. The max keeps a one-pixel control from
                // dividing by zero.
                WORD hue = static_cast<WORD>(x * 239 / std::max(1, w - 1));
                WORD sat = static_cast<WORD>(240 - y * 240 / std::max(1, ht - 1));
                SolidBrush b(ColorHLSToRGB(hue, 120, sat));
                // The last cells are cut at the control's edge when its size is not a multiple of
                // four.
                RECT cell{r.left + x, r.top + y, std::min<LONG>(r.left + x + 4, r.right), std::min<LONG>(r.top + y + 4, r.bottom)};
                FillRect(dc, &cell, b.get());
            }
        // The reverse of the scaling above, to find where the current colour lies: hue 120 at a
        // width of 237 is 120 * 236 / 239 = 118 pixels in. The mark is a 7 by 7 frame around that
        // point.
        int cx = r.left + h * (w - 1) / 239, cy = r.top + (240 - s) * (ht - 1) / 240;
        RECT mark{cx - 3, cy - 3, cx + 4, cy + 4};
        FrameRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    if (id == kLumBar) {
        for (int y = 0; y < ht; y += 2) {
            // Luminance 240 is at the top, and hue and saturation stay those of the current
            // colour. on_pick reads a click with the same scale, so the two must change together.
            WORD lum = static_cast<WORD>(240 - y * 240 / std::max(1, ht - 1));
            SolidBrush b(ColorHLSToRGB(h, lum, s));
            RECT band{r.left, r.top + y, r.right, std::min<LONG>(r.top + y + 2, r.bottom)};
            FillRect(dc, &band, b.get());
        }
    }
}

// A click on the spectrum or the luminance bar takes the colour there.
void on_pick(HWND dlg, ColorDialog& d, int id) {
    HWND ctl = GetDlgItem(dlg, id);
    // The click arrives as WM_COMMAND, which carries no mouse position, so it is taken from the
    // last message retrieved. It is in screen coordinates, and the casts to short keep negative
    // values on a monitor left of or above the primary one.
    DWORD pos = GetMessagePos();
    POINT p{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    ScreenToClient(ctl, &p);
    RECT r;
    GetClientRect(ctl, &r);
    WORD h, l, s;
    ColorRGBToHLS(d.color, &h, &l, &s);
    if (id == kSpectrum) {
        // Clamped because the position may lie outside the client area. In a control 237 wide, x =
        // 59 gives 59 * 239 / 236 = 59.
        h = static_cast<WORD>(std::clamp<int>(p.x * 239 / std::max<LONG>(1, r.right - 1), 0, 239));
        s = static_cast<WORD>(std::clamp<int>(240 - p.y * 240 / std::max<LONG>(1, r.bottom - 1), 0, 240));
        // At luminance 0 or 240 any hue is plain black or white, so the pick would seem to do
        // nothing. The middle value makes the hue show.
        if (l == 0 || l == 240) l = 120;
    } else {
        l = static_cast<WORD>(std::clamp<int>(240 - p.y * 240 / std::max<LONG>(1, r.bottom - 1), 0, 240));
    }
    d.selected = -1;
    // The picked values go along with the colour, so the hue field keeps what was clicked even at
    // saturation 0.
    show(dlg, d, ColorHLSToRGB(h, l, s), true, h, l, s);
}

void select_swatch(HWND dlg, ColorDialog& d, int id) {
    int old = d.selected;
    d.selected = id;
    // "Add to custom colours" then overwrites the custom swatch chosen last. A basic swatch leaves
    // the slot where it was.
    if (id >= kCustomFirst) d.custom_slot = id - kCustomFirst;
    show(dlg, d, swatch(d, id));
    d.selected = id;
    // Both buttons are repainted, the old one to lose its frame and the new one to gain it.
    if (old >= 0) InvalidateRect(GetDlgItem(dlg, old), nullptr, FALSE);
    InvalidateRect(GetDlgItem(dlg, id), nullptr, FALSE);
}

void init(HWND dlg, ColorDialog& d) {
    if (d.cc->Flags & CC_PREVENTFULLOPEN) EnableWindow(GetDlgItem(dlg, kDefine), FALSE);
    if (d.cc->Flags & CC_FULLOPEN) open_fully(dlg, d);
    // Without CC_RGBINIT the dialog starts at black, which is also a basic colour, so swatch 760
    // is selected.
    COLORREF start = (d.cc->Flags & CC_RGBINIT) ? d.cc->rgbResult & 0xFFFFFF : RGB(0, 0, 0);
    show(dlg, d, start);
    // There is no break, so the last match wins: RGB(64, 0, 64) stands at index 38 and at 46, and
    // id 766 is selected.
    for (int i = 0; i < 48; ++i)
        if (kBasic[static_cast<std::size_t>(i)] == start) d.selected = kBasicFirst + i;
    // Custom swatches are searched only when no basic one has the colour.
    if (d.selected < 0)
        for (int i = 0; i < 16; ++i)
            if (d.custom[static_cast<std::size_t>(i)] == start) d.selected = kCustomFirst + i;
}

// Accepts exactly "#RRGGBB"; for another shape it returns false and play_script cancels the
// dialog. "#FF8000" fills in 255, 128 and 0.
bool apply_answer(HWND dlg, ColorDialog& d, const zw::ui::Answer& a) {
    if (a.texts.empty()) return false;
    const std::string& t = a.texts[0];
    if (t.size() != 7 || t[0] != '#') return false;
    long v = std::strtol(t.c_str() + 1, nullptr, 16);
    // Typed as a person would: the red, green and blue fields.
    open_fully(dlg, d);
    // Each call raises EN_CHANGE with updating false, so on_field recomputes the colour as it
    // would for typing. After the third field d.color holds the whole answer.
    SetDlgItemInt(dlg, kRed, static_cast<UINT>((v >> 16) & 0xFF), FALSE);
    SetDlgItemInt(dlg, kGreen, static_cast<UINT>((v >> 8) & 0xFF), FALSE);
    SetDlgItemInt(dlg, kBlue, static_cast<UINT>(v & 0xFF), FALSE);
    return true;
}

INT_PTR CALLBACK color_dialog_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    ColorDialog* d = of(dlg);
    switch (message) {
    case WM_INITDIALOG:
        // Stored before init runs, so that messages set off by init already find the state.
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        init(dlg, *reinterpret_cast<ColorDialog*>(lParam));
        // Posted, not sent, so that the script starts only after the dialog has finished
        // initialising.
        PostMessage(dlg, zw::commdlg::kPlayScriptMessage, 0, 0);
        return TRUE;
    case zw::commdlg::kPlayScriptMessage:
        if (d)
            play_script(dlg, "ChooseColor", [&](const zw::ui::Answer& a) { return apply_answer(dlg, *d, a); },
                        [&] { return d->finished; });
        return TRUE;
    case WM_DRAWITEM:
        if (d) draw_item(*d, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        if (!d) return FALSE;
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id >= kBasicFirst && id < kCustomFirst + 16) {
            if (code == BN_CLICKED) select_swatch(dlg, *d, id);
            // A double click means choose and accept. The state is selected first because the OK
            // branch copies d->color.
            if (code == BN_DOUBLECLICKED) {
                select_swatch(dlg, *d, id);
                SendMessage(dlg, WM_COMMAND, IDOK, 0);
            }
            return TRUE;
        }
        switch (id) {
        case kDefine:
            open_fully(dlg, *d);
            return TRUE;
        case kSpectrum:
        case kLumBar:
            if (code == STN_CLICKED || code == STN_DBLCLK) on_pick(dlg, *d, id);
            return TRUE;
        case kHue:
        case kSat:
        case kLum:
        case kRed:
        case kGreen:
        case kBlue:
            if (code == EN_CHANGE) on_field(dlg, *d, id);
            return TRUE;
        case kAdd:
            // Filling goes round: after slot 15 comes slot 0, and older custom colours are
            // overwritten.
            d->custom[static_cast<std::size_t>(d->custom_slot)] = d->color;
            InvalidateRect(GetDlgItem(dlg, kCustomFirst + d->custom_slot), nullptr, FALSE);
            d->custom_slot = (d->custom_slot + 1) % 16;
            return TRUE;
        case IDOK:
            // Only OK writes to the caller's structure. Cancel leaves both rgbResult and the
            // custom colours as they were.
            d->cc->rgbResult = d->color;
            if (d->cc->lpCustColors) std::copy(d->custom.begin(), d->custom.end(), d->cc->lpCustColors);
            d->finished = true;
            EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            d->finished = true;
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// A COLORREF keeps red in its lowest byte, so the parts are printed one by one to get red first:
// RGB(255, 128, 0) becomes "#FF8000".
std::string hex(COLORREF c) {
    char t[16];
    std::snprintf(t, sizeof t, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return t;
}

} // namespace

} // namespace zw::controls

BOOL ChooseColorA(LPCHOOSECOLORA cc) {
    using namespace zw::controls;
    // Cleared first, so that after a plain cancel CommDlgExtendedError gives 0 and not an error
    // from an earlier call.
    zw::commdlg::set_extended_error(0);
    if (!cc || cc->lStructSize != sizeof(CHOOSECOLORA)) {
        zw::commdlg::set_extended_error(CDERR_STRUCTSIZE);
        return FALSE;
    }
    ColorDialog d;
    d.cc = cc;
    if (cc->lpCustColors) std::copy(cc->lpCustColors, cc->lpCustColors + 16, d.custom.begin());
    d.title = tr("Couleurs", "Color");
    // Built before the dialog runs, because OK overwrites rgbResult and the record needs the
    // starting colour.
    zw::commdlg::Asked asked{"ChooseColor", d.title,
                             "color=" + hex((cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0), owner_window(cc->hwndOwner),
                             cc->Flags};
    INT_PTR r = run_dialog(owner_window(cc->hwndOwner), layout_template(d), color_dialog_proc,
                           reinterpret_cast<LPARAM>(&d));
    // -1 means the dialog could not be run, which the error code tells apart from a cancel; both
    // return FALSE.
    if (r == -1) zw::commdlg::set_extended_error(CDERR_DIALOGFAILURE);
    bool ok = r == IDOK;
    zw::commdlg::record(asked, ok, ok ? std::vector<std::string>{hex(cc->rgbResult)} : std::vector<std::string>{});
    return ok ? TRUE : FALSE;
}
