// TrueType faces through FreeType, rendered monochrome (no anti-aliasing),
// so text is as pixel-exact as shapes and does not depend on the screen's
// colours. Sizes and metrics follow Windows' rules for TrueType fonts:
// the cell height is the OS/2 Windows ascent plus descent, and a negative
// height asks for the em height.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <map>

#include "font_engine.h"
#include "zw/codepage.h"

namespace zw::gdi {

namespace {

// Keeps one FreeType instance and the faces opened through it, keyed by file name. The faces
// belong to this object; fonts hold plain pointers to them.
struct Library {
    FT_Library lib = nullptr;
    std::map<std::string, FT_Face> faces;
    Library() {
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
    ~Library() {
        for (auto& [file, face] : faces) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
    FT_Face face(const std::string& file) {
        if (!lib) return nullptr;
        auto it = faces.find(file);
        if (it != faces.end()) return it->second;
        FT_Face f = nullptr;
        if (FT_New_Face(lib, file.c_str(), 0, &f) != 0) f = nullptr;
        // A failed open is stored as null too, so the file is not tried again.
        faces.emplace(file, f);
        return f;
    }
};

// Created on first use and kept until the program ends. Fonts of different sizes from one file
// share a face, which is why render sets the size again for each glyph.
Library& library() {
    static Library l;
    return l;
}

int round_to_int(double v) { return static_cast<int>(std::lround(v)); }

class TrueTypeFont : public RealizedFont {
public:
    TrueTypeFont(FT_Face face, const LOGFONTA& lf, int height, int width, const std::string& name) : face_ptr_(face), lf_(lf) {
        face_ = name;
        // The fallback keeps the divisions by the em size away from zero.
        const double upem = face->units_per_EM ? face->units_per_EM : 2048;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        double win_ascent = os2 ? os2->usWinAscent : face->ascender;
        // FreeType gives the descender as a negative number below the baseline, while the OS/2
        // value is positive.
        double win_descent = os2 ? os2->usWinDescent : -face->descender;
        double avg_units = os2 && os2->xAvgCharWidth ? os2->xAvgCharWidth : upem / 2;

        // The em height in pixels.
        double em;
        // With 2048 units per em, ascent 1854 and descent 434, a height of 20 gives 20 * 2048 /
        // 2288 = 17.9, so an em of 18; a height of -18 gives the same em directly. Zero is treated
        // as a cell height of 16.
        if (height < 0)
            em = -height;
        else if (height > 0)
            em = height * upem / (win_ascent + win_descent);
        else
            em = 16 * upem / (win_ascent + win_descent);
        em_px_ = std::max(1, round_to_int(em));
        double scale = em_px_ / upem;
        int natural_avg = std::max(1, round_to_int(avg_units * scale));
        // A requested width stretches the em horizontally: if the average is 8 pixels at em 16,
        // asking for 12 gives a horizontal em of 24.
        x_em_px_ = width > 0 ? std::max(1, round_to_int(em_px_ * static_cast<double>(width) / natural_avg)) : em_px_;
        x_scale_ = x_em_px_ / upem;

        TEXTMETRICA& m = metrics_;
        m.tmAscent = round_to_int(win_ascent * scale);
        m.tmDescent = round_to_int(win_descent * scale);
        // The sum of the rounded parts, so ascent and descent fill the cell exactly: 16 + 4 = 20
        // in the example above.
        m.tmHeight = m.tmAscent + m.tmDescent;
        m.tmInternalLeading = std::max(0, m.tmHeight - em_px_);
        if (hhea) {
            // The gap shrinks by whatever the Windows cell already adds over the hhea height: a
            // gap of 200 with cells of 2300 and 2200 units leaves 100.
            double line_gap = hhea->Line_Gap - ((win_ascent + win_descent) - (hhea->Ascender - hhea->Descender));
            m.tmExternalLeading = std::max(0, round_to_int(line_gap * scale));
        }
        m.tmAveCharWidth = width > 0 ? width : std::max(1, round_to_int(avg_units * x_scale_));
        m.tmMaxCharWidth = std::max(1, round_to_int((hhea ? hhea->advance_Width_Max : upem) * x_scale_));
        set_style_metrics(lf);
        bool fixed = FT_IS_FIXED_WIDTH(face);
        int family = (lf.lfPitchAndFamily & 0xF0) ? (lf.lfPitchAndFamily & 0xF0) : (fixed ? FF_MODERN : FF_SWISS);
        // TMPF_FIXED_PITCH set means a variable-pitch font, as documented.
        m.tmPitchAndFamily = static_cast<BYTE>(family | TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
        // The default character set is reported as ANSI, in line with render, which reads
        // everything but OEM text as code page 1252.
        m.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;

        underline_ = lf.lfUnderline != 0;
        strike_out_ = lf.lfStrikeOut != 0;
        line_thickness_ = std::max(1, round_to_int(face->underline_thickness * scale));
        // FreeType's position is the middle of the line, hence half the thickness is taken off.
        // Rows count downwards from the baseline, so the sign is turned.
        underline_row_ = std::max(0, round_to_int(-face->underline_position * scale) - line_thickness_ / 2);
        // A line starting below the cell is moved up to end on the cell's last row, as far as the
        // descent has room for it.
        if (underline_row_ >= m.tmDescent) underline_row_ = std::max(0, m.tmDescent - line_thickness_);
        double strike = os2 && os2->yStrikeoutPosition ? os2->yStrikeoutPosition : win_ascent * 0.3;
        strike_row_ = -round_to_int(strike * scale);
    }

protected:
    Glyph render(unsigned char c) override {
        Glyph g;
        FT_Face face = face_ptr_;
        // On failure here or at the load below, the caller gets an empty glyph with its default
        // values.
        if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(x_em_px_), static_cast<FT_UInt>(em_px_)) != 0) return g;
        char32_t code = lf_.lfCharSet == OEM_CHARSET ? cp850_to_unicode(c) : cp1252_to_unicode(c);
        if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return g;
        FT_GlyphSlot slot = face->glyph;
        // The advance is in 1/64 pixel, and adding 32 rounds it: 600 (9.375 pixels) gives 9, 608
        // (9.5) gives 10.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        const FT_Bitmap& bm = slot->bitmap;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.bits.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
        for (int y = 0; y < g.height; ++y) {
            // The pitch is the distance in bytes between rows, padding included, so it cannot be
            // worked out from the width.
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < g.width; ++x) {
                // Monochrome rows hold eight pixels to a byte with the leftmost in the high bit: x
                // = 10 is bit 5 of byte 1. Other bitmaps are read as one byte per pixel and cut at
                // half intensity.
                bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) : row[x] >= 128;
                if (ink) g.bits[static_cast<std::size_t>(y * g.width + x)] = 1;
            }
        }
        return g;
    }

private:
    FT_Face face_ptr_;
    LOGFONTA lf_;
    int em_px_ = 16;
    int x_em_px_ = 16;
    double x_scale_ = 0;
};

}  // namespace

std::shared_ptr<RealizedFont> make_truetype_font(const LOGFONTA& font, int height, int width, const std::string& file,
                                                 const std::string& name) {
    FT_Face face = library().face(file);
    // Null tells the caller that the file could not be opened as a face.
    if (!face) return nullptr;
    return std::make_shared<TrueTypeFont>(face, font, height, width, name);
}

}  // namespace zw::gdi
