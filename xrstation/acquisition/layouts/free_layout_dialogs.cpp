/*
 * Runs the modal dialogs in which layout templates and patient layouts are created, chosen, edited
 * and deleted. Each procedure handles its own messages first, then hands the rest to
 * shared_message for the texture and closing work, and last to CommonDlgProc. A list item's data
 * is the handle of a global memory block holding a StatusLayoutRecord, which drawing, preview,
 * deletion and text editing lock while they use it. The two list procedures release those blocks
 * before a refill and again on destruction. Choices reach the layout window through
 * CurrentStatusLayout and FreeLayout as well as through the dialog's result.
 */
#include "free_layout_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "date_order.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "frame_drawing.h"
#include "free_layout_state.h"
#include "free_layout_window.h"
#include "layout_files.h"
#include "layout_lists.h"
#include "message_boxes.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "status_layout_record.h"
#include "text_utilities.h"
#include "tile_rules.h"
#include "tile_windows.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/messages.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kMaxTiles = kMaxLayoutTiles;
// Longest name or text accepted from an edit. The record fields are 30 bytes, so 29 characters
// leave a zero at the end.
constexpr int kNameLimit = 29;

HWND layout_window() {
    return Context ? Context->freeLayoutWindow : HWND();
}

// False without a context too, so callers then take the branch for the other mode.
bool window_in_patient_mode() {
    return Context && Context->layoutMode == 1;
}

// A record field may fill its array with no terminating zero. strnlen stops at the field's size,
// so the copy does not run on into the next field.
std::string fixed(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

// For display only; the record keeps its spelling. Only ASCII a to z is raised, so "chest" shows
// as "CHEST" while accented letters stay as they are, and a name that is empty after trimming
// shows as UNTITLED.
std::string display_name(const StatusLayoutRecord& r) {
    std::string s = TrimBlanks(fixed(r.name, sizeof r.name).c_str());
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s.empty() ? "UNTITLED" : s;
}

// Zeroes the whole field first, so nothing of a longer earlier text stays in the record: "AB" over
// "ABCDE" leaves "AB" and 28 zeros. Longer text is cut at 30 bytes, and a text of exactly that
// length leaves no terminating zero.
void store_text(char (&field)[30], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field));
}

// The dialog procedures have a parameter of the same name that hides this function, so they must
// call it as ::message.
int message(HWND owner, int id, UINT flags) {
    return MessageBox(owner, LanguageString(UINT(id), 255).c_str(), "", flags);
}

// The dialog font's height plus 10 pixels of air, so a 16-pixel font gives rows of 26. A list box
// accepts no item height above 255.
int item_height(HWND dialog) {
    const DWORD size = GetWindowCharSize(dialog, SharedFontHandle(kDialogFont));
    return std::min(int(HIWORD(size)) + 10, 255);
}

// The record block of a list item; null for none.
HGLOBAL item_block(HWND list, LRESULT item) {
    // LB_ERR is negative, so the answer of LB_GETCURSEL can be passed in unchecked when nothing is
    // selected.
    if (item < 0) return HGLOBAL();
    const LRESULT data = SendMessage(list, LB_GETITEMDATA, WPARAM(item), 0);
    if (data == 0 || data == LB_ERR) return HGLOBAL();
    return HGLOBAL(std::uint32_t(data));
}

HGLOBAL selected_block(HWND list) {
    return item_block(list, SendMessage(list, LB_GETCURSEL, 0, 0));
}

// Selects the first item whose file number equals the current layout's, and leaves the selection
// alone when none does. LB_SETCURSEL sends no LBN_SELCHANGE, so code that depends on that
// notification does not run.
void select_current(HWND list) {
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const HGLOBAL block = item_block(list, i);
        if (!block) continue;
        const auto* r = static_cast<const StatusLayoutRecord*>(GlobalLock(block));
        const bool same = r->fileNumber == CurrentStatusLayout.fileNumber;
        GlobalUnlock(block);
        if (same) {
            SendMessage(list, LB_SETCURSEL, WPARAM(i), 0);
            return;
        }
    }
}

// Lock, fonts and texture: what every dialog here shares.
bool shared_message(HWND dialog, UINT message, WPARAM wParam, int texture, INT_PTR* result) {
    switch (message) {
    case WM_ERASEBKGND:
        *result = PaintDialogTexture(dialog, HDC(std::uint32_t(wParam)), texture);
        return true;
    // Undoes the LockToolWindows(1) made at WM_INITDIALOG and ends the texture. It returns false
    // so that CommonDlgProc still sees the message; a procedure that handles WM_DESTROY itself
    // must break, not return, to get here.
    case WM_DESTROY:
        LockToolWindows(0);
        EndDialogTexture(dialog);
        return false;
    }
    return false;
}

// Called first in WM_INITDIALOG. The lock taken here is given back by shared_message at
// WM_DESTROY.
void open_dialog(HWND dialog) {
    LockToolWindows(1);
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
}

// A file the system would not delete stays listed: the user is told.
void delete_selected_file(HWND dialog, HWND list) {
    const HGLOBAL block = selected_block(list);
    if (!block) return;
    // No is the default button, so pressing Enter without reading keeps the file.
    if (message(dialog, kConfirmDeleteLayoutString, MB_YESNO | MB_DEFBUTTON2 | MB_ICONHAND) != IDYES) return;
    const auto* r = static_cast<const StatusLayoutRecord*>(GlobalLock(block));
    // The path is copied out so that the block can be unlocked before the file is deleted and
    // before the caller releases the whole list.
    const std::string path = fixed(r->path, sizeof r->path);
    GlobalUnlock(block);
    DeleteLayoutFile(path.c_str());
    // Success is judged by looking for the file afterwards: if the path still has attributes, the
    // file is still there.
    if (GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        message(dialog, kLayoutNotDeletedString, MB_OK | MB_ICONHAND);
}

void draw_template_item(const DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    // An owner-drawn list with no items reports itemID -1 when it gets the focus. There is no
    // record to read then, so only the focus rectangle is drawn.
    if (item->itemID == UINT(-1)) {
        RECT focus = item->rcItem;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
        return;
    }
    const HGLOBAL block = HGLOBAL(std::uint32_t(item->itemData));
    if (!block) return;
    const auto* r = static_cast<const StatusLayoutRecord*>(GlobalLock(block));
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    FillRect(dc, &item->rcItem, SharedBrush(selected ? kGrey : kWhite));
    LOGFONT face{};
    GetObject(SharedFontHandle(kDialogFont), sizeof face, &face);
    face.lfWeight = 700;
    // A bold variant of the shared font made for this one item. The old font must be selected back
    // before DeleteObject, because a font should not be deleted while a device context holds it.
    HFONT bold = CreateFontIndirect(&face);
    HGDIOBJ old = SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, SharedGdi.colours[selected ? kWhite : kBlack]);
    RECT text = item->rcItem;
    text.left += 4;
    const std::string name = display_name(*r);
    // Name and count share one rectangle, aligned to opposite sides. DT_NOPREFIX shows an
    // ampersand in a name as typed instead of underlining the letter after it.
    DrawText(dc, name.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    char count[16];
    std::snprintf(count, sizeof count, "(%d) ", int(r->tileCount));
    DrawText(dc, count, -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteObject(bold);
    GlobalUnlock(block);
}

// Draws straight into the preview control, outside that control's own painting, so it has to be
// called again after anything that may have changed or covered it: a dialog repaint, a drawn list
// item, a new selection. With nothing selected the preview is black.
void paint_preview(HWND dialog) {
    const HWND frame = GetDlgItem(dialog, kTemplatesPreview);
    if (!frame) return;
    RECT r{};
    GetClientRect(frame, &r);
    HDC dc = GetDC(frame);
    const HGLOBAL block = selected_block(GetDlgItem(dialog, kTemplatesList));
    if (block) {
        const auto* record = static_cast<const StatusLayoutRecord*>(GlobalLock(block));
        DrawTemplatePreview(dc, r, *record);
        GlobalUnlock(block);
    } else {
        FillRect(dc, &r, SharedBrush(kBlack));
    }
    ReleaseDC(frame, dc);
}

// Runs the new template dialog on top of the templates dialog and learns the outcome from
// FreeLayout.placing, which NewTemplateDlgProc sets on OK, not from the dialog's result. The
// templates dialog then closes with 0 whether or not a template was started, since nothing was
// loaded from its list.
void start_new_template(HWND dialog) {
    const HWND w = layout_window();
    if (!w || !window_in_patient_mode()) return;
    FreeLayout.modified = 0;
    RunFreeLayoutDialog(w, NewTemplateDlgProc, kNewTemplateDialog, 0);
    ShowTileCount();
    if (FreeLayout.placing) {
        FreeLayout.modified = 1;
        SwitchLayoutMode(w, kTemplateModeButton);
        ShowTileCount();
        ShowPlacementStatus();
        InvalidateRect(w, nullptr, TRUE);
    }
    SetLayoutTitle();
    EndDialog(dialog, 0);
}

// Fills the full cell but insets the text by 3 pixels at each side; text that is too long ends in
// an ellipsis. The fill erases what was there, so anything added to a cell must be drawn after
// this call.
void draw_column(HDC dc, RECT cell, const std::string& text, UINT align, bool selected) {
    FillRect(dc, &cell, SharedBrush(selected ? kGrey : kWhite));
    RECT frame = cell;
    --frame.right;
    --frame.bottom;
    DrawFrame3D(dc, &frame, selected ? kBlack : kWhite, selected ? kButtonFace : kGrey);
    InflateRect(&cell, -3, 0);
    SetTextColor(dc, SharedGdi.colours[selected ? kWhite : kBlack]);
    DrawText(dc, text.c_str(), -1, &cell, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// Draws a row as three columns: date, name with the tile count at its right end, and comment.
void draw_patient_layout_item(HWND dialog, const DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    if (item->itemID == 999) return;
    // Covers an empty list and a pure focus change. DrawFocusRect inverts pixels, so the same call
    // that shows the rectangle removes it the next time; that is why the focus case must not
    // redraw the row. An action that also asks for the entire item goes on to the full drawing.
    if (item->itemID == UINT(-1) || !item->itemData ||
        ((item->itemAction & ODA_FOCUS) && !(item->itemAction & ODA_DRAWENTIRE))) {
        RECT focus = item->rcItem;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
        return;
    }
    const HGLOBAL block = HGLOBAL(std::uint32_t(item->itemData));
    const auto* r = static_cast<const StatusLayoutRecord*>(GlobalLock(block));
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HGDIOBJ old = SelectObject(dc, SharedFontHandle(kDialogFont));
    SetBkMode(dc, TRANSPARENT);
    // Columns start at the headers' left edges, in the list's coordinates.
    int edges[4] = {item->rcItem.left, 0, 0, item->rcItem.right};
    const HWND list = GetDlgItem(dialog, kPatientLayoutsList);
    // Only the second and third headers are measured; the first column starts at the row's left
    // edge whatever its header's position.
    for (int i = 1; i < 3; ++i) {
        RECT h{};
        GetWindowRect(GetDlgItem(dialog, kPatientLayoutsHeaders[i]), &h);
        POINT p{h.left, h.top};
        MapWindowPoints(HWND(), list, &p, 1);
        // Keeps a column inside the row. With a row from 0 to 400 and a header at 450, the edge
        // becomes 400 and the column has no width.
        edges[i] = std::clamp(int(p.x), edges[0], edges[3]);
    }
    // Ten characters copied from the record plus a terminating zero. DateToLocalOrder rearranges
    // this copy, so the record keeps its stored order.
    char date[11] = {};
    std::memcpy(date, r->date, 10);
    DateToLocalOrder(date);
    RECT cell = item->rcItem;
    cell.left = edges[0];
    cell.right = edges[1];
    draw_column(dc, cell, date, DT_LEFT, selected);
    cell.left = edges[1];
    cell.right = edges[2];
    draw_column(dc, cell, display_name(*r), DT_LEFT, selected);
    char count[16];
    std::snprintf(count, sizeof count, "(%d) ", int(r->tileCount));
    // The count goes over the name's cell after draw_column, whose background fill would otherwise
    // erase it.
    RECT right = cell;
    InflateRect(&right, -3, 0);
    DrawText(dc, count, -1, &right, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    cell.left = edges[2];
    cell.right = edges[3];
    // A comment may hold several lines. Each CR and each LF becomes a blank in this copy, so a
    // line break shows as two blanks and the row stays on one line.
    std::string comment = fixed(r->comment, sizeof r->comment);
    std::replace(comment.begin(), comment.end(), '\r', ' ');
    std::replace(comment.begin(), comment.end(), '\n', ' ');
    draw_column(dc, cell, comment, DT_LEFT, selected);
    SelectObject(dc, old);
    GlobalUnlock(block);
}

// Serves both confirmations, which differ only in their texture. The dialog's result is 1 for OK
// and 0 for Cancel, and Escape arrives as IDCANCEL too.
INT_PTR confirm_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int texture) {
    INT_PTR result = 0;
    switch (message) {
    case WM_INITDIALOG:
        LockToolWindows(1);
        SetFocus(GetDlgItem(dialog, IDOK));
        // FALSE tells the dialog manager that the focus has been set here; TRUE would let it
        // choose the control itself.
        return FALSE;
    case WM_CTLCOLORDLG:
        return INT_PTR(SharedGdi.brushes[kButtonFace].value);
    // Transparent text on a null brush lets the dialog's texture show through behind the labels.
    case WM_CTLCOLORSTATIC:
        SetBkMode(HDC(std::uint32_t(wParam)), TRANSPARENT);
        return INT_PTR(GetStockObject(NULL_BRUSH).value);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            return TRUE;
        }
        break;
    }
    if (shared_message(dialog, message, wParam, texture, &result)) return result;
    return CommonDlgProc(dialog, message, wParam, lParam);
}

} // namespace

// DialogBoxParam gives back the value passed to EndDialog, but -1 when the dialog could not be
// created, which differs from the 0 and 1 the procedures use.
INT_PTR RunFreeLayoutDialog(HWND owner, DLGPROC procedure, int templateId, LPARAM parameter) {
    return DialogBoxParam(Modules.language, MAKEINTRESOURCE(templateId), owner, procedure, parameter);
}

void DrawTemplatePreview(HDC dc, const RECT& frame, const StatusLayoutRecord& record) {
    FillRect(dc, &frame, SharedBrush(kBlack));
    RECT area{};
    if (FreeLayout.tileArea) GetClientRect(FreeLayout.tileArea, &area);
    const long aw = area.right, ah = area.bottom;
    const long fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    // Besides skipping a preview that cannot be drawn, this keeps zero out of the divisions below.
    // The frame stays black in that case.
    if (aw <= 0 || ah <= 0 || fw <= 0 || fh <= 0 || record.areaWidth <= 0 || record.areaHeight <= 0) return;
    // Fits the width first and falls back to the height. In a 200 x 200 frame, an area of 1000 x
    // 500 gives 200 x 100 with 50 pixels free above; an area of 500 x 1000 first gives a height of
    // 400, too tall, and so becomes 100 x 200.
    long pw = fw, ph = fw * ah / aw;
    if (ph > fh) {
        ph = fh;
        pw = fh * aw / ah;
    }
    const long left = frame.left + (fw - pw) / 2, top = frame.top + (fh - ph) / 2;
    const long big = TileBigSide(int(aw)), small = TileSmallSide(int(aw));
    // The record's count is capped so that the loop stays inside the tiles array.
    const int count = std::min<int>(record.tileCount, kMaxTiles);
    for (int i = 0; i < count; ++i) {
        const StatusTile& t = record.tiles[i];
        // Multiplies before dividing to keep precision in whole numbers. A tile at x 100 in a
        // stored width of 800 lies at 125 in an area 1000 wide, and at 25 in a preview 200 wide.
        const long x = long(t.x) * aw / record.areaWidth * pw / aw;
        const long y = long(t.y) * ah / record.areaHeight * ph / ah;
        const long w = (t.landscape ? big : small) * pw / aw;
        const long h = (t.landscape ? small : big) * ph / ah;
        const RECT tile{int(left + x), int(top + y), int(left + x + w), int(top + y + h)};
        FillRect(dc, &tile, SharedBrush(kWhite));
    }
}

// Cancel leaves the current layout as it was. OK replaces it with an empty one of the given count
// and texts and switches FreeLayout to placing tiles.
INT_PTR CALLBACK NewTemplateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = 0;
    switch (message) {
    case WM_INITDIALOG:
        open_dialog(dialog);
        FreeLayout.nextOrientation = 0;
        for (int id : {kNewTemplateName, kNewTemplateText1, kNewTemplateText2}) LimitItemText(dialog, id, kNameLimit);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            const std::string text = ItemText(dialog, kNewTemplateCount, 49);
            char* end = nullptr;
            const long count = std::strtol(text.c_str(), &end, 10);
            // strtol needs only a leading number, so "12 tiles" counts as 12. An empty box, text
            // without a number, zero and negative values are refused and the dialog stays open.
            if (text.empty() || end == text.c_str() || count <= 0) {
                ::message(dialog, kBadTileCountString, MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
            // Checked before the count is narrowed to 16 bits and before the old tiles are
            // discarded, so a refused count costs the user nothing.
            if (count > kMaxTiles) {
                const FormatArgument args[] = {kMaxTiles};
                const std::string shown =
                    FormatWithArguments(TrimBlanks(LanguageString(kTooManyTilesString, 255).c_str()), args);
                MessageBox(dialog, shown.c_str(), "", MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
            DiscardLayoutTiles();
            CurrentStatusLayout.tileCount = std::uint16_t(count);
            store_text(CurrentStatusLayout.name, ItemText(dialog, kNewTemplateName, kNameLimit));
            store_text(CurrentStatusLayout.firstText, ItemText(dialog, kNewTemplateText1, kNameLimit));
            store_text(CurrentStatusLayout.secondText, ItemText(dialog, kNewTemplateText2, kNameLimit));
            FreeLayout.placing = 1;
            FreeLayout.placedCount = 0;
            FreeLayout.newTemplate = 1;
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    // Swallowed, so the close box does nothing and the dialog ends only through OK or Cancel.
    case WM_CLOSE:
        return TRUE;
    }
    if (shared_message(dialog, message, wParam, 191, &result)) return result;
    return CommonDlgProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK TemplatesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = 0;
    const HWND list = GetDlgItem(dialog, kTemplatesList);
    switch (message) {
    case WM_INITDIALOG: {
        open_dialog(dialog);
        const int ids[] = {kTemplatesDelete, kTemplatesTexts};
        if (lParam == 0)
            for (int id : ids) DestroyWindow(GetDlgItem(dialog, id));
        else
            DestroyWindow(GetDlgItem(dialog, kTemplatesNew));
        // A list with fixed-height owner-drawn items asks for its height before WM_INITDIALOG, so
        // the height is set again here.
        SendMessage(list, LB_SETITEMHEIGHT, 0, item_height(dialog));
        ListLayoutTemplates(list);
        if (SendMessage(list, LB_GETCOUNT, 0, 0) > 0) {
            // Patient mode starts on the first template; otherwise the selection goes to the
            // template that is the current layout.
            if (window_in_patient_mode())
                SendMessage(list, LB_SETCURSEL, 0, 0);
            else
                select_current(list);
        }
        return TRUE;
    }
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = UINT(item_height(dialog));
        return TRUE;
    case WM_DRAWITEM:
        if (wParam == kTemplatesList) {
            draw_template_item(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            paint_preview(dialog);
            return TRUE;
        }
        break;
    // BeginPaint and EndPaint validate the dialog; without them WM_PAINT would keep coming. The
    // preview follows them because it draws through its own device context.
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        BeginPaint(dialog, &ps);
        EndPaint(dialog, &ps);
        paint_preview(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kTemplatesList:
            // Posted rather than handled at once, so the list box finishes with the double-click
            // before the dialog ends and destroys it.
            if (HIWORD(wParam) == LBN_DBLCLK) PostMessage(dialog, WM_COMMAND, kTemplatesLoad, 0);
            if (HIWORD(wParam) == LBN_SELCHANGE) paint_preview(dialog);
            return TRUE;
        case kTemplatesLoad:
            EndDialog(dialog, LoadTemplateIntoLayout(list) ? 1 : 0);
            return TRUE;
        case kTemplatesDelete:
            delete_selected_file(dialog, list);
            // The list is rebuilt even when the user answered No or the file could not be deleted.
            // The old items' blocks have to be released first, while the list still holds their
            // handles.
            ReleaseLayoutList(list);
            ListLayoutTemplates(list);
            InvalidateRect(dialog, nullptr, TRUE);
            return TRUE;
        case kTemplatesTexts:
            // The texts dialog gets the list's handle as its parameter and edits the selected
            // record in place, so redrawing the list is enough to show the new name.
            RunFreeLayoutDialog(dialog, TemplateTextsDlgProc, kTemplateTextsDialog, LPARAM(list.value));
            InvalidateRect(list, nullptr, TRUE);
            return TRUE;
        case kTemplatesNew:
            start_new_template(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    // A dialog gets WM_DESTROY before its child windows do, so the list can still hand out its
    // items' blocks here.
    case WM_DESTROY:
        ReleaseLayoutList(list);
        break;
    }
    if (shared_message(dialog, message, wParam, 193, &result)) return result;
    return CommonDlgProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK PatientLayoutsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = 0;
    const HWND list = GetDlgItem(dialog, kPatientLayoutsList);
    switch (message) {
    case WM_INITDIALOG:
        open_dialog(dialog);
        ListPatientLayouts(list);
        // Needs the filled list, since it compares the records held by the items.
        select_current(list);
        SendMessage(list, LB_SETITEMHEIGHT, 0, item_height(dialog));
        return TRUE;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = UINT(item_height(dialog));
        return TRUE;
    case WM_DRAWITEM:
        if (wParam == kPatientLayoutsList) {
            draw_patient_layout_item(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        break;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kPatientLayoutsList:
            if (HIWORD(wParam) == LBN_DBLCLK) PostMessage(dialog, WM_COMMAND, kPatientLayoutsLoad, 0);
            return TRUE;
        case kPatientLayoutsLoad:
            EndDialog(dialog, LoadPatientLayout(list) ? 1 : 0);
            return TRUE;
        case kPatientLayoutsDelete:
            delete_selected_file(dialog, list);
            ReleaseLayoutList(list);
            ListPatientLayouts(list);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        ReleaseLayoutList(list);
        break;
    }
    if (shared_message(dialog, message, wParam, 194, &result)) return result;
    return CommonDlgProc(dialog, message, wParam, lParam);
}

// Result 1 means that the comment in CurrentStatusLayout was replaced; 0 stands for Cancel and for
// OK without an edit. Nothing is written to a file here.
INT_PTR CALLBACK LayoutCommentDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = 0;
    switch (message) {
    case WM_INITDIALOG: {
        open_dialog(dialog);
        LimitItemText(dialog, kCommentEdit, 1024);
        const std::string comment = fixed(CurrentStatusLayout.comment, sizeof CurrentStatusLayout.comment);
        SetDlgItemText(dialog, kCommentEdit, comment.c_str());
        // Cleared after the edit is filled, so that EM_GETMODIFY on OK reports only the user's own
        // changes.
        SendDlgItemMessage(dialog, kCommentEdit, EM_SETMODIFY, FALSE, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            if (!SendDlgItemMessage(dialog, kCommentEdit, EM_GETMODIFY, 0, 0)) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            const std::string text = ItemText(dialog, kCommentEdit, 1023);
            std::memset(CurrentStatusLayout.comment, 0, sizeof CurrentStatusLayout.comment);
            std::memcpy(CurrentStatusLayout.comment, text.data(), std::min<std::size_t>(text.size(), 1023));
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    if (shared_message(dialog, message, wParam, 195, &result)) return result;
    return CommonDlgProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK TemplateTextsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Found once at WM_INITDIALOG and kept for the OK command. The block belongs to the list of
    // the owning dialog, so it must not be freed here, and being static it serves one open dialog
    // at a time.
    static HGLOBAL block;
    INT_PTR result = 0;
    switch (message) {
    case WM_INITDIALOG: {
        open_dialog(dialog);
        block = selected_block(HWND(std::uint32_t(lParam)));
        // Nothing is selected in the list. Ending the dialog during WM_INITDIALOG closes it before
        // it is shown.
        if (!block) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        for (int id : {kTextsName, kTextsFirst, kTextsSecond}) LimitItemText(dialog, id, kNameLimit);
        const auto* r = static_cast<const StatusLayoutRecord*>(GlobalLock(block));
        SetDlgItemText(dialog, kTextsName, fixed(r->name, sizeof r->name).c_str());
        SetDlgItemText(dialog, kTextsFirst, fixed(r->firstText, sizeof r->firstText).c_str());
        SetDlgItemText(dialog, kTextsSecond, fixed(r->secondText, sizeof r->secondText).c_str());
        GlobalUnlock(block);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            if (block) {
                auto* r = static_cast<StatusLayoutRecord*>(GlobalLock(block));
                store_text(r->name, ItemText(dialog, kTextsName, kNameLimit));
                store_text(r->firstText, ItemText(dialog, kTextsFirst, kNameLimit));
                store_text(r->secondText, ItemText(dialog, kTextsSecond, kNameLimit));
                // Written before the unlock, because r points into the block.
                WriteLayoutRecord(*r);
                GlobalUnlock(block);
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    case WM_CLOSE:
        return TRUE;
    }
    if (shared_message(dialog, message, wParam, 192, &result)) return result;
    return CommonDlgProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK ConfirmTemplateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return confirm_proc(dialog, message, wParam, lParam, 196);
}

INT_PTR CALLBACK ConfirmDeleteTileDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return confirm_proc(dialog, message, wParam, lParam, 197);
}
