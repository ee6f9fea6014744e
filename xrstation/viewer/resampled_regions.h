// The image regions the display resampled last, kept so that a redraw of
// the same region at the same size (a repaint, a contrast, brightness or
// gamma change, a drag of the palette's bars) only puts the small image
// through the display table instead of resampling the whole image again.
//
// An entry answers only to the same image block holding the same bytes
// (header, colour table and rows, compared through a fingerprint of them),
// the same source region and the same target size: an image filtered or
// retouched in place, turned, zoomed or shown in a pane of another size
// never finds the entry of what it was before.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "win/types.h"

struct ResampledRegionKey {
    std::uintptr_t image = 0;     // the image's block
    std::uint64_t image_size = 0; // bytes of its packed bitmap
    std::uint64_t fingerprint = 0;
    int source_x = 0, source_y = 0, source_width = 0, source_height = 0;
    int target_width = 0, target_height = 0;
    bool operator==(const ResampledRegionKey&) const = default;
};

// A packed bitmap: header, colour table and rows.
using PackedImage = std::vector<std::uint8_t>;

// A fingerprint of a packed bitmap's bytes.
std::uint64_t ImageFingerprint(std::span<const std::uint8_t> packed);

// The resampled region of the key: the one kept, else the block `resample`
// makes (a packed bitmap the caller no longer owns), kept for the next
// drawing. Null when `resample` gives no block.
std::shared_ptr<const PackedImage> FindOrResample(const ResampledRegionKey& key,
                                                  const std::function<HGLOBAL()>& resample);

// Drops every kept region.
void ForgetResampledRegions();
