// Paper sizes and the printable area of every page the devices print.
#include <algorithm>
#include <array>

#include "zw/printing.h"

namespace zw::printing {

namespace {

struct PaperSize {
    short code;
    int width_600; // portrait, device pixels at 600 dpi
    int height_600;
};

// Even numbers, so that 300 dpi is exactly half.
constexpr std::array<PaperSize, 5> kPapers{{
    {DMPAPER_A4, 4960, 7016},
    {DMPAPER_LETTER, 5100, 6600},
    {DMPAPER_LEGAL, 5100, 8400},
    {DMPAPER_A3, 7016, 9920},
    {DMPAPER_A5, 3496, 4960},
}};

// The unprintable margin on every side: 1/6 inch.
constexpr int kMargin600 = 100;

} // namespace

bool is_known_paper(short code) {
    return std::any_of(kPapers.begin(), kPapers.end(),
                       [&](const PaperSize& p) { return p.code == code; });
}

PageMetrics page_metrics(const PrintSettings& settings) {
    const PaperSize* paper = &kPapers[0];
    for (const PaperSize& p : kPapers)
        if (p.code == settings.paper) paper = &p;
    const int dpi = settings.dpi == 300 ? 300 : 600;
    const int scale_down = 600 / dpi;
    PageMetrics m;
    m.dpi = dpi;
    m.physical_width = paper->width_600 / scale_down;
    m.physical_height = paper->height_600 / scale_down;
    if (settings.orientation == DMORIENT_LANDSCAPE) std::swap(m.physical_width, m.physical_height);
    m.offset_x = m.offset_y = kMargin600 / scale_down;
    m.printable_width = m.physical_width - 2 * m.offset_x;
    m.printable_height = m.physical_height - 2 * m.offset_y;
    return m;
}

} // namespace zw::printing
