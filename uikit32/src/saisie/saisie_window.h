// The SAISIE edit field's window: its extra bytes and what the combo box
// and the exports read and write there.
#pragma once

#include "field_model.h"
#include "win/types.h"

namespace uikit32 {

namespace saisie_bytes {
inline constexpr int kLimit = 0;       // u16
inline constexpr int kCaret = 2;       // u16
inline constexpr int kNoDateCheck = 4; // u16
inline constexpr int kFlags = 6;       // u16: bit 0 modified, bit 1 insert mode
inline constexpr int kEuroMode = 8;    // u16
inline constexpr int kSelecting = 10;  // u16
inline constexpr int kFocusColour = 12;
inline constexpr int kBackColour = 16;
inline constexpr int kTextColour = 20;
inline constexpr int kFrame = 24; // u16
inline constexpr int kSelStart = 26;
inline constexpr int kSelEnd = 28;
inline constexpr int kMaskBlock = 30; // moveable block with the mask text
inline constexpr int kFont = 34;
} // namespace saisie_bytes

// The process's number settings of the fields, read on first use.
const NumberSettings& FieldNumbers();
void ResetFieldNumbers();

// Paints a field's background and, when asked, its frame.
void PaintFieldBackground(HWND field, HDC dc, bool focused, bool with_frame);

} // namespace uikit32
