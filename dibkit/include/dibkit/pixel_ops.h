// Pure pixel operations of the packed-bitmap toolkit: quarter turns, mirror,
// flip, reversal and the nearest-neighbour crop and scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "dibkit/image_view.h"

namespace dibkit {

// Quarter turn clockwise as seen on screen: target row r (storage order) is
// source column W - 1 - r, read from source row 0 upwards. The target is
// H x W with the same bytes per pixel (1 or 3).
void rotate_clockwise(ConstImageView source, ImageView target) noexcept;

// Quarter turn counter-clockwise as seen on screen: target row r is source
// column r, read from the top source row downwards.
void rotate_counter_clockwise(ConstImageView source, ImageView target) noexcept;

// Left-right mirror in place; each row's padding stays at its end.
void mirror_rows(ImageView image) noexcept;

// Top-bottom flip in place: rows i and height - 1 - i exchanged whole.
void flip_rows(std::uint8_t* rows, std::size_t stride, std::int64_t height) noexcept;

void reverse_bytes(std::span<std::uint8_t> bytes) noexcept;

// Copies the source rectangle, scaled by nearest neighbour, into the target
// rectangle. Both rectangles are clamped into their images first (see the
// toolkit's documentation); nothing is written when either comes out empty.
// Source and target must have the same bytes per pixel. Returns false only
// when the work memory for the index maps cannot be had.
bool crop_scale_rows(ConstImageView source, PixelRect source_rect, ImageView target,
                     PixelRect target_rect) noexcept;

// The whole source scaled onto the whole target by nearest neighbour.
bool scale_nearest(ConstImageView source, ImageView target) noexcept;

// The part of a source rectangle (x, y, w, h) that lies inside a W x H image
// and the matching part of a tw x th target, for a crop that reaches outside
// the image. Edges are inclusive; a target edge may lie beyond the target
// (the crop clamps it). `visible` is false when nothing can be computed.
struct VisibleParts {
    bool visible = false;
    std::int64_t source_left = 0, source_top = 0, source_right = -1, source_bottom = -1;
    std::int64_t target_left = 0, target_top = 0, target_right = -1, target_bottom = -1;
};
VisibleParts visible_rects(std::int64_t image_width, std::int64_t image_height, std::int64_t x,
                           std::int64_t y, std::int64_t w, std::int64_t h,
                           std::int64_t target_width, std::int64_t target_height) noexcept;

} // namespace dibkit
