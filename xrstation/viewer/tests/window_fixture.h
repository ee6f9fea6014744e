// The real viewer window opened in the test process on a workstation with
// a patient, its radiograph folder on drive C: and a stand-in acquisition
// panel; images handed over as the acquisition side hands them.
#pragma once

#include <filesystem>
#include <string>

#include "viewer_fixture.h"
#include "win/types.h"

namespace viewer_test {

class ViewerWindowTest : public ViewerTest {
  protected:
    // Starts the workstation at `bits` and opens the viewer through its opener.
    void open(int bits = 32);
    void TearDown() override;

    // Puts `dib` into the hand-over, pending, and runs one timer tick.
    void acquire(HGLOBAL dib, bool extraOral = false);
    void tick();
    void set_landscape(bool on);
    // Frees every list of the tooth index with the images of its records.
    void release_index();

    // The patient's radiograph folder on Linux.
    std::filesystem::path folder() const;

    HWND viewer{};
    HWND panel{};
};

// A grey image whose top-left pixel (as shown) is 255 and every other 40.
HGLOBAL marked_image(int width, int height);
// Where the marked pixel is shown: "TL", "TR", "BL", "BR", or "" when none.
std::string marker_corner(HGLOBAL dib);
// Width x height of a block, as "300x200".
std::string size_text(HGLOBAL dib);

} // namespace viewer_test
