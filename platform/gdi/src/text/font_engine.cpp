#include "font_engine.h"

#include <algorithm>

namespace zw::gdi {

const Glyph& RealizedFont::glyph(unsigned char c) {
    auto& slot = glyphs_[c];
    if (!slot) slot = render(c);
    return *slot;
}

void RealizedFont::set_style_metrics(const LOGFONTA& lf) {
    TEXTMETRICA& m = metrics_;
    m.tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    m.tmOverhang = 0;
    m.tmDigitizedAspectX = 96;
    m.tmDigitizedAspectY = 96;
    m.tmFirstChar = 0x20;
    m.tmLastChar = 0xFF;
    m.tmDefaultChar = 0x1F;
    m.tmBreakChar = 0x20;
    m.tmItalic = lf.lfItalic ? 1 : 0;
    m.tmUnderlined = lf.lfUnderline ? 1 : 0;
    m.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
}

void embolden(Glyph& g) {
    // One more column, each row ORed with itself moved right by a pixel.
    Glyph out = g;
    out.width = g.width + 1;
    out.bits.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.bits[static_cast<std::size_t>(y * g.width + x)]) {
                out.bits[static_cast<std::size_t>(y * out.width + x)] = 1;
                out.bits[static_cast<std::size_t>(y * out.width + x + 1)] = 1;
            }
    g = std::move(out);
}

void slant(Glyph& g, int ascent) {
    // Rows move right in proportion to their height above the baseline
    // (a quarter of a pixel per row).
    int extra = std::max(0, (ascent + 3) / 4);
    Glyph out = g;
    out.width = g.width + extra;
    out.bits.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    for (int y = 0; y < g.height; ++y) {
        int above = g.top - y;  // rows above the baseline
        int shift = std::clamp(above / 4, 0, extra);
        for (int x = 0; x < g.width; ++x)
            if (g.bits[static_cast<std::size_t>(y * g.width + x)]) out.bits[static_cast<std::size_t>(y * out.width + x + shift)] = 1;
    }
    g = std::move(out);
}

}  // namespace zw::gdi
