/*
 * Makes 8-bit grey bitmaps as one block of bytes: header, 256-entry palette, then rows stored
 * bottom-up. SyntheticRadiograph computes its picture top row first and turns it over while
 * copying; ImageFromFile accepts a file's bitmap if it passes the grey test that PixelAt also
 * applies. Both finish with SetResolution, so the pitch decides the resolution whatever the
 * source.
 */
#include "zwsensorsim/radiograph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "devkit/clipboard_dib.h"
#include "packed_dib.h"
#include "synthetic_radiographs.h"
#include "zw/bmp_file.h"
#include "zw/paths.h"
#include "zwsensorsim/sim_settings.h"

namespace zwsensorsim {

namespace {

// A bitmap shorter than a header gives an all-zero one.
BITMAPINFOHEADER header_of(const PackedDib& dib) {
    BITMAPINFOHEADER h{};
    if (dib.size() >= sizeof h) std::memcpy(&h, dib.data(), sizeof h);
    return h;
}

// Brightness of the teeth: three crowns along the top half whose roots
// narrow towards the bottom.
double tooth_value(int x, int y, int width, int height) {
    double best = 0;
    for (int k = 1; k <= 3; ++k) {
        // Width 1024 puts the centres at 256, 512 and 768. The half width shrinks from 0.11 of the
        // width at the top to about 0.04 at the bottom, some 113 to 41 pixels, and never reaches
        // 0, so it can be divided by.
        const double centre = width * k / 4.0;
        const double depth = static_cast<double>(y) / height;
        const double half = width * (0.11 - 0.07 * depth);
        const double d = std::abs(x - centre) / half;
        if (d >= 1) continue;
        // Adds 60 at the top row, 30 at depth 0.175 and nothing from 0.35 down; with the cosine's
        // 30 at the centre a tooth peaks at 210.
        const double enamel = depth < 0.35 ? 60 * (1 - depth / 0.35) : 0;
        best = std::max(best, 120 + enamel + 30 * std::cos(d * 1.5707963));
    }
    return best;
}

bool in_marker(const Marker& m, int x, int y) {
    const bool long_bar =
        x >= m.left && x < m.left + m.thickness && y >= m.top && y < m.top + m.long_arm;
    const bool short_bar =
        y >= m.top && y < m.top + m.thickness && x >= m.left && x < m.left + m.short_arm;
    return long_bar || short_bar;
}

} // namespace

// At 1024 x 1280 the bars start at (32, 40), are 16 thick, and reach 320 down and 128 across. The
// lower limits serve tiny pictures: at 16 x 16 the thickness is 2 and the short arm 3, still
// longer than it is thick.
Marker MarkerFor(int width, int height) {
    const int thickness = std::max(2, width / 64);
    return {std::max(1, width / 32), std::max(1, height / 32), thickness, height / 4,
            std::max(thickness + 1, width / 8)};
}

void SetResolution(PackedDib& dib, int pitch_um) {
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return;
    BITMAPINFOHEADER h = header_of(dib);
    h.biXPelsPerMeter = h.biYPelsPerMeter = PelsPerMeter(pitch_um);
    std::memcpy(dib.data(), &h, sizeof h);
}

PackedDib SyntheticRadiograph(int width, int height, int pitch_um) {
    const Marker marker = MarkerFor(width, height);
    const auto rows =
        synthetic_radiographs::SyntheticImage(width, height, 29, [&](int x, int y, auto& rng) {
            if (in_marker(marker, x, y)) return double(kMarkerValue);
            std::normal_distribution<double> noise(0.0, 5.0);
            const double tissue = 35 + 25 * std::sin(3.14159265 * y / height);
            // The cap of 240 keeps noise from reaching the marker's 255.
            return std::min(240.0, std::max(tissue, tooth_value(x, y, width, height)) + noise(rng));
        });
    const BITMAPINFOHEADER h = packed_dib::make_header(width, height, 8);
    PackedDib dib(packed_dib::total_size(h));
    std::memcpy(dib.data(), &h, sizeof h);
    auto* colours = packed_dib::colors(reinterpret_cast<BITMAPINFOHEADER*>(dib.data()));
    for (int i = 0; i < 256; ++i) colours[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    const std::size_t stride = packed_dib::row_stride(width, 8);
    std::uint8_t* bits = dib.data() + packed_dib::bits_offset(h);
    // Picture row 0 goes to the last stored row. Just `width` bytes are copied, so the padding up
    // to `stride` keeps the zeros the vector was made with.
    for (int y = 0; y < height; ++y)
        std::memcpy(bits + std::size_t(height - 1 - y) * stride,
                    rows.data() + std::size_t(y) * width, width);
    SetResolution(dib, pitch_um);
    return dib;
}

std::uint8_t PixelAt(const PackedDib& dib, int x, int y) {
    const BITMAPINFOHEADER h = header_of(dib);
    if (!devkit::IsGreyPackedDib(std::as_bytes(std::span(dib)))) return 0;
    if (x < 0 || y < 0 || x >= h.biWidth || y >= h.biHeight) return 0;
    const std::size_t stride = packed_dib::row_stride(h.biWidth, 8);
    return dib[packed_dib::bits_offset(h) + std::size_t(h.biHeight - 1 - y) * stride +
               std::size_t(x)];
}

std::optional<PackedDib> ImageFromFile(const std::string& windows_path, int pitch_um,
                                       std::string& error) {
    const auto path = zw::to_linux_path(windows_path);
    std::ifstream in;
    if (path) in.open(*path, std::ios::binary);
    if (!in) {
        error = "cannot read " + windows_path;
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    auto read = zw::gdi::bmp::read_bmp(bytes);
    if (!read.ok()) {
        error = windows_path + ": " + read.error;
        return std::nullopt;
    }
    if (!devkit::IsGreyPackedDib(std::as_bytes(std::span(read.dib)))) {
        error = windows_path + ": not an 8-bit bottom-up picture with 256 greys";
        return std::nullopt;
    }
    SetResolution(read.dib, pitch_um);
    return std::move(read.dib);
}

} // namespace zwsensorsim
