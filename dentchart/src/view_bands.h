// Where the two views of a tooth lie in its rectangle, as the picture
// copies cut them: the side view of an upper tooth takes the rectangle less
// its lowest 50 units (48 for tooth index 4, 46 for 5-7), that of a lower
// tooth everything below its top 46 units; the occlusal view of a tilted
// tooth is copied from the band next to the gap between the jaws. Shared by
// the shape generator, which keeps every shape inside its band, and the
// realistic drawing.
#pragma once

namespace dentchart {

struct Band {
    int top, bottom; // rows top <= y < bottom, chart units
};

// Units of an upper tooth's rectangle left out of a side-view-only copy.
constexpr int upper_occlusal_cut(int tooth) {
    return tooth <= 3 ? 50 : tooth == 4 ? 48 : 46;
}
// The height of an upper tooth's occlusal band in a tilted drawing.
constexpr int upper_occlusal_height(int tooth) {
    return tooth <= 3 ? 48 : tooth == 4 ? 46 : 44;
}
// The lower jaw's occlusal band, from the top of the rectangle.
inline constexpr int kLowerOcclusalHeight = 46;

constexpr Band side_band(bool upper, int tooth, int top, int bottom) {
    if (upper) return {top, bottom - upper_occlusal_cut(tooth)};
    return {top + kLowerOcclusalHeight, bottom};
}

constexpr Band occlusal_band(bool upper, int tooth, int top, int bottom) {
    if (upper) return {bottom - upper_occlusal_height(tooth), bottom};
    return {top, top + kLowerOcclusalHeight};
}

} // namespace dentchart
