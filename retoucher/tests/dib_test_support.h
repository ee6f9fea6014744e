// Small 24-bit pictures for the tests: pixel (x, y) of a picture made by
// `numbered` has the colour whose red byte is its number y * 10 + x + 1 (so 0
// means a black pixel), green 0x55 and blue 0xAA.
#pragma once

#include <cstdint>
#include <vector>

#include "win/bitmap_types.h"
#include "win/memory.h"

namespace rtest {

// Frees the block at the end of the scope.
struct Block {
    HGLOBAL h{};
    Block() = default;
    explicit Block(HGLOBAL block) : h(block) {}
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() {
        if (h) GlobalFree(h);
    }
    HGLOBAL get() const { return h; }
};

COLORREF numbered_colour(int number);
HGLOBAL numbered(int width, int height);
// The red bytes of a 24-bit picture, top row first: the numbers of a
// numbered picture's pixels.
std::vector<int> numbers(HGLOBAL dib);
// The whole block's bytes.
std::vector<std::uint8_t> bytes(HGLOBAL dib);
// An 8-bit picture (no colour table) from its pixel values, top row first.
HGLOBAL mask8(int width, int height, const std::vector<int>& values);

} // namespace rtest
