// Any sizes and values the library may report, through the conversions an
// image goes through in the host and the preview's geometry and strips:
// nothing is read or written outside the buffers, and the preview keeps
// its step and strips sane.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "didapi_host.h"
#include "grey_conversions.h"
#include "pano_preview.h"
#include "win/memory.h"

namespace {

std::int16_t take16(const std::uint8_t*& p, std::size_t& left) {
    std::int16_t v = 0;
    if (left >= 2) {
        std::memcpy(&v, p, 2);
        p += 2;
        left -= 2;
    }
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace planmecahost;
    const std::uint8_t* p = data;
    std::size_t left = size;
    // Sizes as the library reports them (16-bit, any sign), kept small
    // enough for the buffers; the preview also gets the raw ones.
    const std::int16_t raw_width = take16(p, left), raw_height = take16(p, left);
    const std::int16_t area = take16(p, left);
    const bool flip = left && (*p & 1);
    const int width = raw_width % 97, height = raw_height % 89;

    const PreviewGeometry g = PreviewFor(area, raw_width, raw_height);
    if (g.width < 1 || g.height < 1 || g.step < 1) std::abort();
    if (raw_width > 0 && raw_width / g.step > g.width) std::abort();
    if (raw_height > 0 && raw_height / g.step > g.height) std::abort();
    StripPlanner planner(g.step, g.width);
    int columns = 0, drawn = 0;
    for (std::size_t i = 0; i < left && columns < 32767; ++i) {
        columns = std::min(32767, columns + p[i] % 16);
        const Strip s = planner.Next(columns);
        if (s.preview_columns % 4 != 0 || s.preview_columns < 0) std::abort();
        if (s.preview_columns && s.preview_columns * g.step > columns - s.first_column) std::abort();
        drawn += s.preview_columns;
        if (planner.x() != g.width - drawn || planner.taken() > columns) std::abort();
    }

    // 12-bit values from the rest of the input (any 16-bit words).
    const std::size_t count = width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) : 0;
    std::vector<std::uint16_t> source(count);
    for (std::size_t i = 0; i < count && left >= 2; ++i) source[i] = static_cast<std::uint16_t>(take16(p, left));
    std::vector<std::uint8_t> pixels(width > 0 && height > 0 ? PaddedRow(width) * std::size_t(height) : 0);
    ConvertGrey16To8(source, pixels, width, height, flip);
    FlipRows(pixels, width, height, true);
    StretchHistogram8(pixels, width > 0 ? int(PaddedRow(width)) : width, height);
    // Spans shorter than the sizes say are refused, not overrun.
    std::vector<std::uint8_t> short_pixels(pixels.size() / 2);
    ConvertGrey16To8(source, short_pixels, width, height, flip);
    FlipRows(short_pixels, width, height, true);
    StretchHistogram8(short_pixels, width, height);

    if (width > 0 && height > 0) {
        HGLOBAL dib = GlobalAlloc(GHND, 1064 + pixels.size());
        if (auto* d = dib ? static_cast<std::uint8_t*>(GlobalLock(dib)) : nullptr) {
            const BITMAPINFOHEADER h = InitGreyDibHeader(width, height, raw_width, raw_height);
            std::memcpy(d, &h, sizeof h);
            std::memcpy(d + 1064, pixels.data(), pixels.size());
            GlobalUnlock(dib);
            if (HGLOBAL turned = TurnDibClockwise(dib)) {
                const auto* t = static_cast<const BITMAPINFOHEADER*>(GlobalLock(turned));
                if (t->biWidth != height || t->biHeight != width) std::abort();
                GlobalUnlock(turned);
                GlobalFree(turned);
            }
            // The one-pass path of a wide 8-bit image against its steps
            // (equalize taken from the flip bit).
            const std::size_t turned_size = PaddedRow(height) * std::size_t(width);
            std::vector<std::uint8_t> steps = pixels;
            FlipInvertStretch8(steps, width, height, flip);
            d = static_cast<std::uint8_t*>(GlobalLock(dib));
            std::memcpy(d + 1064, steps.data(), steps.size());
            GlobalUnlock(dib);
            std::vector<std::uint8_t> expected;
            if (HGLOBAL turned = TurnDibClockwise(dib)) {
                const auto* t = static_cast<const std::uint8_t*>(GlobalLock(turned));
                expected.assign(t + 1064, t + 1064 + turned_size);
                GlobalUnlock(turned);
                GlobalFree(turned);
            }
            std::vector<std::uint8_t> one_pass(turned_size, 0xAA);
            FlipInvertStretchTurn8(pixels, one_pass, width, height, flip);
            if (!expected.empty() && one_pass != expected) std::abort();
            std::vector<std::uint8_t> too_short(turned_size / 2, 0xAA);
            FlipInvertStretchTurn8(pixels, too_short, width, height, flip);
            d = static_cast<std::uint8_t*>(GlobalLock(dib));
            std::memcpy(d + 1064, pixels.data(), pixels.size());
            GlobalUnlock(dib);
            if (HGLOBAL turned = ConvertAndTurnDib8(dib, flip)) {
                const auto* t = static_cast<const std::uint8_t*>(GlobalLock(turned));
                if (!expected.empty() && std::memcmp(t + 1064, expected.data(), turned_size) != 0) std::abort();
                GlobalUnlock(turned);
                GlobalFree(turned);
            }
        }
        if (dib) GlobalFree(dib);
    }
    return 0;
}
