// The gallery dialog: every standard control in use, and buttons that open
// the common dialogs and show what they answered.
#include "gallery.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "command_line.h"
#include "gallery_ids.h"
#include "win/core.h"
#include "win/gdi.h"
#include "win/standard_controls.h"
#include "zw/test_input.h"

namespace {

// Runs from WM_INITDIALOG, so the starting values are in place before the dialog is first shown or
// dumped. Changing one changes the checked-in picture.
void fill(HWND dlg) {
    // Accented letters are single bytes of the Windows Western code page. A hex escape swallows
    // all hex digits after it, so a letter from a to f right behind one would need the literal
    // split.
    for (const char* t : {"Incisive", "Canine", "Pr\xE9molaire", "Molaire", "Sagesse"}) {
        SendDlgItemMessage(dlg, IDC_G_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendDlgItemMessage(dlg, IDC_G_DROPLIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendDlgItemMessage(dlg, IDC_G_DROPDOWN, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendDlgItemMessage(dlg, IDC_G_SIMPLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    }
    // Selections count from zero in the control's own order, which is the order of adding unless
    // the template asks for sorting.
    SendDlgItemMessage(dlg, IDC_G_LIST, LB_SETCURSEL, 1, 0);
    SendDlgItemMessage(dlg, IDC_G_DROPLIST, CB_SETCURSEL, 3, 0);
    // This sets only the text of the edit part; no list entry gets selected by it.
    SetDlgItemText(dlg, IDC_G_DROPDOWN, "Canine");
    SetDlgItemText(dlg, IDC_G_NAME, "Dupont Jean");
    SetDlgItemText(dlg, IDC_G_PASSWORD, "secret");
    SetDlgItemText(dlg, IDC_G_NUMBER, "1234");
    // A multi-line edit field breaks lines at \r\n, not at \n alone.
    SetDlgItemText(dlg, IDC_G_NOTES, "Premi\xE8re visite.\r\nRadio panoramique.");
    CheckDlgButton(dlg, IDC_G_CHECK, BST_CHECKED);
    CheckDlgButton(dlg, IDC_G_3STATE, BST_INDETERMINATE);
    CheckRadioButton(dlg, IDC_G_RADIO1, IDC_G_RADIO2, IDC_G_RADIO1);
    SendDlgItemMessage(dlg, IDC_G_ICON, STM_SETICON,
                       static_cast<WPARAM>(LoadIcon(HINSTANCE(), IDI_INFORMATION).value), 0);
    // Range 0 to 99, page 20, position 40. The page counts against the range, so the furthest
    // position is 99 - 20 + 1 = 80.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 20, 40, 0};
    SetScrollInfo(GetDlgItem(dlg, IDC_G_HSCROLL), SB_CTL, &si, TRUE);
    SetScrollInfo(GetDlgItem(dlg, IDC_G_VSCROLL), SB_CTL, &si, TRUE);
    // The range goes before the position, because a track bar clamps a position to the range it
    // has at that moment.
    SendDlgItemMessage(dlg, IDC_G_TRACK, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
    SendDlgItemMessage(dlg, IDC_G_TRACK, TBM_SETPOS, TRUE, 4);
    SendDlgItemMessage(dlg, IDC_G_VTRACK, TBM_SETRANGE, TRUE, MAKELONG(0, 4));
}

void show_result(HWND dlg, const std::string& text) {
    SetDlgItemText(dlg, IDC_G_RESULT, text.c_str());
}

// Scroll bars follow the codes they send, as programs make them do.
void on_scroll(HWND dlg, WPARAM wParam, LPARAM lParam) {
    // For a scroll message from a control, lParam carries the control's handle; track bars send
    // the same messages as scroll bars.
    HWND from(static_cast<std::uint32_t>(lParam));
    int id = GetDlgCtrlID(from);
    char text[64];
    // A track bar has already moved its slider when it notifies, so its position is only read. A
    // scroll bar control leaves the moving to its owner, which the rest of this function does.
    if (id == IDC_G_TRACK || id == IDC_G_VTRACK) {
        std::snprintf(text, sizeof text, "Curseur : %ld", static_cast<long>(SendMessage(from, TBM_GETPOS, 0, 0)));
        SetDlgItemText(dlg, IDC_G_POSITION, text);
        return;
    }
    SCROLLINFO si{sizeof si, SIF_ALL};
    GetScrollInfo(from, SB_CTL, &si);
    int pos = si.nPos;
    // The sum may leave the range, as SetScrollPos clamps it: from 40, page down gives 60, then
    // 80, then 100, which is cut back to 80. SB_BOTTOM asks for 99 and also ends at 80.
    switch (LOWORD(wParam)) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    case SB_THUMBTRACK:
    // Only these two codes carry a position in the high word. It has 16 bits, and the cast to
    // short keeps its sign.
    case SB_THUMBPOSITION: pos = static_cast<short>(HIWORD(wParam)); break;
    // Other codes, such as SB_ENDSCROLL, move nothing and leave the displayed text alone.
    default: return;
    }
    SetScrollPos(from, SB_CTL, pos, TRUE);
    // Reads the position back, so the text shows the clamped value and not the one asked for.
    std::snprintf(text, sizeof text, "Barre : %d", GetScrollPos(from, SB_CTL));
    SetDlgItemText(dlg, IDC_G_POSITION, text);
}

void open_file(HWND dlg, bool save) {
    // The buffer is input as well as output: its content is the name first proposed, so it has to
    // start as a valid, here empty, string.
    char file[MAX_PATH] = "";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dlg;
    // Pairs of label and pattern, ended by an empty string: the last \0 written here and the
    // literal's own terminator make the two zeros needed.
    ofn.lpstrFilter = "Images\0*.tif;*.jpg;*.bmp\0Tous les fichiers\0*.*\0";
    // Filters count from one, so this is the "Images" pair.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrDefExt = "tif";
    // OFN_NOCHANGEDIR keeps browsing from changing the program's current directory. Saving asks
    // before replacing a file; opening accepts only an existing one.
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    BOOL ok = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
    show_result(dlg, ok ? std::string(save ? "Enregistrer : " : "Ouvrir : ") + file : "Annul\xE9");
}

void pick_color(HWND dlg) {
    // Static because the dialog writes the user's custom colours back here, which keeps them for
    // the next opening.
    static COLORREF custom[16];
    CHOOSECOLOR cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = dlg;
    cc.rgbResult = RGB(0, 128, 128);
    cc.lpCustColors = custom;
    // Without CC_RGBINIT the dialog would ignore the colour put in rgbResult.
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    char text[64] = "Annul\xE9";
    if (ChooseColor(&cc))
        std::snprintf(text, sizeof text, "Couleur : %d, %d, %d", GetRValue(cc.rgbResult), GetGValue(cc.rgbResult),
                      GetBValue(cc.rgbResult));
    show_result(dlg, text);
}

void pick_font(HWND dlg) {
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "Arial");
    // A negative height asks for the character height without internal leading; 13 pixels are
    // about 10 points at 96 dots per inch.
    lf.lfHeight = -13;
    CHOOSEFONT cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = dlg;
    cf.lpLogFont = &lf;
    // CF_INITTOLOGFONTSTRUCT makes lf the starting choice too; on OK the dialog overwrites it with
    // the font picked.
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    char text[96] = "Annul\xE9";
    // iPointSize is in tenths of a point, so 120 is shown as 12, and 105 as 10.
    if (ChooseFont(&cf))
        std::snprintf(text, sizeof text, "Police : %s, %d points", lf.lfFaceName, cf.iPointSize / 10);
    show_result(dlg, text);
}

void pick_folder(HWND dlg) {
    char name[MAX_PATH] = "";
    BROWSEINFO bi{};
    bi.hwndOwner = dlg;
    bi.pszDisplayName = name;
    bi.lpszTitle = "Choisissez un dossier :";
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    // The caller owns the returned item list and frees it with CoTaskMemFree once the path is
    // taken; null means no folder was chosen.
    LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
    char path[MAX_PATH] = "";
    if (pidl) {
        SHGetPathFromIDList(pidl, path);
        CoTaskMemFree(pidl);
    }
    show_result(dlg, pidl ? std::string("Dossier : ") + path : "Annul\xE9");
}

INT_PTR CALLBACK gallery_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        fill(dlg);
        return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL:
        on_scroll(dlg, wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_G_OPEN: open_file(dlg, false); return TRUE;
        case IDC_G_SAVE: open_file(dlg, true); return TRUE;
        case IDC_G_COLOR: pick_color(dlg); return TRUE;
        case IDC_G_FONT: pick_font(dlg); return TRUE;
        case IDC_G_FOLDER: pick_folder(dlg); return TRUE;
        case IDOK:
        case IDCANCEL:
            // The identifier passed here becomes the return value of DialogBoxParam, which
            // run_gallery turns into the exit code.
            EndDialog(dlg, LOWORD(wParam));
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

} // namespace

int run_gallery(HINSTANCE instance, const std::string& line, int show) {
    std::string dump = argument_after(line, "--dump");
    if (!dump.empty()) {
        // Modeless, so that control comes back here to draw and write the picture without waiting
        // for a user.
        HWND dlg = CreateDialogParam(instance, MAKEINTRESOURCE(IDD_GALLERY), HWND(), gallery_proc, 0);
        if (!dlg) return 1;
        // A show value of 0 is SW_HIDE, which would leave the dialog invisible.
        ShowWindow(dlg, show ? show : SW_SHOWNORMAL);
        zw::test::pump();
        return zw::test::dump_window(dlg, dump) ? 0 : 1;
    }
    if (line.find("--report") != std::string::npos) {
        // Where the Close button is, for tests that click it from outside.
        zw::test::on_dialog_shown([](HWND dlg) {
            RECT r;
            GetWindowRect(GetDlgItem(dlg, IDCANCEL), &r);
            std::printf("close %ld %ld\n", static_cast<long>((r.left + r.right) / 2), static_cast<long>((r.top + r.bottom) / 2));
            // Output to a pipe is buffered, and the modal loop that follows would hold the line
            // back from a waiting test.
            std::fflush(stdout);
            return false;
        });
    }
    INT_PTR r = DialogBoxParam(instance, MAKEINTRESOURCE(IDD_GALLERY), HWND(), gallery_proc, 0);
    // A dialog that could not be created returns neither identifier, so it gives 1.
    return r == IDCANCEL || r == IDOK ? 0 : 1;
}
