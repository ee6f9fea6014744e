// The acquisition tests' program folder with a workstation context, the
// picture library, a current patient whose radiograph folder lies under
// "C:\ZENLAW\", and small marked bitmaps whose every pixel tells where it
// came from.
#pragma once

#include <vector>

#include "acquisition_fixture.h"
#include "win/types.h"

namespace acq_test {

inline constexpr long kPatient = 7;

class PanelTest : public AcquisitionTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The panel made afresh for the configuration's globals as they stand.
    HWND open_panel();
    // The patient's radiograph file of that name ("001.TIF"), Windows path.
    static std::string xray_file(const char* name);
    static bool xray_file_exists(const char* name);

    HINSTANCE bitmaps{};
};

// Pixel rows top down.
using Pixels = std::vector<std::vector<int>>;

// An 8-bit packed bitmap whose pixel (x, y from the top) is 1 + y * width + x
// (at most 254 pixels).
HGLOBAL marked_dib(int width, int height);
// The pixels of an 8-bit packed bitmap, top down; empty when it is none.
Pixels pixels_of(HGLOBAL dib);
Pixels marked_pixels(int width, int height);
// The turns as seen on screen.
Pixels half_turned(const Pixels& p);
Pixels mirrored(const Pixels& p);
Pixels turned_counter_clockwise(const Pixels& p);

} // namespace acq_test
