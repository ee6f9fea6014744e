// The suite's static control STATIQUE: its window words and style bits.
#pragma once

#include "win/types.h"

namespace uikit32 {

// Eight words of four bytes each, at offsets 0 to 28, fill these 32 bytes, so a further word needs
// a larger count here.
inline constexpr int kStatExtraBytes = 32;
inline constexpr int kStatFont = 0;
inline constexpr int kStatBackground = 4;
inline constexpr int kStatLight = 8;
inline constexpr int kStatDark = 12;
inline constexpr int kStatText = 16;
inline constexpr int kStatTextShadow = 20;
inline constexpr int kStatBitmap = 24;
inline constexpr int kStatIcon = 28;

// Zero under an alignment mask means left or top, so those two have no constant of their own.
inline constexpr LONG kStatHAlignMask = 0x0003;
inline constexpr LONG kStatCentred = 1;
inline constexpr LONG kStatRight = 2;
inline constexpr LONG kStatVAlignMask = 0x000C;
inline constexpr LONG kStatVCentred = 4;
inline constexpr LONG kStatBottom = 8;
inline constexpr LONG kStatReliefMask = 0x0030;
inline constexpr LONG kStatRaised = 0x10;
inline constexpr LONG kStatSunken = 0x20;
inline constexpr LONG kStatKindMask = 0x00C0;
// Being zero, this is also the kind of a control with no kind bits at all; text has to ask for
// 0x40.
inline constexpr LONG kStatHLine = 0x00;
inline constexpr LONG kStatTextKind = 0x40;
inline constexpr LONG kStatVLine = 0x80;
// Creation and painting test this bit before the kind, which then no longer counts.
inline constexpr LONG kStatGroup = 0x0100;
inline constexpr LONG kStatShadow = 0x0200;
inline constexpr LONG kStatTransparentBitmap = 0x0400;
inline constexpr LONG kStatStretched = 0x0800;

COLORREF StatColour(HWND w, int offset);
// Stores a colour word and invalidates the control.
BOOL SetStatColour(HWND w, int offset, COLORREF colour);
void PaintStatique(HWND w, HDC dc);

} // namespace uikit32
