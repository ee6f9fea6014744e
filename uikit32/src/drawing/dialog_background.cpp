// A dialog's background painted from its aspect: on WM_ERASEBKGND through
// FillDlgWithTexture, released on WM_DESTROY through EndDlgTexture.
#include "aspects.h"
#include "class_names.h"
#include "drawing.h"
#include "library_state.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/user.h"

namespace uikit32 {

// Answers 0 when the picture cannot be loaded, though the plain face is still painted then, and
// when its placement comes out empty.
BOOL PaintDlgBackground(HWND dialog, HDC dc) {
    RECT client{};
    GetClientRect(dialog, &client);
    if (!BackgroundsOn) {
        FillBtnFace(dc, &client);
        return 1;
    }
    int type = GetAspectFondType(dialog);
    if (type == kAspectVGradient || type == kAspectHGradient) {
        FillGradientRect(dc, &client, GetAspectFondColor1(dialog), GetAspectFondColor2(dialog),
                         type == kAspectVGradient);
        return 1;
    }
    if (type != kAspectPicture) {
        FillBtnFace(dc, &client);
        return 1;
    }
    HGLOBAL dib = GetAspectFondDib(dialog);
    // Loading is tried only while the aspect holds no picture yet.
    if (!dib) dib = LoadAspectFondDib(dialog);
    if (!dib) {
        FillBtnFace(dc, &client);
        return 0;
    }
    if (!GetAspectFondPlaced(dialog)) {
        TileDib(dc, dib, &client);
        return 1;
    }

    int stretchH = GetAspectFondStretchH(dialog), stretchV = GetAspectFondStretchV(dialog);
    int alignRight = GetAspectFondAlignRight(dialog),
        alignBottom = GetAspectFondAlignBottom(dialog);
    auto p = PlaceDib(DibWidth(dib), DibHeight(dib), client.right - client.left,
                      client.bottom - client.top, stretchH, stretchV, alignRight, alignBottom);
    if (p.empty) return 0;
    int saved = SaveDC(dc);
    // The picture's rectangle is cut out of the clip region, so the gradient fills only the
    // margins around it. The clip must be restored before DrawPlacedDib, or the picture itself
    // would be clipped away.
    ExcludeClipRect(dc, p.x, p.y, p.x + p.w, p.y + p.h);
    FillGradientRect(dc, &client, GetAspectFondColor1(dialog), GetAspectFondColor2(dialog), FALSE);
    RestoreDC(dc, saved);
    DrawPlacedDib(dc, dib, &client, stretchH, stretchV, alignRight, alignBottom);
    return 1;
}

} // namespace uikit32

using namespace uikit32;

BOOL WINAPI FillDlgWithTexture(HWND dialog, HDC dc, int dialog_number) {
    // The DC's text colour carries a signal from the sender of the message. A window with the mark
    // gets no aspects of its own, except a tab page, which takes the dialog's number and is then
    // treated like any dialog.
    bool borrowed = GetTextColor(dc) == BORROW_BACKGROUND_MARK;
    if (borrowed && UpperClassName(dialog) == "ZWTABPAGE") {
        borrowed = false;
        ZwSetNumDlg(dialog, dialog_number);
    }
    // Runs on the first erase only, as long as CreateDlgAspects leaves the property set; number 0
    // means no aspects are made.
    if (!GetProp(dialog, MAKEINTATOM(PROP_ASPECTS)) && dialog_number != 0 && !borrowed) {
        ZwSetNumDlg(dialog, dialog_number);
        CreateDlgAspects(dialog);
    }
    return PaintDlgBackground(dialog, dc);
}

void WINAPI EndDlgTexture(HWND dialog) {
    // Runs while the dialog's number can still be read, since that property is removed afterwards.
    FreeDlgAspects(dialog);
    if (ZwGetNumDlg(dialog)) RemoveProp(dialog, MAKEINTATOM(PROP_NUMDLG));
}
