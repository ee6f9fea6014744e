// The six window classes of the imaging windows, registered for the whole
// process under the names the workstation context holds.
#include <array>

#include "acquisition.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "viewer.h"
#include "win/gdi.h"
#include "win/resources.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "workstation_context.h"

namespace {

enum class Background { None, White, ButtonFace };

struct ImagingClass {
    const char* (*name)(const WorkstationContext&);
    UINT style;
    Background background;
    WNDPROC procedure;
    bool finger_cursor;
};

constexpr UINT kRedrawStyles = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;

// The dialog-style procedure of the tooth image class serves as its window procedure.
LRESULT tooth_history_window_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return ToothHistoryProc(w, m, wp, lp);
}

const std::array<ImagingClass, 6> kClasses{{
    {[](const WorkstationContext& c) -> const char* { return c.toothWindowClass; }, kRedrawStyles,
     Background::White, tooth_history_window_proc, false},
    {[](const WorkstationContext& c) -> const char* { return c.paneClass; }, kRedrawStyles,
     Background::White, ImagePaneProc, false},
    {[](const WorkstationContext& c) -> const char* { return c.reliefClass; }, CS_BYTEALIGNCLIENT,
     Background::ButtonFace, ReliefViewProc, false},
    {[](const WorkstationContext& c) -> const char* { return c.greyWedgeClass; }, kRedrawStyles,
     Background::None, GreyWedgeProc, false},
    {[](const WorkstationContext& c) -> const char* { return c.statusSlotClass; }, kRedrawStyles,
     Background::ButtonFace, StatusSlotProc, false},
    {[](const WorkstationContext& c) -> const char* { return c.toothPickerClass; },
     CS_DBLCLKS | CS_OWNDC | CS_SAVEBITS, Background::ButtonFace, ToothPickerProc, true},
}};

// The shared colour table's white (entry 15) and button face (entry 18): the
// brushes of the program's own colours (its palette at 8 bits), made before
// the classes and deleted after them.
HBRUSH background_brush(Background b) {
    switch (b) {
    case Background::White:
        return SharedBrush(kWhite);
    case Background::ButtonFace:
        return SharedBrush(kButtonFace);
    case Background::None:
        break;
    }
    return HBRUSH();
}

HCURSOR class_cursor(const ImagingClass& spec, HINSTANCE bitmaps) {
    HCURSOR cursor;
    if (spec.finger_cursor && bitmaps) cursor = LoadCursor(bitmaps, "doigt");
    // Without the bitmap library (or its finger) the picker keeps the arrow.
    if (!cursor) cursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    return cursor;
}

bool register_one(const WorkstationContext& c, const ImagingClass& spec) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | spec.style;
    wc.lpfnWndProc = spec.procedure;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = Modules.program;
    wc.hCursor = class_cursor(spec, c.bitmapLibrary);
    wc.hbrBackground = background_brush(spec.background);
    wc.lpszClassName = spec.name(c);
    return RegisterClass(&wc) != 0;
}

void unregister_first(const WorkstationContext& c, std::size_t count) {
    while (count > 0) {
        --count;
        UnregisterClass(kClasses[count].name(c), Modules.program);
    }
}

} // namespace

int RegisterWorkstationClasses(int register_them) {
    if (!Context) return 0;
    if (!register_them) {
        unregister_first(*Context, kClasses.size());
        return 1;
    }
    for (std::size_t i = 0; i < kClasses.size(); ++i) {
        if (!register_one(*Context, kClasses[i])) {
            unregister_first(*Context, i);
            return 0;
        }
    }
    return 1;
}
