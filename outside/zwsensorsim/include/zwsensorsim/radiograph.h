// The images the simulator hands over: packed 8-bit bitmaps with a grey
// palette, bottom-up, rows padded to 4 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zwsensorsim {

using PackedDib = std::vector<std::uint8_t>;

// The asymmetric marker drawn into the top-left corner of the synthetic
// radiograph: a long bar down the left side and a short bar along the top,
// both white, so every turn and mirror of the image shows. Coordinates are
// in picture rows, top first.
struct Marker {
    int left, top, thickness, long_arm, short_arm;
};
Marker MarkerFor(int width, int height);
inline constexpr std::uint8_t kMarkerValue = 255;

// A synthetic radiograph of `width` x `height` (teeth on a noisy soft-tissue
// background, the marker on top), with the resolution of the pitch.
PackedDib SyntheticRadiograph(int width, int height, int pitch_um);

// The pixel at (x, y), y counted from the top of the picture; 0 outside.
std::uint8_t PixelAt(const PackedDib& dib, int x, int y);

// A sensor image from a .bmp file given by its Windows path: read, checked
// (8 bits, 256 greys), then given the pitch's resolution. nullopt with the
// reason in `error` when the file cannot be used.
std::optional<PackedDib> ImageFromFile(const std::string& windows_path, int pitch_um,
                                       std::string& error);

// Sets the resolution fields of a packed bitmap.
void SetResolution(PackedDib& dib, int pitch_um);

} // namespace zwsensorsim
