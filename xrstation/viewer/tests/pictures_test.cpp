// What the drawing routines put on the screen at 8 and 32 bits, against
// checked-in pictures: a radiograph in each band, a level bar and a hatched
// box, with captions in the test font.
#include <cmath>
#include <string>

#include "display_drawing.h"
#include "viewer_fixture.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

constexpr int kImageWidth = 96, kImageHeight = 72, kPane = 104;

// A small intra-oral radiograph: a soft background, a bright crown with a
// darker root canal, and a filling at full white.
HGLOBAL radiograph_fixture() {
    return grey_image(kImageWidth, kImageHeight, [](int x, int y) {
        const double dx = (x - 48) / 22.0, dy = (y - 30) / 30.0;
        int v = 50 + x / 3 + y / 4;
        if (dx * dx + dy * dy < 1) v = 170 + static_cast<int>(30 * (1 - dx * dx - dy * dy));
        if (std::abs(x - 48) < 3 && y < 40) v = 90;
        if (x > 38 && x < 58 && y > 50 && y < 60) v = 255;
        return v;
    });
}

HGLOBAL g_image{};

LRESULT CALLBACK picture_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m != WM_PAINT) return DefWindowProc(w, m, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT all;
    GetClientRect(w, &all);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int band = 0; band < 4; ++band) {
        const int x = 4 + band * kPane;
        DrawImageDib(dc, band, 20, -10, 0, 120, g_image, 0, 0, kImageWidth, kImageHeight, x, 4,
                     kImageWidth, kImageHeight);
        const std::string caption = "band " + std::to_string(band);
        TextOut(dc, x, kImageHeight + 8, caption.c_str(), static_cast<int>(caption.size()));
    }
    DrawLevelBar(dc, 150, 4, kImageHeight + 28, 200, 10);
    const RECT missing{220, kImageHeight + 26, 320, kImageHeight + 44};
    DrawHatchedBox(dc, &missing);
    EndPaint(w, &ps);
    return 0;
}

class Pictures : public ViewerTest, public ::testing::WithParamInterface<int> {};

TEST_P(Pictures, ARadiographInEachBandWithALevelBarAndAHatchedBox) {
    start(GetParam());
    g_image = radiograph_fixture();
    HWND w = make_window("ViewerPictures", picture_proc, 0, 0, 4 * kPane + 4, kImageHeight + 50);
    SetActiveWindow(w);
    zw::test::pump();
    const std::string name = "bands_" + std::to_string(GetParam()) + "bits.png";
    EXPECT_TRUE(zw::test::window_matches(w, std::string(ZW_VIEWER_TEST_DIR) + "/expected/" + name));
    DestroyWindow(w);
    GlobalFree(g_image);
}

INSTANTIATE_TEST_SUITE_P(Depths, Pictures, ::testing::Values(8, 32),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

} // namespace
