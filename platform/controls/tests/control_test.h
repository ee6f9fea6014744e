// The fixture of the control tests: a clean windowing state on the test
// clock with the test font, a host window that records what its controls
// tell it, and helpers to click and type at a control's points.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "win/core.h"
#include "win/gdi.h"
#include "win/standard_controls.h"
#include "win/user.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace zw::testing {

// What a control told its parent.
struct Note {
    UINT message = 0;
    int id = 0;   // control id (WM_COMMAND, WM_DRAWITEM...)
    int code = 0; // notification or scroll code
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int pos = 0; // position of WM_HSCROLL / WM_VSCROLL
};

class ControlTest : public ::testing::Test {
  protected:
    static constexpr int kHostX = 40, kHostY = 30;

    void SetUp() override;
    void TearDown() override;

    // A child of the host at client coordinates (x, y), with the test font.
    HWND make(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int w, int h, int id,
              DWORD ex_style = 0);
    POINT screen_of(HWND ctl, int x, int y) const;
    void click(HWND ctl, int x, int y, unsigned modifiers = zw::test::None);
    void double_click(HWND ctl, int x, int y);
    void focus(HWND ctl);
    std::string text_of(HWND ctl) const;

    // Notification codes the host received by WM_COMMAND from control `id`.
    std::vector<int> codes(int id) const;
    // Every record of one message kind.
    std::vector<Note> notes(UINT message) const;
    void clear_notes();

  public:
    // Answers messages the host receives (return true with *result).
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> answer;

  protected:
    HWND host;
    HFONT font; // the test font, 10 pixels high: cells of 6 x 10
};

// Compares the window's picture with tests/expected/<name>.png
// (ZW_REGENERATE_EXPECTED=1 writes it instead).
void expect_picture(HWND hwnd, const std::string& name);

} // namespace zw::testing
