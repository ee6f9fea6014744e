/*
 * Opens the retouching frame, pumps its messages and cleans up afterwards. BeginRun, RunLoop and
 * EndRun must follow in that order, since they share the record in library(). A failed start and a
 * normal end both go through release_record. The result flag lies outside the record and so
 * outlives it.
 */
#include "retouch_run.h"

#include "canvas_window.h"
#include "dib_utils.h"
#include "frame_window.h"
#include "image_check.h"
#include "later_parts.h"
#include "retouch_state.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"

namespace retoucher {

namespace {

// Clearing the slot lets a later release pass over it.
void free_block(HGLOBAL& block) {
    if (block) GlobalFree(block);
    block = HGLOBAL();
}

void delete_bitmap(HBITMAP& bitmap) {
    if (bitmap) DeleteObject(bitmap);
    bitmap = HBITMAP();
}

// Every block and object the run's tools may have left in the record.
void release_run_objects(RetouchState& s) {
    // Empties the selection's slots first, so the lists below find them null and do not free them
    // twice.
    FreeSelection(s);
    for (HGLOBAL* block :
         {&s.keptOriginal, &s.brushMask, &s.pickupDib, &s.strokeCoverage, &s.strokeRowsSaved,
          &s.strokeSnapshot, &s.contrastWorkDib, &s.contrastSourceDib, &s.selImage,
          &s.selImageOriginal, &s.selMask, &s.selMaskOriginal})
        free_block(*block);
    for (HBITMAP* bitmap : {&s.spriteSaveBitmap, &s.spriteBitmap, &s.selComposite, &s.textBitmap})
        delete_bitmap(*bitmap);
    if (s.textFontHandle) DeleteObject(s.textFontHandle);
    s.textFontHandle = HFONT();
    UndoFree();
}

void release_record() {
    LibraryGlobals& lib = library();
    // The handles live inside the record, so they go before its block is unlocked and freed.
    if (lib.state) release_run_objects(*lib.state);
    // Tested apart from the pointer, because the lock can fail after the block was allocated.
    if (lib.stateBlock) {
        GlobalUnlock(lib.stateBlock);
        GlobalFree(lib.stateBlock);
    }
    lib.stateBlock = HGLOBAL();
    lib.state = nullptr;
    // Windows refuses this while a window of the class exists, so the frame and canvas must be
    // gone by now.
    UnregisterClass(kCanvasClass, lib.module);
}

} // namespace

bool BeginRun(HWND owner, HGLOBAL image, const RECT* imageRect, const RECT* panelRect) {
    LibraryGlobals& lib = library();
    lib.result = 0;
    // A record already present means a run is open. The call is refused here, before any path that
    // would release that run's record.
    if (lib.state || !IsRetouchableImage(image) || !imageRect || !panelRect) return false;
    lib.stateBlock = GlobalAlloc(GHND, sizeof(RetouchState));
    if (!lib.stateBlock) return false;
    lib.state = static_cast<RetouchState*>(GlobalLock(lib.stateBlock));
    if (!lib.state || !RegisterCanvasClass(lib.module)) {
        release_record();
        return false;
    }
    // Lives on the stack, so the dialog procedure may use the pointer only while CreateDialogParam
    // is running.
    FrameStart start{image, *imageRect, *panelRect};
    lib.state->frameWnd = HWND();
    CreateDialogParam(lib.module, MAKEINTRESOURCE(kFrameTemplate), owner, &RetouchFrameDlgProc,
                      reinterpret_cast<LPARAM>(&start));
    // Success is judged by the two handles in the record, not by the return value of the call
    // above.
    if (!lib.state->frameWnd || !lib.state->canvasWnd) {
        if (lib.state->frameWnd && IsWindow(lib.state->frameWnd))
            DestroyWindow(lib.state->frameWnd);
        // The frame's end posts a quit that belongs to no loop of ours.
        MSG quit;
        PeekMessage(&quit, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE);
        release_record();
        return false;
    }
    ShowWindow(lib.state->frameWnd, SW_SHOW);
    UpdateWindow(lib.state->frameWnd);
    return true;
}

void RunLoop(HWND owner) {
    RetouchState* s = CurrentState();
    if (!s) return;
    if (owner) EnableWindow(owner, FALSE);
    MSG msg;
    // GetMessage gives 0 for a quit and -1 for an error, and either ends the loop.
    while (GetMessage(&msg, HWND(), 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (!s->canvasWnd) continue;
        // Leaving the canvas: looked at once whenever the queue runs dry, so
        // the loop waits in GetMessage instead of polling.
        MSG next;
        if (s->mouseInCanvas && !PeekMessage(&next, HWND(), 0, 0, PM_NOREMOVE) &&
            WindowFromPoint(msg.pt) != s->canvasWnd) {
            // Clearing the flag makes this one message per departure; the next mouse move over the
            // canvas sets it again and posts kMouseEntered. Both messages carry screen
            // coordinates.
            s->mouseInCanvas = 0;
            PostMessage(s->canvasWnd, kMouseLeft, 0, MAKELPARAM(msg.pt.x, msg.pt.y));
        }
        if (!s->mouseInCanvas && msg.message == WM_MOUSEMOVE && msg.hwnd == s->canvasWnd) {
            s->mouseInCanvas = 1;
            PostMessage(s->canvasWnd, kMouseEntered, 0, MAKELPARAM(msg.pt.x, msg.pt.y));
        }
    }
    if (s->frameWnd && IsWindow(s->frameWnd)) {
        // A quit from elsewhere ended the loop: the frame goes (its end posts
        // a quit of its own, dropped here) and the program's quit is put back.
        const WPARAM code = msg.wParam;
        ShowWindow(s->frameWnd, SW_HIDE);
        DestroyWindow(s->frameWnd);
        // This call reuses msg, which is why the exit code was saved beforehand.
        PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE);
        PostQuitMessage(static_cast<int>(code));
    }
    if (owner) {
        EnableWindow(owner, TRUE);
        UpdateWindow(owner);
    }
}

DWORD EndRun() {
    release_record();
    return library().result;
}

} // namespace retoucher

// Answers 0 for a refused start as well as for a run that ended with the flag unset.
DWORD WINAPI RetouchImage(HWND owner, HGLOBAL image, const RECT* imageRect, const RECT* panelRect) {
    using namespace retoucher;
    if (!BeginRun(owner, image, imageRect, panelRect)) return 0;
    RunLoop(owner);
    return EndRun();
}
