/*
 * Runs the canvas window, which shows the image scaled to its client area and turns mouse input
 * into strokes, selection drags, colour picks and text entry. A press captures the mouse, takes a
 * snapshot for undo and starts the tool; moves extend the work, and the release records the undo
 * entry, ends the snapshot and lets the capture go. Points are mapped to image coordinates through
 * the canvas's own context, whose mapping is renewed at each size change, while selection drags
 * are tracked in the frame's client pixels. The handlers share the current RetouchState and the
 * contexts held during a press.
 */
#include "canvas_window.h"

#include "dib_utils.h"
#include "later_parts.h"
#include "retouch_run.h"
#include "retouch_state.h"
#include "stroke_backup.h"
#include "tool_settings.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/system_info.h"
#include "win/user.h"

namespace retoucher {

namespace {

constexpr UINT_PTR kAirbrushTimer = 1;

// The canvas's own context (its class keeps one per window), held from a
// press to its release: the moves in between map their points and lay their
// dabs through it instead of asking for the context at every move. The
// frame's context that the repaints draw the image through is held with it
// (the frame and its children keep their places while the mouse is
// captured; a size change lets both go).
HWND g_stroke_canvas{};
HDC g_stroke_dc{};
HWND g_stroke_frame{};
HDC g_stroke_frame_dc{};

void drop_stroke_dc(HWND canvas) {
    // A call for another canvas leaves the held contexts alone, so one window cannot release what
    // a press in another still uses.
    if (!g_stroke_dc || g_stroke_canvas != canvas) return;
    if (g_stroke_frame_dc) ReleaseDC(g_stroke_frame, g_stroke_frame_dc);
    ReleaseDC(g_stroke_canvas, g_stroke_dc);
    g_stroke_dc = g_stroke_frame_dc = HDC();
    g_stroke_canvas = g_stroke_frame = HWND();
}

void hold_stroke_dc(HWND canvas, HWND frame) {
    if (g_stroke_dc && g_stroke_canvas == canvas) return;
    // Contexts held for a different canvas are given back first; otherwise the assignments below
    // would lose their handles.
    drop_stroke_dc(g_stroke_canvas);
    g_stroke_dc = GetDC(canvas);
    // With nothing held, CanvasStrokeDc answers null and the points are mapped through a context
    // fetched for each call.
    if (!g_stroke_dc) return;
    g_stroke_canvas = canvas;
    g_stroke_frame_dc = frame ? GetDC(frame) : HDC();
    g_stroke_frame = g_stroke_frame_dc ? frame : HWND();
}

POINT to_image(HWND canvas, LPARAM lparam) {
    // The casts to short keep the sign. While the mouse is captured it may be left of or above the
    // canvas, and a low word of 0xFFFF then has to mean -1, not 65535.
    POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    if (HDC held = CanvasStrokeDc(canvas)) {
        DPtoLP(held, &p, 1);
        return p;
    }
    HDC dc = GetDC(canvas);
    DPtoLP(dc, &p, 1);
    ReleaseDC(canvas, dc);
    return p;
}

void take_snapshot(RetouchState& s) {
    BeginStrokeBackup(s);
}

// Resets the tool state for a new canvas. The brush size, shape and colour, the records and
// canvasWnd are set before RebuildBrush, and the current tool 0 matches none of the tool ids, so
// no tool is chosen yet. CanvasWndProc has already checked that the state exists.
void on_create(HWND canvas) {
    RetouchState* s = CurrentState();
    s->brushWidth = s->brushHeight = 16;
    s->brushShape = 0;
    s->brushColour = kStartColour;
    s->opacity = 100;
    s->fadeMode = 0;
    s->brushSpread = 1;
    s->spriteShowCount = -1;
    s->spriteEnabled = 1;
    s->toolSettings = InitialToolSettings();
    s->textFont = InitialTextFont();
    s->canvasWnd = canvas;
    s->currentTool = 0;
    RebuildBrush(canvas, TRUE);
    UndoReset();
}

// The image under a rectangle of the canvas's pixels, drawn through the
// frame's context.
void paint_image_part(const RetouchState& s, HDC dc, HGLOBAL image, const RECT& device) {
    // With a 1000-pixel-wide image in a 400-pixel-wide client, device columns 100 to 200 become
    // image columns 250 to 500, and 249 to 501 once grown.
    RECT r = device;
    DPtoLP(dc, reinterpret_cast<POINT*>(&r), 2);
    // Rounding may leave the last pixel of the rectangle out.
    InflateRect(&r, 1, 1);
    PaintImageRect(s.frameWnd, dc, image, &r);
}

void on_paint(HWND canvas) {
    RetouchState* s = CurrentState();
    // The sprite is taken off before the image is drawn and put back after EndPaint, so the
    // repaint does not run over it while it is showing.
    HideSprite(canvas);
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when there is nothing to draw: they validate the update
    // region, without which WM_PAINT would keep coming back.
    HDC dc = BeginPaint(canvas, &ps);
    HGLOBAL image = RunImage();
    if (s->frameWnd && !IsRectEmpty(&ps.rcPaint) && image) {
        // The order sets the layers: the image first, then the floating selection, then the text.
        paint_image_part(*s, dc, image, ps.rcPaint);
        DrawFloatingSelection(dc);
        DrawTextOverlay(canvas, dc);
    }
    EndPaint(canvas, &ps);
    ShowSprite(canvas);
}

// A canvas message's point in the frame's client pixels.
POINT in_frame(HWND canvas, const RetouchState& s, LPARAM lparam) {
    POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    MapWindowPoints(canvas, s.frameWnd, &at, 1);
    return at;
}

// Presses of the Selection tool on the floating selection's frame and buttons.
void selection_press(HWND canvas, RetouchState& s, POINT p) {
    // Code 0 means that no part of the selection was hit. It lets a new lasso begin unless a
    // selection is already floating, and on_move and on_release read the same field to tell a
    // lasso from a drag or a button.
    s.pressHitCode = 0;
    const DWORD code = SelectionHitTest(p.x, p.y);
    if (code == 0) {
        if (!s.selFloating) BeginLasso(canvas, p.x, p.y);
        return;
    }
    // selRect and the press are in image coordinates, but the trackers work in the frame's client
    // pixels: LPtoDP leads to canvas pixels and MapWindowPoints from there to the frame.
    RECT r = s.selRect;
    HDC dc = GetDC(canvas);
    LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
    POINT at = p;
    LPtoDP(dc, &at, 1);
    ReleaseDC(canvas, dc);
    MapWindowPoints(canvas, s.frameWnd, reinterpret_cast<POINT*>(&r), 2);
    MapWindowPoints(canvas, s.frameWnd, &at, 1);
    s.frameDragActive = 0;
    s.pressHitCode = code;
    // Code 1 moves, 10 to 17 resize and 101 rotates; these go on through on_move and on_release.
    // The other codes act once, here at the press, and their nonzero pressHitCode keeps the
    // following moves from extending a lasso until the release clears it.
    switch (code) {
    case 1:
        s.frameDragActive = 1;
        TrackMoveDrag(s.frameWnd, WM_LBUTTONDOWN, at.x, at.y, &r);
        break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
        s.frameDragActive = 1;
        TrackResizeDrag(s.frameWnd, WM_LBUTTONDOWN, at.x, at.y, code, &r, 0, 0);
        break;
    case 101:
        // frameDragActive stays 0 for a rotation: on_move and on_release recognise it by
        // rotateDragActive, which they test first.
        TrackRotateDrag(s.frameWnd, WM_LBUTTONDOWN, at.x, at.y, &r);
        break;
    case 109:
        DropSelection();
        break;
    case 7:
        FlipSelection(canvas);
        break;
    case 6:
        MirrorSelection(canvas);
        break;
    case 9:
        StepBrightnessDown(canvas);
        break;
    case 8:
        StepBrightnessUp(canvas);
        break;
    case 3:
        StampSelection(canvas);
        break;
    case 102:
        StepHue(canvas, -1);
        break;
    case 103:
        StepHue(canvas, 1);
        break;
    case 104:
        StepSaturation(canvas, -1);
        break;
    case 105:
        StepSaturation(canvas, 1);
        break;
    case 106:
        StepContrast(canvas, -1);
        break;
    case 107:
        StepContrast(canvas, 1);
        break;
    case 108:
        StepWhitening(canvas, 1);
        break;
    case 110:
        StepWhitening(canvas, -1);
        break;
    }
}

// Starts the work of the current tool. The contexts are held before the point is mapped, so that
// the mapping already uses them, and the snapshot is taken before a tool can change the image.
void on_press(HWND canvas, LPARAM lparam) {
    RetouchState& s = *CurrentState();
    if (!s.mouseInCanvas) return;
    hold_stroke_dc(canvas, s.frameWnd);
    const POINT p = to_image(canvas, lparam);
    SetCapture(canvas);
    // Both ends of the first step are the same point, so the stroke starts as a single dab.
    s.strokeX = s.strokePrevX = p.x;
    s.strokeY = s.strokePrevY = p.y;
    // The extent is kept as left, right, top, bottom, not in RECT order. It starts at the pressed
    // point, and on_release builds the undo rectangle from it.
    s.strokeExtent[0] = s.strokeExtent[1] = p.x;
    s.strokeExtent[2] = s.strokeExtent[3] = p.y;
    take_snapshot(s);
    HideSprite(canvas);
    switch (s.currentTool) {
    case kToolAerograph:
        // The timer repeats the last step while the button is down, so the airbrush keeps working
        // when the mouse stands still.
        SetTimer(canvas, kAirbrushTimer, AirbrushPeriod(s.brushWidth, s.brushHeight), nullptr);
        break;
    case kToolSpoonbill:
        // Each spoonbill stroke starts without a pickup. The handle is cleared after it is freed,
        // because the stamp branch below and the next press test it.
        if (s.pickupDib) GlobalFree(s.pickupDib);
        s.pickupDib = HGLOBAL();
        break;
    case kToolColors:
        PickColour(p.x, p.y);
        break;
    case kToolText:
        StartTextEntry(canvas, p.x, p.y);
        break;
    case kToolSelection:
        selection_press(canvas, s, p);
        // The selection tool lays no dabs, so it leaves before the undo and stroke steps below.
        return;
    }
    if (s.currentTool == kToolStamp && s.pickupDib) {
        // The stamp's own footprint: a stroke extent grown by half the size
        // would be empty for a brush 1 pixel wide.
        const LONG left = p.x - s.brushWidth / 2, top = p.y - s.brushHeight / 2;
        // A 16-pixel brush pressed at x = 50 covers 42 to 58, and a 1-pixel brush 50 to 51. The
        // stamp's entry is pushed here because it works only at the press: on_move skips it and
        // on_release pushes nothing for it.
        const RECT r{left, top, left + s.brushWidth, top + s.brushHeight};
        PushUndo(&r);
    }
    if (s.currentTool == kToolColors) return;
    if (s.currentTool == kToolBrush) PrepareBrushStroke();
    StrokeStep(canvas, p.x, p.y, p.x, p.y);
}

// Moves the sprite along with the mouse and, while the canvas holds the capture, carries on what
// the press began. Hovering without the button ends after the sprite.
void on_move(HWND canvas, WPARAM wparam, LPARAM lparam) {
    RetouchState& s = *CurrentState();
    if (!s.mouseInCanvas) return;
    if (s.spriteShowCount > 0) MoveSpriteToMouse(canvas);
    // Only a press taken by the canvas starts a stroke: without it there is
    // no snapshot for the stroke's undo entry.
    if (!(wparam & MK_LBUTTON) || GetCapture() != canvas) return;
    const POINT p = to_image(canvas, lparam);
    // The last point becomes the start of the new step, so consecutive steps join without gaps
    // however far apart the mouse messages are.
    s.strokePrevX = s.strokeX;
    s.strokePrevY = s.strokeY;
    s.strokeX = p.x;
    s.strokeY = p.y;
    switch (s.currentTool) {
    case kToolSelection:
        // Rotation is tested before the frame drag, and the lasso comes last. A press on a
        // one-time button matches none of the three, so dragging away from it does nothing.
        if (s.rotateDragActive) {
            const POINT at = in_frame(canvas, s, lparam);
            TrackRotateDrag(s.frameWnd, WM_MOUSEMOVE, at.x, at.y, &s.trackRect);
        } else if (s.frameDragActive) {
            const POINT at = in_frame(canvas, s, lparam);
            if (s.pressHitCode == 1)
                TrackMoveDrag(s.frameWnd, WM_MOUSEMOVE, at.x, at.y, &s.trackRect);
            else
                TrackResizeDrag(s.frameWnd, WM_MOUSEMOVE, at.x, at.y, s.pressHitCode, &s.trackRect,
                                (GetSystemMetrics(SM_CXFRAME) + 1) * 6 + 3,
                                GetSystemMetrics(SM_CYFRAME) * 4 + 3);
        } else if (s.pressHitCode == 0) {
            ExtendLasso(canvas, p.x, p.y);
        }
        break;
    case kToolColors:
        PickColour(p.x, p.y);
        break;
    case kToolStamp:
        break;
    default:
        StrokeStep(canvas, s.strokeX, s.strokeY, s.strokePrevX, s.strokePrevY);
    }
}

// Ends what the press began, in a fixed order: undo entry, end of the backup, the tool's own
// finish, sprite, capture, contexts.
void on_release(HWND canvas, LPARAM lparam) {
    RetouchState& s = *CurrentState();
    // Without the capture there is no stroke of this canvas to finish, so only contexts that may
    // still be held are given back.
    if (GetCapture() != canvas) {
        drop_stroke_dc(canvas);
        return;
    }
    const POINT p = to_image(canvas, lparam);
    s.strokeX = s.strokePrevX = p.x;
    s.strokeY = s.strokePrevY = p.y;
    switch (s.currentTool) {
    case kToolAerograph:
    case kToolBrush:
    case kToolRubber:
    case kToolSmooth:
    case kToolSpoonbill: {
        // The extent follows the brush's centre, so it grows by half the brush times the spread. A
        // brush 17 wide with spread 2 gives 17 / 2 * 2 = 16, and centres from 100 to 140 give
        // columns 83 to 157.
        const LONG a = (s.brushWidth / 2) * s.brushSpread, b = (s.brushHeight / 2) * s.brushSpread;
        const RECT r{s.strokeExtent[0] - a - 1, s.strokeExtent[2] - b - 1,
                     s.strokeExtent[1] + a + 1, s.strokeExtent[3] + b + 2};
        PushUndo(&r);
        break;
    }
    }
    // The backup ends only after PushUndo, since the stroke's undo entry depends on the snapshot
    // taken at the press.
    EndStrokeBackup(s);
    switch (s.currentTool) {
    case kToolAerograph:
        KillTimer(canvas, kAirbrushTimer);
        break;
    case kToolColors:
        // The moves only pick colours; the brush is rebuilt here, once, when the button is let go.
        RebuildBrush(canvas, TRUE);
        break;
    case kToolSelection:
        if (s.rotateDragActive) {
            // The angle is measured in the frame's pixels, as at the press.
            const POINT at = in_frame(canvas, s, lparam);
            // The last mouse position goes to the tracker before rotateDegrees is read for the
            // actual rotation.
            TrackRotateDrag(s.frameWnd, WM_LBUTTONUP, at.x, at.y, &s.trackRect);
            s.pressHitCode = 0;
            RotateSelection(canvas, s.rotateDegrees);
        } else if (s.frameDragActive) {
            const POINT at = in_frame(canvas, s, lparam);
            RECT r = s.trackRect;
            if (s.pressHitCode == 1)
                TrackMoveDrag(s.frameWnd, WM_LBUTTONUP, at.x, at.y, &r);
            else
                TrackResizeDrag(s.frameWnd, WM_LBUTTONUP, at.x, at.y, s.pressHitCode, &r, 0, 0);
            // From frame pixels back to canvas pixels, the same units as the pressed rectangle it
            // is compared with.
            MapWindowPoints(s.frameWnd, canvas, reinterpret_cast<POINT*>(&r), 2);
            HDC dc = GetDC(canvas);
            RECT pressed = s.selRect;
            LPtoDP(dc, reinterpret_cast<POINT*>(&pressed), 2);
            // A rectangle released where it was pressed leaves the selection
            // as it is (the trip through device pixels may round at zooms).
            const bool unchanged = EqualRect(&r, &pressed);
            DPtoLP(dc, reinterpret_cast<POINT*>(&r), 2);
            ReleaseDC(canvas, dc);
            if (!unchanged) {
                if (s.pressHitCode == 1)
                    MoveSelection(r.left - s.selRect.left, r.top - s.selRect.top);
                else
                    ResizeSelection(canvas, &r);
            }
            s.pressHitCode = 0;
            s.frameDragActive = 0;
        } else if (s.pressHitCode == 0) {
            CloseLasso(canvas, p.x, p.y);
        } else {
            // A button's command already ran at the press, so only its code is cleared.
            s.pressHitCode = 0;
        }
        break;
    }
    ShowSprite(canvas);
    ReleaseCapture();
    // Dropped last, so that the steps above can still map and draw through the held contexts.
    drop_stroke_dc(canvas);
}

// Sets the cursor for the part of the selection under the mouse. FALSE sends the message on to
// DefWindowProc, which falls back to the class's arrow.
BOOL on_set_cursor(HWND canvas) {
    RetouchState& s = *CurrentState();
    if (IsRectEmpty(&s.selRect)) return FALSE;
    POINT p;
    // The position comes in screen pixels and needs two steps, to the client area and then to
    // image coordinates, before the hit test can use it.
    GetCursorPos(&p);
    ScreenToClient(canvas, &p);
    HDC dc = GetDC(canvas);
    DPtoLP(dc, &p, 1);
    ReleaseDC(canvas, dc);
    const DWORD code = SelectionHitTest(p.x, p.y);
    if (code == 0) return FALSE;
    struct Cursor {
        DWORD code;
        LPCSTR system;
        int module;
    };
    // The codes are those selection_press acts on. An entry with a system name loads a system
    // cursor; one with a null name loads the module's resource of the given number. A code without
    // an entry here leaves the cursor to the default handling.
    static const Cursor kCursors[] = {
        {1, nullptr, 15002},   {10, IDC_SIZEWE, 0},   {11, IDC_SIZEWE, 0},   {12, IDC_SIZENS, 0},
        {15, IDC_SIZENS, 0},   {13, IDC_SIZENWSE, 0}, {17, IDC_SIZENWSE, 0}, {14, IDC_SIZENESW, 0},
        {16, IDC_SIZENESW, 0}, {109, nullptr, 144},   {7, nullptr, 116},     {6, nullptr, 118},
        {9, nullptr, 120},     {8, nullptr, 122},     {3, nullptr, 106},     {101, nullptr, 126},
        {102, nullptr, 130},   {103, nullptr, 132},   {104, nullptr, 134},   {105, nullptr, 136},
        {106, nullptr, 140},   {107, nullptr, 138},   {108, nullptr, 128},   {110, nullptr, 129}};
    for (const Cursor& c : kCursors) {
        if (c.code != code) continue;
        SetCursor(c.system ? LoadCursor(HINSTANCE(), c.system)
                           : LoadCursor(library().module, MAKEINTRESOURCE(c.module)));
        return TRUE;
    }
    return FALSE;
}

} // namespace

// The context is lent, not given: the caller must not release it, and it ends with the stroke or a
// size change. Null means that nothing is held for this canvas.
HDC CanvasStrokeDc(HWND canvas) {
    return canvas && canvas == g_stroke_canvas ? g_stroke_dc : HDC();
}

HDC FrameStrokeDc(HWND frame) {
    return frame && frame == g_stroke_frame ? g_stroke_frame_dc : HDC();
}

// Draws a part of the image at once during a stroke, without waiting for WM_PAINT. FALSE means
// that nothing was drawn and the part still needs an ordinary invalidation; TRUE means that it is
// done, also when there is no image or the part lies outside the client area.
BOOL PaintStrokePartNow(HWND canvas, const RECT* device) {
    RetouchState* s = CurrentState();
    HDC dc = CanvasStrokeDc(canvas);
    if (!s || !device || !dc || !s->frameWnd || !FrameStrokeDc(s->frameWnd)) return FALSE;
    // Only the image is drawn here: anything else to show (a floating
    // selection, an open text line, another part waiting for its paint)
    // goes through the canvas's paint as before.
    if ((s->outlinePoints && !s->outlinePoints->empty()) || (s->textBuffer && s->textBitmap))
        return FALSE;
    // A pending update region means that a WM_PAINT is still due. Drawing now and validating below
    // could cancel some of it.
    if (!IsWindowVisible(canvas) || GetUpdateRect(canvas, nullptr, FALSE)) return FALSE;
    HGLOBAL image = RunImage();
    RECT client{}, part{};
    GetClientRect(canvas, &client);
    if (!image || !IntersectRect(&part, device, &client)) return TRUE;
    HideSprite(canvas);
    paint_image_part(*s, dc, image, part);
    ShowSprite(canvas);
    // The window system shows a window's new pixels once it is told that
    // they changed, which an invalidation does: the part is invalidated and
    // validated again, leaving nothing to paint.
    InvalidateRect(canvas, &part, FALSE);
    ValidateRect(canvas, &part);
    return TRUE;
}

BOOL RegisterCanvasClass(HINSTANCE module) {
    WNDCLASS wc{};
    // CS_OWNDC gives each canvas a context that keeps its settings between GetDC calls. The
    // mapping set in SetCanvasMapping lasts only because of it; with a shared context DPtoLP and
    // LPtoDP would change nothing.
    wc.style = CS_OWNDC | CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = &CanvasWndProc;
    wc.hInstance = module;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kCanvasClass;
    return RegisterClass(&wc) != 0;
}

// Makes one logical unit one image pixel: the window extent is the image's size and the viewport
// extent the client's. A 2000 by 1000 image in a 500 by 250 client maps client point (250, 125) to
// image point (1000, 500).
void SetCanvasMapping(HWND canvas) {
    RECT client;
    GetClientRect(canvas, &client);
    // These stay in force when there is no image, which makes the mapping one to one.
    LONG width = client.right, height = client.bottom;
    WORD bits = 0;
    if (HGLOBAL image = RunImage()) DibInfo(image, &width, &height, &bits);
    HDC dc = GetDC(canvas);
    // The mode comes first, since the extent calls have no effect in the fixed mapping modes.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, width, height, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetViewportExtEx(dc, client.right, client.bottom, nullptr);
    ReleaseDC(canvas, dc);
}

LRESULT CALLBACK CanvasWndProc(HWND canvas, UINT message, WPARAM wparam, LPARAM lparam) {
    // Done before the state is looked up, so the held contexts are given back even when no state
    // is left.
    if (message == WM_DESTROY) drop_stroke_dc(canvas);
    RetouchState* s = CurrentState();
    // The handlers below use CurrentState() without a check of their own and rely on this one.
    if (!s) return DefWindowProc(canvas, message, wparam, lparam);
    switch (message) {
    case WM_CREATE:
        on_create(canvas);
        return 0;
    case WM_SIZE:
        drop_stroke_dc(canvas);
        // The mapping depends on the client size, so it is renewed before the brush is rebuilt for
        // the canvas.
        SetCanvasMapping(canvas);
        RebuildBrush(canvas, FALSE);
        break;
    case WM_DESTROY:
        DropSelection();
        DiscardTextEntry(canvas);
        DestroySprite(canvas);
        break;
    case WM_PAINT:
        on_paint(canvas);
        return 0;
    case WM_ERASEBKGND:
        // With an image on show WM_PAINT covers the area itself, and erasing first would only
        // flicker.
        if (RunImage()) return 0;
        HideSprite(canvas);
        {
            const LRESULT erased = DefWindowProc(canvas, message, wparam, lparam);
            ShowSprite(canvas);
            return erased;
        }
    case WM_SETCURSOR:
        if (on_set_cursor(canvas)) return 0;
        break;
    case WM_LBUTTONDOWN:
        on_press(canvas, lparam);
        return 0;
    case WM_MOUSEMOVE:
        on_move(canvas, wparam, lparam);
        return 0;
    case WM_LBUTTONUP:
        on_release(canvas, lparam);
        return 0;
    case WM_TIMER:
        if (wparam == kAirbrushTimer)
            StrokeStep(canvas, s->strokeX, s->strokeY, s->strokePrevX, s->strokePrevY);
        return 0;
    case WM_KEYDOWN:
        TextKeyDown(canvas, static_cast<UINT>(wparam));
        return 0;
    case WM_CHAR:
        TextChar(canvas, static_cast<UINT>(wparam));
        return 0;
    case kMouseEntered:
        ShowSprite(canvas);
        return 0;
    case kMouseLeft:
        HideSprite(canvas);
        return 0;
    }
    return DefWindowProc(canvas, message, wparam, lparam);
}

} // namespace retoucher

// Takes a rectangle in image coordinates and marks the canvas pixels it covers for repainting. It
// works on a copy, so the caller's rectangle keeps its image units. During a stroke the held
// context does the mapping, which saves fetching one at each step.
void InvalidateImageRect(HWND canvas, const RECT* rect) {
    if (!canvas || !rect) return;
    RECT r = *rect;
    if (HDC held = retoucher::CanvasStrokeDc(canvas)) {
        LPtoDP(held, reinterpret_cast<POINT*>(&r), 2);
    } else {
        HDC dc = GetDC(canvas);
        LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
        ReleaseDC(canvas, dc);
    }
    // No erase is asked for, since the paint draws the image over the whole part.
    InvalidateRect(canvas, &r, FALSE);
}
