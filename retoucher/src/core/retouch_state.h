// What one retouching run holds: the library's globals (one set per loaded
// library) and the run's record, a zero-filled moveable block locked for the
// whole run that every part of the library reaches through CurrentState().
#pragma once

#include <type_traits>

#include "selection_lists.h"
#include "tool_settings.h"
#include "win/gdi.h"
#include "win/types.h"

namespace retoucher {

struct RetouchState {
    HWND frameWnd;
    HWND canvasWnd;
    HWND panelWnd;
    HWND libraryWnd;
    LONG currentTool;
    BOOL sizingFromTopOrBottom;
    BOOL mouseInCanvas;
    HGLOBAL contrastWorkDib;
    HGLOBAL contrastSourceDib;
    LONG brushWidth;
    LONG brushHeight;
    LONG brushShape;
    COLORREF brushColour;
    COLORREF spriteOutlineColour;
    LONG opacity;
    COLORREF pickerPreviousColour;
    LONG spriteShowCount;
    BOOL spriteEnabled;
    HBITMAP spriteSaveBitmap;
    HBITMAP spriteBitmap;
    LONG spriteX, spriteY;
    RECT trackRect;
    LONG trackOffsetX, trackOffsetY;
    BOOL frameDragActive;
    ToolSettingsTable toolSettings;
    HGLOBAL brushMask;
    HGLOBAL pickupDib;
    HGLOBAL strokeCoverage;
    HGLOBAL strokeRowsSaved; // which pieces of the image strokeSnapshot holds yet
    LONG fadeMode;
    LONG brushSpread;
    LONG brushMaskKey[3]; // width, height and shape brushMask was drawn for
    LONG strokeX, strokeY;
    LONG strokePrevX, strokePrevY;
    HGLOBAL keptOriginal;
    CrossingLists* crossingLists;
    LONG crossingRowCount;
    DWORD pressHitCode;
    Outline* outlineCopy;
    Outline* outlinePoints;
    LONG outlinePointCount;
    RECT selRect;
    RECT stampButtonRect, flipButtonRect, mirrorButtonRect, brightnessMinusButtonRect,
        brightnessPlusButtonRect, topLeftHandleRect, topRightHandleRect, bottomRightHandleRect,
        bottomLeftHandleRect, dropButtonRect;
    RECT selRectAtCreation;
    RECT selOuterRect;
    CrossingLists* crossingListsCopy;
    RECT hueMinusButtonRect, huePlusButtonRect, saturationMinusButtonRect, saturationPlusButtonRect,
        contrastMinusButtonRect, contrastPlusButtonRect, rotateButtonRect, whiteningPlusButtonRect,
        whiteningMinusButtonRect;
    BOOL rotateDragActive;
    POINT rotateCentre;
    double rotateStartAngle;
    LONG selAngle;
    SelectionSnapshot rotateBase;
    SelectionSnapshot resizeBase;
    LONG rotateDegrees;
    POINT lassoLastPoint, lassoFirstPoint;
    HGLOBAL selImage, selImageOriginal;
    HGLOBAL selMask, selMaskOriginal;
    HBITMAP selComposite;
    LONG selBrightness, selContrast, selSaturation, selHue, selWhitening;
    BOOL selFloating;
    char selFilePath[256];
    LOGFONT textFont;
    HFONT textFontHandle;
    BOOL caretCreated;
    LONG caretX, caretY;
    char* textBuffer;
    LONG textCaretIndex;
    LONG textX, textY;
    HBITMAP textBitmap;
    void* undoEntries;
    LONG undoIndex;
    LONG undoCount;
    HGLOBAL strokeSnapshot;
    LONG strokeExtent[4]; // smallest x, largest x, smallest y, largest y
    RECT innerFrameRect, outerFrameRect;
};
static_assert(std::is_trivially_copyable_v<RetouchState>);

struct LibraryGlobals {
    HINSTANCE module{};
    char language[8] = {}; // the code's first two letters choose templates and strings
    DWORD result = 0;      // 1 after Save
    HGLOBAL stateBlock{};
    RetouchState* state = nullptr;
};

LibraryGlobals& library();
inline RetouchState* CurrentState() {
    return library().state;
}

// The caller's image the run edits (property 7 of the frame); null before
// the frame exists.
HGLOBAL RunImage();

// Window properties of the frame.
inline constexpr int kPropClientWidth = 5;
inline constexpr int kPropClientHeight = 6;
inline constexpr int kPropImage = 7;
inline constexpr int kPropCanvas = 10;

} // namespace retoucher
