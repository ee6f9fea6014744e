// Colour order of 24-bit pixel rows.
#pragma once

#include <cstdint>

#include "win/types.h"

// Exchanges the first and third byte of every pixel of `height` rows of
// `width` 24-bit pixels, each row padded to a multiple of four bytes; the
// padding is left alone. Sizes are 32-bit, so wide stills keep their
// stride. 1, or 0 without rows.
int SwapRedBlue(LPBYTE rows, std::uint32_t width, std::uint32_t height);
