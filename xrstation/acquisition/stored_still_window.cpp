// Showing a stored still: as the camera's frozen image when a capture
// library is loaded, else in the stored-still window "VGASTV", which keeps
// the still's proportions when sized, fits itself to the screen when a
// still is loaded and carries the command panel's caption strip.
#include <algorithm>

#include "app_palette.h"
#include "call_log.h"
#include "control_library_calls.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "dibkit/dib_toolkit.h"
#include "frame_drawing.h"
#include "pane_tools.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_lists.h"
#include "radio_paths.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "video_binding.h"
#include "video_driver.h"
#include "video_stills.h"
#include "wait_cursor.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "xrres_ids.h"

// Displays a stored still either as the camera window's frozen image or in a window of its own,
// depending on whether a capture library is loaded. For its own window, a still is read into a
// global memory bitmap that hangs on the window as a property; painting, aspect keeping and
// StoredStillBitmap fetch it from there. Context->storedStillWindow records the window and
// ClassRegistered its class, so both are made on first use and taken down by the closing call.
// StillHeightFirst carries the kind of edge grabbed from the mouse press to the sizing messages
// that follow.
int StillHeightFirst = 0;

namespace {

constexpr char kStillClass[] = "VGASTV";
constexpr int kDefaultClientWidth = 640;
constexpr int kDefaultClientHeight = 480;
bool ClassRegistered = false;

// A recorded handle can outlive its window, so a non-null value alone proves nothing; IsWindow has
// to confirm it.
bool alive(HWND window) {
    return window && IsWindow(window);
}

HWND stored_window() {
    return Context ? HWND(Context->storedStillWindow) : HWND();
}

// The window owns this bitmap: loading another still or destroying the window frees it. Null when
// no still could be read.
HGLOBAL still_of(HWND window) {
    return HGLOBAL(GetProp(window, MAKEINTATOM(kStillBitmapProperty)));
}

int extra_width() {
    return 2 * GetSystemMetrics(SM_CXFRAME);
}
// Two borders plus the caption bar. Creation and fitting both add these sums to a client size, so
// they must match the window's style.
int extra_height() {
    return 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
}

// A record without a usable path gives null, which callers must expect; otherwise the bitmap
// handle passes to them.
HGLOBAL read_still(const RadioInfo& record) {
    char path[MAX_PATH];
    if (!RecordFilePath(record, path, sizeof path)) return HGLOBAL();
    WaitCursor waiting;
    return TIFFReadToDIB(path);
}

// The property is cleared right after the free, so a later paint or a second call finds null
// instead of a freed handle.
void free_still(HWND window) {
    if (HGLOBAL still = still_of(window)) GlobalFree(still);
    SetProp(window, MAKEINTATOM(kStillBitmapProperty), HANDLE());
}

bool register_class() {
    if (ClassRegistered) return true;
    WNDCLASS wc{};
    // The redraw styles repaint the whole client area on a size change. The still is stretched to
    // that area, so repainting just the newly exposed strip would leave two scales side by side.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
    wc.lpfnWndProc = StoredStillProc;
    wc.hInstance = Modules.program;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kStillClass;
    ClassRegistered = RegisterClass(&wc) != 0;
    return ClassRegistered;
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (HGLOBAL still = still_of(window)) {
        RECT client;
        GetClientRect(window, &client);
        LONG width = 0, height = 0;
        WORD bits = 0;
        GetDibSize(still, &width, &height, &bits);
        // Stretches the whole still over the whole client area; it looks undistorted only as far
        // as sizing has kept the window's proportions.
        DrawDibScaled(dc, still, 0, 0, width, height, 0, 0, client.right, client.bottom);
    }
    EndPaint(window, &ps);
}

// Hit-test codes of the top and bottom edges and the corners.
bool height_first_edge(int hit) {
    // With the Windows values this is 12 (HTTOP) to 17 (HTBOTTOMRIGHT); HTLEFT 10 and HTRIGHT 11
    // fall outside, so dragging a side edge gives false.
    return hit >= HTTOP && hit <= HTBOTTOMRIGHT;
}

} // namespace

// Starts from full size and cuts to the screen, width first. A 1600x1200 still at 0,0 on a
// 1024x768 screen, with extras 8 and 27 and frames of 4, gets width 1020 and height
// 1012*1200/1600+27 = 786. That is too high, so the height becomes 764 and the width
// 737*1600/1200+8 = 990.
SIZE FitStillWindow(const StillWindowFit& f) {
    // The client keeps the still's proportions; a zero side counts as 1.
    const long long still_w = f.stillWidth == 0 ? 1 : f.stillWidth;
    // Either side can be a divisor below, hence the 1; long long keeps the product of two lengths
    // from overflowing.
    const long long still_h = f.stillHeight == 0 ? 1 : f.stillHeight;
    int width = f.stillWidth + f.extraWidth;
    int height = f.stillHeight + f.extraHeight;
    if (f.left + width > f.screenWidth) {
        width = f.screenWidth - f.left - f.frameWidth;
        height = static_cast<int>((width - f.extraWidth) * still_h / still_w) + f.extraHeight;
    }
    // Works on the result of the width check, because a window already cut in width can still be
    // too high.
    if (f.top + height > f.screenHeight) {
        height = f.screenHeight - f.top - f.frameHeight;
        width = static_cast<int>((height - f.extraHeight) * still_w / still_h) + f.extraWidth;
    }
    return SIZE{width, height};
}

// The bitmap stays the window's property: a caller must not free it, nor keep it past the next
// load or the window's end.
HGLOBAL StoredStillBitmap() {
    const HWND window = stored_window();
    return alive(window) ? still_of(window) : HGLOBAL();
}

void LoadStillIntoVideo(HWND camera, const RadioInfo& record) {
    // When the read fails, the frozen image is not replaced; the repaint is asked for either way.
    if (HGLOBAL still = read_still(record)) SetFrozenImage(still);
    InvalidateRect(camera, nullptr, TRUE);
}

int ShowStoredStill(const RadioInfo& record) {
    if (!CaptureModule) return ShowStillWithoutCamera(record);
    if (!GetVideoWindow()) OpenVideoWindow(ToolWindowParent);
    const HWND camera = GetVideoWindow();
    if (!camera) return 0;
    // Freezing keeps the still the caller made current.
    const HGLOBAL list = Context ? HGLOBAL(Context->currentStillList) : HGLOBAL();
    // List and index are copied before SetVideoLive, since freezing may change the current still;
    // the caption set below then names the one asked for.
    const int index = Context ? Context->currentStillIndex : 0;
    SetVideoLive(0);
    LoadStillIntoVideo(camera, record);
    ShowRadioCaption(camera, list, index);
    ShowVideoWindow(SW_SHOW);
    return 1;
}

// Returns 1 even when no window could be made, so the result does not tell whether the still is
// visible. The panel is built once per window and found again through the window's property.
int ShowStillWithoutCamera(const RadioInfo& record) {
    bool created = false;
    if (!alive(stored_window())) {
        ShowStoredStillWindow(1, ToolWindowParent);
        created = alive(stored_window());
    }
    const HWND window = stored_window();
    if (!alive(window)) return 1;
    HWND panel = HWND(GetProp(window, MAKEINTATOM(kVideoPanelProperty)));
    if (created) {
        panel = ShowVideoPanel(1, window, kVideoPanelTemplate);
        SetProp(window, MAKEINTATOM(kVideoPanelProperty), HANDLE(panel));
        if (panel) {
            const COLORREF face = GetSysColor(COLOR_BTNFACE) + 1;
            SetStaticBackground(GetDlgItem(panel, IDC_VIDEO_TEXTS), face);
            SetStaticBackground(GetDlgItem(panel, IDC_VIDEO_DATE), face);
            // Moving the items makes GetDlgItem find them under the still window, which
            // LayoutStillCaption relies on. Their backgrounds are set first, while they are still
            // children of the panel.
            for (int item : {IDC_VIDEO_TOOTH, IDC_VIDEO_TEXTS, IDC_VIDEO_DATE, IDC_VIDEO_FILE})
                if (HWND child = GetDlgItem(panel, item)) SetParent(child, window);
        }
    }
    if (alive(panel) && Context) {
        ShowStillCaptionItems(window);
        LayoutStillCaption(window);
        ShowRadioCaption(window, Context->currentStillList, Context->currentStillIndex);
    }
    // Loading comes before showing, so a new window first appears at its fitted size.
    LoadStillIntoWindow(window, record);
    ShowWindow(window, SW_SHOW);
    return 1;
}

int ShowStoredStillWindow(int create, HWND owner) {
    if (!Context) return 0;
    if (!create) {
        LogCall("ShowStoredStillWindow 0"); // a step of the closing
        if (alive(stored_window())) DestroyWindow(stored_window());
        // WM_DESTROY clears this too; the assignment also drops a stale handle whose window was
        // already gone.
        Context->storedStillWindow = HWND();
        // Windows refuses to unregister a class while one of its windows exists, so the destroy
        // has to come first.
        if (ClassRegistered) UnregisterClass(kStillClass, Modules.program);
        ClassRegistered = false;
        return 1;
    }
    if (alive(stored_window())) return 1;
    if (!register_class()) return 0;
    // The window starts hidden, as the style lacks WS_VISIBLE. WM_CREATE runs inside this call,
    // before the handle is stored in Context.
    const HWND window = CreateWindow(
        kStillClass, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, 0, 0,
        kDefaultClientWidth + extra_width(), kDefaultClientHeight + extra_height(), owner, HMENU(),
        Modules.program, nullptr);
    Context->storedStillWindow = window;
    if (!window) return 0;
    if (HMENU menu = GetSystemMenu(window, FALSE)) {
        DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_TASKLIST, MF_BYCOMMAND);
    }
    return 1;
}

int LoadStillIntoWindow(HWND window, const RadioInfo& record) {
    free_still(window);
    const HGLOBAL still = read_still(record);
    // Must precede SetWindowPos: the resize sends WM_WINDOWPOSCHANGING, and KeepStillAspect takes
    // its proportions from this property.
    SetProp(window, MAKEINTATOM(kStillBitmapProperty), HANDLE(still));
    LONG width = 0, height = 0;
    WORD bits = 0;
    // After a failed read both sides stay 0, and the fit asks for no more than frame and caption.
    if (still) GetDibSize(still, &width, &height, &bits);
    RECT placed;
    GetWindowRect(window, &placed);
    const StillWindowFit fit{static_cast<int>(width),
                             static_cast<int>(height),
                             static_cast<int>(placed.left),
                             static_cast<int>(placed.top),
                             extra_width(),
                             extra_height(),
                             GetSystemMetrics(SM_CXFRAME),
                             GetSystemMetrics(SM_CYFRAME),
                             GetSystemMetrics(SM_CXSCREEN),
                             GetSystemMetrics(SM_CYSCREEN)};
    const SIZE size = FitStillWindow(fit);
    SetWindowPos(window, HWND(), 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    // A still of the same size as the last causes no resize, so the repaint has to be requested
    // here.
    InvalidateRect(window, nullptr, TRUE);
    return 1;
}

void LayoutStillCaption(HWND window) {
    // WM_WINDOWPOSCHANGED can arrive before the items have been moved into the window; then there
    // is nothing to lay out.
    if (!GetDlgItem(window, IDC_VIDEO_FILE)) return;
    RECT client;
    GetClientRect(window, &client);
    auto item_size = [&](int item) {
        RECT r{};
        GetItemRectInParent(window, item, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    };
    const SIZE tooth = item_size(IDC_VIDEO_TOOTH);
    const SIZE date = item_size(IDC_VIDEO_DATE);
    const SIZE texts = item_size(IDC_VIDEO_TEXTS);
    const SIZE file = item_size(IDC_VIDEO_FILE);
    const int file_left = client.right - file.cx;
    const int texts_left = tooth.cx + date.cx;
    auto move = [&](int item, int x, int width, int height) {
        if (HWND child = GetDlgItem(window, item)) MoveWindow(child, x, 0, width, height, TRUE);
    };
    move(IDC_VIDEO_TOOTH, 0, tooth.cx, tooth.cy);
    move(IDC_VIDEO_DATE, tooth.cx, date.cx, date.cy);
    // The texts take what is left between date and file, less one pixel. With a client width of
    // 640, tooth 40, date 80 and file 100, they start at 120 and get 540-1-120 = 419; a narrow
    // window gives 0 rather than a negative width.
    move(IDC_VIDEO_TEXTS, texts_left, std::max(0, file_left - 1 - texts_left), texts.cy);
    move(IDC_VIDEO_FILE, file_left, file.cx, file.cy);
}

// sizeRequest points to a WINDOWPOS for WM_WINDOWPOSCHANGING and to a RECT for WM_SIZING, so the
// flag must match the message. Without a readable still the proportions are 640:480.
void KeepStillAspect(HWND window, LPARAM sizeRequest, BOOL fromWindowPosChanging) {
    unsigned n = kDefaultClientWidth, d = kDefaultClientHeight;
    if (HGLOBAL still = still_of(window)) {
        LONG width = 0, height = 0;
        WORD bits = 0;
        if (GetDibSize(still, &width, &height, &bits) && width > 0 && height > 0) {
            n = static_cast<unsigned>(width);
            d = static_cast<unsigned>(height);
        }
    }
    if (fromWindowPosChanging) {
        auto* proposed = reinterpret_cast<WINDOWPOS*>(sizeRequest);
        // A pure move carries SWP_NOSIZE, and its size fields must be left alone.
        if (proposed && !(proposed->flags & SWP_NOSIZE))
            KeepAspectOnSizing(window, proposed, n, d, StillHeightFirst);
        return;
    }
    auto* rect = reinterpret_cast<RECT*>(sizeRequest);
    if (!rect) return;
    WINDOWPOS proposed{};
    proposed.cx = rect->right - rect->left;
    proposed.cy = rect->bottom - rect->top;
    KeepAspectOnSizing(window, &proposed, n, d, StillHeightFirst);
    // Left and top stay as proposed; the corrected size is applied to right and bottom.
    rect->right = rect->left + proposed.cx;
    rect->bottom = rect->top + proposed.cy;
}

LRESULT StoredStillProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        RestoreWindowPos(window, "STV");
        return 0;
    case WM_DESTROY:
        SaveWindowPos(window, "STV", 0);
        // The free needs the property to find the bitmap, so it comes before RemoveProp.
        free_still(window);
        RemoveProp(window, MAKEINTATOM(kVideoPanelProperty));
        RemoveProp(window, MAKEINTATOM(kStillBitmapProperty));
        if (Context && HWND(Context->storedStillWindow) == window)
            Context->storedStillWindow = HWND();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) ActiveDialog = window;
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_ERASEBKGND:
        // Skips the default erase, so the class brush is not painted under a still that covers the
        // whole client area.
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_WINDOWPOSCHANGING:
        KeepStillAspect(window, lParam, TRUE);
        return 0;
    case WM_SIZING:
        KeepStillAspect(window, lParam, FALSE);
        return TRUE;
    case WM_WINDOWPOSCHANGED:
        LayoutStillCaption(window);
        // DefWindowProc turns this message into WM_SIZE and WM_MOVE, so it is still called after
        // the layout.
        return DefWindowProc(window, message, wParam, lParam);
    case WM_COMMAND:
        // Controls notify their parent, and the caption items now sit in this window, so commands
        // are handed on to the panel.
        if (HWND panel = HWND(GetProp(window, MAKEINTATOM(kVideoPanelProperty))))
            PostMessage(panel, WM_COMMAND, wParam, lParam);
        return 0;
    case WM_NCPAINT:
        RedrawCustomFrame(window);
        return 0;
    case WM_NCLBUTTONDOWN:
        // Set before DefWindowProc, which runs the whole sizing loop and sends WM_SIZING from
        // inside it.
        StillHeightFirst = height_first_edge(static_cast<int>(wParam)) ? 1 : 0;
        return DefWindowProc(window, message, wParam, lParam);
    case WM_NCLBUTTONUP:
        SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
        return DefWindowProc(window, message, wParam, lParam);
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        return HandlePaletteMessage(window, wParam, message);
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
