// Image filters and tone operations on 8-bit grey images: histogram
// equalisation and auto-levels (which only rewrite a 256-entry lookup table),
// the box mean, two unsharp masks, the ring sharpening and the relief.
// Rows are in storage order; every window sum is exact integer arithmetic.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "dibkit/image_view.h"
#include "win/memory.h"
#include "win/types.h"

namespace dibkit {

using Lut = std::span<std::uint8_t, 256>;

// Inclusive measuring rectangle of AutoLevelsLutInRect (top = lowest row).
struct LevelRect {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
};

void equalize_lut(ConstImageView image, Lut table) noexcept;
// Leaves the table unchanged when no pixel lies in the measured area.
void auto_levels_lut(ConstImageView image, Lut table,
                     std::optional<LevelRect> rect = std::nullopt) noexcept;

// Radius after the box mean's limits (10,921 and half the shorter side less
// one); 0 means no box mean.
std::int64_t box_blur_radius(std::int64_t radius, std::int32_t width, std::int32_t height) noexcept;
// Box mean of radius r (already limited) of the source written into the
// target, which must hold a copy of the source (borders keep it).
bool box_blur(ConstImageView source, ImageView target, std::int64_t radius) noexcept;

bool unsharp(ImageView image, unsigned radius) noexcept;
bool threshold_unsharp(ImageView image, double radius, double gain, double threshold) noexcept;
bool ring_sharpen(ImageView image) noexcept;
// control_held: the relief alone around middle grey instead of over the picture.
bool relief(ImageView image, bool control_held) noexcept;

} // namespace dibkit

// Block forms; they do nothing (0 or none) for a null block, one that cannot
// be locked, a depth other than 8 bits or missing work memory, and leave the
// image unchanged then.
BOOL EqualizeLut(HGLOBAL image, BYTE* table);
BOOL AutoLevelsLut(HGLOBAL image, BYTE* table);
BOOL AutoLevelsLutInRect(HGLOBAL image, BYTE* table, const RECT* rect);
BOOL UnsharpDib(HGLOBAL image, UINT radius);
BOOL ThresholdUnsharpDib(HGLOBAL image, double radius, double gain, double threshold);
HGLOBAL BoxBlurDib(HGLOBAL image, LONG radius);
BOOL RingSharpenDib(HGLOBAL image);
// The Ctrl key held at the moment of the call chooses the variant.
BOOL ReliefDib(HGLOBAL image);
