// PrintDlg: the print dialog, the printer setup dialog (PD_PRINTSETUP) and
// the default printer without a dialog (PD_RETURNDEFAULT).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "device_settings.h"
#include "dialog_common.h"
#include "dialog_template.h"
#include "settings_sheet.h"
#include "win/combo_box.h"
#include "win/commdlg.h"
#include "win/edit.h"
#include "win/memory.h"
#include "win/print_dialogs.h"
#include "win/user.h"
#include "win/winspool.h"
#include "zw/codepage.h"
#include "zw/common_dialogs.h"

namespace zw::printing {

namespace {

// Runs PrintDlgA as a modal dialog built in memory, in a print or a setup layout, around one
// DialogState that belongs to PrintDlgA. The caller's DEVNAMES and DEVMODE blocks pick the
// starting printer and settings, dialog_proc moves values between the controls and the state, and
// the caller's structure is not written until the dialog has closed with OK. give_back does that
// writing, for the dialog as well as for the PD_RETURNDEFAULT path. A prepared answer drives the
// same controls and command messages as a user would.
constexpr const char* kName = "PrintDlg";
constexpr int kMaxCopies = 999;

// Shared by PrintDlgA and dialog_proc, which reaches it through DWLP_USER. printer is an index
// into printers and also the row in the printer combo box, so the list must not be empty or change
// its order while the dialog is open.
struct DialogState {
    PRINTDLGA* pd = nullptr;
    bool setup = false;
    std::vector<Printer> printers;
    int printer = 0;
    PrintSettings settings;
    std::string caption;
    std::optional<zw::ui::Answer> answer;
    // What the user chose.
    int copies = 1;
    WORD from = 0, to = 0;
    DWORD range = PD_ALLPAGES;
    bool collate = false;
};

std::string where_of(const Printer& p, const PrintSettings& s) {
    if (!s.target.empty()) return s.target;
    return p.ports.empty() ? std::string() : p.ports.front();
}

// The device name of a caller's DEVNAMES block, read within the block.
std::string device_of_names(HGLOBAL names) {
    if (!names) return {};
    const SIZE_T size = GlobalSize(names);
    const auto* bytes = static_cast<const char*>(GlobalLock(names));
    std::string device;
    if (bytes && size > sizeof(DEVNAMES)) {
        DEVNAMES header{};
        std::memcpy(&header, bytes, sizeof header);
        // The offset comes from the caller, so it must land past the header and inside the block:
        // with an 8-byte header and a 40-byte block, 8 to 39 pass. A name with no terminator
        // before the end of the block is then dropped, not cut.
        if (header.wDeviceOffset >= sizeof(DEVNAMES) && header.wDeviceOffset < size) {
            const char* start = bytes + header.wDeviceOffset;
            const char* end =
                static_cast<const char*>(std::memchr(start, 0, size - header.wDeviceOffset));
            if (end) device.assign(start, end);
        }
    }
    if (bytes) GlobalUnlock(names);
    return device;
}

// The device name and settings of a caller's DEVMODE block.
std::string device_of_mode(HGLOBAL mode, PrintSettings* settings) {
    if (!mode) return {};
    auto* block = static_cast<const DEVMODEA*>(GlobalLock(mode));
    if (!block) return {};
    auto bytes = readable_block(block);
    std::string device;
    // The device name is the first field of a DEVMODEA and may fill its width without a
    // terminator, so the loop stops at a zero, at CCHDEVICENAME or at the end of the readable
    // bytes.
    for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), CCHDEVICENAME) && bytes[i]; ++i)
        device += static_cast<char>(bytes[i]);
    if (settings) *settings = parse_settings(bytes);
    GlobalUnlock(mode);
    return device;
}

// Names are compared without regard to case. An empty name matches nothing, so an absent DEVNAMES
// or DEVMODE block falls through to the next choice in PrintDlgA.
int index_of(const std::vector<Printer>& printers, std::string_view name) {
    for (std::size_t i = 0; i < printers.size(); ++i)
        if (!name.empty() && zw::equal_nocase_1252(printers[i].name, name))
            return static_cast<int>(i);
    return -1;
}

HGLOBAL new_names_block(const Printer& p, bool is_default) {
    const std::string& port = p.ports.empty() ? std::string() : p.ports.front();
    // The header is followed by the driver, device and port strings, each with its terminator.
    // With an 8-byte header, a 6-character driver, a 5-character device and a 4-character port,
    // the offsets are 8, 15 and 21 and the size is 26.
    const std::size_t size =
        sizeof(DEVNAMES) + p.driver.size() + 1 + p.name.size() + 1 + port.size() + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* bytes = static_cast<char*>(GlobalLock(h));
    if (!bytes) return h;
    DEVNAMES header{};
    header.wDriverOffset = sizeof(DEVNAMES);
    header.wDeviceOffset = static_cast<WORD>(header.wDriverOffset + p.driver.size() + 1);
    header.wOutputOffset = static_cast<WORD>(header.wDeviceOffset + p.name.size() + 1);
    header.wDefault = is_default ? DN_DEFAULTPRN : 0;
    std::memcpy(bytes, &header, sizeof header);
    std::memcpy(bytes + header.wDriverOffset, p.driver.c_str(), p.driver.size() + 1);
    std::memcpy(bytes + header.wDeviceOffset, p.name.c_str(), p.name.size() + 1);
    std::memcpy(bytes + header.wOutputOffset, port.c_str(), port.size() + 1);
    GlobalUnlock(h);
    return h;
}

// Hands the chosen printer and settings back in the caller's structure.
bool give_back(PRINTDLGA* pd, const Printer& printer, const PrintSettings& settings) {
    const std::vector<std::uint8_t> block = block_of_settings(printer.name, settings);
    HGLOBAL mode = pd->hDevMode;
    // A block that is large enough is reused, a smaller one is grown. Growing may give another
    // handle, so the local one is used from here on and stored in pd once it is filled.
    if (mode && GlobalSize(mode) < block.size())
        mode = GlobalReAlloc(mode, block.size(), GMEM_MOVEABLE);
    if (!mode) mode = GlobalAlloc(GMEM_MOVEABLE, block.size());
    void* bytes = mode ? GlobalLock(mode) : nullptr;
    if (!bytes) {
        zw::commdlg::set_extended_error(CDERR_MEMALLOCFAILURE);
        return false;
    }
    std::memcpy(bytes, block.data(), block.size());
    GlobalUnlock(mode);
    // Stored before the names are built, so after a later failure pd still owns a filled DEVMODE;
    // return_default relies on this to free it.
    pd->hDevMode = mode;

    auto def = default_printer();
    HGLOBAL names = new_names_block(printer, def && def->name == printer.name);
    if (!names) {
        zw::commdlg::set_extended_error(CDERR_MEMALLOCFAILURE);
        return false;
    }
    // The old names go after the new block exists, so a failed allocation leaves the caller's
    // block in place.
    if (pd->hDevNames) GlobalFree(pd->hDevNames);
    pd->hDevNames = names;

    // Cleared first, so no stale handle is left when neither flag asks for a DC. PD_RETURNDC wins
    // over PD_RETURNIC, and the DEVMODE stays locked while the DC is created from it.
    pd->hDC = HDC();
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        auto* dm = static_cast<const DEVMODEA*>(GlobalLock(mode));
        pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDC(nullptr, printer.name.c_str(), nullptr, dm)
                                            : CreateIC(nullptr, printer.name.c_str(), nullptr, dm);
        GlobalUnlock(mode);
        if (!pd->hDC) {
            zw::commdlg::set_extended_error(PDERR_CREATEICFAILURE);
            return false;
        }
    }
    return true;
}

// Refreshes what depends on the printer or its settings. In the setup layout it overwrites the
// paper and orientation controls from st.settings, so choices made there must be read into the
// settings before it is called.
void show_printer(HWND dlg, DialogState& st) {
    SetDlgItemText(dlg, kWhereText, where_of(st.printers[st.printer], st.settings).c_str());
    if (st.setup) {
        int selected = 0;
        std::vector<std::string> papers;
        for (const PaperName& p : paper_names()) {
            if (p.code == st.settings.paper) selected = static_cast<int>(papers.size());
            papers.emplace_back(p.name);
        }
        fill_combo(dlg, kPaperCombo, papers, selected);
        CheckRadioButton(dlg, kRadio1, kRadio2,
                         st.settings.orientation == DMORIENT_LANDSCAPE ? kRadio2 : kRadio1);
    }
}

void read_setup_items(HWND dlg, DialogState& st) {
    if (!st.setup) return;
    // The rows were filled from paper_names() in order, so the row number indexes that list. With
    // no row selected the paper stays as it was.
    int paper = combo_selection(dlg, kPaperCombo);
    if (paper >= 0 && paper < static_cast<int>(paper_names().size()))
        st.settings.paper = paper_names()[paper].code;
    st.settings.orientation =
        IsDlgButtonChecked(dlg, kRadio2) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

void printer_chosen(HWND dlg, DialogState& st) {
    int sel = combo_selection(dlg, kPrinterCombo);
    // Picking the current printer again also ends here, which keeps settings the user has already
    // edited.
    if (sel < 0 || sel >= static_cast<int>(st.printers.size()) || sel == st.printer) return;
    st.printer = sel;
    st.settings = PrintSettings{}; // another printer starts from its defaults
    show_printer(dlg, st);
}

void edit_properties(HWND dlg, DialogState& st) {
    // The sheet works on st.settings, so paper and orientation picked in the setup layout must be
    // stored there before it opens; otherwise show_printer would put the old values back over
    // them.
    read_setup_items(dlg, st);
    Printer& p = st.printers[st.printer];
    if (show_settings_sheet(dlg, p, st.settings) == IDOK) show_printer(dlg, st);
}

void init_print_items(HWND dlg, DialogState& st) {
    const PRINTDLGA& pd = *st.pd;
    // The later test wins: with both flags set the selection is checked, with neither the whole
    // document.
    int range = kRadio1;
    if (pd.Flags & PD_PAGENUMS) range = kRadio3;
    if (pd.Flags & PD_SELECTION) range = kRadio2;
    CheckRadioButton(dlg, kRadio1, kRadio3, range);
    SetDlgItemInt(dlg, kFromEdit, pd.nFromPage, FALSE);
    SetDlgItemInt(dlg, kToEdit, pd.nToPage, FALSE);
    const bool no_pages = pd.Flags & PD_NOPAGENUMS;
    for (int id :
         {static_cast<int>(kRadio3), static_cast<int>(kFromEdit), static_cast<int>(kToEdit)})
        EnableWindow(GetDlgItem(dlg, id), !no_pages);
    EnableWindow(GetDlgItem(dlg, kRadio2), !(pd.Flags & PD_NOSELECTION));
    // With PD_USEDEVMODECOPIES the count comes from the settings, which is also where PrintDlgA
    // puts it afterwards. The clamp turns a count of 0 into 1.
    int copies = (pd.Flags & PD_USEDEVMODECOPIES) ? st.settings.copies : pd.nCopies;
    SetDlgItemInt(dlg, kCopiesEdit, static_cast<UINT>(std::clamp(copies, 1, kMaxCopies)), FALSE);
    CheckDlgButton(dlg, kCollateCheck, (pd.Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
}

void read_print_items(HWND dlg, DialogState& st) {
    const PRINTDLGA& pd = *st.pd;
    BOOL ok = FALSE;
    UINT copies = GetDlgItemInt(dlg, kCopiesEdit, &ok, FALSE);
    // The unsigned value is cut to kMaxCopies before the cast, so 4000000000 becomes 999 and not a
    // negative number. An empty or unreadable field gives 1, and so does a typed 0.
    st.copies =
        ok ? std::clamp(static_cast<int>(std::min<UINT>(copies, kMaxCopies)), 1, kMaxCopies) : 1;
    st.collate = IsDlgButtonChecked(dlg, kCollateCheck) == BST_CHECKED;
    st.range = PD_ALLPAGES;
    // The flags are tested as well as the buttons, because init_print_items can check a button
    // that the caller has disabled. Such a choice falls back to PD_ALLPAGES.
    if (IsDlgButtonChecked(dlg, kRadio2) && !(pd.Flags & PD_NOSELECTION)) st.range = PD_SELECTION;
    if (IsDlgButtonChecked(dlg, kRadio3) && !(pd.Flags & PD_NOPAGENUMS)) {
        st.range = PD_PAGENUMS;
        // Pages outside the caller's range are brought into it.
        const int lo = std::min(pd.nMinPage, pd.nMaxPage), hi = std::max(pd.nMinPage, pd.nMaxPage);
        int from = static_cast<int>(GetDlgItemInt(dlg, kFromEdit, nullptr, FALSE));
        int to = static_cast<int>(GetDlgItemInt(dlg, kToEdit, nullptr, FALSE));
        // The upper page is clamped from the corrected lower one, so the range cannot run
        // backwards. With pages 1 to 10 allowed, 0 to 50 becomes 1 to 10, and 5 to 3 becomes 5 to
        // 5.
        from = std::clamp(from, lo, hi);
        to = std::clamp(to, from, hi);
        st.from = static_cast<WORD>(from);
        st.to = static_cast<WORD>(to);
    }
}

// Sets the controls from a prepared answer and then presses OK or Cancel, so the usual handlers
// read the values back. The printer comes first because printer_chosen resets the settings and, in
// the setup layout, refills the controls that later steps change.
void play_answer(HWND dlg, DialogState& st, const zw::ui::Answer& answer) {
    auto fields = answer_fields(answer.texts);
    auto field = [&](const char* name) -> const std::string* {
        auto it = fields.find(name);
        return it == fields.end() ? nullptr : &it->second;
    };
    // Setting a combo box selection from code sends no CBN_SELCHANGE, so printer_chosen has to be
    // called here.
    if (auto* v = field("printer"); v && select_combo_text(dlg, kPrinterCombo, *v))
        printer_chosen(dlg, st);
    if (auto* v = field("paper")) select_combo_text(dlg, kPaperCombo, *v);
    if (auto* v = field("orientation"))
        CheckRadioButton(dlg, kRadio1, kRadio2, *v == "landscape" ? kRadio2 : kRadio1);
    if (!st.setup) {
        if (auto* v = field("range"))
            CheckRadioButton(dlg, kRadio1, kRadio3,
                             *v == "pages"       ? kRadio3
                             : *v == "selection" ? kRadio2
                                                 : kRadio1);
        if (auto* v = field("from")) SetDlgItemText(dlg, kFromEdit, v->c_str());
        if (auto* v = field("to")) SetDlgItemText(dlg, kToEdit, v->c_str());
        if (auto* v = field("copies")) SetDlgItemText(dlg, kCopiesEdit, v->c_str());
        if (auto* v = field("collate"))
            CheckDlgButton(dlg, kCollateCheck, *v == "1" ? BST_CHECKED : BST_UNCHECKED);
    }
    // Sent, not posted, so the sheet is finished before the closing button is pressed below.
    if (auto* v = field("properties"); v && *v == "1")
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(kPropertiesButton, BN_CLICKED), 0);
    const int button = answer.result == IDOK ? IDOK : IDCANCEL;
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

INT_PTR CALLBACK dialog_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* st = reinterpret_cast<DialogState*>(GetWindowLongPtr(dlg, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        st = reinterpret_cast<DialogState*>(lParam);
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        std::vector<std::string> names;
        for (const Printer& p : st->printers) names.push_back(p.name);
        fill_combo(dlg, kPrinterCombo, names, st->printer);
        show_printer(dlg, *st);
        if (!st->setup) init_print_items(dlg, *st);
        centre_on_screen(dlg);
        // The answer is played from a posted message, so that the dialog has finished initialising
        // before its controls are driven.
        st->answer = zw::commdlg::take_answer(kName, st->caption);
        if (st->answer || zw::commdlg::cancel_when_unanswered())
            PostMessage(dlg, zw::commdlg::kPlayScriptMessage, 0, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (!st) return FALSE;
        switch (LOWORD(wParam)) {
        case kPrinterCombo:
            if (HIWORD(wParam) == CBN_SELCHANGE) printer_chosen(dlg, *st);
            return TRUE;
        case kPropertiesButton:
            edit_properties(dlg, *st);
            return TRUE;
        case IDOK:
            // The controls are read while the window still exists; after EndDialog, PrintDlgA has
            // just the state to go by.
            read_setup_items(dlg, *st);
            if (!st->setup) read_print_items(dlg, *st);
            EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            // Changes already made to the state are not rolled back, since PrintDlgA hands no
            // settings back after a cancel.
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        if (message == zw::commdlg::kPlayScriptMessage && st) {
            // Without an answer the dialog cancels itself, unless input is already waiting: the
            // high word of GetQueueStatus holds the kinds of message now in the queue.
            if (st->answer)
                play_answer(dlg, *st, *st->answer);
            else if (!(HIWORD(GetQueueStatus(QS_INPUT)) &
                       QS_INPUT)) // a test may drive it with input
                SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return TRUE;
        }
        return FALSE;
    }
}

// The part common to both layouts. Controls with the id 0xFFFF are not addressed later, and
// SS_NOPREFIX keeps an ampersand in a port or path from becoming an underline.
void build_printer_group(TemplateBuilder& tmpl, const DialogTexts& t) {
    tmpl.control("Button", t.printer, 0xFFFF, BS_GROUPBOX, 7, 4, 266, 48)
        .control("Static", t.name, 0xFFFF, SS_LEFT, 14, 18, 36, 8)
        .control("ComboBox", "", kPrinterCombo,
                 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 52, 16, 150, 100)
        .control("Button", t.properties, kPropertiesButton, BS_PUSHBUTTON | WS_TABSTOP, 208, 15, 58,
                 14)
        .control("Static", t.where, 0xFFFF, SS_LEFT, 14, 36, 36, 8)
        .control("Static", "", kWhereText, SS_LEFT | SS_NOPREFIX, 52, 36, 214, 8);
}

// The result is the id of the closing button, or -1 when the dialog could not be created. The
// radio ids depend on the layout: kRadio1 and kRadio2 mean portrait and landscape in setup, but
// all pages and selection in printing, where kRadio3 is the page range.
INT_PTR run_dialog(DialogState& st) {
    const DialogTexts& t = dialog_texts();
    st.caption = st.setup ? t.print_setup : t.print;
    if (st.setup) {
        TemplateBuilder tmpl(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 280, 128,
                             st.caption);
        build_printer_group(tmpl, t);
        tmpl.control("Button", t.paper, 0xFFFF, BS_GROUPBOX, 7, 56, 150, 42)
            .control("Static", t.size, 0xFFFF, SS_LEFT, 14, 72, 30, 8)
            .control("ComboBox", "", kPaperCombo,
                     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 46, 70, 100, 80)
            .control("Button", t.orientation, 0xFFFF, BS_GROUPBOX, 163, 56, 110, 42)
            .control("Button", t.portrait, kRadio1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 170,
                     68, 96, 10)
            .control("Button", t.landscape, kRadio2, BS_AUTORADIOBUTTON, 170, 82, 96, 10)
            .control("Button", t.ok, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 166, 106, 50,
                     14)
            .control("Button", t.cancel, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 223, 106, 50, 14);
        return DialogBoxIndirectParam(HINSTANCE(), static_cast<LPCDLGTEMPLATE>(tmpl.data()),
                                      st.pd->hwndOwner, dialog_proc, reinterpret_cast<LPARAM>(&st));
    }
    TemplateBuilder tmpl(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 280, 158, st.caption);
    build_printer_group(tmpl, t);
    tmpl.control("Button", t.print_range, 0xFFFF, BS_GROUPBOX, 7, 56, 150, 72)
        .control("Button", t.all, kRadio1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 69, 60,
                 10)
        .control("Button", t.pages, kRadio3, BS_AUTORADIOBUTTON, 14, 84, 40, 10)
        .control("Button", t.selection, kRadio2, BS_AUTORADIOBUTTON, 14, 99, 60, 10)
        .control("Static", t.from, 0xFFFF, SS_LEFT, 56, 85, 20, 8)
        .control("Edit", "", kFromEdit, ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 76, 83, 25,
                 12)
        .control("Static", t.to, 0xFFFF, SS_LEFT, 104, 85, 12, 8)
        .control("Edit", "", kToEdit, ES_NUMBER | WS_BORDER | WS_TABSTOP, 118, 83, 25, 12)
        .control("Button", t.copies, 0xFFFF, BS_GROUPBOX, 163, 56, 110, 72)
        .control("Static", t.number_of_copies, 0xFFFF, SS_LEFT, 170, 71, 66, 8)
        .control("Edit", "", kCopiesEdit, ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 238, 69,
                 28, 12)
        .control("Button", t.collate, kCollateCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 170, 89, 96, 10)
        .control("Button", t.ok, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 166, 136, 50, 14)
        .control("Button", t.cancel, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 223, 136, 50, 14);
    return DialogBoxIndirectParam(HINSTANCE(), static_cast<LPCDLGTEMPLATE>(tmpl.data()),
                                  st.pd->hwndOwner, dialog_proc, reinterpret_cast<LPARAM>(&st));
}

BOOL return_default(PRINTDLGA* pd, const std::vector<Printer>& printers) {
    // PD_RETURNDEFAULT needs both handles to be null on entry. Whatever give_back leaves in them
    // was therefore allocated during this call, and can be freed below if it fails.
    if (pd->hDevMode || pd->hDevNames) {
        zw::commdlg::set_extended_error(PDERR_RETDEFFAILURE);
        return FALSE;
    }
    auto def = default_printer();
    if (!def) {
        zw::commdlg::set_extended_error(printers.empty() ? PDERR_NODEVICES : PDERR_NODEFAULTPRN);
        return FALSE;
    }
    if (!give_back(pd, *def, PrintSettings{})) {
        if (pd->hDevMode) pd->hDevMode = GlobalFree(pd->hDevMode);
        if (pd->hDevNames) pd->hDevNames = GlobalFree(pd->hDevNames);
        return FALSE;
    }
    return TRUE;
}

} // namespace

} // namespace zw::printing

BOOL PrintDlgA(LPPRINTDLGA pd) {
    using namespace zw::printing;
    zw::commdlg::set_extended_error(0);
    if (!pd || pd->lStructSize != sizeof(PRINTDLGA)) {
        zw::commdlg::set_extended_error(CDERR_STRUCTSIZE);
        return FALSE;
    }
    std::vector<Printer> printers = installed_printers();
    // Comes before the test for an empty list, because return_default tells a missing printer from
    // a missing default by its own error codes.
    if (pd->Flags & PD_RETURNDEFAULT) return return_default(pd, printers);
    if (printers.empty()) {
        zw::commdlg::set_extended_error(PDERR_NODEVICES);
        return FALSE;
    }

    DialogState st;
    st.pd = pd;
    st.setup = pd->Flags & PD_PRINTSETUP;
    st.printers = printers;
    // The printer the caller names, else the default printer, else the first.
    PrintSettings from_mode;
    std::string mode_device = device_of_mode(pd->hDevMode, &from_mode);
    // DEVNAMES is tried before DEVMODE, so it wins when the two blocks name different printers.
    int chosen = index_of(printers, device_of_names(pd->hDevNames));
    if (chosen < 0) chosen = index_of(printers, mode_device);
    auto def = default_printer();
    if (chosen < 0 && def) chosen = index_of(printers, def->name);
    if (!def && !(pd->Flags & PD_NOWARNING))
        MessageBox(pd->hwndOwner, dialog_texts().no_default_printer,
                   st.setup ? dialog_texts().print_setup : dialog_texts().print,
                   MB_OK | MB_ICONEXCLAMATION);
    st.printer = std::max(chosen, 0);
    // The settings are taken over when they belong to the printer picked, or when the DEVMODE
    // names none. If DEVNAMES chose one printer and the DEVMODE names another, the new printer
    // keeps its defaults.
    if (pd->hDevMode &&
        (mode_device.empty() || zw::equal_nocase_1252(mode_device, printers[st.printer].name)))
        st.settings = from_mode;

    const INT_PTR result = run_dialog(st);
    zw::commdlg::Asked asked;
    asked.name = kName;
    asked.caption = st.caption;
    asked.text = "printer=" + printers[st.printer].name;
    asked.owner = pd->hwndOwner;
    asked.flags = pd->Flags;
    if (result == -1) {
        zw::commdlg::set_extended_error(CDERR_DIALOGFAILURE);
        zw::commdlg::record(asked, false, {});
        return FALSE;
    }
    if (result != IDOK) {
        zw::commdlg::record(asked, false, {});
        return FALSE;
    }
    const Printer& printer = st.printers[st.printer];
    std::vector<std::string> chosen_texts{"printer=" + printer.name};
    if (st.setup) {
        chosen_texts.push_back(std::string("paper=") + name_of_paper(st.settings.paper));
        chosen_texts.push_back(
            std::string("orientation=") +
            (st.settings.orientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait"));
    } else {
        // Copies go to the settings block when the caller asks for that;
        // otherwise the caller prints them and the block holds one.
        if (pd->Flags & PD_USEDEVMODECOPIES) {
            st.settings.copies = st.copies;
            pd->nCopies = 1;
        } else {
            st.settings.copies = 1;
            pd->nCopies = static_cast<WORD>(st.copies);
        }
        // PD_ALLPAGES is zero, so setting it cannot undo an earlier range. Without this step a
        // caller who came in with PD_SELECTION would get it back after the user chose all pages.
        pd->Flags &= ~static_cast<DWORD>(PD_PAGENUMS | PD_SELECTION | PD_COLLATE);
        pd->Flags |= st.range | (st.collate ? PD_COLLATE : 0);
        if (st.range == PD_PAGENUMS) {
            pd->nFromPage = st.from;
            pd->nToPage = st.to;
        }
        chosen_texts.push_back("copies=" + std::to_string(st.copies));
        chosen_texts.push_back(std::string("range=") + (st.range == PD_PAGENUMS    ? "pages"
                                                        : st.range == PD_SELECTION ? "selection"
                                                                                   : "all"));
    }
    // A failure here turns an accepted dialog into a FALSE result, so the outcome is recorded
    // after it.
    if (!give_back(pd, printer, st.settings)) {
        zw::commdlg::record(asked, false, {});
        return FALSE;
    }
    zw::commdlg::record(asked, true, chosen_texts);
    return TRUE;
}
