// The frames a SANE device sends for one image, turned into a packed
// bitmap: a grey frame into 8 bits with a grey colour table, a colour frame
// (or the red, green and blue frames of a three-pass device) into 24 bits.
// Samples of 16 bits keep their high byte; 1-bit grey samples are black
// when set. Nothing here calls SANE, so any parameters can be tried.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ztwain {

// SANE_Frame's values.
enum class FrameFormat : int { Gray = 0, Rgb = 1, Red = 2, Green = 3, Blue = 4 };

// SANE_Parameters as the device gave them; lines may be -1 (not known
// before the end of the scan).
struct FrameLayout {
    int format = 0;
    bool last_frame = true;
    int bytes_per_line = 0;
    int pixels_per_line = 0;
    int lines = 0;
    int depth = 8;
};

struct Frame {
    FrameLayout layout;
    std::vector<std::uint8_t> bytes;
};

// Largest width or height taken; and the largest bitmap made (bytes).
inline constexpr int kMaxSide = 65535;
inline constexpr std::uint64_t kMaxBitmapBytes = 512ull << 20;

// True when a frame of this layout can be read: a known format and depth,
// a positive width, rows long enough for their pixels, sizes in bounds.
bool UsableLayout(const FrameLayout& layout);

// The packed bitmap of the frames, or nothing (empty) when they make no
// image: unusable layouts, no full row, three-pass frames that are
// incomplete or disagree, grey mixed with colour. A short last row is
// dropped; rows beyond the announced lines are ignored.
std::vector<std::uint8_t> PackedDibFromFrames(std::span<const Frame> frames);

} // namespace ztwain
