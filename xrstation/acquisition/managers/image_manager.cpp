// The image manager: the patient's video stills as a grid of thumbnails,
// each marked keep, archive or restore, or delete; a still exported; the
// marks carried out on OK. The camera window steps aside while it is open.
#include <cstring>
#include <string>

#include "acquisition.h"
#include "archive_ids.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "help_context.h"
#include "image_managers.h"
#include "image_managers_ids.h"
#include "language_code.h"
#include "list_item_refs.h"
#include "manager_list.h"
#include "marked_images.h"
#include "message_boxes.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_lists.h"
#include "radio_paths.h"
#include "radio_records.h"
#include "radiograph_export.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "archive_shared.h"
#include "video_binding.h"
#include "win/files.h"
#include "win/list_box.h"
#include "win/scroll_bar.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr int kHelpId = 159;
constexpr int kImageManagerTexture = 33;
// The list's own procedure while the camera window repaints over it.
constexpr char kListProcProperty[] = "ImageManagerListProc";

HWND list_of(HWND dialog) {
    return ManagerList(dialog);
}

HWND camera_window() {
    HWND camera = GetVideoWindow();
    return camera && IsWindow(camera) ? camera : HWND();
}

using Selected = ListedRecord;

Selected selected(HWND dialog) {
    return SelectedListedRecord(dialog);
}

void fill(HWND dialog, bool by_number) {
    HWND list = list_of(dialog);
    FreeListItemRefs(list);
    FillImageList(list, by_number ? 1 : 0, 0, 0);
}

// With a card-0 capture library the camera's overlay spoils the list while
// it scrolls: the end of a scroll repaints it.
LRESULT CALLBACK scrolling_list_proc(HWND list, UINT message, WPARAM wp, LPARAM lp) {
    const auto previous = reinterpret_cast<WNDPROC>(GetProp(list, kListProcProperty).value);
    const LRESULT result =
        previous ? CallWindowProc(previous, list, message, wp, lp) : DefWindowProc(list, message, wp, lp);
    if ((message == WM_VSCROLL || message == WM_HSCROLL) && LOWORD(wp) == SB_ENDSCROLL && CaptureCardType() == 0)
        InvalidateRect(list, nullptr, TRUE);
    return result;
}

void subclass(HWND list) {
    if (!list || GetProp(list, kListProcProperty).value) return;
    const LONG_PTR previous = SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&scrolling_list_proc));
    SetProp(list, kListProcProperty, static_cast<ULONG_PTR>(previous));
}

void unsubclass(HWND list) {
    const ULONG_PTR previous = list ? GetProp(list, kListProcProperty).value : 0;
    if (!previous) return;
    SetWindowLongPtr(list, GWLP_WNDPROC, static_cast<LONG_PTR>(previous));
    RemoveProp(list, kListProcProperty);
}

// The selected still's action radio, with the archive radio saying
// "restore" for an archived still.
void show_selection(HWND dialog) {
    const Selected s = selected(dialog);
    const RadioInfo* r = s ? radio_records::LockRecord(s.list, s.index) : nullptr;
    if (!r) return;
    ShowPendingAction(dialog, *r);
    GlobalUnlock(s.list);
}

void set_action(HWND dialog, int action) {
    // A still keeps its second mark (offset 81).
    SetPendingAction(dialog, action, false);
}

void init(HWND dialog) {
    if (HWND camera = camera_window()) ShowWindow(camera, SW_HIDE);
    OpenToothBrowser(0, ToolWindowParent, 0);
    ShowToothVideoHistory(0, ToolWindowParent);
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    HWND list = list_of(dialog);
    SetManagerItemHeight(list);
    CheckRadioButton(dialog, IDC_MANAGER_BY_NUMBER, IDC_MANAGER_BY_DATE, IDC_MANAGER_BY_DATE);
    fill(dialog, false);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    if (SendMessage(list, LB_GETCOUNT, 0, 0) == 1) {
        EnableWindow(GetDlgItem(dialog, IDC_MANAGER_BY_NUMBER), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_MANAGER_BY_DATE), FALSE);
    }
    const char* root = ImageRootFolders.stillArchive;
    if (!(root[0] && IsRemovableDrive(root[0]))) {
        CriticalErrorsOff quiet;
        if (GetFileAttributes(root) == INVALID_FILE_ATTRIBUTES) {
            ShowInfoMessage(dialog, IDS_ARCHIVE_FOLDER_MISSING);
            EnableWindow(GetDlgItem(dialog, IDC_MANAGER_ARCHIVE), FALSE);
        }
    }
    if (camera_window()) subclass(list);
    show_selection(dialog);
    SetFocus(list);
}

// The still's working image as it is, read from its file when it has none.
void export_selected(HWND dialog) {
    const Selected s = selected(dialog);
    RadioInfo* r = s ? radio_records::LockRecord(s.list, s.index) : nullptr;
    if (!r) return;
    if (!r->archived) {
        if (!r->working_image) {
            char base[sizeof r->base_name + 1] = "";
            std::memcpy(base, r->base_name, sizeof r->base_name);
            char path[MAX_PATH];
            if (ImageFilePath(path, sizeof path, base, r->jpeg_file ? ".JPG" : ".TIF"))
                r->working_image = HGLOBAL(TIFFReadToDIB(path)).value;
        }
        ExportRadiographFile(ToolWindowParent, r, 0, 0, 0);
    }
    GlobalUnlock(s.list);
}

void end(HWND dialog, INT_PTR result) {
    FreeListItemRefs(list_of(dialog));
    EndDialog(dialog, result);
}

void on_command(HWND dialog, int item, int code) {
    switch (item) {
    case IDC_MANAGER_LIST:
        if (code == LBN_SELCHANGE || code == LBN_SETFOCUS) show_selection(dialog);
        return;
    case IDC_MANAGER_BY_NUMBER:
    case IDC_MANAGER_BY_DATE:
        fill(dialog, item == IDC_MANAGER_BY_NUMBER);
        SetFocus(list_of(dialog));
        return;
    case IDC_MANAGER_KEEP:
    case IDC_MANAGER_ARCHIVE:
    case IDC_MANAGER_DELETE:
        set_action(dialog, item);
        return;
    case IDC_MANAGER_CLEAR_MARKS:
        ClearAllArchiveMarks(1);
        InvalidateRect(list_of(dialog), nullptr, TRUE);
        SetFocus(list_of(dialog));
        return;
    case IDC_MANAGER_EXPORT:
        export_selected(dialog);
        return;
    case IDOK:
        end(dialog, ArchiveSelectedImages(list_of(dialog)));
        return;
    case IDCANCEL:
        end(dialog, 0);
        return;
    }
}

} // namespace

INT_PTR CALLBACK ImageManagerProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        init(dialog);
        return FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) {
            if (camera_window()) VideoRegisterWindow(list_of(dialog), 0);
            LockToolWindows(1);
            SetHelpContext(2, HELP_CONTEXT, kHelpId);
        }
        break;
    case WM_WINDOWPOSCHANGED:
        if (camera_window()) InvalidateRect(list_of(dialog), nullptr, TRUE);
        break;
    case WM_DESTROY:
        unsubclass(list_of(dialog));
        if (HWND camera = camera_window()) {
            VideoUnregisterWindow(list_of(dialog));
            ShowWindow(camera, SW_SHOW);
        }
        LockToolWindows(0);
        break;
    case WM_COMMAND:
        on_command(dialog, LOWORD(wp), HIWORD(wp));
        return TRUE;
    case WM_DRAWITEM:
        DrawImageListItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    case WM_ERASEBKGND:
        return PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wp)), kImageManagerTexture);
    }
    return ManagerDlgCommon(dialog, message, wp, lp);
}

int OpenImageManager(HWND owner) {
    return static_cast<int>(ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(IDD_IMAGE_MANAGER), owner,
                                              ImageManagerProc, 0));
}
