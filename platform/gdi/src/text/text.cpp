// TextOut, ExtTextOut and the text measurements.
#include "text.h"

#include <algorithm>
#include <cstring>

#include "mapping.h"

namespace zw::gdi {

// Turns the font selected in the DC into one realized at device size. The drawing and measuring
// functions below all get their font here, so measured and drawn text agree. Callers that use
// glyphs or metrics hold the returned pointer while they do so.
std::shared_ptr<RealizedFont> dc_font(Dc& dc) {
    FontObject* f = find_font(dc.st.font);
    // A handle that no longer leads to a font falls back to the system font, so text is still
    // drawn.
    if (!f) f = find_font(stock_object(SYSTEM_FONT));
    const LOGFONTA& lf = f->log;
    int h = 0;
    if (lf.lfHeight != 0) {
        // The size is converted without its sign, which is put back afterwards because it tells
        // cell height from character height. The minimum of 1 matters: a small font that shrank to
        // 0 would be taken as "no preference" and come out at the default size.
        int magnitude = std::max(1, length_y_to_device(dc.st, lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight));
        h = lf.lfHeight < 0 ? -magnitude : magnitude;
    }
    // Zero stands for the natural width, so a requested width is kept at 1 or more to stay
    // distinct from it.
    int w = lf.lfWidth > 0 ? std::max(1, length_x_to_device(dc.st, lf.lfWidth)) : 0;
    return realize_font(lf, h, w);
}

// Gives the device advance for each byte of the text. The extra spacing is added after every
// character, the last one included, so it also counts towards the total width.
std::vector<int> text_advances(Dc& dc, RealizedFont& font, std::string_view text) {
    // The extra space is a length: its sign is kept whatever the mapping.
    int extra = length_x_to_device(dc.st, dc.st.char_extra < 0 ? -dc.st.char_extra : dc.st.char_extra);
    if (dc.st.char_extra < 0) extra = -extra;
    std::vector<int> out(text.size());
    // The cast keeps codes from 0x80 up positive; as a signed char, 0xE9 would be -23.
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = font.advance(static_cast<unsigned char>(text[i])) + extra;
    return out;
}

int text_width(Dc& dc, RealizedFont& font, std::string_view text) {
    int w = 0;
    for (int a : text_advances(dc, font, text)) w += a;
    return w;
}

namespace {

// Printer drivers keep the text of a page beside its picture.
void report_printed_text(Canvas& canvas, RealizedFont& font, int x, int baseline, std::string_view text,
                         const std::vector<int>& advances, const std::optional<RECT>& clip, int left,
                         int right) {
    Dc& dc = canvas.dc();
    // For screens and memory DCs nothing is reported, so draw_glyphs can call this without
    // checking the kind of DC.
    if (dc.kind != DcKind::Printer || !dc.device || text.empty()) return;
    const TEXTMETRICA& m = font.metrics();
    RECT box{left, baseline - m.tmAscent, right, baseline + m.tmDescent};
    if (clip) box = rect_intersection(box, *clip);
    RECT bounds = canvas.clip().bounds();
    POINT o = canvas.origin();
    // The clip region is in surface coordinates, so the box is moved by the canvas origin before
    // the two are compared. The test uses the bounding rectangle of the region: text inside a hole
    // of it still counts as seen.
    RECT seen = rect_intersection(RECT{box.left + o.x, box.top + o.y, box.right + o.x, box.bottom + o.y}, bounds);
    if (rect_empty(seen)) return;
    // The run is passed on whole, even when part of it is clipped, and its position is given
    // without the canvas origin.
    TextRun run;
    run.x = x;
    run.baseline = baseline;
    run.ascent = m.tmAscent;
    run.descent = m.tmDescent;
    run.em_height = m.tmHeight - m.tmInternalLeading;
    run.text = text;
    // This is a view of the caller's vector, valid while text_drawn runs; a device that needs the
    // advances later has to copy them.
    run.advances = std::span<const int>(advances.data(), advances.size());
    dc.device->text_drawn(run);
}

}  // namespace

namespace {

// Writes a glyph's set pixels straight into the surface rows when its whole
// box is visible and the ink is a plain copy at 32 or 8 bits: the same
// values fill_span writes, without clipping each run of pixels.
template <typename Pixel>
void blit_glyph(Surface& surface, const Glyph& g, int left, int top, Pixel value) {
    for (int row = 0; row < g.height; ++row) {
        // The offset is added after the cast, so left counts pixels, not bytes. Nothing is checked
        // here; the caller has already established that the whole box lies inside the surface.
        auto* out = reinterpret_cast<Pixel*>(surface.row(top + row)) + left;
        const std::uint8_t* bits = g.bits.data() + static_cast<std::size_t>(row * g.width);
        for (int col = 0; col < g.width; ++col)
            if (bits[col]) out[col] = value;
    }
}

}  // namespace

// Draws each glyph by direct copy where possible and otherwise as clipped runs, then the underline
// and strike-out, then reports the text to a printer. Positions are device units before the canvas
// origin is added, and advances must hold an entry for each character.
void draw_glyphs(Canvas& canvas, RealizedFont& font, int x, int baseline, std::string_view text,
                 const std::vector<int>& advances, const std::optional<RECT>& clip) {
    // The copy mode is fixed here, so the raster operation selected in the DC has no effect on
    // text.
    Paint ink = canvas.solid(canvas.dc().st.text_color, R2_COPYPEN);
    const bool plain_ink = canvas.ok() && (canvas.bpp() == 32 || canvas.bpp() == 8);
    const POINT origin = canvas.origin();
    // The glyph at (left, top) in logical device units drawn directly when
    // the clip rectangle and the clip region hold its whole box.
    auto direct = [&](const Glyph& g, int left, int top) {
        if (!plain_ink || g.width <= 0 || g.height <= 0) return false;
        const RECT box{left, top, left + g.width, top + g.height};
        if (clip && (box.left < clip->left || box.top < clip->top || box.right > clip->right ||
                     box.bottom > clip->bottom))
            return false;
        const RECT device{box.left + origin.x, box.top + origin.y, box.right + origin.x,
                          box.bottom + origin.y};
        Surface& surface = canvas.surface();
        // blit_glyph writes without clipping, so the box must lie within the surface as well as
        // within the clip region. A glyph that fails either test goes through the slower path
        // below.
        if (device.left < 0 || device.top < 0 || device.right > surface.width() ||
            device.bottom > surface.height() || !canvas.clip().contains(device))
            return false;
        if (canvas.bpp() == 32)
            blit_glyph<std::uint32_t>(surface, g, device.left, device.top, ink.color & 0xFFFFFFu);
        else
            blit_glyph<std::uint8_t>(surface, g, device.left, device.top,
                                     static_cast<std::uint8_t>(ink.color));
        return true;
    };
    // Draws the pixels from x0 up to but not including x1, after cutting them to the clip
    // rectangle, whose right and bottom edges are likewise outside.
    auto span = [&](int y, int x0, int x1) {
        if (clip) {
            if (y < clip->top || y >= clip->bottom) return;
            x0 = std::max<int>(x0, clip->left);
            x1 = std::min<int>(x1, clip->right);
        }
        canvas.fill_span(y, x0, x1, ink);
    };
    int pen = x;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph& g = font.glyph(static_cast<unsigned char>(text[i]));
        if (direct(g, pen + g.left, baseline - g.top)) {
            pen += advances[i];
            continue;
        }
        for (int row = 0; row < g.height; ++row) {
            int y = baseline - g.top + row;
            const std::uint8_t* bits = g.bits.data() + static_cast<std::size_t>(row * g.width);
            int col = 0;
            // Collects neighbouring set pixels into one run: a row 0 1 1 0 1 gives the spans 1 to
            // 3 and 4 to 5, the end excluded. Blank pixels at the end of a row leave an empty run,
            // which is dropped.
            while (col < g.width) {
                while (col < g.width && !bits[col]) ++col;
                int start = col;
                while (col < g.width && bits[col]) ++col;
                if (col > start) span(y, pen + g.left + start, pen + g.left + col);
            }
        }
        pen += advances[i];
    }
    // Negative advances can leave the pen to the left of where it started, so the ends are put in
    // order before lines are drawn between them.
    int left = std::min(x, pen), right = std::max(x, pen);
    for (int t = 0; t < font.line_thickness(); ++t) {
        if (font.underline()) span(baseline + font.underline_row() + t, left, right);
        if (font.strike_out()) span(baseline + font.strike_row() + t, left, right);
    }
    report_printed_text(canvas, font, x, baseline, text, advances, clip, left, right);
}

}  // namespace zw::gdi

using namespace zw::gdi;

// The painting order is fixed: the opaque rectangle, the background behind the characters, then
// the glyphs, each covering the one before. The current position is moved last, once the text is
// drawn.
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (!text && length > 0) return FALSE;
    std::string_view str(text ? text : "", text ? length : 0);
    auto font = dc_font(*dc);
    Canvas canvas(*dc);
    // With nothing to draw on, the call still succeeds, but the current position stays where it
    // was.
    if (!canvas.ok()) return TRUE;
    const DcState& st = dc->st;
    const UINT align = st.text_align;
    // With TA_UPDATECP the x and y arguments are ignored and the text starts at the current
    // position.
    POINT origin = (align & TA_UPDATECP) ? st.position : POINT{x, y};
    POINT d = to_device(st, origin);

    std::vector<int> adv;
    // Spacing given by the caller replaces the font's advances entirely, and the extra character
    // spacing with them. The values are logical, so they are scaled by the horizontal extents, and
    // there must be one for each character.
    if (dx) {
        adv.resize(str.size());
        for (std::size_t i = 0; i < str.size(); ++i)
            adv[i] = static_cast<int>(scale_round(dx[i], st.viewport_ext.cx, st.window_ext.cx));
    } else {
        adv = text_advances(*dc, *font, str);
    }
    int total = 0;
    for (int a : adv) total += a;

    int start = d.x;
    // TA_CENTER contains the bit of TA_RIGHT, so the masked value is compared as a whole; testing
    // single bits would take centred text for right-aligned.
    switch (align & TA_CENTER) {
    case TA_RIGHT: start = d.x - total; break;
    case TA_CENTER: start = d.x - total / 2; break;
    default: break;
    }
    const TEXTMETRICA& m = font->metrics();
    int baseline = d.y + m.tmAscent;
    // TA_BASELINE contains the bit of TA_BOTTOM and therefore has to be tested first, in full.
    // With neither set, y is the top of the cell and the baseline lies one ascent below it.
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = d.y;
    else if (align & TA_BOTTOM)
        baseline = d.y - m.tmDescent;

    std::optional<RECT> device_rect;
    if (rect) device_rect = rect_to_device(st, *rect);
    // This happens even for an empty string, so a call without text can be used to fill a
    // rectangle. Without a rectangle the option has no effect.
    if ((options & ETO_OPAQUE) && device_rect) canvas.fill_rect(*device_rect, canvas.solid(st.bk_color, R2_COPYPEN));
    std::optional<RECT> clip;
    if ((options & ETO_CLIPPED) && device_rect) clip = device_rect;
    if (st.bk_mode == OPAQUE && !str.empty()) {
        RECT box{start, baseline - m.tmAscent, start + total, baseline + m.tmDescent};
        if (clip) box = rect_intersection(box, *clip);
        canvas.fill_rect(box, canvas.solid(st.bk_color, R2_COPYPEN));
    }
    draw_glyphs(canvas, *font, start, baseline, str, adv, clip);

    // Left-aligned text moves the position forward by its width and right-aligned text moves it
    // back; centred text leaves it alone, and y does not change.
    if (align & TA_UPDATECP) {
        int logical_total = length_x_to_logical(st, total);
        if ((align & TA_CENTER) == TA_LEFT) dc->st.position.x += logical_total;
        else if ((align & TA_CENTER) == TA_RIGHT) dc->st.position.x -= logical_total;
    }
    return TRUE;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
    // Checked before the cast, which would turn -1 into a huge unsigned length.
    if (length < 0) return FALSE;
    return ExtTextOutA(hdc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, LPSIZE size) {
    Dc* dc = dc_or_error(hdc);
    if (!dc || !size || length < 0 || (!text && length > 0)) return FALSE;
    auto font = dc_font(*dc);
    int w = text_width(*dc, *font, std::string_view(text ? text : "", static_cast<std::size_t>(length)));
    // The width is added up in device units and converted once, so rounding does not build up from
    // character to character.
    size->cx = length_x_to_logical(dc->st, w);
    size->cy = length_y_to_logical(dc->st, font->metrics().tmHeight);
    return TRUE;
}

BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int length, LPSIZE size) { return GetTextExtentPoint32A(hdc, text, length, size); }

// Adds up the advances and counts how many characters fit into max_extent; a negative limit means
// no limit. With one-to-one mapping, advances of 10, 10, 10 and a limit of 25 give a fit of 2,
// positions 10, 20, 30 and a width of 30.
BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int length, int max_extent, LPINT fit, LPINT dx, LPSIZE size) {
    Dc* dc = dc_or_error(hdc);
    if (!dc || !size || length < 0 || (!text && length > 0)) return FALSE;
    auto font = dc_font(*dc);
    std::string_view str(text ? text : "", static_cast<std::size_t>(length));
    std::vector<int> adv = text_advances(*dc, *font, str);
    int sum = 0, fitted = 0;
    bool stopped = false;
    for (std::size_t i = 0; i < adv.size(); ++i) {
        sum += adv[i];
        // Converting the running sum rather than single advances makes the last position equal to
        // the width returned in size.
        int logical = length_x_to_logical(dc->st, sum);
        if (dx) dx[i] = logical;
        // Once a character fails to fit, counting is over, even if a negative advance later brings
        // the sum back under the limit. Positions are still filled in for the whole string.
        if (!stopped && (max_extent < 0 || logical <= max_extent))
            fitted = static_cast<int>(i) + 1;
        else
            stopped = true;
    }
    if (fit) *fit = fitted;
    size->cx = length_x_to_logical(dc->st, sum);
    size->cy = length_y_to_logical(dc->st, font->metrics().tmHeight);
    return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA out) {
    Dc* dc = dc_or_error(hdc);
    if (!dc || !out) return FALSE;
    auto font = dc_font(*dc);
    // Works on a copy, so the font's own metrics stay in device units; just the lengths are
    // converted, while weight, character set and pitch pass through.
    TEXTMETRICA m = font->metrics();
    const DcState& st = dc->st;
    auto ly = [&](LONG v) { return static_cast<LONG>(length_y_to_logical(st, v)); };
    auto lx = [&](LONG v) { return static_cast<LONG>(length_x_to_logical(st, v)); };
    m.tmHeight = ly(m.tmHeight);
    m.tmAscent = ly(m.tmAscent);
    m.tmDescent = ly(m.tmDescent);
    m.tmInternalLeading = ly(m.tmInternalLeading);
    m.tmExternalLeading = ly(m.tmExternalLeading);
    m.tmAveCharWidth = lx(m.tmAveCharWidth);
    m.tmMaxCharWidth = lx(m.tmMaxCharWidth);
    m.tmOverhang = lx(m.tmOverhang);
    *out = m;
    return TRUE;
}

// The array must hold last - first + 1 entries. Unlike the text extents, these widths leave out
// the extra character spacing.
BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, LPINT widths) {
    Dc* dc = dc_or_error(hdc);
    if (!dc || !widths || first > last || last > 0xFF) return FALSE;
    auto font = dc_font(*dc);
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = length_x_to_logical(dc->st, font->advance(static_cast<unsigned char>(c)));
    return TRUE;
}

BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, LPINT widths) { return GetCharWidth32A(hdc, first, last, widths); }

BOOL GetCharABCWidthsA(HDC hdc, UINT first, UINT last, LPABC widths) {
    Dc* dc = dc_or_error(hdc);
    if (!dc || !widths || first > last || last > 0xFF) return FALSE;
    auto font = dc_font(*dc);
    for (UINT c = first; c <= last; ++c) {
        const Glyph& g = font->glyph(static_cast<unsigned char>(c));
        int b = std::max(g.width, 1);
        ABC& abc = widths[c - first];
        abc.abcA = length_x_to_logical(dc->st, g.left) * (g.left < 0 ? -1 : 1);
        abc.abcB = static_cast<UINT>(length_x_to_logical(dc->st, b));
        // What remains of the advance after the left bearing and the ink. With an advance of 10, a
        // left of -1 and a width of 12 this is 10 + 1 - 12 = -1, and the three parts add up to 10
        // again.
        int c_part = g.advance - g.left - b;
        abc.abcC = length_x_to_logical(dc->st, c_part) * (c_part < 0 ? -1 : 1);
    }
    return TRUE;
}

int GetTextFaceA(HDC hdc, int size, LPSTR face) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return 0;
    const std::string& name = dc_font(*dc)->face();
    // Without a buffer the result is the size needed, terminator included; with one it is the
    // number of characters copied, terminator excluded. A five-letter name gives 6 for the first,
    // and 3 for a buffer of four.
    if (!face) return static_cast<int>(name.size()) + 1;
    if (size <= 0) return 0;
    std::size_t n = std::min(name.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(face, name.data(), n);
    face[n] = 0;
    return static_cast<int>(n);
}

UINT GetTextCharset(HDC hdc) {
    Dc* dc = dc_or_error(hdc);
    // A bad handle yields DEFAULT_CHARSET, as the return type has no separate error value.
    if (!dc) return DEFAULT_CHARSET;
    return dc_font(*dc)->metrics().tmCharSet;
}
