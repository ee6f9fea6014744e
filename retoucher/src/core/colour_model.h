// The retoucher's colour model: a contrast and brightness table applied to
// each channel, then, when asked, a saturation scale and a hue shift in an
// integer hue-lightness-saturation space (0 to 252 each; hue 0 red, 84 green,
// 168 blue). Integer formulas throughout, so every result is exact.
#pragma once

#include "win/types.h"

inline constexpr int kHlsMax = 252;
inline constexpr int kRgbMax = 255;

void RgbToHls(WORD red, WORD green, WORD blue, WORD* hue, WORD* lightness, WORD* saturation);
void HlsToRgb(WORD hue, WORD lightness, WORD saturation, BYTE* red, BYTE* green, BYTE* blue);
int HueToRgb(int lo, int hi, int hue);
// table[i] = i * (c + 64) / 191 + (b - c), clamped to a byte; answers 1.
BOOL MakeContrastLut(BYTE* table, int c, int b);
// Adjusts a 24-bit packed bitmap into a destination of the same size, or in
// place when the destination is null. Contrast and brightness run -100..100
// (neutral 0), saturation 0..100 (neutral 50), hue -127..127 (neutral 0).
void AdjustDibColours(HGLOBAL source, HGLOBAL destination, int contrast, int brightness,
                      int saturation, int hue);

namespace retoucher {

// One pixel's colour adjustment: the contrast and brightness table, then,
// unless saturation and hue are neutral, the saturation scale and the hue
// shift in HLS space. `scale` is the top of the level arithmetic: 256 for
// the whole-image dialog, 255 for the floating selection.
class ColourStep {
  public:
    ColourStep(int contrast, int brightness, int saturation, int hue, int scale);
    void apply(BYTE& red, BYTE& green, BYTE& blue) const {
        red = table_[red];
        green = table_[green];
        blue = table_[blue];
        if (hls_) shift(red, green, blue);
    }

  private:
    void shift(BYTE& red, BYTE& green, BYTE& blue) const;

    BYTE table_[256];
    bool hls_;
    int satScale_;
    int hue_;
};

// How many RGB-to-HLS conversions ran since the program started: lets tests
// see that neutral saturation and hue skip the HLS step.
unsigned long HlsConversionCount();
} // namespace retoucher
