// Block transfers between DCs: copies and stretches with ternary raster
// operations, the colour <-> monochrome conversion rules, transparency
// and masks.
#pragma once

#include <cstdint>
#include <optional>

#include "canvas.h"

namespace zw::gdi {

struct BlitRequest {
    Canvas* dest = nullptr;
    int x = 0, y = 0, width = 0, height = 0;  // device units; negative sizes mirror
    // The source surface and where its DC's device (0, 0) lies on it; null
    // for pattern-only operations.
    const Surface* source = nullptr;
    POINT source_origin{0, 0};
    class ValueConverter* convert = nullptr;
    int sx = 0, sy = 0, swidth = 0, sheight = 0;
    std::uint8_t rop = 0xCC;
    // MaskBlt: where the mask bit is 0, `back_rop` applies instead.
    const Surface* mask = nullptr;
    int mx = 0, my = 0;
    std::uint8_t back_rop = 0xCC;
    // TransparentBlt: source pixels of this rgb are left out.
    std::optional<std::uint32_t> transparent_rgb;
    int stretch_mode = COLORONCOLOR;
};

void blit(const BlitRequest& request);

// Converts pixel values of a source surface to those of a destination,
// with the documented rules between colour and monochrome: colour to mono
// gives 1 where the source equals its DC's background colour; mono to
// colour gives the destination's text colour for 0 and background for 1.
class ValueConverter {
public:
    // `source_bk` is the source DC's background colour as a source pixel
    // value (for colour to monochrome).
    // A DIB source (`from_dib`) has no DC: its colours always go through rgb.
    ValueConverter(Canvas& dest, const Surface& source, std::uint32_t source_bk, bool from_dib = false);
    std::uint32_t operator()(std::uint32_t v);
    bool identity() const { return mode_ == Mode::Identity; }

private:
    enum class Mode { Identity, MonoToColor, ColorToMono, ViaRgb };
    Mode mode_ = Mode::Identity;
    Canvas& dest_;
    const Surface& source_;
    std::uint32_t mono_[2]{0, 0};
    std::uint32_t source_bk_ = 0;
    std::uint32_t last_in_ = 0xFFFFFFFFu, last_out_ = 0;
    std::uint32_t table_[256]{};
    bool table_ready_ = false;
};

}  // namespace zw::gdi
