// The palette of annotation mode: tools, colours, pen widths, symbols, the
// delete and save buttons; and entering and leaving the mode.
#include <cstdint>
#include <cstring>
#include <vector>

#include "annotation_list.h"
#include "annotation_paint.h"
#include "annotation_saving.h"
#include "annotation_state.h"
#include "annotation_symbol_cursor.h"
#include "annotation_tools.h"

#include "frame_drawing.h"
#include "imaging_windows_ids.h"
#include "implant_placing.h"
#include "message_boxes.h"
#include "pane_tools.h"
#include "program_state.h"
#include "record_lock.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "wait_cursor.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/resources.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"

// In this file the flag is only cleared: when a WM_CLOSE or LeaveAnnotationMode was not refused by
// the user, and unconditionally by CancelAnnotationMode.
int AnnotationMode = 0;

namespace {

using namespace annotation_item;
constexpr char kPlacementKey[] = "XrayDessin";
constexpr int kSinglePane = 200;
// Each width becomes the item data of its row in the pen list, so a selected row gives its width
// directly: row 2 yields 5.
constexpr int kPenWidths[] = {1, 3, 5};
// Indexed by tool number, like the rows of the tool list. LoadIcon hands out shared icons, so
// clearing the vector without destroying them leaks nothing.
std::vector<HICON> g_tool_icons;

// Looked up afresh on each call. Null without a context, a viewer or that child, so callers must
// expect null.
HWND single_pane() {
    // The context is packed: the handle is copied out before it is used.
    const HWND viewer = Context ? HWND(Context->viewerWindow) : HWND();
    return viewer ? GetDlgItem(viewer, kSinglePane) : HWND();
}

// The resource is a 16-bit count followed by that many 16-bit icon ids. The loop also stops at the
// end of the data: a count of 6 in 10 bytes gives 4 icons, since the fifth id would need 12 bytes.
void load_tool_icons() {
    g_tool_icons.clear();
    HRSRC found = FindResource(Modules.language, MAKEINTRESOURCE(kAnnotationToolIcons), RT_RCDATA);
    if (!found) return;
    const DWORD size = SizeofResource(Modules.language, found);
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(Modules.language, found)));
    if (!data || size < 2) return;
    std::uint16_t count;
    std::memcpy(&count, data, 2);
    for (std::uint16_t i = 0; i < count && 2u + 2u * (i + 1u) <= size; ++i) {
        std::uint16_t id;
        std::memcpy(&id, data + 2 + 2 * i, 2);
        // A null entry is kept when the bitmap module is absent, so that later indices still match
        // their tools; draw_item skips null icons.
        g_tool_icons.push_back(Modules.bitmaps ? LoadIcon(Modules.bitmaps, MAKEINTRESOURCE(id)) : HICON());
    }
}

void fill_symbols(HWND palette) {
    HWND combo = GetDlgItem(palette, kSymbols);
    // Without the symbol font the combo is hidden and left empty; CB_GETCURSEL then answers a
    // negative index, and command does not enter symbol mode.
    if (!CreateScreenSymbolFont()) {
        ShowWindow(combo, SW_HIDE);
        return;
    }
    const int height = GetSystemMetrics(SM_CYICON);
    // Index -1 sets the height of the closed selection field, index 0 that of the rows in the
    // list.
    SendMessage(combo, CB_SETITEMHEIGHT, WPARAM(-1), height);
    SendMessage(combo, CB_SETITEMHEIGHT, 0, height);
    auto add = [&](int from, int to) {
        // The character code passed in place of a string becomes the item data, which command,
        // draw_item and place_symbol read back as the symbol.
        for (int c = from; c <= to; ++c) SendMessage(combo, CB_ADDSTRING, 0, c);
    };
    // The four ranges give 26 + 8 + 8 + 4 = 46 symbols in this order, so the first row, selected
    // below, is code 223.
    add(223, 248);
    add(215, 222);
    add(195, 202);
    add(69, 72);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
}

// The implant button: a push-like check box with the implant icon, under the
// symbol combo, narrower by a pixel each side and 3/4 of the combo's height.
void add_implant_button(HWND palette) {
    RECT r;
    GetWindowRect(GetDlgItem(palette, kSymbols), &r);
    // GetWindowRect answers in screen coordinates, while a child is placed relative to its
    // parent's client area; the two corners are converted as two POINTs.
    ScreenToClient(palette, reinterpret_cast<POINT*>(&r.left));
    ScreenToClient(palette, reinterpret_cast<POINT*>(&r.right));
    const int height = r.bottom - r.top;
    // With a combo 32 pixels high and its top at 100, the rectangle moves down 34 to 134, the top
    // then gains 32 / 16 = 2 and lands at 136, and the button, 32 * 3 / 4 = 24 high, ends at 160.
    OffsetRect(&r, 0, height + 2);
    InflateRect(&r, -1, 0);
    r.top += height / 16;
    HWND button = CreateWindowEx(0, "Button", "Implants",
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON,
                                 r.left, r.top, r.right - r.left, height * 3 / 4, palette,
                                 HMENU(static_cast<std::uint32_t>(kImplants)), Modules.program, nullptr);
    if (!button) return;
    SendMessage(button, WM_SETFONT, WPARAM(SendMessage(palette, WM_GETFONT, 0, 0)), 0);
    if (Modules.bitmaps)
        SendMessage(button, BM_SETIMAGE, IMAGE_ICON,
                    LPARAM(LoadIcon(Modules.bitmaps, MAKEINTRESOURCE(kImplantIcon)).value));
}

// LB_SETCURSEL and CB_SETCURSEL raise no selection notification, so command does not run for the
// initial choices and AnnotationTools is filled in by hand here.
void init_palette(HWND palette) {
    RestoreWindowPos(palette, kPlacementKey);
    RECT client;
    HWND tools = GetDlgItem(palette, kTools);
    GetClientRect(tools, &client);
    SendMessage(tools, LB_SETCOLUMNWIDTH, client.right / 3, 0);
    load_tool_icons();
    for (std::size_t i = 0; i < g_tool_icons.size(); ++i) SendMessage(tools, LB_ADDSTRING, 0, LPARAM(i));
    SendMessage(tools, LB_SETCURSEL, 0, 0);
    fill_symbols(palette);
    AnnotationTools.tool = annotation::kStroke;
    AnnotationTools.colour = 15;
    AnnotationTools.pen_width = 2;
    HWND colours = GetDlgItem(palette, kColours);
    RECT cw;
    GetWindowRect(colours, &cw);
    // Sixteen colours in four columns: a list 84 pixels wide gets columns of 84 / 4 - 1 = 20.
    SendMessage(colours, LB_SETCOLUMNWIDTH, (cw.right - cw.left) / 4 - 1, 0);
    for (int i = 0; i < 16; ++i) SendMessage(colours, LB_ADDSTRING, 0, i);
    SendMessage(colours, LB_SETCURSEL, 15, 0);
    HWND pens = GetDlgItem(palette, kPens);
    for (int w : kPenWidths) SendMessage(pens, LB_ADDSTRING, 0, w);
    SendMessage(pens, LB_SETCURSEL, 1, 0);
    // Both delete buttons start disabled. SelectAnnotationTool below ends in
    // update_delete_buttons, which enables kDeleteAll again if the pane's record already has
    // drawings.
    EnableWindow(GetDlgItem(palette, kDeleteAll), FALSE);
    EnableWindow(GetDlgItem(palette, kDeleteSelected), FALSE);
    AnnotationTools.start = AnnotationTools.last = AnnotationTools.image_start = POINT{};
    // The edit handle and the selection are reset before SelectAnnotationTool runs, because it
    // destroys any text_edit it finds and looks up the bounds of a selected object; leftovers of
    // an earlier palette must not reach it.
    AnnotationTools.text_edit = HWND();
    AnnotationTools.selected = 0;
    AnnotationTools.symbol_mode = 0;
    SelectAnnotationTool(palette, annotation::kStroke);
    AnnotationTools.modified = 0;
    add_implant_button(palette);
}

// A 3-D cell: light at the top and left, black at the bottom and right;
// reversed when selected.
void draw_cell(const DRAWITEMSTRUCT& d, bool selected, int light) {
    RECT r = d.rcItem;
    DrawFrame3D(d.hDC, &r, static_cast<WORD>(selected ? kBlack : light),
                static_cast<WORD>(selected ? light : kBlack));
}

void draw_item(HWND palette, const DRAWITEMSTRUCT& d) {
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    RECT r = d.rcItem;
    // Item -1 means there is no item to draw. Only the focus rectangle is shown then, inset by 2
    // in the symbol combo and 4 in the colour and pen lists; the -1 chosen for the tool list
    // suppresses it.
    if (d.itemID == UINT(-1)) {
        const int inset = d.CtlID == UINT(kSymbols) ? 2 : d.CtlID == UINT(kTools) ? -1 : 4;
        if (inset >= 0 && (d.itemState & ODS_FOCUS)) {
            InflateRect(&r, -inset, -inset);
            DrawFocusRect(d.hDC, &r);
        }
        return;
    }
    // The contents move one pixel right and down when selected, which together with the reversed
    // frame makes the cell look pressed.
    const int shift = selected ? 1 : 0;
    switch (d.CtlID) {
    case kTools: {
        FillRect(d.hDC, &r, SharedGdi.brushes[selected ? kGrey : kButtonFace]);
        const std::size_t i = d.itemData;
        if (i < g_tool_icons.size() && g_tool_icons[i]) {
            const int iw = GetSystemMetrics(SM_CXICON), ih = GetSystemMetrics(SM_CYICON);
            // In a cell from 0 to 50 a 32-pixel icon starts at (50 - 32) / 2 = 9, or at 10 when
            // selected.
            DrawIcon(d.hDC, (r.left + r.right - iw) / 2 + shift, (r.top + r.bottom - ih) / 2 + shift,
                     g_tool_icons[i]);
        }
        break;
    }
    case kColours: {
        HBRUSH brush = CreateSolidBrush(AnnotationColor(int(d.itemData)));
        FillRect(d.hDC, &r, brush);
        // The brush is made for this one cell, so leaving it undeleted would leak a GDI object at
        // each repaint.
        DeleteObject(brush);
        FrameRect(d.hDC, &r, SharedGdi.brushes[kBlack]);
        break;
    }
    case kPens: {
        FillRect(d.hDC, &r, SharedGdi.brushes[selected ? kGrey : kButtonFace]);
        // The row shows a sample line of its own width in the current colour, which is why command
        // repaints this list when the colour changes.
        HPEN pen = CreatePen(PS_SOLID, int(d.itemData), AnnotationColor(AnnotationTools.colour));
        HGDIOBJ old = SelectObject(d.hDC, pen);
        const int y = (r.top + r.bottom) / 2 + shift;
        MoveToEx(d.hDC, r.left + 5, y, nullptr);
        LineTo(d.hDC, r.right - 5, y);
        // The pen must be out of the device context before it can be deleted.
        SelectObject(d.hDC, old);
        DeleteObject(pen);
        break;
    }
    case kSymbols: {
        FillRect(d.hDC, &r, SharedGdi.brushes[kButtonFace]);
        RECT g = r;
        OffsetRect(&g, shift, shift);
        DrawSymbol(d.hDC, int(d.itemData), &g, AnnotationColor(AnnotationTools.colour));
        break;
    }
    default:
        return;
    }
    // The eight darker entries are lit by the colour eight places further on, so colour 4 gets 12;
    // colours 8 to 15 and the other controls are lit in white.
    const int light = d.CtlID == UINT(kColours) && d.itemData < 8 ? int(d.itemData) + 8 : kWhite;
    draw_cell(d, selected, light);
    // DrawFocusRect works by XOR, so it comes last, over the finished cell and frame.
    if (d.itemState & ODS_FOCUS) {
        RECT f = d.rcItem;
        const int inset = d.CtlID == UINT(kSymbols) ? 1 : 2;
        InflateRect(&f, -inset, -inset);
        DrawFocusRect(d.hDC, &f);
    }
    (void)palette;
}

// Windows asks for these sizes while the dialog is being created, before WM_INITDIALOG, so nothing
// that init_palette sets can be used here.
void measure_item(HWND palette, MEASUREITEMSTRUCT* m) {
    RECT client{};
    GetClientRect(GetDlgItem(palette, int(m->CtlID)), &client);
    switch (m->CtlID) {
    case kTools:
        m->itemWidth = GetSystemMetrics(SM_CXICON) + 3;
        m->itemHeight = GetSystemMetrics(SM_CYICON) + 1;
        break;
    case kColours:
        // A list area of 80 by 60 gives cells of 19 by 14, four each way.
        m->itemWidth = client.right / 4 - 1;
        m->itemHeight = client.bottom / 4 - 1;
        break;
    case kPens:
        m->itemHeight = client.bottom / 3 - 1;
        break;
    case kSymbols:
        m->itemHeight = GetSystemMetrics(SM_CYICON);
        break;
    default:
        break;
    }
}

void destroy_symbol_cursor() {
    if (!AnnotationTools.symbol_cursor) return;
    // The pane may be using the same handle through AnnotationCursor; it is dropped first so that
    // a destroyed cursor is not handed out.
    if (AnnotationTools.cursor == AnnotationTools.symbol_cursor) AnnotationTools.cursor = HCURSOR();
    DestroyCursor(AnnotationTools.symbol_cursor);
    AnnotationTools.symbol_cursor = HCURSOR();
}

// The chosen symbol's cursor becomes the pane's; the one it replaces is
// destroyed, with the arrow shown meanwhile.
void use_symbol_cursor(int code) {
    SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
    destroy_symbol_cursor();
    AnnotationTools.symbol_cursor = BuildSymbolCursor(code);
    AnnotationTools.cursor = AnnotationTools.symbol_cursor;
}

// Selecting the current tool again restores its cursor and refreshes the delete buttons. The focus
// moves to the tool list because the button just pressed may now be disabled and could no longer
// take keys.
void after_delete(HWND palette) {
    SelectAnnotationTool(palette, AnnotationTools.tool);
    SetFocus(GetDlgItem(palette, kTools));
    if (HWND pane = single_pane()) InvalidateRect(pane, nullptr, TRUE);
}

// A tool, a symbol and an implant exclude each other, and the branch that enters one leaves the
// others. AnnotationMouseDown tests the implant window first, then symbol_mode, then the tool, so
// a mode left on would hide the one just chosen.
void command(HWND palette, int id, int code) {
    HWND pane = single_pane();
    switch (id) {
    // Enter does not close the palette, it only returns the focus to the tools.
    case IDOK:
        SetFocus(GetDlgItem(palette, kTools));
        break;
    case IDCANCEL:
        // Escape takes the same path as the close box, including the question about unsaved
        // drawings.
        PostMessage(palette, WM_CLOSE, 0, 0);
        break;
    case kSave:
        if (AnnotationTools.modified) {
            WaitCursor wait;
            SaveAnnotations();
        }
        SetFocus(GetDlgItem(palette, kTools));
        break;
    case kTools:
        if (code == LBN_SELCHANGE) {
            const int sel = static_cast<int>(SendDlgItemMessage(palette, kTools, LB_GETCURSEL, 0, 0));
            // With no row selected the index is negative, and the freehand tool, number 0, is
            // taken.
            SelectAnnotationTool(palette, sel < 0 ? 0 : sel);
            AnnotationTools.symbol_mode = 0;
            CloseImplantWindow();
            CheckDlgButton(palette, kImplants, BST_UNCHECKED);
        }
        break;
    case kColours:
        if (code == LBN_SELCHANGE) {
            const LRESULT sel = SendDlgItemMessage(palette, kColours, LB_GETCURSEL, 0, 0);
            if (sel >= 0)
                AnnotationTools.colour = static_cast<int>(SendDlgItemMessage(palette, kColours, LB_GETITEMDATA, sel, 0));
            // The pen samples and the symbols are drawn in the current colour.
            InvalidateRect(GetDlgItem(palette, kPens), nullptr, TRUE);
            InvalidateRect(GetDlgItem(palette, kSymbols), nullptr, TRUE);
        }
        break;
    case kPens:
        if (code == LBN_SELCHANGE) {
            const LRESULT sel = SendDlgItemMessage(palette, kPens, LB_GETCURSEL, 0, 0);
            if (sel >= 0)
                AnnotationTools.pen_width = static_cast<int>(SendDlgItemMessage(palette, kPens, LB_GETITEMDATA, sel, 0));
        }
        break;
    case kSymbols:
        // Merely entering the combo starts symbol mode, so the symbol already showing can be used
        // without choosing another. SelectAnnotationTool loads the freehand cursor, so it has to
        // run before use_symbol_cursor below.
        if (code == CBN_SETFOCUS) {
            CloseImplantWindow();
            SelectAnnotationTool(palette, annotation::kStroke);
            SendDlgItemMessage(palette, kTools, LB_SETCURSEL, 0, 0);
        }
        if (code == CBN_SETFOCUS || code == CBN_SELCHANGE) {
            const LRESULT sel = SendDlgItemMessage(palette, kSymbols, CB_GETCURSEL, 0, 0);
            if (sel >= 0) {
                AnnotationTools.symbol_mode = 1;
                use_symbol_cursor(int(SendDlgItemMessage(palette, kSymbols, CB_GETITEMDATA, sel, 0)));
            }
        }
        break;
    case kDeleteAll:
        // The selection is cleared while its object still exists, because its bounds are needed to
        // repaint that area.
        ClearAnnotationSelection(pane);
        if (pane) DeleteAllAnnotations(pane);
        after_delete(palette);
        break;
    case kDeleteSelected: {
        // Copied out first, since ClearAnnotationSelection sets the index to 0.
        const int selected = AnnotationTools.selected;
        ClearAnnotationSelection(pane);
        if (pane) DeleteAnnotationObject(selected, pane);
        after_delete(palette);
        break;
    }
    case kImplants:
        // An automatic check box has already toggled when its command arrives, so checked here
        // means the user has just switched implants on.
        if (IsDlgButtonChecked(palette, kImplants)) {
            AnnotationTools.symbol_mode = 0;
            ShowImplantWindow(palette);
            SendDlgItemMessage(palette, kTools, LB_SETCURSEL, WPARAM(-1), 0);
        } else {
            CloseImplantWindow();
        }
        break;
    default:
        break;
    }
}

void destroy_palette(HWND palette) {
    // The edit is a child of the viewer, not of the palette, so it does not go away with the
    // palette. Its text is dropped here; LeaveAnnotationMode commits it beforehand.
    if (AnnotationTools.text_edit) DestroyWindow(AnnotationTools.text_edit);
    AnnotationTools.text_edit = HWND();
    destroy_symbol_cursor();
    CloseImplantWindow();
    EndImplantDrag();
    AnnotationTools.cursor = Modules.bitmaps ? LoadCursor(Modules.bitmaps, "doigt") : HCURSOR();
    SaveWindowPos(palette, kPlacementKey, 1);
    // The patient's records may be gone already (a patient change closes
    // the palette after releasing them): nothing of them is read here.
    AnnotationTools.selected = 0;
    AnnotationTools.symbol_mode = 0;
    // From here on palette_item answers null and ShowAnnotationPalette may create a new palette.
    AnnotationTools.palette = HWND();
}

} // namespace

INT_PTR AnnotationPaletteProc(HWND palette, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // Recorded before init_palette, which reaches the delete buttons through this handle while
        // CreateDialogParam has not yet returned.
        AnnotationTools.palette = palette;
        init_palette(palette);
        return TRUE;
    case WM_MEASUREITEM:
        measure_item(palette, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        draw_item(palette, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        command(palette, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        // The mode ends only if the palette really closed; a user who chooses to keep the drawings
        // stays in it.
        if (ShowAnnotationPalette(GetParent(palette), 0)) AnnotationMode = 0;
        return TRUE;
    case WM_DESTROY:
        destroy_palette(palette);
        return FALSE;
    default:
        return FALSE;
    }
}

// Answers 1 when the palette is in the state asked for, including when it already was, and 0 when
// it could not be created or the user refused to close it.
int ShowAnnotationPalette(HWND owner, int open) {
    if (open) {
        if (!AnnotationTools.palette) {
            HWND palette = CreateDialogParam(Modules.language, MAKEINTRESOURCE(kAnnotationPaletteTemplate),
                                             owner, AnnotationPaletteProc, 0);
            if (!palette) return 0;
            ShowWindow(palette, SW_SHOW);
        }
        return 1;
    }
    HWND palette = AnnotationTools.palette;
    if (!palette) return 1;
    if (AnnotationTools.modified) {
        // The tool windows and the palette are held off while the question is open, so the
        // drawings cannot be changed from them before it is answered.
        LockToolWindows(1);
        EnableWindow(palette, FALSE);
        const int give_up = AskYesNo(owner, IDS_LEAVE_UNSAVED_DRAWINGS);
        LockToolWindows(0);
        EnableWindow(palette, TRUE);
        if (!give_up) return 0;
        // Giving up means going back to the drawings held by the file, after which owner and pane
        // are repainted.
        ReloadAnnotations();
        AnnotationTools.modified = 0;
        if (owner) InvalidateRect(owner, nullptr, TRUE);
        if (HWND pane = single_pane()) InvalidateRect(pane, nullptr, TRUE);
    }
    DestroyWindow(palette);
    return 1;
}

// Closes without a question, without committing typed text and without reloading the drawings.
void CancelAnnotationMode() {
    if (AnnotationTools.palette) DestroyWindow(AnnotationTools.palette);
    AnnotationMode = 0;
}

// Stores the text being typed at the image point where it was begun. Answers 1 if an edit was
// open, even when no record could take its text, and 0 otherwise.
int CommitTextEdit() {
    HWND edit = AnnotationTools.text_edit;
    if (!edit) return 0;
    HWND pane = single_pane();
    const POINT at = AnnotationTools.image_start;
    if (pane && WritePaneRecord(pane, [&](RadioInfo& r) { AddTextObject(edit, at.x, at.y, r); }))
        AnnotationTools.modified = 1;
    // The handle is forgotten before the window is destroyed, so a message sent during the
    // destruction cannot commit the same text twice.
    AnnotationTools.text_edit = HWND();
    DestroyWindow(edit);
    if (pane) InvalidateRect(pane, nullptr, TRUE);
    return 1;
}

int IsAnnotationTextOpen() {
    return AnnotationTools.text_edit ? 1 : 0;
}

void CommitAnnotationText() {
    CommitTextEdit();
}

int LeaveAnnotationMode() {
    // Committed first, so that the new text sets the modified flag and is covered by the question
    // about unsaved drawings.
    CommitTextEdit();
    if (!AnnotationMode) return 1;
    HWND viewer = Context ? HWND(Context->viewerWindow) : HWND();
    if (!ShowAnnotationPalette(viewer, 0)) return 0;
    AnnotationMode = 0;
    return 1;
}
