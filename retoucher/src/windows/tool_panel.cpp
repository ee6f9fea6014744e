/*
 * Runs the tool panel by keeping three things in step: the run's current brush values, the panel's
 * controls and one settings record per tool. ToolPanelDlgProc sends each message to its handler,
 * and button presses go on to OnToolCommand. On a change of tool the old tool's values are stored
 * in its record first, and then the new record is copied to the run and the controls. Scroll bars
 * and shape buttons change the run directly and store the result. The handlers share the state
 * from CurrentState and use it unchecked, so a run must exist before they are called.
 */
#include "tool_panel.h"

#include <cmath>

#include "dib_utils.h"
#include "later_parts.h"
#include "panel_helpers.h"
#include "retouch_state.h"
#include "settings_file.h"
#include "tool_settings.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/scroll_bar.h"
#include "win/user.h"

namespace retoucher {

namespace {

// Pairs a tool with its cursor resource. A tool missing from the table gets cursor 0 from
// cursor_of.
struct ToolCursor {
    LONG tool;
    int cursor;
};
constexpr ToolCursor kToolCursors[] = {
    {kToolSelection, 114}, {kToolBrush, 100}, {kToolRubber, 108},
    {kToolAerograph, 110}, {kToolStamp, 106}, {kToolSpoonbill, 112},
    {kToolSmooth, 104},    {kToolText, 124},  {kToolColors, 102}};

int cursor_of(LONG tool) {
    for (const ToolCursor& c : kToolCursors)
        if (c.tool == tool) return c.cursor;
    return 0;
}

// The tools that paint with the sprite. OnToolCommand uses this to decide whose settings to store
// and when the sprite must be visible, so a new brush tool belongs here as well as in its switch.
bool is_brush_tool(LONG tool) {
    switch (tool) {
    case kToolBrush:
    case kToolRubber:
    case kToolSmooth:
    case kToolAerograph:
    case kToolStamp:
    case kToolSpoonbill:
        return true;
    }
    return false;
}

HWND item(HWND panel, int id) {
    return GetDlgItem(panel, id);
}

void set_bar(HWND panel, int id, int position) {
    SetScrollPos(item(panel, id), SB_CTL, position, TRUE);
}

int bar(HWND panel, int id) {
    return GetScrollPos(item(panel, id), SB_CTL);
}

// Clearing the handle lets this run again without freeing the block twice.
void free_pickup(RetouchState& s) {
    if (s.pickupDib) GlobalFree(s.pickupDib);
    s.pickupDib = HGLOBAL();
}

// A count of zero or more means visible. The test keeps repeated tool choices from hiding a sprite
// that is already hidden.
void hide_sprite_unless_hidden(RetouchState& s) {
    if (s.spriteShowCount >= 0) HideSprite(s.canvasWnd);
}

void paint_preview(HWND panel) {
    RetouchState* s = CurrentState();
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when there is nothing to draw; otherwise the panel would
    // stay invalid and WM_PAINT would keep coming.
    HDC dc = BeginPaint(panel, &ps);
    if (HWND preview = item(panel, kPreview); preview && s) {
        RECT r;
        GetWindowRect(preview, &r);
        // The preview is drawn through the panel's context, so its screen rectangle is converted
        // to panel coordinates, as two points.
        MapWindowPoints(HWND(), panel, reinterpret_cast<POINT*>(&r), 2);
        DrawBrushPreview(dc, &r, s->brushWidth, s->brushHeight, TRUE);
    }
    EndPaint(panel, &ps);
}

void init_panel(HWND panel) {
    RetouchState& s = *CurrentState();
    HINSTANCE module = library().module;
    LoadButtonBitmapTable(panel, kPanelBitmapTable, module);
    const int aspect = GetCurrentAspectZenla();
    if (aspect < 0 || aspect > 1) LoadButtonBitmapTable(panel, kPanelCaptionBitmapTable, module);
    LoadToolSettings();
    // The range goes in before the position, since Windows fits a position into the range in
    // force.
    for (int id : {kWidthBar, kHeightBar}) SetScrollRange(item(panel, id), SB_CTL, 1, 48, FALSE);
    set_bar(panel, kHeightBar, s.brushHeight);
    set_bar(panel, kWidthBar, s.brushWidth);
    // Positions 40 to 100 stand for opacities 16 to 100, because OpacityOfBar squares them: 40 *
    // 40 / 100 = 16.
    SetScrollRange(item(panel, kOpacityBar), SB_CTL, 40, 100, FALSE);
    set_bar(panel, kOpacityBar, BarOfOpacity(s.opacity));
    CheckDlgButton(panel, kLinkBox, BST_CHECKED);
    s.brushShape = 0;
    CheckRadioButton(panel, kCircle, kRectangle, kCircle);
    CheckRadioButton(panel, kFull, kSmoothFade, kFull);
    s.selFloating = 0;
    s.rotateDragActive = 0;
    s.frameDragActive = 0;
}

// Steps the scrolled bar and, when linked, the other one by the same code, then reads both sizes
// back from the bars. Each bar steps from its own position: 10 and 20 become 18 and 28 after a
// page step, so linking keeps the difference until a bar meets its limit.
void on_size_scroll(HWND panel, HWND bar_window, int code, int thumb) {
    RetouchState& s = *CurrentState();
    const int id = GetDlgCtrlID(bar_window);
    int position = 0;
    StepScrollBar(bar_window, SB_CTL, code, thumb, 1, 48, 1, 8, &position);
    if (IsDlgButtonChecked(panel, kLinkBox) == BST_CHECKED) {
        HWND other = item(panel, id == kWidthBar ? kHeightBar : kWidthBar);
        StepScrollBar(other, SB_CTL, code, thumb, 1, 48, 1, 8, &position);
    }
    s.brushWidth = bar(panel, kWidthBar);
    s.brushHeight = bar(panel, kHeightBar);
    InvalidateBrushPreview(panel);
    // The preview follows each step, but the brush is rebuilt only once the scrolling ends. An
    // open text line is dropped then because its font and bitmap were made for the old height.
    if (code == SB_ENDSCROLL) {
        DiscardTextEntry(s.canvasWnd);
        free_pickup(s);
        RebuildBrush(s.canvasWnd, TRUE);
    }
}

void on_opacity_scroll(HWND panel, int code, int thumb) {
    int position = 0;
    StepScrollBar(item(panel, kOpacityBar), SB_CTL, code, thumb, 40, 100, 1, 10, &position);
    // The run's opacity changes only when the scrolling ends; position 70 gives 70 * 70 / 100 =
    // 49.
    if (code == SB_ENDSCROLL) CurrentState()->opacity = OpacityOfBar(bar(panel, kOpacityBar));
}

void on_scroll(HWND panel, WPARAM wparam, LPARAM lparam) {
    // Window handles have 32 significant bits even in 64-bit Windows, so narrowing lparam loses
    // nothing.
    HWND bar_window = HWND(static_cast<std::uint32_t>(lparam));
    const int code = LOWORD(wparam), thumb = static_cast<short>(HIWORD(wparam));
    const int id = GetDlgCtrlID(bar_window);
    if (id == kWidthBar || id == kHeightBar) on_size_scroll(panel, bar_window, code, thumb);
    if (id == kOpacityBar) on_opacity_scroll(panel, code, thumb);
    StoreCurrentToolSettings(panel, CurrentState()->currentTool);
}

void on_destroy(HWND panel) {
    RetouchState& s = *CurrentState();
    if (s.selFloating) DropSelection();
    // The current tool's values reach its record before SaveToolSettings runs; later changes would
    // miss it.
    StoreCurrentToolSettings(panel, s.currentTool);
    SaveToolSettings();
    EndDlgTexture(panel);
    RemoveWindowProps(panel);
}

void choose_brush_tool(HWND panel, RetouchState& s, int id) {
    DropSelection();
    s.currentTool = id;
    RebuildBrush(s.canvasWnd, TRUE);
    SetCanvasCursor(s.canvasWnd, cursor_of(id));
    (void)panel;
}

// The first press selects the tool, a press while it is current opens the font dialog. That dialog
// can change brush height and colour, hence the new preview.
void choose_text(HWND panel, RetouchState& s, bool was_current) {
    if (was_current) {
        HideSprite(s.canvasWnd);
        ChooseTextFont(panel);
        InvalidateBrushPreview(panel);
        ShowSprite(s.canvasWnd);
        return;
    }
    DropSelection();
    s.currentTool = kToolText;
    RebuildBrush(s.canvasWnd, TRUE);
    InvalidateBrushPreview(panel);
    SetCanvasCursor(s.canvasWnd, cursor_of(kToolText));
    hide_sprite_unless_hidden(s);
}

// The first press only selects the tool, the next opens the colour dialog. The closing loop
// repeats HideSprite until the count is negative, as one call may not be enough after a rebuild.
void choose_colors(HWND panel, RetouchState& s, bool was_current) {
    if (!was_current) {
        s.currentTool = kToolColors;
        SetCanvasCursor(s.canvasWnd, cursor_of(kToolColors));
        hide_sprite_unless_hidden(s);
        return;
    }
    HideSprite(s.canvasWnd);
    s.brushColour = ChooseBrushColour(panel);
    RebuildBrush(s.canvasWnd, TRUE);
    InvalidateBrushPreview(panel);
    while (s.spriteShowCount >= 0) HideSprite(s.canvasWnd);
}

// An action rather than a tool: currentTool stays, so afterwards its own button is cleared and
// that of the current tool, if there is one, is checked again.
void run_contrast(HWND panel, RetouchState& s) {
    DropSelection();
    HideSprite(s.canvasWnd);
    OpenContrastDialog(panel, kToolContrast);
    CheckDlgButton(panel, kToolContrast, BST_UNCHECKED);
    if (s.currentTool) CheckDlgButton(panel, s.currentTool, BST_CHECKED);
    ShowSprite(s.canvasWnd);
}

} // namespace

// The inverse of OpacityOfBar, rounded to the nearest position so that a stored value survives the
// round trip: 50 gives 70.7, hence 71, and 71 * 71 / 100 is 50 again, where 70 would give 49.
// Results below 40 are raised to the bar's lower end.
int BarOfOpacity(LONG opacity) {
    const int position =
        static_cast<int>(std::lround(std::sqrt(100.0 * static_cast<double>(opacity))));
    return position < 40 ? 40 : position > 100 ? 100 : position;
}

void StoreCurrentToolSettings(HWND, LONG tool) {
    RetouchState& s = *CurrentState();
    ToolSettings* r = FindToolRecord(s.toolSettings, tool);
    // Tools without a record are skipped. The link, enabled and sprite flags of a record are not
    // written here.
    if (!r) return;
    r->shape = s.brushShape;
    r->fade = s.fadeMode;
    r->width = s.brushWidth;
    r->height = s.brushHeight;
    r->colour = s.brushColour;
    r->opacity = s.opacity;
}

void ApplyToolSettings(HWND panel, LONG tool) {
    RetouchState& s = *CurrentState();
    ToolSettings* r = FindToolRecord(s.toolSettings, tool);
    if (!r) return;
    const bool text = tool == kToolText;
    // Text always has a rectangular shape and width 3, only its height being free. These values go
    // into the record itself, as do the cleared link and width flags below.
    if (text) {
        r->shape = 1;
        r->width = 3;
    }
    s.brushShape = r->shape;
    s.fadeMode = r->fade;
    s.brushWidth = r->width;
    s.brushHeight = r->height;
    s.brushColour = r->colour;
    s.opacity = r->opacity;
    if (text) {
        r->linkWidthHeight = r->widthEnabled = 0;
        EnableWindow(item(panel, kLinkBox), FALSE);
        CheckDlgButton(panel, kLinkBox, BST_UNCHECKED);
    } else {
        EnableWindow(item(panel, kLinkBox), r->linkWidthHeight != 0);
        CheckDlgButton(panel, kLinkBox, r->linkWidthHeight ? BST_CHECKED : BST_UNCHECKED);
    }
    set_bar(panel, kWidthBar, s.brushWidth);
    set_bar(panel, kHeightBar, s.brushHeight);
    set_bar(panel, kOpacityBar, BarOfOpacity(s.opacity));
    EnableWindow(item(panel, kWidthBar), r->widthEnabled != 0);
    EnableWindow(item(panel, kHeightBar), r->heightEnabled != 0);
    // Adding 1 to the first id relies on the two buttons of each pair having consecutive ids: 208
    // and 209, 213 and 214.
    CheckRadioButton(panel, kCircle, kRectangle, kCircle + (r->shape ? 1 : 0));
    CheckRadioButton(panel, kFull, kSmoothFade, kFull + (r->fade ? 1 : 0));
    // Comes after the run's values are all in place, since the brush is to be built for the new
    // tool.
    RebuildBrush(s.canvasWnd, TRUE);
    InvalidateBrushPreview(panel);
    if (r->spriteOn)
        ShowSprite(s.canvasWnd);
    else
        HideSprite(s.canvasWnd);
}

void OnToolCommand(HWND panel, int id) {
    RetouchState& s = *CurrentState();
    const LONG previous = s.currentTool;
    if (id != previous) {
        if (is_brush_tool(previous) || previous == kToolText || previous == kToolSelection)
            StoreCurrentToolSettings(panel, previous);
        // Leaving Colors applies no record, so a colour just chosen carries over to the next tool.
        // Contrast applies none because the current tool stays in use. Other buttons come through
        // here too, and an id without a record changes nothing.
        if (previous != kToolColors && id != kToolContrast) ApplyToolSettings(panel, id);
        if (is_brush_tool(id))
            while (s.spriteShowCount < 0) ShowSprite(s.canvasWnd);
    }
    // Any command, even Undo or a second press on Text, drops an open line unwritten.
    DiscardTextEntry(s.canvasWnd);
    if (id < 2 || id > 214) return;
    switch (id) {
    case kClose:
        // Close undoes the edits by copying the kept original over the image before the frame is
        // told to close.
        if (HGLOBAL image = GetProp(s.frameWnd, MAKEINTATOM(kPropImage)))
            DibCopyInto(image, s.keptOriginal);
        library().result = 0;
        // Posted rather than sent, so this handler returns before the frame begins to close.
        PostMessage(s.frameWnd, WM_CLOSE, 0, 0);
        break;
    case kSave:
        library().result = 1;
        PostMessage(s.frameWnd, WM_CLOSE, 0, 0);
        break;
    case kToolContrast:
        run_contrast(panel, s);
        break;
    case kToolSelection:
        s.currentTool = kToolSelection;
        SetCanvasCursor(s.canvasWnd, cursor_of(kToolSelection));
        hide_sprite_unless_hidden(s);
        break;
    case kToolBrush:
    case kToolRubber:
    case kToolAerograph:
    case kToolStamp:
    case kToolSmooth:
    case kToolSpoonbill:
        choose_brush_tool(panel, s, id);
        break;
    case kToolText:
        choose_text(panel, s, previous == kToolText);
        break;
    case kToolColors:
        choose_colors(panel, s, previous == kToolColors);
        break;
    case kLibraryButton:
        ToggleLibraryDialog(IsDlgButtonChecked(panel, kLibraryButton) == BST_CHECKED, s.frameWnd);
        break;
    case kUndo:
        UndoRedo(TRUE);
        break;
    case kRedo:
        UndoRedo(FALSE);
        break;
    case kCircle:
    case kRectangle:
        s.brushShape = id == kCircle ? 0 : 1;
        StoreCurrentToolSettings(panel, s.currentTool);
        free_pickup(s);
        RebuildBrush(s.canvasWnd, TRUE);
        InvalidateBrushPreview(panel);
        break;
    case kFull:
        s.fadeMode = 0;
        break;
    case kSmoothFade:
        s.fadeMode = 1;
        break;
    }
}

INT_PTR CALLBACK ToolPanelDlgProc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam) {
    RetouchState* s = CurrentState();
    // This test covers the handlers below, which use CurrentState without checking it.
    if (!s) return FALSE;
    if (INT_PTR answer = FALSE; HandleTexturedDragMessage(panel, message, wparam, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        s->panelWnd = panel;
        init_panel(panel);
        return TRUE;
    case WM_PAINT:
        paint_preview(panel);
        return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL:
        on_scroll(panel, wparam, lparam);
        return TRUE;
    case WM_COMMAND:
        OnToolCommand(panel, LOWORD(wparam));
        return FALSE;
    case WM_DESTROY:
        on_destroy(panel);
        return TRUE;
    }
    return FALSE;
}

} // namespace retoucher
