// Text on a DC: its realised font, the advances of a string and drawing a
// run of characters at a baseline. DrawText and TabbedTextOut build on it.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "canvas.h"
#include "font_engine.h"

namespace zw::gdi {

// The DC's font realised at the DC's mapping.
std::shared_ptr<RealizedFont> dc_font(Dc& dc);

// Device-pixel advance of each character (with the DC's character extra).
std::vector<int> text_advances(Dc& dc, RealizedFont& font, std::string_view text);
int text_width(Dc& dc, RealizedFont& font, std::string_view text);

// Draws characters with their pen positions in device units: the text
// colour on the glyphs, and underline and strike-out lines. `clip` limits
// the glyphs further (ETO_CLIPPED).
void draw_glyphs(Canvas& canvas, RealizedFont& font, int x, int baseline, std::string_view text,
                 const std::vector<int>& advances, const std::optional<RECT>& clip);

}  // namespace zw::gdi
