// Pictures to GDI objects: packed DIBs to bitmaps, icon and cursor images
// (the RT_ICON layout) to icons, .ico/.cur file directories.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "win/gdi.h"

namespace zw::gdi {

// A bitmap from a checked packed DIB: a DIB section keeping its format, a
// monochrome bitmap, or a bitmap in the screen's format.
enum class BitmapKind { Screen, DibSection, Monochrome };
HBITMAP bitmap_from_dib(std::span<const std::uint8_t> dib, BitmapKind kind);

// An icon or cursor from one RT_ICON-layout image (header of twice the
// height, colours, XOR rows, AND rows), scaled to width x height when they
// are not 0. Null when the image is damaged.
HICON icon_from_image(std::span<const std::uint8_t> image, bool icon, POINT hotspot, int width, int height);

// The best image of a .ico or .cur file's bytes for the size (0 = 32).
HICON icon_from_file_bytes(std::span<const std::uint8_t> file, bool icon, int width, int height, bool monochrome);

}  // namespace zw::gdi
