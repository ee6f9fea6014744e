// Orientation codes: a number 0..15 naming a sequence of at most three
// operations (quarter turn counter-clockwise on screen, half turn,
// left-right mirror) that turns a stored image for display. Each operation
// is enabled by its own bit of the record's display flags.
#pragma once

#include <cstdint>

#include "radio_info.h"
#include "win/types.h"

namespace orientation {

inline constexpr int kQuarterTurn = 1;
inline constexpr int kHalfTurn = 2;
inline constexpr int kMirror = 3;
inline constexpr int kCodeCount = 16;

} // namespace orientation

// Sets the orientation bits of a display-flag byte to the operations the code
// contains; the other bits are kept. Codes above 15 change nothing.
void SetOrientationFlags(int code, std::uint8_t* flags);

// The code of `code` followed by `operation` (1..3); 0 for a code above 15 or
// another operation.
int ComposeOrientation(int code, int operation);

// Performs the code's operations in order on a packed bitmap, each only when
// its enabling bit is set in the record's display flags. A quarter turn makes
// a new bitmap and frees the given one; the result is the bitmap to keep. A
// code above 15 returns the bitmap unchanged.
HGLOBAL ApplyOrientation(int code, HGLOBAL dib, const RadioInfo& record);

// The code a file without one gets from its display flags.
int OrientationFromFlags(std::uint8_t flags);

// True when the code contains a quarter turn (width and height exchange).
bool OrientationTurnsQuarter(int code);
