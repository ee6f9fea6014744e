// The bone density profile: a popup (class "BONEDEN") plotting the grey
// levels of the active radiograph along a segment drawn on the pane, with
// a cursor sample moved along the segment, marked on the image and on the
// plot with its value in figures.
#pragma once

#include <cstdint>
#include <vector>

#include "win/types.h"

#pragma pack(push, 1)
struct DensitySample {
    std::uint8_t grey;
    std::int32_t x, y; // image pixels, y from the top row
};
#pragma pack(pop)
static_assert(sizeof(DensitySample) == 9);

struct DensitySegment {
    POINT start{}, end{}; // image pixels, the start the left one
};

// A Bresenham walk from (x1, y1) to (x2, y2) over max(|dx|, |dy|) steps:
// the start is not sampled, the end is. Samples go to `out` when given,
// at most out->size() of them; a point outside the image reads 0.
// `pixels` are 8-bit bottom-up rows of (width + 3) & ~3 bytes. The step count.
int SampleLine(int x1, int y1, int x2, int y2, int width, int height, const std::uint8_t* pixels,
               std::vector<DensitySample>* out);
// The samples of the segment, the block sized for the image's diagonal;
// false when there are none.
bool ComputeDensitySamples(HGLOBAL image, const DensitySegment& segment,
                           std::vector<DensitySample>* samples);

// The plot's origin and the height of one 32-level step in the popup.
void GetDensityPlotFrame(HWND popup, int* x0, int* y0, int* step);

int OpenBoneDensityWindow(HWND owner);
int CloseBoneDensityWindow();
int FreeDensitySamples();
LRESULT BoneDensityProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam);

// What tests read of the tool's state.
const std::vector<DensitySample>& DensitySamplesNow();
DensitySegment DensitySegmentNow();
int DensityCursorNow();
