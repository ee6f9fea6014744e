// The suite's button class BOUTON: its window words, style and state bits,
// and the pieces its procedure is made of.
#pragma once

#include <string>

#include "win/types.h"

namespace uikit32 {

// Window extra words (byte offsets). The camera library reads and writes
// the border, hover and hover-bitmap words of a BOUTON directly.
inline constexpr int kBoutonExtraBytes = 36;
inline constexpr int kWordFont = 0;
inline constexpr int kWordState = 4;
inline constexpr int kWordNormalBitmap = 8;
inline constexpr int kWordDisabledBitmap = 12;
inline constexpr int kWordPushedBitmap = 16;
inline constexpr int kWordBorder = 20;
inline constexpr int kWordHover = 28;
inline constexpr int kWordHoverBitmap = 32;

// State word bits.
inline constexpr LONG kStatePushed = 0x04;
inline constexpr LONG kStateDefault = 0x20;
inline constexpr LONG kStateChecked = 0x40;
inline constexpr LONG kStateTracking = 0x80;
inline constexpr LONG kStateInside = 0x100;

// Style bits of the low word.
inline constexpr LONG kTypeMask = 0x000F;
inline constexpr LONG kTypePush = 0;
inline constexpr LONG kTypeDefPush = 1;
inline constexpr LONG kTypeCheck = 2;
inline constexpr LONG kTypeAutoCheck = 3;
inline constexpr LONG kTypeRadio = 4;
inline constexpr LONG kTypeAutoRadio = 9;
inline constexpr LONG kStyleTextLeft = 0x0020;
inline constexpr LONG kStyleFlat = 0x0040;
inline constexpr LONG kStyleTransparentBitmap = 0x0080;
inline constexpr LONG kStyleAlignLeft = 0x0100;
inline constexpr LONG kStyleAlignCentre = 0x0200;
inline constexpr LONG kStyleAlignTop = 0x0400;
inline constexpr LONG kStyleAlignVCentre = 0x0800;
inline constexpr LONG kStyleBitmapAndText = 0x1000;
inline constexpr LONG kStyleTabLook = 0x2000;

// Messages of the control.
inline constexpr UINT BM_BOUTONCLICK = 1029;
inline constexpr UINT BM_BOUTONCLICK_OLD = 1123;
inline constexpr UINT WM_HOVERENTER = 5468;
inline constexpr UINT WM_HOVERLEAVE = 5469;

// Stock glyphs of the library's resources.
inline constexpr WORD kGlyphEscapeFrench = 2;
inline constexpr WORD kGlyphEscape = 15;
inline constexpr WORD kGlyphFlagGrey = 13123;
inline constexpr WORD kGlyphFlagGreen = 13124;
inline constexpr WORD kFacePattern = 13125;
inline constexpr WORD kCursorHand = 100;
inline constexpr WORD kCursorHandPressed = 101;

// The window words.
LONG BoutonWord(HWND w, int offset);
void SetBoutonWord(HWND w, int offset, LONG value);
LONG BoutonState(HWND w);
void SetBoutonState(HWND w, LONG state);
LONG BoutonType(HWND w);
bool IsTabLook(HWND w);
bool IsPushType(LONG type);
bool IsRadioType(LONG type);
// A bitmap word, or none when the handle is not a graphics object.
HBITMAP BoutonBitmap(HWND w, int offset);
// Stores a bitmap the button owns, deleting the one the slot held.
void ReplaceBoutonBitmap(HWND w, int offset, HBITMAP bitmap);

// The shared face brush, made by the first living button and deleted by
// the last.
void AddLivingButton();
void RemoveLivingButton();
HBRUSH SharedFaceBrush();
int LivingButtons();

// The button's caption as its face shows it ("BB:" rule).
std::string BoutonFaceText(HWND w);
// The font painting uses: the button (or dialog, for check painting)
// aspect's when skins are on and it has one, else the font word.
HFONT BoutonPaintFont(HWND w, bool dialog_aspect);

// Creation and destruction.
LRESULT BoutonNcCreate(HWND w, UINT m, WPARAM wp, LPARAM lp);
void BoutonCreate(HWND w);
void BoutonDestroy(HWND w);

// Painting: the whole button into dc, by its type.
void PaintBouton(HWND w, HDC dc);
void PaintPushButton(HWND w, HDC dc);
void PaintPushLike(HWND w, HDC dc);
void PaintCheckButton(HWND w, HDC dc);
void PaintTabButton(HWND w, HDC dc);
void BlinkFocus(HWND w);
// The text rectangle of push painting (client coordinates); empty when the
// button shows no text.
RECT PushTextRect(HWND w, HDC dc);
void RepaintBouton(HWND w);

// Checks and focus.
void SetBoutonCheck(HWND w, bool checked);
void UncheckGroup(HWND w);
// An automatic radio becoming the checked one of its group (a tab raised).
void ClaimRadioCheck(HWND w);
void RaiseTab(HWND w);
void LowerTab(HWND w);
void ClickNotify(HWND w);

} // namespace uikit32
