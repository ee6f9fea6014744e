// One retouching run of the frozen image or the stored still in the
// retoucher library, with the image window and the panel hidden and the
// workstation disabled meanwhile.
#include "dibkit/dib_toolkit.h"
#include "program_library.h"
#include "program_state.h"
#include "retouch_interface.h"
#include "video_binding.h"
#include "video_stills.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/system_info.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr UINT kNoCriticalErrorBoxes = 0x8000;

bool alive(HWND window) {
    return window && IsWindow(window);
}

// Only a packed 24-bit image can be retouched.
bool retouchable(HGLOBAL image) {
    // Besides the depth, both sizes must be above 0, so a negative height is refused too.
    LONG width = 0, height = 0;
    WORD bits = 0;
    return image && GetDibSize(image, &width, &height, &bits) && bits == 24 && width > 0 &&
           height > 0;
}

} // namespace

HINSTANCE LoadRetoucher() {
    // The error mode belongs to the whole process, so the old one is put back right after the
    // load. A module returned here is the caller's to free.
    const UINT previous = SetErrorMode(kNoCriticalErrorBoxes);
    const HINSTANCE module = LoadProgramLibrary(kRetoucherLibrary);
    SetErrorMode(previous);
    return module;
}

// Returns the retoucher's own answer, or 0 when the run could not start. Everything that can fail
// is checked before the first window is hidden, so an early return has only the image and the
// library to release.
int RetouchVideoStill(HWND panel) {
    const HINSTANCE retoucher = LoadRetoucher();
    if (!retoucher) return 0;
    const auto retouch = reinterpret_cast<RetouchInterface>(
        GetProcAddress(retoucher, MAKEINTRESOURCE(kRetouchImageOrdinal)));
    const HWND window = StillImageWindow();
    bool from_capture = false;
    HGLOBAL image = FrozenFrameCopy(&from_capture);
    // The stored still is taken only when the capture offers no export; a capture that gave no
    // frame fails the check below instead.
    if (!from_capture) image = StoredStillBitmap();
    if (!retouch || !alive(window) || !retouchable(image)) {
        // Only a captured frame is this function's own copy; the stored still's bitmap remains
        // with its window.
        if (from_capture && image) GlobalFree(image);
        FreeLibrary(retoucher);
        return 0;
    }
    RECT image_rect{}, panel_rect{};
    GetWindowRect(window, &image_rect);
    if (alive(panel)) GetWindowRect(panel, &panel_rect);
    const HWND parent = ToolWindowParent;
    // The focus moves to the parent before the image window is hidden, so it is not left on an
    // invisible window.
    if (parent) SetFocus(parent);
    ShowWindow(window, SW_HIDE);
    if (alive(panel)) ShowWindow(panel, SW_HIDE);
    if (parent) UpdateWindow(parent);
    LockToolWindows(1);
    if (MainWindows.main) EnableWindow(MainWindows.main, FALSE);
    VideoEnabled = 0;

    const int answer = static_cast<int>(retouch(parent, image, &image_rect, &panel_rect));

    // The edited block goes back where it came from.
    if (from_capture) {
        // SetFrozenImage takes the block over; when the capture cannot take it back, it has to be
        // freed here.
        if (CanSetFrozenImage()) SetFrozenImage(image);
        else GlobalFree(image);
    } else if (alive(window)) {
        SetProp(window, MAKEINTATOM(kStillBitmapProperty), HANDLE(image));
    }
    VideoEnabled = 1;
    if (parent) {
        SetFocus(parent);
        UpdateWindow(parent);
    }
    if (alive(window)) ShowWindow(window, SW_SHOW);
    if (MainWindows.main) EnableWindow(MainWindows.main, TRUE);
    LockToolWindows(0);
    if (alive(panel)) {
        ShowWindow(panel, SW_SHOWNOACTIVATE);
        UpdateWindow(panel);
    }
    if (alive(window)) {
        UpdateWindow(window);
        SetFocus(window);
    }
    // Unloaded last, as the retouch pointer leads into this library.
    FreeLibrary(retoucher);
    return answer;
}
