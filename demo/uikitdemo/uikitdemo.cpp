// The control library's gallery: a dialog of its buttons, statics, tabs
// with their pages, an owner-drawn list, edit fields and combo boxes, from a
// resource script, in the skin that lies beside the program's copy of the
// library.
//
//   uikitdemo [--test-font] [--dump <png>] [--result <file>] [--report] [--fields]
//
// --dump writes the dialog as a PNG once it is drawn, then ends. --result
// writes the identifier of the button that ended the dialog, or with
// --fields the texts of the name field, the date field and the drop-down
// combo ("<name>|<date>|<combo>"). --report prints where the OK button and
// the name and date fields are on the screen ("ok <x> <y>", "name <x> <y>",
// "date <x> <y>") and "focus name" or "focus date" when a field takes the
// focus.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/user.h"
#include "zw/gdi_surface.h"
#include "zw/test_input.h"

namespace {

constexpr int kDialogNumber = 1;
constexpr int kTabFirst = 201, kTabSecond = 202, kList = 301;
constexpr int kName = 601, kDate = 603, kDropDown = 605, kDropList = 606;

struct Demo {
    HINSTANCE instance{};
    HWND pages[2]{};
    bool report = false;
    bool fields = false;
    std::string dump, result_file;
};
Demo g_demo;

// The pages take the gallery's skin too.
INT_PTR PageProc(HWND page, UINT message, WPARAM wp, LPARAM) {
    if (message == WM_INITDIALOG) {
        ZwSetNumDlg(page, kDialogNumber);
        return TRUE;
    }
    if (message == WM_ERASEBKGND)
        return FillDlgWithTexture(page, HDC(static_cast<std::uint32_t>(wp)), kDialogNumber);
    if (message == WM_DESTROY) EndDlgTexture(page);
    return FALSE;
}

void show_page(HWND dialog, int tab) {
    for (int i = 0; i < 2; ++i)
        ShowWindow(g_demo.pages[i], kTabFirst + i == tab ? SW_SHOWNA : SW_HIDE);
    CheckRadioButton(dialog, kTabFirst, kTabSecond, tab);
}

void draw_item(const DRAWITEMSTRUCT* item) {
    if (item->itemID == static_cast<UINT>(-1)) return;
    int saved = SaveDC(item->hDC);
    // The item continues the list's gradient; a selected one is erased whole.
    if (item->itemState & ODS_SELECTED)
        EraseBKItemListBox(item, FALSE);
    else
        EraseRectBKListBox(item->hwndItem, item->hDC, &item->rcItem, FALSE);
    char text[64] = {};
    SendMessage(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, (item->itemState & ODS_SELECTED)
                                ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                : GetTextColorItemListBox(item->hwndItem, nullptr, nullptr));
    TextOut(item->hDC, item->rcItem.left + 4, item->rcItem.top + 1, text,
            static_cast<int>(std::char_traits<char>::length(text)));
    RestoreDC(item->hDC, saved);
}

std::string text_of(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

void end(HWND dialog, int id) {
    if (!g_demo.result_file.empty())
        if (std::FILE* f = std::fopen(g_demo.result_file.c_str(), "w")) {
            if (g_demo.fields)
                std::fprintf(f, "%s|%s|%s\n", text_of(dialog, kName).c_str(),
                             text_of(dialog, kDate).c_str(), text_of(dialog, kDropDown).c_str());
            else
                std::fprintf(f, "%d\n", id);
            std::fclose(f);
        }
    EndDialog(dialog, id);
}

// Buttons are reported at their centre, fields a little inside their left
// edge (where a click puts the caret at the start).
void report(const char* key, HWND control, bool centre) {
    RECT r{};
    GetWindowRect(control, &r);
    std::printf("%s %ld %ld\n", key,
                static_cast<long>(centre ? (r.left + r.right) / 2 : r.left + 6),
                static_cast<long>((r.top + r.bottom) / 2));
    std::fflush(stdout);
}

void report(HWND dialog) {
    report("ok", GetDlgItem(dialog, IDOK), true);
    report("name", GetDlgItem(dialog, kName), false);
    report("date", GetDlgItem(dialog, kDate), false);
}

void fill_combos(HWND dialog) {
    for (const char* city : {"Lyon", "Nantes", "Paris", "Rennes", "Toulouse"}) {
        SendDlgItemMessage(dialog, kDropDown, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(city));
        SendDlgItemMessage(dialog, kDropList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(city));
    }
    SendDlgItemMessage(dialog, kDropDown, CB_SETCURSEL, 1, 0);
    SendDlgItemMessage(dialog, kDropList, CB_SETCURSEL, 2, 0);
}

INT_PTR GalleryProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG: {
        ZwSetNumDlg(dialog, kDialogNumber);
        g_demo.pages[0] = ZwCreateTabPage(g_demo.instance, dialog, 11, PageProc, kTabFirst);
        g_demo.pages[1] = ZwCreateTabPage(g_demo.instance, dialog, 12, PageProc, kTabSecond);
        show_page(dialog, kTabFirst);
        for (const char* entry : {"Dupont", "Durand", "Martin", "Petit", "Richard"})
            SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        SendDlgItemMessage(dialog, kList, LB_SETCURSEL, 2, 0);
        CheckDlgButton(dialog, 105, BST_CHECKED);
        CheckRadioButton(dialog, 107, 108, 107);
        fill_combos(dialog);
        SendDlgItemMessage(dialog, kName, EM_LIMITTEXT, 40, 0);
        if (g_demo.report) report(dialog);
        return TRUE;
    }
    case WM_ERASEBKGND:
        return FillDlgWithTexture(dialog, HDC(static_cast<std::uint32_t>(wp)), kDialogNumber);
    case WM_DRAWITEM:
        draw_item(reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    case WM_CTLCOLORLISTBOX:
        // Below the items the list shows the skin's list colour.
        return static_cast<INT_PTR>(GetBkBrushListBox(HWND(static_cast<std::uint32_t>(lp))).value);
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 14;
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case kTabFirst:
        case kTabSecond:
            show_page(dialog, LOWORD(wp));
            return TRUE;
        case IDOK:
        case IDCANCEL:
            end(dialog, LOWORD(wp));
            return TRUE;
        case kName:
        case kDate:
            if (HIWORD(wp) == EN_SETFOCUS && g_demo.report) {
                std::printf("focus %s\n", LOWORD(wp) == kName ? "name" : "date");
                std::fflush(stdout);
            }
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        EndDlgTexture(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
    const std::string line = command_line ? command_line : "";
    if (line.find("--test-font") != std::string::npos) zw::gdi::use_test_font(true);
    g_demo.report = line.find("--report") != std::string::npos;
    g_demo.fields = line.find("--fields") != std::string::npos;
    g_demo.dump = argument_after(line, "--dump");
    g_demo.result_file = argument_after(line, "--result");
    g_demo.instance = instance;
    if (!InitZControl()) return 1;
    if (!g_demo.dump.empty()) {
        // Headless: the dialog drawn, written, then ended.
        zw::test::on_dialog_shown([](HWND dialog) {
            // What was posted while the dialog was made (the combos' texts
            // of their selected items) is shown first.
            MSG pending;
            while (PeekMessage(&pending, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&pending);
            zw::test::paint_all();
            bool written = zw::test::dump_window(dialog, g_demo.dump);
            EndDialog(dialog, written ? IDOK : IDABORT);
            return true;
        });
    }
    INT_PTR result = DialogBoxParam(instance, "GALLERY", HWND(), GalleryProc, 0);
    EndZControl();
    if (!g_demo.dump.empty()) return result == IDOK ? 0 : 1;
    return result == IDOK || result == IDCANCEL ? 0 : 1;
}
