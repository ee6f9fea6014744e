// Realised fonts: a logical font at a size in device pixels, with its
// metrics and monochrome glyph bitmaps for the 256 character codes of its
// character set. Three kinds: TrueType faces through FreeType (Windows face
// names mapped onto metric-compatible free fonts), the symbol glyphs that
// stand in for "WingDings", and the built-in test font.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win/gdi.h"

namespace zw::gdi {

struct Glyph {
    int width = 0;   // bitmap columns
    int height = 0;  // bitmap rows
    int left = 0;    // first column, from the pen position
    int top = 0;     // first row, counted up from the baseline
    int advance = 0;
    std::vector<std::uint8_t> bits;  // width * height, 1 = ink
};

class RealizedFont {
public:
    virtual ~RealizedFont() = default;

    // Metrics in device pixels.
    const TEXTMETRICA& metrics() const { return metrics_; }
    // The face name GetTextFace reports.
    const std::string& face() const { return face_; }
    bool underline() const { return underline_; }
    bool strike_out() const { return strike_out_; }
    // Rows of the underline and strike-out lines, counted down from the
    // baseline (negative above it), and their thickness.
    int underline_row() const { return underline_row_; }
    int strike_row() const { return strike_row_; }
    int line_thickness() const { return line_thickness_; }

    const Glyph& glyph(unsigned char c);
    int advance(unsigned char c) { return glyph(c).advance; }

protected:
    virtual Glyph render(unsigned char c) = 0;
    // The metrics that follow from the logical font alone, the same for the
    // test and TrueType fonts: weight, style flags, the character range and
    // the 96-dpi aspect.
    void set_style_metrics(const LOGFONTA& lf);

    TEXTMETRICA metrics_{};
    std::string face_;
    bool underline_ = false;
    bool strike_out_ = false;
    int underline_row_ = 1;
    int strike_row_ = -3;
    int line_thickness_ = 1;

private:
    std::array<std::optional<Glyph>, 256> glyphs_;
};

// The font a logical font becomes at `height` and `width` device pixels
// (height negative for a character height, positive for a cell height, 0
// for the default; width 0 for the face's own proportions).
std::shared_ptr<RealizedFont> realize_font(const LOGFONTA& font, int height, int width);

// Built by the three kinds.
std::shared_ptr<RealizedFont> make_test_font(const LOGFONTA& font, int height, int width, const std::string& face);
std::shared_ptr<RealizedFont> make_symbol_font(const LOGFONTA& font, int height, int width, const std::string& face);
// Null when the face file cannot be loaded.
std::shared_ptr<RealizedFont> make_truetype_font(const LOGFONTA& font, int height, int width, const std::string& file,
                                                 const std::string& face);

// Applies the bold, italic and line flags of a logical font to a glyph
// drawn plain (the test and symbol fonts synthesise them).
void embolden(Glyph& g);
void slant(Glyph& g, int ascent);

}  // namespace zw::gdi
