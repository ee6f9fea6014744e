/*
 * Runs the modal dialog in which a user restyles a target dialog. A hooked click or ChooseDlgFond
 * opens it; FondDlgProc passes messages to on_init, on_command and on_destroy. Changes go straight
 * into the target's records or the global ones, so the result shows at once, while on_init keeps
 * copies that Cancel puts back. Window properties of the chooser hold the target, the saved copy
 * and the modified mark; the saved globals are shared by the whole module, which FondDialogOpen
 * limits to one chooser at a time.
 */
#include <array>
#include <cstdio>
#include <string>

#include "aspects.h"
#include "chooser_link.h"
#include "class_names.h"
#include "control_sizes.h"
#include "dib_file.h"
#include "global_lock.h"
#include "lang_strings.h"
#include "library_state.h"
#include "mini_keyboard.h"
#include "skin_file.h"
#include "skin_models.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/commdlg.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/process_environment.h"
#include "win/user.h"
#include "zwcombo_window.h"

namespace uikit32 {
namespace {

// Holds the memory handle of the target's records as they were at opening; on_destroy frees it.
constexpr WORD PROP_SAVEDASPECTS = 321;
// Nonzero while there are changes to save: OK and the save-model button then write them, Cancel
// undoes them, and applying a model asks first.
constexpr WORD PROP_ASPECTMODIFIED = 123;

namespace id {
// 1 and 2 are also IDOK and IDCANCEL, so Enter and Escape in the dialog can arrive as these
// commands.
constexpr int kOk = 1, kCancel = 2, kDeleteModel = 10, kSaveModel = 12;
constexpr int kSkinsOff = 106, kApplyModel = 110, kGlobalFond = 199;
constexpr int kGlobalBouton = 1011, kGlobalSaisie = 2011;
// Also one of the look buttons below; its lower edge marks the bottom of the full-height dialog.
constexpr int kVerticalEnd = 103;
constexpr int kSampleList = 3000;
constexpr int kFontButtons[] = {211, 1010, 2010, 3010};
} // namespace id

// Set before the modal dialog starts and cleared after it returns. Both entry points test it,
// because the dialog's own message loop keeps delivering clicks and calls meanwhile.
int FondDialogOpen = 0;

// The four global records as they were when the chooser opened: Cancel
// puts them back as it puts the target's own records back.
std::array<AspectRecord, 4> SavedGlobals{};
// Each value is used as an index into SavedGlobals and into a block's records, so it has to stay
// below 4.
constexpr AspectKind kKinds[] = {AspectKind::Fond, AspectKind::Bouton, AspectKind::Saisie,
                                 AspectKind::Liste};

void save_globals() {
    for (AspectKind kind : kKinds) {
        AspectRecord& copy = SavedGlobals[static_cast<int>(kind)];
        // Emptied first, so that the copy does not start from handles left by an earlier chooser.
        copy = AspectRecord{};
        CopyAspectRecord(&copy, &GlobalAspect(kind));
    }
}

// Used by Cancel. The objects of each live record are freed before the saved copy overwrites their
// handles, which would otherwise be lost.
void restore_globals() {
    for (AspectKind kind : kKinds) {
        AspectRecord& global = GlobalAspect(kind);
        FreeAspectRecordObjects(global);
        CopyAspectRecord(&global, &SavedGlobals[static_cast<int>(kind)]);
        // The list record carries a brush of its first colour, so one is made from the colour just
        // restored.
        if (kind == AspectKind::Liste) global.brush = CreateSolidBrush(global.color1);
    }
}

// Called from on_destroy and so after OK, Cancel and an applied model alike; restore_globals must
// have run before it.
void forget_saved_globals() {
    for (AspectRecord& copy : SavedGlobals) FreeAspectRecordObjects(copy);
}

// Null until on_init has stored the property, so anything that needs the target has to come after
// that.
HWND target_of(HWND chooser) {
    return HWND(GetProp(chooser, MAKEINTATOM(PROP_TARGETDLG)));
}

bool modified(HWND chooser) {
    return static_cast<int>(GetProp(chooser, MAKEINTATOM(PROP_ASPECTMODIFIED))) != 0;
}

void set_modified(HWND chooser, int value) {
    SetProp(chooser, MAKEINTATOM(PROP_ASPECTMODIFIED), value);
}

// A third, undetermined state of a check box counts as not checked.
bool checked(HWND chooser, int control) {
    return IsDlgButtonChecked(chooser, control) == BST_CHECKED;
}

void check(HWND chooser, int control, int on) {
    CheckDlgButton(chooser, control, on ? BST_CHECKED : BST_UNCHECKED);
}

// Reads the flags and the target's records afresh. It runs again after a flag changes, so that the
// boxes show what the getters now answer for the target.
void refresh_checks(HWND chooser) {
    HWND target = target_of(chooser);
    check(chooser, id::kGlobalFond, AspectGlobalFond);
    check(chooser, id::kGlobalBouton, AspectGlobalBouton);
    check(chooser, id::kGlobalSaisie, AspectGlobalSaisie);
    // The box says that skins are off while the flag says that they are on, hence the negation
    // here and in on_flag_check.
    check(chooser, id::kSkinsOff, !BackgroundsOn);
    check(chooser, 201, GetAspectFondRounded(target));
    check(chooser, 1004, GetAspectBoutonFrame(target));
    check(chooser, 1005, GetAspectBoutonRounded(target));
    check(chooser, 1006, GetAspectBoutonTransparent(target));
    check(chooser, 1007, GetAspectBoutonShadow(target));
    check(chooser, 2005, GetAspectSaisieRounded(target));
    check(chooser, 2006, GetAspectSaisieTransparent(target));
    check(chooser, 2007, GetAspectSaisieShadow(target));
}

// The lower part (the looks) is usable, or only the top part shows.
void enable_controls(HWND chooser, bool enable) {
    // The controls skipped here stay usable in both states, so the user can still pick, apply,
    // save or delete a model, turn skins on again or leave.
    for (HWND c = GetWindow(chooser, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        int control = GetDlgCtrlID(c);
        if (control == id::kCancel || control == id::kOk || control == id::kSkinsOff ||
            control == id::kDeleteModel || control == id::kSaveModel ||
            control == id::kApplyModel || control == kModelList)
            continue;
        EnableWindow(c, enable);
    }
    // Only the height changes. With a border of 1, a window top at 100 and the kGlobalFond check
    // at 180, the short form ends at 181 and is 81 high; with the kVerticalEnd button ending at
    // 500, the full form ends at 502 and is 402 high.
    RECT window{}, edge{};
    GetWindowRect(chooser, &window);
    int border = GetSystemMetrics(SM_CYBORDER);
    int bottom;
    if (enable) {
        GetWindowRect(GetDlgItem(chooser, id::kVerticalEnd), &edge);
        bottom = edge.bottom + 2 * border;
    } else {
        GetWindowRect(GetDlgItem(chooser, id::kGlobalFond), &edge);
        bottom = edge.top + border;
    }
    SetWindowPos(chooser, HWND{}, 0, 0, window.right - window.left, bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Entry 0 of the model list hides the looks. With no selection CB_GETCURSEL gives -1, which counts
// as usable.
bool lower_part_usable(HWND chooser) {
    return SendDlgItemMessage(chooser, kModelList, CB_GETCURSEL, 0, 0) != 0 &&
           !checked(chooser, id::kSkinsOff);
}

// The order matters: copies are taken before anything can change, the target is stored before
// refresh_checks reads it, and the list is filled before a model is selected in it.
void on_init(HWND chooser, HWND target) {
    for (int control : id::kFontButtons) DestroyWindow(GetDlgItem(chooser, control));
    char title[256] = {};
    // A target without a caption is shown by its dialog number instead.
    if (GetWindowText(target, title, sizeof title) == 0)
        std::snprintf(title, sizeof title, "%d", ZwGetNumDlg(target));
    SetWindowText(chooser, title);

    // GHND zeroes the block. If the target has no records of its own yet, the copy stays zeroed,
    // and Cancel copies that over any records made in the meantime.
    HGLOBAL saved = GlobalAlloc(GHND, sizeof(DlgAspectsBlock));
    if (saved) {
        if (HGLOBAL own = DlgAspectsOf(target)) CopyDlgAspects(saved, own);
        SetProp(chooser, MAKEINTATOM(PROP_SAVEDASPECTS), saved);
    }
    save_globals();
    // These are the chooser's own records, for its own look; on_destroy frees them.
    if (CreateDlgAspects(chooser)) ResetDlgAspects(chooser);
    SetProp(chooser, MAKEINTATOM(PROP_TARGETDLG), target);
    set_modified(chooser, 0);

    refresh_checks(chooser);
    ListModels(chooser);
    SelectCurrentModel(chooser);
    for (int i = 0; i < 3; ++i)
        SendDlgItemMessage(chooser, id::kSampleList, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>("List"));
    // Depends on both the selected model and the skins-off check, so it has to follow
    // SelectCurrentModel and refresh_checks.
    enable_controls(chooser, lower_part_usable(chooser));
    check(chooser, kNewPictogramsCheck, IconTheme);
    // While this is set, OpenMiniKB refuses to open a keyboard for the chooser's own fields.
    OwnDialog = chooser;
}

// Colour of a kind's record through the target.
struct ColourAccess {
    // Type values written in this file: 1 for a vertical run of colours, 2 for a horizontal one, 4
    // for a picture.
    int (*get_type)(HWND);
    void (*set_type)(HWND, int);
    COLORREF (*get1)(HWND);
    void (*set1)(HWND, COLORREF);
    COLORREF (*get2)(HWND);
    void (*set2)(HWND, COLORREF);
    COLORREF (*get_text)(HWND);
    void (*set_text)(HWND, COLORREF);
};

// The entries must follow the field order of ColourAccess. Several have the same signature, so a
// swapped pair, such as the first and second colour, would still compile.
ColourAccess access_of(AspectKind kind) {
    switch (kind) {
    case AspectKind::Fond:
        return {GetAspectFondType,      SetAspectFondType,     GetAspectFondColor1,
                SetAspectFondColor1,    GetAspectFondColor2,   SetAspectFondColor2,
                GetAspectFondTextColor, SetAspectFondTextColor};
    case AspectKind::Bouton:
        return {GetAspectBoutonType,      SetAspectBoutonType,     GetAspectBoutonColor1,
                SetAspectBoutonColor1,    GetAspectBoutonColor2,   SetAspectBoutonColor2,
                GetAspectBoutonTextColor, SetAspectBoutonTextColor};
    case AspectKind::Saisie:
        return {GetAspectSaisieType,      SetAspectSaisieType,     GetAspectSaisieColor1,
                SetAspectSaisieColor1,    GetAspectSaisieColor2,   SetAspectSaisieColor2,
                GetAspectSaisieTextColor, SetAspectSaisieTextColor};
    default:
        return {GetAspectListeType,      SetAspectListeType,     GetAspectListeColor1,
                SetAspectListeColor1,    GetAspectListeColor2,   SetAspectListeColor2,
                GetAspectListeTextColor, SetAspectListeTextColor};
    }
}

// The colour dialog, full, owned by the chooser; nullopt when cancelled.
bool ask_colour(HWND chooser, COLORREF& colour) {
    // The colour passed in is preselected through CC_RGBINIT. It is replaced only when the user
    // confirms; on Cancel it stays as it was and the result is false.
    std::array<COLORREF, kCustomColours> custom{};
    CustomColors(custom, colour, false);
    CHOOSECOLOR cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = chooser;
    cc.rgbResult = colour;
    cc.lpCustColors = custom.data();
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColor(&cc)) return false;
    colour = cc.rgbResult;
    CustomColors(custom, colour, true);
    return true;
}

// Needed after a change of list colour, because the record holds a ready-made brush that would
// keep the old one. With neither a global nor an own record it does nothing.
void replace_list_brush(HWND target) {
    AspectRecord* record = nullptr;
    // The lock object has to outlive the use of record, which points into the locked block.
    Locked<DlgAspectsBlock> block(AspectGlobalListe ? HGLOBAL{} : DlgAspectsOf(target));
    if (AspectGlobalListe)
        record = &GlobalAspect(AspectKind::Liste);
    else if (block)
        record = &block->records[static_cast<int>(AspectKind::Liste)];
    if (!record) return;
    if (record->brush) DeleteObject(record->brush);
    record->brush = CreateSolidBrush(record->color1);
}

// Start button (offset 0), vertical end (1) or horizontal end (3) of a kind.
int pick_colour(HWND chooser, AspectKind kind, int which) {
    HWND target = target_of(chooser);
    ColourAccess a = access_of(kind);
    // Remembered because the type changes before the colour dialog opens; a cancelled dialog puts
    // it back.
    int type = a.get_type(target);
    bool start = which == 0;
    // An end button sets its direction. The start button keeps a direction already chosen and
    // otherwise sets 1: a Fond of type 2 stays 2, one of type 4 becomes 1. A list keeps any type
    // but 0.
    if (which == 1)
        a.set_type(target, 1);
    else if (which == 3)
        a.set_type(target, 2);
    else if (kind == AspectKind::Liste ? type == 0 : (type != 1 && type != 2))
        a.set_type(target, 1);
    // Start edits the first colour; both end buttons edit the same second colour and differ only
    // in the type they set.
    COLORREF colour = start ? a.get1(target) : a.get2(target);
    if (!ask_colour(chooser, colour)) {
        a.set_type(target, type);
        return 0;
    }
    if (start)
        a.set1(target, colour);
    else
        a.set2(target, colour);
    if (kind == AspectKind::Liste) replace_list_brush(target);
    return 1;
}

// Leaves the type alone, so a picture or a run of colours stays behind the new text colour.
int pick_text_colour(HWND chooser, AspectKind kind) {
    HWND target = target_of(chooser);
    ColourAccess a = access_of(kind);
    COLORREF colour = a.get_text(target);
    if (!ask_colour(chooser, colour)) return 0;
    a.set_text(target, colour);
    return 1;
}

bool choose_bitmap_file(HWND chooser, std::string& path) {
    // The buffer goes in as the initial file name and comes back as the chosen path.
    char file[260] = "*.bmp";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = chooser;
    // The filter is pairs of strings closed by an empty one: the last written null ends the
    // pattern, and the literal's own null ends the list.
    ofn.lpstrFilter = "bitmap\0*.bmp;*.dib\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    // Relative, so it is taken from the process's current directory.
    ofn.lpstrInitialDir = ".\\bmp\\";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_READONLY | OFN_EXPLORER | OFN_LONGNAMES;
    if (!GetOpenFileName(&ofn)) return false;
    path = file;
    return true;
}

// The chosen picture replaces the record's; a picture that cannot be read
// leaves the record without one.
bool load_into(AspectRecord& record, const std::string& path) {
    if (record.dib) GlobalFree(record.dib);
    record.dib = HGLOBAL{};
    FreeBlock(record.bitmapFile);
    record.dib = LoadDibFile(path.c_str());
    // The path is stored only beside a picture that was read.
    if (record.dib) record.bitmapFile = NewTextBlock(path);
    return record.dib != HGLOBAL{};
}

int pick_image(HWND chooser, AspectKind kind) {
    std::string path;
    if (!choose_bitmap_file(chooser, path)) return 0;
    // For a global kind the picture goes into the shared record, and the target's own records are
    // not touched.
    if (AspectGlobalFlag(kind)) return load_into(GlobalAspect(kind), path) ? 1 : 0;
    HWND target = target_of(chooser);
    HGLOBAL h = DlgAspectsOf(target);
    // A target restyled for the first time may have no records yet, so they are made here.
    if (!h) h = CreateDlgAspects(target);
    if (!h) return 0;
    bool loaded;
    {
        // The inner scope ends the lock before set_type goes to the target's records again.
        Locked<DlgAspectsBlock> block(h);
        if (!block) return 0;
        loaded = load_into(block->records[static_cast<int>(kind)], path);
    }
    // Set only once the picture is there; after a failed load the type keeps its former value.
    if (loaded) access_of(kind).set_type(target, 4);
    return loaded ? 1 : 0;
}

// The other windows of the suite are redrawn only while one of these kinds is global. The
// chooser's owner is repainted at once in either case, so the user sees the result behind the
// dialog.
void redraw_after_change(HWND chooser) {
    if (AspectGlobalFond || AspectGlobalBouton || AspectGlobalSaisie) RedrawSuiteWindows(chooser);
    if (HWND owner = GetWindow(chooser, GW_OWNER))
        RedrawWindow(owner, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// All four flags are read again from the boxes, whichever was clicked, and written at once. This
// does not set the modified mark, and Cancel does not turn the flags back.
void on_flag_check(HWND chooser, int control) {
    if (control == id::kSkinsOff) enable_controls(chooser, lower_part_usable(chooser));
    AspectGlobalFond = checked(chooser, id::kGlobalFond);
    AspectGlobalBouton = checked(chooser, id::kGlobalBouton);
    AspectGlobalSaisie = checked(chooser, id::kGlobalSaisie);
    BackgroundsOn = !checked(chooser, id::kSkinsOff);
    WriteAspectGlobalFlags();
    refresh_checks(chooser);
    RedrawSuiteWindows(chooser);
}

// The field checks: 201 and 1004-1007, 2005-2007.
bool on_field_check(HWND chooser, int control) {
    // The result tells on_look_command whether the control was one of these checks; false sends it
    // on to the button table.
    HWND t = target_of(chooser);
    int on = checked(chooser, control);
    switch (control) {
    case 201:
        SetAspectFondRounded(t, on);
        break;
    case 1004:
        SetAspectBoutonFrame(t, on);
        break;
    case 1005:
        SetAspectBoutonRounded(t, on);
        break;
    case 1006:
        SetAspectBoutonTransparent(t, on);
        break;
    case 1007:
        SetAspectBoutonShadow(t, on);
        break;
    case 2005:
        SetAspectSaisieRounded(t, on);
        break;
    case 2006:
        SetAspectSaisieTransparent(t, on);
        break;
    case 2007:
        SetAspectSaisieShadow(t, on);
        break;
    default:
        return false;
    }
    return true;
}

// What a look button does: the colour buttons (start, vertical end,
// horizontal end), the text colour and the picture of a kind.
enum class Look { Start, VerticalEnd, HorizontalEnd, TextColour, Picture };
struct LookButton {
    int control;
    AspectKind kind;
    Look look;
};
// The numbering is not parallel: for Fond the vertical end comes before the horizontal one (103,
// 105), for the other kinds after it (1002 horizontal, 1003 vertical).
constexpr LookButton kLookButtons[] = {
    {102, AspectKind::Fond, Look::Start},
    {103, AspectKind::Fond, Look::VerticalEnd},
    {105, AspectKind::Fond, Look::HorizontalEnd},
    {204, AspectKind::Fond, Look::TextColour},
    {104, AspectKind::Fond, Look::Picture},
    {1001, AspectKind::Bouton, Look::Start},
    {1002, AspectKind::Bouton, Look::HorizontalEnd},
    {1003, AspectKind::Bouton, Look::VerticalEnd},
    {1008, AspectKind::Bouton, Look::TextColour},
    {1009, AspectKind::Bouton, Look::Picture},
    {2001, AspectKind::Saisie, Look::Start},
    {2002, AspectKind::Saisie, Look::HorizontalEnd},
    {2003, AspectKind::Saisie, Look::VerticalEnd},
    {2008, AspectKind::Saisie, Look::TextColour},
    {2009, AspectKind::Saisie, Look::Picture},
    {3001, AspectKind::Liste, Look::Start},
    {3002, AspectKind::Liste, Look::HorizontalEnd},
    {3003, AspectKind::Liste, Look::VerticalEnd},
    {3008, AspectKind::Liste, Look::TextColour},
    {3009, AspectKind::Liste, Look::Picture},
};

// -1 when the control is no look control; else whether it changed a look.
int on_look_command(HWND chooser, int control) {
    // A click on a field check has already toggled it, so it counts as a change without further
    // test.
    if (on_field_check(chooser, control)) return 1;
    for (const auto& b : kLookButtons) {
        if (b.control != control) continue;
        switch (b.look) {
        case Look::Start:
            return pick_colour(chooser, b.kind, 0);
        case Look::VerticalEnd:
            return pick_colour(chooser, b.kind, 1);
        case Look::HorizontalEnd:
            return pick_colour(chooser, b.kind, 3);
        case Look::TextColour:
            return pick_text_colour(chooser, b.kind);
        case Look::Picture:
            return pick_image(chooser, b.kind);
        }
    }
    return -1;
}

// EndDialog only marks the dialog as finished; the handler still returns normally, and the
// clean-up runs later in WM_DESTROY.
void end_chooser(HWND chooser, INT_PTR result) {
    EndDialog(chooser, result);
}

void on_command(HWND chooser, int control, int code) {
    HWND target = target_of(chooser);
    switch (control) {
    case id::kGlobalFond:
    case id::kGlobalBouton:
    case id::kGlobalSaisie:
    case id::kSkinsOff:
        on_flag_check(chooser, control);
        return;
    case kModelList:
        // The combo box also reports opening, closing and focus changes here; only a new selection
        // matters.
        if (code != CBN_SELCHANGE) return;
        // Entry 0 concerns pictograms, so choosing it ticks their check and folds the looks away.
        if (SendDlgItemMessage(chooser, kModelList, CB_GETCURSEL, 0, 0) == 0) {
            check(chooser, kNewPictogramsCheck, 1);
            enable_controls(chooser, false);
        } else {
            enable_controls(chooser, !checked(chooser, id::kSkinsOff));
        }
        return;
    case kNewPictogramsCheck:
        set_modified(chooser, 1);
        return;
    case id::kOk:
        if (modified(chooser)) SaveAspects(chooser);
        end_chooser(chooser, 1);
        return;
    case id::kCancel:
        // The target may have been destroyed meanwhile. Without changes there is nothing to put
        // back and no redraw is needed.
        if (IsWindow(target) && modified(chooser)) {
            HGLOBAL saved = GetProp(chooser, MAKEINTATOM(PROP_SAVEDASPECTS));
            // The target's handle is asked for again, since its records may have been created
            // after on_init.
            if (HGLOBAL own = DlgAspectsOf(target); own && saved) CopyDlgAspects(own, saved);
            restore_globals();
            RedrawSuiteWindows(chooser);
        }
        end_chooser(chooser, 0);
        return;
    case id::kSaveModel:
        // A model is a copy of the skin file, so pending changes are written before the copy is
        // made.
        if (modified(chooser)) SaveAspects(chooser);
        // The mark is cleared only if the model was saved; otherwise OK still writes the changes
        // and Cancel still undoes them.
        if (SaveModel(chooser)) set_modified(chooser, 0);
        return;
    case id::kDeleteModel:
        DeleteModel(chooser);
        return;
    case id::kApplyModel: {
        std::string question;
        // The question appears only with unsaved changes and an available text. Yes starts the
        // save instead and leaves the chooser open, with nothing applied; No goes on to apply the
        // model.
        if (modified(chooser) && LangString(3, question) &&
            MessageBox(HWND{}, question.c_str(), "", MB_YESNO | MB_TASKMODAL) == IDYES) {
            PostMessage(chooser, WM_COMMAND, id::kSaveModel, 0);
            return;
        }
        if (!ApplyModel(chooser)) return;
        // The suite's records are dropped first and the windows redrawn after that. Ending here
        // directly, not through the Cancel branch, keeps the saved looks from being copied back
        // over the applied model.
        FreeSuiteAspects();
        RedrawSuiteWindows(chooser);
        end_chooser(chooser, 0);
        return;
    }
    default:
        break;
    }
    int changed = on_look_command(chooser, control);
    // Minus one means an unrelated control. Zero still leads to a redraw, because an unreadable
    // picture has already removed the former one from its record.
    if (changed < 0) return;
    if (changed) set_modified(chooser, 1);
    redraw_after_change(chooser);
}

void on_destroy(HWND chooser) {
    // RemoveProp hands back the handle as it takes the property away, so the block is freed once.
    HGLOBAL saved = RemoveProp(chooser, MAKEINTATOM(PROP_SAVEDASPECTS));
    if (saved) GlobalFree(saved);
    forget_saved_globals();
    FreeDlgAspects(chooser);
    RemoveProp(chooser, MAKEINTATOM(PROP_TARGETDLG));
    RemoveProp(chooser, MAKEINTATOM(PROP_NUMDLG));
    RemoveProp(chooser, MAKEINTATOM(PROP_ASPECTMODIFIED));
    OwnDialog = HWND{};
}

// Returns only when the dialog has ended, which is what lets the callers clear FondDialogOpen
// right after it. The target travels as the init parameter to on_init.
void show_fond_dialog(HWND owner, HWND target) {
    InterfaceLanguage language = CurrentInterfaceLanguage();
    DialogBoxParam(ControlInstance, MAKEINTRESOURCE(language.template_id), owner, FondDlgProc,
                   static_cast<LPARAM>(target.value));
}

// A null window gives 0, which is no ordinary process; ChooserClickAnswer relies on that when no
// "ZENLA" window exists.
DWORD process_of(HWND w) {
    DWORD process = 0;
    if (w) GetWindowThreadProcessId(w, &process);
    return process;
}

} // namespace

INT_PTR CALLBACK FondDlgProc(HWND chooser, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_INITDIALOG:
        on_init(chooser, HWND(static_cast<std::uint32_t>(lp)));
        return TRUE;
    case WM_NCHITTEST: {
        // Dragged from anywhere in it.
        LRESULT hit = DefWindowProc(chooser, m, wp, lp);
        // A dialog procedure answers this message through DWLP_MSGRESULT; TRUE alone would be no
        // hit code. Calling the client area a caption makes Windows move the dialog.
        SetWindowLongPtr(chooser, DWLP_MSGRESULT, hit == HTCLIENT ? HTCAPTION : hit);
        return TRUE;
    }
    case WM_COMMAND:
        on_command(chooser, LOWORD(wp), HIWORD(wp));
        return TRUE;
    case WM_CLOSE:
        on_command(chooser, id::kCancel, 0);
        return TRUE;
    case WM_DESTROY:
        on_destroy(chooser);
        return FALSE;
    default:
        return FALSE;
    }
}

// Zero lets the click through, 1 swallows it. Each way out after the flag is set clears it again,
// or no chooser could open afterwards.
LRESULT ChooserClickAnswer(const MOUSEHOOKSTRUCT& click) {
    if (ComboPopupOpen() || FondDialogOpen) return 1;
    FondDialogOpen = 1;
    HWND window = click.hwnd;
    DWORD here = GetCurrentProcessId();
    DWORD suite = process_of(FindWindow("ZENLA", nullptr));
    // Goes on if the clicked window belongs to the process of the "ZENLA" window or if this
    // process is that one. With no such window suite is 0, neither holds, and the click is
    // swallowed.
    if (process_of(window) != suite && suite != here) {
        FondDialogOpen = 0;
        return 1;
    }
    POINT p = click.pt;
    ScreenToClient(window, &p);
    HWND child = ChildWindowFromPoint(window, p);
    // ChildWindowFromPoint returns the window itself where no child lies, so both tests mean bare
    // ground of the "ZENLA" window, whose click is passed on.
    if (UpperClassName(window) == "ZENLA" && (!child || child == window)) {
        FondDialogOpen = 0;
        return 0;
    }
    // A transparent child leads to its direct parent as target; anything else leads to the clicked
    // window's owner dialog.
    HWND target = child && (GetWindowLong(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT)
                      ? GetParent(child)
                      : GetOwnerDialog(window);
    if (target) {
        // Must come before the chooser opens: the keyboard's on_destroy clears OwnDialog, which
        // the chooser sets for itself.
        if (MiniKeyboardWindow) OpenMiniKB(HWND{}, FALSE);
        show_fond_dialog(window, target);
    }
    FondDialogOpen = 0;
    return 1;
}

} // namespace uikit32

using namespace uikit32;

// Answers TRUE even when a chooser is already open, in which case nothing new is shown.
BOOL WINAPI ChooseDlgFond(HWND owner, HWND target) {
    if (FondDialogOpen) return TRUE;
    FondDialogOpen = 1;
    if (MiniKeyboardWindow) OpenMiniKB(HWND{}, FALSE);
    show_fond_dialog(owner, target);
    FondDialogOpen = 0;
    return TRUE;
}
