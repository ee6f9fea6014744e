// The mouse gestures of the drawing tools on the single pane: rubber bands
// drawn inverted while the button is down, the object added when it ends.
#include "annotation_tools.h"

#include <algorithm>
#include <string>

#include "annotation_bounds.h"
#include "annotation_list.h"
#include "annotation_mapping.h"
#include "annotation_paint.h"
#include "annotation_state.h"
#include "call_log.h"
#include "implant_placing.h"
#include "pane_tools.h"
#include "program_state.h"
#include "record_lock.h"
#include "shared_gdi.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/modules.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

using namespace annotation_item;

// Only the stored handle changes; the pane fetches it through AnnotationCursor. It is null without
// the bitmap module.
void load_cursor(int id) {
    AnnotationTools.cursor =
        Modules.bitmaps ? LoadCursor(Modules.bitmaps, MAKEINTRESOURCE(id)) : HCURSOR();
}

int tool_cursor(int tool) {
    switch (tool) {
    case annotation::kStroke: return annotation_cursor::kFreehand;
    case annotation::kLine: return annotation_cursor::kLine;
    case annotation::kText: return annotation_cursor::kText;
    case annotation::kRectangle: return annotation_cursor::kRectangle;
    case annotation::kEllipse: return annotation_cursor::kEllipse;
    default: return annotation_cursor::kSelection;
    }
}

bool pane_has_list(HWND pane) {
    return ReadPaneRecord(pane, [](const RadioInfo& r) { return r.annotations != 0; });
}

// Null while no palette is open, so the callers here test the result.
HWND palette_item(int id) {
    return AnnotationTools.palette ? GetDlgItem(AnnotationTools.palette, id) : HWND();
}

POINT image_point(HWND pane, int x, int y) {
    POINT p{x, y};
    WindowToAnnotationPoint(pane, &p);
    return p;
}

// The pane's device context with a pen of the current colour and width selected for the object's
// lifetime. The fields are initialised in declaration order, so dc_ and pen_ must stay ahead of
// old_pen_. Copying is forbidden because two owners would release the same handles.
class PaneDc {
  public:
    explicit PaneDc(HWND pane)
        : pane_(pane), dc_(GetDC(pane)),
          pen_(CreatePen(PS_SOLID, AnnotationTools.pen_width,
                         AnnotationColor(AnnotationTools.colour))),
          old_pen_(SelectObject(dc_, pen_)) {}
    ~PaneDc() {
        SelectObject(dc_, old_pen_);
        DeleteObject(pen_);
        ReleaseDC(pane_, dc_);
    }
    PaneDc(const PaneDc&) = delete;
    PaneDc& operator=(const PaneDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HWND pane_;
    HDC dc_;
    HPEN pen_;
    HGDIOBJ old_pen_;
};

// Orders the corners, whichever way the mouse was dragged: (10,40) and (30,20) give left 10, top
// 20, right 30, bottom 40.
RECT box(POINT a, POINT b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The band of a box tool between two window points, drawn inverted.
void draw_band(HDC dc, int tool, POINT a, POINT b) {
    const int rop = SetROP2(dc, R2_NOT);
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (tool == annotation::kEllipse) {
        const RECT r = box(a, b);
        DrawFocusRect(dc, &r);
        Ellipse(dc, a.x, a.y, b.x, b.y);
    } else {
        Rectangle(dc, a.x, a.y, b.x, b.y);
    }
    SelectObject(dc, brush);
    SetROP2(dc, rop);
}

// Erased like the box bands, by a second call with the same end points.
void draw_line_band(HDC dc, POINT a, POINT b) {
    const int rop = SetROP2(dc, R2_NOT);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    SetROP2(dc, rop);
}

void update_delete_buttons(HWND pane) {
    if (HWND selected = palette_item(kDeleteSelected))
        EnableWindow(selected, AnnotationTools.selected != 0);
    if (HWND all = palette_item(kDeleteAll)) EnableWindow(all, pane_has_list(pane));
}

void open_text_edit(HWND pane, POINT at) {
    HWND viewer = GetParent(pane);
    // The edit is a child of the viewer, so the point is converted from the pane's coordinates to
    // the viewer's.
    POINT p = at;
    MapWindowPoints(pane, viewer, &p, 1);
    const int width = 24 * SharedGdi.char_width, height = 3 * SharedGdi.char_height;
    RECT client{};
    GetClientRect(pane, &client);
    // Keeps the edit inside the right and bottom edges: with characters 8 wide the edit is 192
    // wide, and at x = 500 in a client width of 640 it moves to 640 - 192 - 4 = 444.
    if (p.x + width > client.right) p.x = client.right - width - 4;
    if (p.y + height > client.bottom) p.y = client.bottom - height - 4;
    HWND edit = CreateWindowEx(0, "Edit", "",
                               WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL |
                                   ES_AUTOHSCROLL | ES_WANTRETURN,
                               p.x, p.y, width, height, viewer, HMENU(kTextEdit),
                               GetModuleHandle(nullptr), nullptr);
    if (!edit) return;
    SendMessage(edit, WM_SETFONT, WPARAM(SharedFontHandle(kDialogFont).value), 0);
    // Its object must fit the file's 16-bit object size.
    SendMessage(edit, EM_LIMITTEXT, annotation::kMaxTextLength, 0);
    AnnotationTools.text_edit = edit;
    SetFocus(edit);
}

// The symbol is drawn at once at the window point and stored at the matching image point, with the
// extent measured in the screen font. Without a palette or a selected symbol nothing is placed.
void place_symbol(HWND pane, HDC dc, POINT window, POINT image) {
    HWND combo = palette_item(kSymbols);
    if (!combo) return;
    const LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (index < 0) return;
    const int code = static_cast<int>(SendMessage(combo, CB_GETITEMDATA, index, 0));
    const char glyph = static_cast<char>(code);
    HGDIOBJ font = SelectObject(dc, ScreenSymbolFont());
    SIZE extent{};
    GetTextExtentPoint32(dc, &glyph, 1, &extent);
    SelectObject(dc, font);
    RECT r{window.x, window.y, window.x + extent.cx, window.y + extent.cy};
    DrawSymbol(dc, code, &r, AnnotationColor(AnnotationTools.colour));
    WritePaneRecord(pane, [&](RadioInfo& rec) {
        AddSymbolObject(code, image.x, image.y, extent.cx, extent.cy, rec);
    });
    AnnotationTools.modified = 1;
}

} // namespace

HCURSOR AnnotationCursor() {
    return AnnotationTools.cursor;
}

void SelectAnnotationTool(HWND palette, int tool) {
    // A text still being typed is thrown away, not committed.
    if (AnnotationTools.text_edit) {
        DestroyWindow(AnnotationTools.text_edit);
        AnnotationTools.text_edit = HWND();
    }
    load_cursor(tool_cursor(tool));
    AnnotationTools.tool = tool;
    const HWND viewer = Context ? HWND(Context->viewerWindow) : HWND();
    HWND pane = viewer ? GetDlgItem(viewer, 200) : HWND();
    if (tool == annotation::kSelectionTool && palette)
        EnableWindow(GetDlgItem(palette, kDeleteAll), pane_has_list(pane));
    // Comes last and also refreshes both delete buttons.
    ClearAnnotationSelection(pane);
}

void ClearAnnotationSelection(HWND pane) {
    RECT r;
    if (AnnotationTools.selected && pane && GetAnnotationBounds(pane, AnnotationTools.selected, &r)) {
        // The index is needed to find the bounds, and must be 0 before the area is repainted so
        // that the object no longer counts as selected.
        AnnotationTools.selected = 0;
        AnnotationRectToWindow(pane, &r);
        // Two pixels more on each side take in what is drawn just outside the bounds.
        InflateRect(&r, 2, 2);
        InvalidateRect(pane, &r, TRUE);
    }
    // Also reached when there is no pane or the bounds cannot be found; the selection ends in
    // those cases too.
    AnnotationTools.selected = 0;
    update_delete_buttons(pane);
}

// The hand-offs from the pane are traced in the call log.
static void trace(const char* name, int x, int y) {
    LogCall(std::string(name) + " " + std::to_string(x) + "," + std::to_string(y));
}

// Starts a gesture that AnnotationMouseMove continues and AnnotationMouseUp ends. Symbols are
// complete at the press; the selection and text tools act only at the release.
int AnnotationMouseDown(HWND pane, WPARAM keyFlags, int x, int y) {
    trace("AnnotationMouseDown", x, y);
    // Control-click with the selection tool deletes the selected object, but only if the click
    // hits that same object. It returns before the capture is taken, so the release that follows
    // finds no gesture and selects nothing.
    if (AnnotationTools.tool == annotation::kSelectionTool && AnnotationTools.selected &&
        (keyFlags & MK_CONTROL)) {
        const POINT p = image_point(pane, x, y);
        RECT r;
        HDC dc = GetDC(pane);
        const int hit = HitTestAnnotations(pane, dc, p.x, p.y, 0, &r);
        ReleaseDC(pane, dc);
        if (hit && hit == AnnotationTools.selected) {
            // Done before the deletion, while the object's bounds can still be looked up.
            ClearAnnotationSelection(pane);
            DeleteAnnotationObject(hit, pane);
            AnnotationTools.modified = 1;
            InvalidateRect(pane, nullptr, TRUE);
            update_delete_buttons(pane);
        }
        return 1;
    }
    PaneDc dc(pane);
    const POINT window{x, y};
    const POINT image = image_point(pane, x, y);
    // Capturing the mouse brings the release to the pane even outside its area; the flag tells the
    // other two handlers that the gesture began here.
    SetCapture(pane);
    AnnotationTools.capture = 1;
    if (IsImplantWindowOpen()) {
        const int code = GetPaneOrientation(pane);
        ImplantClick(pane, ImplantHitIndex(pane, code, image.x, image.y), image.x, image.y);
        AnnotationTools.modified = 1;
        return 1;
    }
    if (AnnotationTools.symbol_mode) {
        place_symbol(pane, dc.get(), window, image);
        return 1;
    }
    switch (AnnotationTools.tool) {
    case annotation::kStroke:
    case annotation::kLine:
        MoveToEx(dc.get(), x, y, nullptr);
        AnnotationTools.start = AnnotationTools.last = window;
        // Stroke and line create their object at the press, with this as its first point. A stroke
        // gains a point at each move, a line its second at the release.
        WritePaneRecord(pane, [&](RadioInfo& r) {
            if (AddAnnotationObject(r)) AppendAnnotationPoint(r, image.x, image.y);
        });
        if (AnnotationTools.tool == annotation::kStroke) AnnotationTools.modified = 1;
        break;
    case annotation::kRectangle:
    case annotation::kEllipse:
        // Nothing is stored for a box yet; the release needs both the window point, to erase the
        // band, and the image point, to store the object.
        AnnotationTools.start = AnnotationTools.last = window;
        AnnotationTools.image_start = image;
        // Draws the first band with no extent, because each move begins by erasing the previous
        // one.
        draw_band(dc.get(), AnnotationTools.tool, window, window);
        break;
    default:
        break;
    }
    return 1;
}

int AnnotationMouseMove(HWND pane, WPARAM keyFlags, int x, int y) {
    trace("AnnotationMouseMove", x, y);
    // Moves without the button down, or from a press that took no capture, are ignored.
    if (!(keyFlags & MK_LBUTTON) || !AnnotationTools.capture) return 1;
    if (AnnotationTools.symbol_mode) return 1;
    PaneDc dc(pane);
    const POINT window{x, y};
    const POINT image = image_point(pane, x, y);
    if (IsImplantWindowOpen()) {
        if (ImplantDragActive()) DragImplant(pane, GetPaneOrientation(pane), image.x, image.y);
        AnnotationTools.modified = 1;
        return 1;
    }
    switch (AnnotationTools.tool) {
    case annotation::kStroke:
        SetROP2(dc.get(), R2_COPYPEN);
        // Each message gets a new device context with no memory of the last position, so the
        // segment starts from the point kept in AnnotationTools.
        MoveToEx(dc.get(), AnnotationTools.last.x, AnnotationTools.last.y, nullptr);
        LineTo(dc.get(), x, y);
        AnnotationTools.last = window;
        AppendPaneAnnotationPoint(pane, image.x, image.y);
        AnnotationTools.modified = 1;
        break;
    case annotation::kLine:
        // The first call erases the old band, the second draws the new one. From start (10,10) and
        // last (40,10), a move to (50,12) inverts the line to (40,10) back and draws the line to
        // (50,12), which then becomes last.
        draw_line_band(dc.get(), AnnotationTools.start, AnnotationTools.last);
        draw_line_band(dc.get(), AnnotationTools.start, window);
        AnnotationTools.last = window;
        break;
    case annotation::kRectangle:
    case annotation::kEllipse:
        draw_band(dc.get(), AnnotationTools.tool, AnnotationTools.start, AnnotationTools.last);
        draw_band(dc.get(), AnnotationTools.tool, AnnotationTools.start, window);
        AnnotationTools.last = window;
        break;
    default:
        break;
    }
    return 1;
}

int AnnotationMouseUp(HWND pane, int x, int y) {
    trace("AnnotationMouseUp", x, y);
    if (!AnnotationTools.capture) return 1;
    // Cleared before ReleaseCapture, which notifies the pane at once, so the gesture already
    // counts as ended.
    AnnotationTools.capture = 0;
    ReleaseCapture();
    const POINT window{x, y};
    const POINT image = image_point(pane, x, y);
    if (IsImplantWindowOpen()) {
        if (ImplantDragActive()) EndImplantDrag();
        return 1;
    }
    // The symbol was placed at the press.
    if (AnnotationTools.symbol_mode) return 1;
    switch (AnnotationTools.tool) {
    case annotation::kSelectionTool: {
        HDC dc = GetDC(pane);
        RECT found{};
        const int hit = HitTestAnnotations(pane, dc, image.x, image.y, AnnotationTools.selected, &found);
        ReleaseDC(pane, dc);
        RECT old;
        // The area of the previous selection is repainted before the index is replaced, while it
        // can still be found.
        if (AnnotationTools.selected && GetAnnotationBounds(pane, AnnotationTools.selected, &old)) {
            AnnotationRectToWindow(pane, &old);
            InflateRect(&old, 1, 1);
            InvalidateRect(pane, &old, TRUE);
        }
        // A click that hits nothing gives 0 and so clears the selection.
        AnnotationTools.selected = hit;
        if (hit) {
            AnnotationRectToWindow(pane, &found);
            InflateRect(&found, 1, 1);
            InvalidateRect(pane, &found, TRUE);
            UpdateWindow(pane);
        }
        update_delete_buttons(pane);
        load_cursor(hit ? annotation_cursor::kSelected : annotation_cursor::kSelection);
        break;
    }
    case annotation::kLine: {
        PaneDc dc(pane);
        // Erases the last band before the final line is drawn in the pen's own colour.
        draw_line_band(dc.get(), AnnotationTools.start, AnnotationTools.last);
        SetROP2(dc.get(), R2_COPYPEN);
        MoveToEx(dc.get(), AnnotationTools.start.x, AnnotationTools.start.y, nullptr);
        LineTo(dc.get(), x, y);
        AnnotationTools.start = AnnotationTools.last = window;
        // The second point completes the object created at the press.
        AppendPaneAnnotationPoint(pane, image.x, image.y);
        AnnotationTools.modified = 1;
        break;
    }
    case annotation::kText:
        // While a text is open, a click stores it and does not begin another.
        if (AnnotationTools.text_edit) {
            CommitTextEdit();
            break;
        }
        AnnotationTools.start = AnnotationTools.last = window;
        // CommitTextEdit later stores the text at this point.
        AnnotationTools.image_start = image;
        {
            POINT screen = window;
            ClientToScreen(pane, &screen);
            // With the mouse captured the release may fall outside the pane or over another
            // window; the edit opens only when the pane itself is under the pointer.
            if (WindowFromPoint(screen) == pane) open_text_edit(pane, window);
        }
        break;
    case annotation::kRectangle:
    case annotation::kEllipse: {
        PaneDc dc(pane);
        draw_band(dc.get(), AnnotationTools.tool, AnnotationTools.start, AnnotationTools.last);
        HGDIOBJ brush = SelectObject(dc.get(), GetStockObject(NULL_BRUSH));
        const POINT a = AnnotationTools.start;
        if (AnnotationTools.tool == annotation::kEllipse)
            Ellipse(dc.get(), a.x, a.y, x, y);
        else
            Rectangle(dc.get(), a.x, a.y, x, y);
        SelectObject(dc.get(), brush);
        // A click without movement adds no box; a difference in one coordinate is enough, so
        // (10,10) to (10,40) is stored.
        if (window.x != a.x || window.y != a.y) {
            const POINT s = AnnotationTools.image_start;
            WritePaneRecord(pane, [&](RadioInfo& r) { AddBoxObject(s.x, s.y, image.x, image.y, r); });
            AnnotationTools.modified = 1;
        }
        break;
    }
    default:
        break;
    }
    return 1;
}
