// A retouching run opened in the test's own thread: the library copied into
// the test's root (its settings file lies beside it) and loaded for its
// resources, the run's parts taken one at a time (BeginRun, then clicks and
// messages pumped by the test, then RunLoop with queued input, EndRun).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "retouch_state.h"
#include "win/types.h"

namespace rtest {

inline constexpr const char* kLibraryFolder = "C:\\RT";

std::filesystem::path linux_path(const std::string& windows_path);

class RunTest : public ::testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;

    // An image rectangle whose canvas shows the image at twice its size.
    RECT double_size_rect(LONG width, LONG height, int left = 100, int top = 100) const;
    RECT panel_rect() const { return {400, 100, 480, 500}; }
    // Opens a run over `image` (owned by the fixture).
    bool begin(HGLOBAL image, const RECT& imageRect);
    bool begin_numbered(LONG width, LONG height);

    retoucher::RetouchState& state() const { return *retoucher::CurrentState(); }
    HWND panel() const { return state().panelWnd; }
    HWND frame() const { return state().frameWnd; }
    HWND canvas() const { return state().canvasWnd; }
    HGLOBAL image() const { return image_; }

    POINT item_centre(HWND dialog, int id) const;
    void click_item(int id) const;
    // A click on image pixel (x, y) of a double-size canvas.
    void click_pixel(int x, int y) const;
    void queue_click_item(int id) const;
    // Scroll messages as a bar sends them: to `position`, then the end.
    void scroll_to(int bar, int position) const;
    // The run's loop over what is queued, then its end; the answer.
    DWORD finish();

  protected:
    HMODULE module_{};
    HWND owner_{};
    HGLOBAL image_{};
};

} // namespace rtest
