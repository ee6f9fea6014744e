/*
 * Runs the capture dialog, which shows either live video or a frozen picture at 768 x 576 when it
 * opens. Creating the dialog leads to WM_INITDIALOG, where a Video for Windows capture window or
 * the camera library's own video window is opened and the caption is built to match. The dialog
 * and its still child find each other through window properties, while the video window and the
 * live flag sit in the shared LibraryState. Freezing raises the still child, whose window
 * procedure stretches the packed DIB held in the dialog's frozen-image property. Destroying the
 * dialog frees that image, removes the properties and unloads the camera DLL. The still window
 * class must be registered before a dialog that uses it is created.
 */
#include "capture_dialog.h"

#include <initializer_list>
#include <string>

#include "camera_dispatch.h"
#include "camera_settings.h"
#include "library_state.h"
#include "win/memory.h"
#include "win/user.h"

namespace camcapture {
namespace {

// Brings the still child above the video without moving or resizing it. UpdateWindow paints it at
// once, so the picture is already on screen when the video window is hidden.
void show_still(HWND dialog) {
    HWND still = still_child(dialog);
    if (still) {
        SetWindowPos(still, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        UpdateWindow(still);
    }
    if (library().VideoWindow) ShowWindow(library().VideoWindow, SW_HIDE);
}

// InitCaptureDialog: settings, properties, size, and the capture window on
// the Video for Windows path.
bool init_capture_dialog(HWND dialog) {
    LibraryState& lib = library();
    ReadVucamSettings();
    HWND still = GetDlgItem(dialog, kStillChildId);
    // The two windows are linked both ways: the dialog reaches the child to raise it, and the
    // child reaches the dialog for its image and live flag.
    set_prop(dialog, PropStillChild, static_cast<LONG_PTR>(still.value));
    if (still) set_prop(still, PropDialog, static_cast<LONG_PTR>(dialog.value));
    set_prop(dialog, PropLive, 0);
    set_prop(dialog, PropFrameWidth, 768);
    set_prop(dialog, PropFrameHeight, 576);
    RemoveProp(dialog, MAKEINTATOM(PropFrozenImage));
    const int frame_x = GetSystemMetrics(SM_CXFRAME), frame_y = GetSystemMetrics(SM_CYFRAME);
    // The frame and caption are added so that the client area is 768 x 576. With a 4-pixel frame
    // and a 19-pixel caption the window becomes 776 x 603.
    SetWindowPos(dialog, nullptr, 0, 0, 768 + 2 * frame_x, 576 + GetSystemMetrics(SM_CYCAPTION) + 2 * frame_y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (still) SetWindowPos(still, nullptr, 0, 0, 768, 576, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Without the camera DLL the video comes from Video for Windows. A missing entry point, a
    // failed window or a refused driver connection ends the setup with false.
    if (!lib.CameraDllSelected) {
        if (!lib.capCreateCaptureWindow) return false;
        lib.VideoWindow = lib.capCreateCaptureWindow("", WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, 768, 576,
                                                     dialog, kCaptureWindowId);
        if (!lib.VideoWindow ||
            !SendMessage(lib.VideoWindow, WM_CAP_DRIVER_CONNECT, static_cast<WPARAM>(lib.CaptureDriverIndex), 0))
            return false;
        SendMessage(lib.VideoWindow, WM_CAP_SET_SCALE, TRUE, 0);
        // SetConnector's return value is kept in the dispatch state, and only for a DLL version
        // below 2 with CamNum set.
        if (settings().CamNum && dispatch().CameraDllVersion < 2) dispatch().saved_connector = SetConnector(1);
    }
    std::string caption = "CAMERA : ";
    const bool pedal = settings().PedalFeatureOn;
    if (lib.CameraDllSelected && LoadCameraDll()) {
        lib.VideoWindow = OpenCameraVideo(dialog);
        if (lib.VideoWindow) {
            if (dispatch().CameraModelFlag || lib.UsbBackendSelected) caption += "NOVA Lu-K";
            else caption += settings().CamNum ? "GLIMRA - PC" : "GLIMRA";
            if (lib.UsbBackendSelected) caption += " Usb 2.0";
            else if (pedal) PostMessageOnPedalEvent(dialog, WM_COMMAND, kPedalCommand, 0);
        }
    }
    // The rest of the caption depends on the card mode. If that mode is on but the camera DLL will
    // not load, the last branch turns it off and names the Video for Windows driver instead.
    if (!lib.CameraCardMode) {
        if (!lib.UsbBackendSelected && !lib.CameraDllSelected) settings().CamNum = 0;
        if (lib.StvCardMode) caption += "VOR4 - PCI";
    } else if (LoadCameraDll()) {
        if (lib.CameraDllSelected) lib.VideoWindow = OpenCameraVideo(dialog);
        if (pedal) PostMessageOnPedalEvent(dialog, WM_COMMAND, kPedalCommand, 0);
        if (!lib.CameraDllSelected) FrameMemClear();
        caption += settings().CamNum ? "GLIMRA - PC" : "GLIMRA";
    } else {
        lib.CameraCardMode = false;
        if (!lib.CameraDllSelected && lib.VideoWindow) {
            char name[121] = {};
            SendMessage(lib.VideoWindow, WM_CAP_DRIVER_GET_NAMEA, sizeof name, reinterpret_cast<LPARAM>(name));
            // This replaces the caption built so far instead of adding to it.
            caption = std::string("CAMERA :") + name;
        }
    }
    SetWindowText(dialog, caption.c_str());
    return true;
}

void teardown(HWND dialog) {
    LibraryState& lib = library();
    // The parent gets WM_DESTROY before its children, so the still child exists at this point.
    // With the image property gone, it can no longer find the freed block.
    free_frozen_image(dialog);
    if (lib.VideoWindow) {
        // The driver is disconnected while the capture window still exists to take the message.
        SendMessage(lib.VideoWindow, WM_CAP_DRIVER_DISCONNECT, 0, 0);
        DestroyWindow(lib.VideoWindow);
    }
    lib.VideoWindow = nullptr;
    for (WORD atom : {PropFrameWidth, PropFrameHeight, PropLive, PropStillChild, PropHostPanel})
        RemoveProp(dialog, MAKEINTATOM(atom));
    UnloadCameraDll();
    lib.CaptureDialog = nullptr;
}

void on_pedal(HWND dialog) {
    LibraryState& lib = library();
    // Off the USB path, a press is ignored once PedalToggled is set. USB presses pass whatever the
    // flag says.
    if (!settings().PedalFeatureOn || (!lib.UsbBackendSelected && lib.PedalToggled)) return;
    lib.PedalToggled = true;
}

// A dialog procedure returns TRUE for a handled message and passes the message's own result
// through DWLP_MSGRESULT.
INT_PTR CALLBACK CaptureDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        if (!init_capture_dialog(dialog)) {
            // The close is posted, not sent, so the dialog finishes being created before it is
            // destroyed. The creator therefore still receives a window handle when setup fails.
            PostMessage(dialog, WM_CLOSE, 0, 0);
            return TRUE;
        }
        RemoveProp(dialog, MAKEINTATOM(PropHostPanel));
        SetLiveState(dialog, false, true);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == kPedalCommand) on_pedal(dialog);
        else if (HWND panel = host_panel(dialog); panel && IsWindow(panel)) PostMessage(panel, WM_COMMAND, wparam, lparam);
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
    case WM_ERASEBKGND:
        // A result of 1 tells Windows the background is done, which avoids a flash behind the
        // video and still windows.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_CLOSE: {
        SetLiveState(dialog, false, true);
        HWND panel = host_panel(dialog);
        // SendMessage lets the host panel finish its own closing before the dialog is destroyed.
        if (panel && IsWindow(panel)) SendMessage(panel, WM_CLOSE, 0, 0);
        DestroyWindow(dialog);
        return TRUE;
    }
    case WM_DESTROY:
        DCAMOff();
        teardown(dialog);
        settings().Lamp = 0;
        return TRUE;
    }
    return FALSE;
}

// Without an image, or with an empty client area, nothing is drawn, but BeginPaint and EndPaint
// still validate the window so that WM_PAINT does not keep coming back.
void paint_still(HWND still) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(still, &ps);
    HWND dialog = (HWND)GetProp(still, MAKEINTATOM(PropDialog));
    HGLOBAL image = dialog ? frozen_image(dialog) : HGLOBAL{};
    RECT client;
    GetClientRect(still, &client);
    const auto* block = image ? static_cast<const std::uint8_t*>(GlobalLock(image)) : nullptr;
    if (block && client.right >= 1 && client.bottom >= 1) {
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(block);
        // The colour table lies between header and pixels at 4 bytes an entry. With a 40-byte
        // header, an 8-bit image has its pixels at 40 + 4 * 256 = 1064, and a 24-bit image at 40.
        const DWORD colors = h->biBitCount == 8 ? 256 : (h->biBitCount < 8 ? h->biClrUsed : 0);
        const auto* pixels = block + h->biSize + 4 * colors;
        const LibraryState& lib = library();
        const auto drawdib = (HDRAWDIB)(ULONG_PTR)GetProp(still, "zwcap.drawdib");
        if (drawdib && lib.DrawDibDraw) {
            lib.DrawDibDraw(drawdib, dc, 0, 0, client.right, client.bottom, const_cast<BITMAPINFOHEADER*>(h),
                            const_cast<std::uint8_t*>(pixels), 0, 0, h->biWidth, h->biHeight, DDF_HALFTONE);
        } else {
            // Plain GDI stretching is the fallback when there is no DrawDib handle or drawing
            // function. The previous stretch mode is put back afterwards.
            const int old = SetStretchBltMode(dc, COLORONCOLOR);
            StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, h->biWidth, h->biHeight, pixels,
                          reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS, SRCCOPY);
            SetStretchBltMode(dc, old);
        }
    }
    if (block) GlobalUnlock(image);
    EndPaint(still, &ps);
}

LRESULT CALLBACK StillWndProc(HWND still, UINT message, WPARAM wparam, LPARAM lparam) {
    const LibraryState& lib = library();
    switch (message) {
    case WM_CREATE:
        // Each still window owns one DrawDib handle, kept as a property from WM_CREATE until
        // WM_DESTROY closes it.
        if (lib.DrawDibOpen) SetProp(still, "zwcap.drawdib", lib.DrawDibOpen());
        return 0;
    case WM_DESTROY:
        if (HDRAWDIB dd = (HDRAWDIB)RemoveProp(still, "zwcap.drawdib"); dd && lib.DrawDibClose) lib.DrawDibClose(dd);
        RemoveProp(still, MAKEINTATOM(PropDialog));
        return 0;
    case WM_ERASEBKGND: {
        HWND dialog = (HWND)GetProp(still, MAKEINTATOM(PropDialog));
        // Erasing is skipped when a picture or live video will cover the area. Otherwise the
        // default handling fills it with the white class brush.
        if (dialog && (frozen_image(dialog) || get_prop(dialog, PropLive))) return 1;
        break;
    }
    case WM_PAINT: {
        HWND dialog = (HWND)GetProp(still, MAKEINTATOM(PropDialog));
        // During live video the default procedure only validates the area, so an old frozen image
        // is not drawn.
        if (dialog && get_prop(dialog, PropLive)) break;
        paint_still(still);
        return 0;
    }
    case WM_NCHITTEST:
        // Mouse input falls through to the dialog beneath.
        return HTTRANSPARENT;
    case WM_KEYDOWN:
        if (wparam == VK_SPACE) {
            HWND dialog = (HWND)GetProp(still, MAKEINTATOM(PropDialog));
            if (HWND panel = dialog ? host_panel(dialog) : HWND{}) SetFocus(panel);
        }
        break;
    }
    return DefWindowProc(still, message, wparam, lparam);
}

}  // namespace

// An absent property reads as 0, the same as one stored with the value 0.
int get_prop(HWND window, WORD atom) { return static_cast<int>(GetProp(window, MAKEINTATOM(atom))); }
void set_prop(HWND window, WORD atom, LONG_PTR value) { SetProp(window, MAKEINTATOM(atom), value); }
HGLOBAL frozen_image(HWND dialog) { return GetProp(dialog, MAKEINTATOM(PropFrozenImage)); }
HWND host_panel(HWND dialog) { return GetProp(dialog, MAKEINTATOM(PropHostPanel)); }
HWND still_child(HWND dialog) { return GetProp(dialog, MAKEINTATOM(PropStillChild)); }

// The dialog owns the block from here on, and free_frozen_image releases it.
void set_frozen_image(HWND dialog, HGLOBAL image, int width, int height) {
    SetProp(dialog, MAKEINTATOM(PropFrozenImage), image);
    set_prop(dialog, PropFrameWidth, width);
    set_prop(dialog, PropFrameHeight, height);
}

// Taking the property away and freeing the block go together, so a second call finds nothing to
// free.
void free_frozen_image(HWND dialog) {
    if (HGLOBAL image = RemoveProp(dialog, MAKEINTATOM(PropFrozenImage))) GlobalFree(image);
}

bool RegisterStillClass(HINSTANCE module) {
    WNDCLASS wc{};
    // A change of width or height repaints the whole window, which is needed because the image is
    // stretched to fit it.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = StillWndProc;
    wc.hInstance = module;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kStillClass;
    return RegisterClass(&wc) != 0;
}

void UnregisterStillClass(HINSTANCE module) { UnregisterClass(kStillClass, module); }

HWND CreateCaptureDialog(HWND parent) {
    LibraryState& lib = library();
    lib.CaptureDialog = CreateDialogParam(lib.module, MAKEINTRESOURCE(kCaptureTemplate), parent, CaptureDlgProc, 0);
    return lib.CaptureDialog;
}

void SetLiveState(HWND dialog, bool live, bool) {
    LibraryState& lib = library();
    if (live == lib.LiveState) return;
    // The property must change before show_still, because that call paints at once and WM_PAINT
    // draws the still only when PropLive is 0.
    set_prop(dialog, PropLive, live ? 1 : 0);
    if (!live) show_still(dialog);
    lib.LiveState = live;
}

void ResizeToImage(HWND dialog, int width, int height) {
    RECT r;
    GetWindowRect(dialog, &r);
    const int frame_x = GetSystemMetrics(SM_CXFRAME), frame_y = GetSystemMetrics(SM_CYFRAME);
    const int window_width = r.right - r.left;
    // Multiplying first keeps the precision of the integer division. A 776-pixel window with
    // 4-pixel frames and a 640 x 480 image gives 480 * 768 / 640 = 576. A width of 0 is divided as
    // 1.
    const int client_height = height * (window_width - 2 * frame_x) / (width ? width : 1);
    SetWindowPos(dialog, nullptr, 0, 0, window_width, client_height + GetSystemMetrics(SM_CYCAPTION) + 2 * frame_y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace camcapture
