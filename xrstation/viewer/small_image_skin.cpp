// The skin around a small image in single mode: its bitmap, frames and the
// four last images, and the hot spots under its drawn buttons.
#include <algorithm>

#include "acquisition.h"
#include "display_drawing.h"
#include "image_pane.h"
#include "locked_image.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "program_state.h"
#include "sensor_binding.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "win/gdi.h"
#include "win/keyboard_state.h"
#include "win/messages.h"
#include "win/time.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// HitSkinButton counts both edges as inside, so a spot really covers 26 x 24 pixels.
constexpr int kSpotWidth = 25, kSpotHeight = 23;
constexpr DWORD kRepeatMs = 200;
// FillRect leaves out the right and bottom edges, so this fills 6 x 6 pixels, 144 to 149 across
// and 351 to 356 down.
constexpr RECT kMonitorIndicator{144, 351, 150, 357};

// Reads Context without a test; PaintSmallImageSkin has made sure of it.
void draw_last_images(HDC dc) {
    for (int i = 0; i < 4; ++i) {
        const HGLOBAL thumb = Context->lastImageThumbs[i];
        if (!thumb) continue;
        LockedImage image(thumb); // a thumbnail freed meanwhile draws nothing
        if (!image) continue;
        const POINT at = Context->lastImagePos[i];
        // The whole thumbnail is drawn into a cell of 80 x 100 whatever its own proportions.
        DrawImageDib(dc, 3, 0, 0, 0, 100, thumb, 0, 0, image.header()->biWidth,
                     std::abs(image.header()->biHeight), at.x, at.y, 80, 100);
    }
}

// Released only says that the wait ran its full time; repeat_contrast_key then looks at the button
// itself.
enum class RepeatEnd { Released, PaneGone, Quit };

// Dispatches the thread's messages for `ms` on the platform clock; a quit
// message ends the wait and is posted again for the loop that owns it.
RepeatEnd pump_for(HWND pane, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        // The queue is emptied before each wait, because the wait below wakes for new input and
        // not for messages already looked at.
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return RepeatEnd::Quit;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            // Any handler may destroy the pane, so it is checked after each single message.
            if (!IsWindow(pane)) return RepeatEnd::PaneGone;
        }
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        const DWORD passed = GetTickCount() - start;
        if (passed >= ms) return RepeatEnd::Released;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - passed, QS_ALLINPUT);
    }
}

// Spots 601 and 602: the contrast bar steps every 200 ms while the left
// button stays down, the pane exists and no quit arrives.
void repeat_contrast_key(HWND pane, UINT key) {
    HWND bar = GetDlgItem(Context->paletteWindow, kPaletteContrastBar);
    for (;;) {
        // The first step is posted before any waiting, so even a short click moves the bar once.
        PostMessage(bar, WM_KEYDOWN, key, 0);
        if (pump_for(pane, kRepeatMs) != RepeatEnd::Released) return;
        // The messages just dispatched may have cleared Context. GetKeyState follows the input
        // messages this thread has taken from its queue, so it is the pumping that lets the
        // release show here.
        if (!Context || !(GetKeyState(VK_LBUTTON) & 0x8000)) return;
    }
}

// Flips the option, copies it to the acquisition panel's check box, then ends the zoom rectangle,
// measurements and loupe before the pane is redrawn.
void toggle_sensor_option(HWND pane) {
    Context->sensorOption = Context->sensorOption ? 0 : 1;
    CheckDlgButton(Context->acquisitionPanelWindow, kPanelOptionBox,
                   Context->sensorOption ? BST_CHECKED : BST_UNCHECKED);
    StopZoomRect(pane);
    FreeMeasurements(pane);
    LoupeOff(pane);
    InvalidateRect(pane, nullptr, TRUE);
}

} // namespace

void DrawSkinFrames(HDC dc) {
    if (!Context) return;
    const RECT area = Context->skinArea;
    FillRect(dc, &area, SharedBrush(kBlack));
    HBRUSH white = SharedBrush(kWhite);
    // With the option on, sensor types other than 1 and 3 get a single frame around the whole area
    // in place of the inner frame and the four small ones.
    if (Context->sensorOption && SensorType != 1 && SensorType != 3) {
        FrameRect(dc, &area, white);
        return;
    }
    const RECT frame = Context->skinFrame;
    FrameRect(dc, &frame, white);
    for (int i = 0; i < 4; ++i) {
        const RECT r = Context->lastImageFrames[i];
        FrameRect(dc, &r, white);
    }
}

// The order matters: DrawSkinFrames fills its area with black over the bitmap, so the indicator
// and the thumbnails have to come after it. A missing bitmap leaves out only the background.
void PaintSmallImageSkin(HDC dc) {
    if (!Context) return;
    if (HBITMAP skin = Modules.bitmaps ? LoadBitmap(Modules.bitmaps,
                                                    MAKEINTRESOURCE(pane_resources::kSkinBitmap))
                                       : HBITMAP()) {
        BITMAP info{};
        GetObject(skin, sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, skin);
        BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        // The skin must be out of the DC before it can be deleted.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(skin);
    }
    DrawSkinFrames(dc);
    if (!CardModeOn) FillRect(dc, &kMonitorIndicator, SharedBrush(kGrey));
    if (!Context->sensorOption) draw_last_images(dc);
}

// Returns 1 when the press fell on a spot with a command, even if that command had nothing to do
// in the present state, and 0 otherwise. Where spots overlap the first in the table wins.
int HitSkinButton(HWND pane, LPARAM lParam) {
    if (!Context || Context->displayMode != display_mode::kSingle) return 0;
    const POINT p = PointFromLParam(lParam);
    int id = 0;
    for (int i = 0; i < workstation_context::kSkinHotSpots; ++i) {
        const SkinHotSpot spot = Context->skinHotSpots[i];
        if (p.x >= spot.x && p.x <= spot.x + kSpotWidth && p.y >= spot.y &&
            p.y <= spot.y + kSpotHeight) {
            id = spot.command;
            break;
        }
    }
    switch (id) {
    case 0:
        return 0;
    case 601:
    case 602:
        // This returns only once the repeat has ended, and Context may be null by then, so nothing
        // after it may rely on Context.
        repeat_contrast_key(pane, id == 601 ? VK_DOWN : VK_UP);
        break;
    case 606:
    case 607:
    case 608:
    case 609:
        if (IsZoomRectOn(pane)) NudgeZoomRect(pane, id);
        break;
    case 610:
        if (CardModeOn) {
            Context->monitorLive = Context->monitorLive ? 0 : 1;
            DrvSetMonitorSource(Context->monitorLive);
        }
        break;
    case 611:
        if (CardModeOn) toggle_sensor_option(pane);
        break;
    default:
        // Other spots act as buttons of the palette: their number is posted to it as a command.
        PostMessage(Context->paletteWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
        break;
    }
    return 1;
}

// Moves the zoom rectangle by half its own size, 606 up, 607 left, 608 right, 609 down. It is kept
// twice, on the pane (flag 1) and in image pixels (flag 0), and the two must stay in step.
void NudgeZoomRect(HWND pane, int id) {
    RECT window, image;
    GetZoomRect(pane, &window, 1);
    GetZoomRect(pane, &image, 0);
    int iw, ih;
    GetPaneImageSize(pane, &iw, &ih);
    auto move = [&](RECT& r) {
        // The step is taken from each rectangle separately because their scales differ: 100 wide
        // on the pane moves by 50, while 40 wide in the image moves by 20.
        const int dx = (r.right - r.left) / 2, dy = (r.bottom - r.top) / 2;
        switch (id) {
        case 606:
            OffsetRect(&r, 0, -dy);
            break;
        case 607:
            OffsetRect(&r, -dx, 0);
            break;
        case 608:
            OffsetRect(&r, dx, 0);
            break;
        default:
            OffsetRect(&r, 0, dy);
            break;
        }
    };
    move(window);
    move(image);
    RECT bound{};
    if (IsSmallImageInFrame(iw))
        bound = Context->smallImageFrame;
    else
        GetClientRect(pane, &bound);
    // Only the pane rectangle is tested. When it passes an edge both are set exactly on that edge:
    // with the bound at 100 and the window at 80 the window moves 20 right, and an image rectangle
    // at -10 moves 10 right to 0.
    if (window.left < bound.left) {
        OffsetRect(&window, bound.left - window.left, 0);
        OffsetRect(&image, -image.left, 0);
    } else if (window.right > bound.right - 1) {
        OffsetRect(&window, bound.right - 1 - window.right, 0);
        // The right edge is held at the last pixel: for an image 640 wide a right edge of 650
        // moves back by 11 to 639.
        OffsetRect(&image, iw - 1 - image.right, 0);
    }
    if (window.top < bound.top) {
        OffsetRect(&window, 0, bound.top - window.top);
        OffsetRect(&image, 0, -image.top);
    } else if (window.bottom > bound.bottom - 1) {
        OffsetRect(&window, 0, bound.bottom - 1 - window.bottom);
        OffsetRect(&image, 0, ih - 1 - image.bottom);
    }
    SetZoomRect(pane, &window, 1);
    SetZoomRect(pane, &image, 0);
    InvalidateRect(pane, nullptr, TRUE);
}
