// The video command panel beside the camera or stored-still window: live and
// frozen video, mirror and flip, save, properties, print, retouch, caption
// items and close.
#include "control_library_calls.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "frame_drawing.h"
#include "message_boxes.h"
#include "mouth_window.h"
#include "preferences.h"
#include "program_state.h"
#include "radio_lists.h"
#include "resource_dialogs.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "startup_config.h"
#include "store_globals.h"
#include "video_binding.h"
#include "video_stills.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

constexpr char kPanelSection[] = "STV Commandes";
constexpr char kCardZeroCaption[] = "STV";
constexpr int kTextureNumber = 66;
constexpr unsigned kCaptionsShown = 0x20; // [Radios] "Infos"
constexpr int kRetouchFace = 102;         // bitmap of the retoucher library
// Picture library faces of the live and mirror buttons.
constexpr int kLiveFace = 3201;
constexpr int kFrozenFace = 3200;
constexpr int kMirrorFace = 3203;

bool alive(HWND window) {
    return window && IsWindow(window);
}

// Levels 0 and 1 mean plain buttons, so the panel then loads no button pictures; a negative level
// counts as skinned.
bool skinned() {
    const int level = ControlLibrarySkinLevel();
    return level < 0 || level > 1;
}

RECT item_rect(HWND dialog, int item) {
    RECT r{};
    GetItemRectInParent(dialog, item, &r);
    return r;
}

// Changes the position only, never size, stacking or activation. An item that has been destroyed
// is passed over, which lets the layout steps run whatever buttons are left.
void move_to(HWND dialog, int item, LONG x, LONG y) {
    if (HWND child = GetDlgItem(dialog, item))
        SetWindowPos(child, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void destroy_item(HWND dialog, int item) {
    if (HWND child = GetDlgItem(dialog, item)) DestroyWindow(child);
}

// The screen rectangle is used only for its width and height; SWP_NOMOVE makes the zeros for the
// position meaningless.
void shorten(HWND dialog, int by) {
    RECT w;
    GetWindowRect(dialog, &w);
    SetWindowPos(dialog, HWND(), 0, 0, w.right - w.left, w.bottom - w.top - by,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Without a camera only properties, print and retouch stay, stacked where
// save was.
void stack_for_stored_still(HWND dialog) {
    // Measured before the button is destroyed, since its place and height steer the rest of the
    // layout.
    const RECT save = item_rect(dialog, IDC_VIDEO_SAVE);
    const LONG height = save.bottom - save.top;
    for (int item : {IDC_VIDEO_SAVE, IDC_VIDEO_LIVE, IDC_VIDEO_MIRROR, IDC_VIDEO_FLIP})
        destroy_item(dialog, item);
    LONG y = save.top;
    for (int item : {IDC_VIDEO_PROPERTIES, IDC_VIDEO_PRINT, IDC_VIDEO_RETOUCH}) {
        // A missing button is skipped without leaving a gap. Each one starts a pixel below the
        // last: with save at 10 and buttons 24 high, they land at 10, 35 and 60.
        if (!GetDlgItem(dialog, item)) continue;
        move_to(dialog, item, save.left, y);
        const RECT placed = item_rect(dialog, item);
        y = placed.bottom + 1;
    }
    shorten(dialog, 2 * height + GetSystemMetrics(SM_CYDLGFRAME));
}

// On a palette screen there is no retouching.
void drop_retouch(HWND dialog, bool camera) {
    // The rectangle must be read before the button goes. With a camera the mirror button fills the
    // gap and the live button takes the mirror's old place. Without one, stack_for_stored_still
    // has already put retouch last, so cutting off the bottom is enough.
    const RECT retouch = item_rect(dialog, IDC_VIDEO_RETOUCH);
    destroy_item(dialog, IDC_VIDEO_RETOUCH);
    shorten(dialog, retouch.bottom - retouch.top);
    if (camera) {
        const RECT mirror = item_rect(dialog, IDC_VIDEO_MIRROR);
        move_to(dialog, IDC_VIDEO_MIRROR, retouch.left, retouch.top);
        move_to(dialog, IDC_VIDEO_LIVE, mirror.left, mirror.top);
    }
}

// The live button, or the first button left without a camera.
void focus_first(HWND dialog) {
    FocusItem(dialog, GetDlgItem(dialog, IDC_VIDEO_LIVE) ? IDC_VIDEO_LIVE : IDC_VIDEO_PROPERTIES);
}

// Colour depth is bits per pixel times planes, because a display may spread its colours over
// several planes: 1 bit on 4 planes counts as 4.
int screen_bits() {
    HDC screen = GetDC(HWND());
    const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(HWND(), screen);
    return bits;
}

// The order matters: the stored-still layout comes before the removal of the retouch button, which
// relies on that stacking, and the window is shown only when the buttons are in place.
void init_panel(HWND dialog) {
    if (VideoCardType0) {
        SetWindowText(dialog, kCardZeroCaption);
    } else {
        const std::string caption = LanguageString(IDS_VIDEO_PANEL_CAPTION, 63);
        // An empty language string falls back to the fixed caption, so the panel is never left
        // without a title.
        SetWindowText(dialog, caption.empty() ? kCardZeroCaption : caption.c_str());
    }
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    RestoreWindowPos(dialog, kPanelSection);
    const bool skin = skinned();
    if (skin) LoadButtonBitmaps(dialog, IDL_VIDEO_BUTTON_BITMAPS, HINSTANCE());

    const bool camera = GetVideoWindow() != HWND();
    if (camera) {
        if (skin) {
            SetItemBitmap(dialog, IDC_VIDEO_LIVE, 0, kLiveFace, Modules.bitmaps);
            SetItemBitmap(dialog, IDC_VIDEO_LIVE, 2, kFrozenFace, Modules.bitmaps);
            SetItemBitmap(dialog, IDC_VIDEO_MIRROR, 1, kMirrorFace, Modules.bitmaps);
        }
        // With cards 0 and 3 the mirror button stays visible but cannot be used.
        const int card = CaptureCardType();
        if (card == 0 || card == 3) EnableItem(dialog, IDC_VIDEO_MIRROR, FALSE);
    } else {
        stack_for_stored_still(dialog);
    }
    // The limit of 15 lets high-colour screens through, including those that report 15 bits
    // instead of 16; an 8-bit screen loses the button.
    if (screen_bits() < 15) {
        drop_retouch(dialog, camera);
    } else if (skin) {
        // The library is loaded only for its button picture and freed right after it is set. If it
        // cannot be loaded, the panel is still set up, without that picture.
        if (HINSTANCE retoucher = LoadRetoucher()) {
            SetItemBitmap(dialog, IDC_VIDEO_RETOUCH, 0, kRetouchFace, retoucher);
            FreeLibrary(retoucher);
        }
    }
    const bool captions = (Prefs.radio_info_flags & kCaptionsShown) != 0;
    CheckDlgButton(dialog, IDC_VIDEO_CAPTIONS, captions ? BST_CHECKED : BST_UNCHECKED);
    if (captions) ShowStillCaptionItems(GetWindow(dialog, GW_OWNER));
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    UpdateWindow(dialog);
    focus_first(dialog);
}

// A null list means that there is no current still: edit_properties then does nothing, and retouch
// saves its result as a new still.
void clear_current_still() {
    if (!Context) return;
    Context->currentStillList = HGLOBAL();
    Context->currentStillIndex = 0;
}

// Flips the flag first, then brings the button and the camera window into line with it. The change
// itself is left to the camera window, which gets the command last, when the flag already has its
// new value.
void toggle_live(HWND dialog) {
    VideoLive = !VideoLive;
    CheckDlgButton(dialog, IDC_VIDEO_LIVE, VideoLive ? BST_CHECKED : BST_UNCHECKED);
    const HWND camera = GetVideoWindow();
    if (VideoLive) {
        if (camera && Context) {
            RECT placed{};
            GetWindowRect(camera, &placed);
            // Remembers where the camera window stood when it went live; FreezeVideoWindow puts it
            // back there.
            Context->cameraWindowRect = placed;
        }
        // Live video replaces the still on show, so the still is no longer current and its caption
        // is blanked.
        clear_current_still();
        if (camera) ShowRadioCaption(camera, HGLOBAL(), 0);
    }
    if (camera) SendMessage(camera, WM_COMMAND, IDC_VIDEO_LIVE, 0);
}

// Leaves by one of two ways: with a camera, the video is frozen and the camera window closed;
// otherwise a stored-still window is closed if it is alive. In both cases no current still
// remains.
void close_video() {
    if (MainWindows.mouth) FocusItem(MainWindows.mouth, kMouthDateItem);
    if (HWND camera = GetVideoWindow()) {
        SetVideoLive(0);
        ShowRadioCaption(camera, HGLOBAL(), 0);
        // Restored before closing, so that the camera position saved when the panel is destroyed
        // is that of the normal window.
        if (IsZoomed(camera)) ShowWindow(camera, SW_RESTORE);
        // Posted, not sent: the panel is owned by the window being closed and would otherwise be
        // destroyed while its own command is still running.
        PostMessage(camera, WM_CLOSE, 0, 0);
        if (MainWindows.mouth) CheckDlgButton(MainWindows.mouth, kMouthVideoItem, BST_UNCHECKED);
    } else if (Context && alive(Context->storedStillWindow)) {
        PostMessage(Context->storedStillWindow, WM_CLOSE, 0, 0);
    }
    clear_current_still();
}

void edit_properties() {
    // Properties belong to a stored still, so a frozen image that has not been saved has none to
    // edit.
    if (!Context || !Context->currentStillList) return;
    FreezeVideoWindow();
    const HWND parent = ToolWindowParent;
    // The dialog is owned by the camera or stored-still window, so the tool windows' parent is
    // disabled by hand while it runs. It must be enabled again on any way out added here.
    if (parent) EnableWindow(parent, FALSE);
    HWND owner = GetVideoWindow();
    if (!owner) owner = Context->storedStillWindow;
    RunDialog(owner, StillPropertiesProc, kStillPropertiesTemplate, 0, 1);
    if (parent) EnableWindow(parent, TRUE);
}

void retouch(HWND dialog) {
    // The image must stand still before it goes to the retoucher. If RetouchVideoStill reports
    // failure, nothing is asked or saved.
    if (VideoLive) FreezeVideoWindow();
    if (!RetouchVideoStill(dialog)) return;
    const int answer = MessageBox(MainWindows.mouth,
                                  LanguageString(IDS_RETOUCH_OVERWRITE, 255).c_str(), "",
                                  MB_YESNO | MB_ICONQUESTION);
    // With no current still the retouched image becomes a new one.
    if (answer == IDYES && Context && Context->currentStillList)
        SaveRetouchedStill();
    else
        SaveFrozenStill(0);
}

// A command; false for those that leave the focus where it is.
bool command(HWND dialog, int id) {
    switch (id) {
    case IDC_VIDEO_LIVE:
        toggle_live(dialog);
        break;
    case IDC_VIDEO_MIRROR:
    case IDC_VIDEO_FLIP:
        // Mirror and flip are carried out by the camera window; without one they have no effect.
        if (HWND camera = GetVideoWindow()) SendMessage(camera, WM_COMMAND, id, 0);
        break;
    case IDC_VIDEO_SAVE:
        // The video is frozen before saving, so that the image stored is the one on screen and not
        // a later one.
        FreezeVideoWindow();
        SaveFrozenStill(1);
        break;
    case IDC_VIDEO_PROPERTIES:
        edit_properties();
        break;
    case IDC_VIDEO_PRINT:
        FreezeVideoWindow();
        // The state of the captions box decides whether the print carries captions.
        PrintVideoStill(IsDlgButtonChecked(dialog, IDC_VIDEO_CAPTIONS) == BST_CHECKED);
        break;
    case IDC_VIDEO_CAPTIONS:
        if (IsDlgButtonChecked(dialog, IDC_VIDEO_CAPTIONS) == BST_CHECKED)
            Prefs.radio_info_flags |= kCaptionsShown;
        else
            Prefs.radio_info_flags &= static_cast<std::uint16_t>(~kCaptionsShown);
        // Called after the box has changed, because ShowStillCaptionItems reads the box and not
        // the preference.
        ShowStillCaptionItems(GetWindow(dialog, GW_OWNER));
        break;
    case IDC_VIDEO_RETOUCH:
        retouch(dialog);
        break;
    case IDCANCEL:
    case IDC_VIDEO_FILE:
    case IDC_VIDEO_TOOTH:
        close_video();
        // The panel is on its way out, so the focus that close_video gave to the mouth window must
        // not be pulled back to a button.
        return false;
    default:
        return false;
    }
    return true;
}

} // namespace

// Keeps a single panel in the context. While one is alive, a call to create returns it as it is
// and ignores the new owner and template. The result is null after removal or when creation
// failed.
HWND ShowVideoPanel(int create, HWND owner, int templateId) {
    if (!Context) return HWND();
    const HWND kept = Context->videoPanelWindow;
    if (create) {
        if (!alive(kept))
            Context->videoPanelWindow = ResCreateDialog(
                Modules.language, MAKEINTRESOURCE(templateId), owner, VideoCommandProc);
    } else {
        // The properties of the camera window go before the panel does. ShowStillCaptionItems
        // finds the panel through such a property, and it must not lead to a destroyed window.
        if (HWND camera = GetVideoWindow()) RemoveAllProps(camera);
        if (alive(kept)) DestroyWindow(kept);
        Context->videoPanelWindow = HWND();
    }
    return Context->videoPanelWindow;
}

// Captions are hidden only if a living panel has the box and it is not checked. A window without a
// panel therefore shows them.
void ShowStillCaptionItems(HWND window) {
    if (!window) return;
    const HWND panel = HWND(GetProp(window, MAKEINTATOM(kVideoPanelProperty)));
    const bool shown = !alive(panel) || !GetDlgItem(panel, IDC_VIDEO_CAPTIONS) ||
                       IsDlgButtonChecked(panel, IDC_VIDEO_CAPTIONS) == BST_CHECKED;
    for (int item : {IDC_VIDEO_TEXTS, IDC_VIDEO_DATE, IDC_VIDEO_FILE, IDC_VIDEO_TOOTH})
        if (HWND child = GetDlgItem(window, item)) ShowWindow(child, shown ? SW_SHOW : SW_HIDE);
}

// Does nothing unless a camera is live, so the commands can call it without asking first. After
// stopping the video it moves the camera window back to the place toggle_live recorded.
void FreezeVideoWindow() {
    const HWND camera = GetVideoWindow();
    if (!camera || !VideoLive) return;
    SetVideoLive(0);
    if (!Context) return;
    const RECT r = Context->cameraWindowRect;
    SetWindowPos(camera, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Goes through the windows of 4 quadrants with 8 teeth, 32 in all, and then the extra one. Slots
// whose window is gone are skipped. The repaint is only requested here and happens when the
// windows next handle their paint messages.
void InvalidateImageWindows() {
    if (!Context) return;
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t)
            if (HWND w = ContextWindow(ToothSlotOffset(offsetof(WorkstationContext, toothVideoWindows),
                                                       q, t));
                alive(w))
                InvalidateRect(w, nullptr, TRUE);
    if (HWND w = Context->extraVideoWindow; alive(w)) InvalidateRect(w, nullptr, TRUE);
}

INT_PTR VideoCommandProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        init_panel(dialog);
        // FALSE keeps the focus that init_panel has set.
        return FALSE;
    case WM_COMMAND:
        if (command(dialog, LOWORD(wParam))) focus_first(dialog);
        return TRUE;
    case WM_SYSKEYDOWN:
        if (wParam == VK_ESCAPE) {
            // Takes the same way as the cancel command, but only after this key message has been
            // dealt with.
            PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        }
        return CommonDlgProc(dialog, message, wParam, lParam);
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam itself, so they are masked off before
        // comparing. The command is a toggle, hence the test of VideoLive: without it a starting
        // screen saver would turn frozen video live.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE && VideoLive)
            SendMessage(dialog, WM_COMMAND, IDC_VIDEO_LIVE, 0);
        return FALSE;
    case WM_CLOSE:
        // The panel does not destroy itself. It clears the mouth window's video box and posts that
        // box's command, so closing takes the same way as when the user clears the box.
        if (MainWindows.mouth) {
            CheckDlgButton(MainWindows.mouth, kMouthVideoItem, BST_UNCHECKED);
            PostMessage(MainWindows.mouth, WM_COMMAND, kMouthVideoItem, 0);
        }
        return TRUE;
    case WM_DESTROY:
        SaveWindowPos(dialog, kPanelSection, 1);
        if (HWND camera = GetVideoWindow()) SaveWindowPos(camera, "STV", 0);
        // Cleared only if the context still names this panel, so that the handle of another panel
        // is not lost.
        if (Context && HWND(Context->videoPanelWindow) == dialog)
            Context->videoPanelWindow = HWND();
        EndDialogTexture(dialog);
        return FALSE;
    case WM_ERASEBKGND: {
        const HDC dc(static_cast<std::uint32_t>(wParam));
        // The texture comes first, as the caption bar is painted over it.
        PaintDialogTexture(dialog, dc, kTextureNumber);
        PaintCaptionBar(dialog, dc, TRUE, TRUE);
        return TRUE;
    }
    default:
        return CommonDlgProc(dialog, message, wParam, lParam);
    }
}
