// What the real-window cases share: an X server of the case's own (Xvfb)
// for the workstation in SDL windows, the program's windows found by their
// text and control id, controls clicked through the server until what they
// open shows, and the checks of the X stacking and the keyboard focus.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "viewer_case.h"
#include "x_screen.h"
#include "zw/test_control.h"

namespace xvfb_e2e {

using shell_e2e::ProgramCase;

// Polls `done` every 100 ms for about `seconds` (a loaded machine is slow).
bool wait_until(const std::function<bool()>& done, int seconds = 30);

std::optional<zw::control::WindowInfo> child_of(const ProgramCase& c, std::uint32_t parent, int id);
// The shown top-level window of that text; 0 without it.
std::uint32_t top_level(const ProgramCase& c, const std::string& text);
// The program's window of that handle, as it says it is now.
std::optional<zw::control::WindowInfo> window_info(const ProgramCase& c, std::uint32_t handle);
std::string describe(const std::vector<std::uint32_t>& handles);
// The handles with the class and text of each, as the program says.
std::string describe(const ProgramCase& c, const std::vector<std::uint32_t>& handles);

class XvfbCase : public viewer_e2e::ViewerCase {
  protected:
    void SetUp() override;

    // Clicks the control `id` of `window` at its centre through the server
    // (again every few seconds: on a loaded machine the first click may come
    // before the window takes input) until the top-level window `title`
    // shows; its handle.
    std::uint32_t click_open(const ProgramCase& c, std::uint32_t window, int id, const std::string& title);

    // The window is the topmost of the program's X windows, above each of
    // `below`, and holds the server's keyboard focus; with the case, the
    // windows are described by class and text in a failure.
    ::testing::AssertionResult on_top_with_focus(std::uint32_t window, const std::vector<std::uint32_t>& below,
                                                 int seconds = 30);
    ::testing::AssertionResult on_top_with_focus(std::uint32_t window, const std::vector<std::uint32_t>& below,
                                                 const ProgramCase* described, int seconds = 30);

    // The X stacking of the program's shown windows is its own z-order
    // (input goes by that order).
    ::testing::AssertionResult same_stacking(const ProgramCase& c);

    void click_centre(const zw::control::WindowInfo& w);

    bool dialog_logged(const ProgramCase& c, const std::string& name, const std::string& answer);
    // The boxes and dialogs the program logged: kind, name and answer of each.
    static std::string logged_boxes(const ProgramCase& c);

    shell_e2e::XScreen x{"1024x768x24"};
};

} // namespace xvfb_e2e
