/*
 * Polls two views of the same windows, the list the program reports and what the X server shows,
 * until they reach the wanted state or time runs out. Lookups ask for a fresh list on each call,
 * so a returned window is a snapshot that may be stale by the next step, and a list that can't be
 * had reads the same as a window not found. The stacking checks keep their last readings outside
 * the polled lambda, so a failure message shows the state that was judged last.
 */
#include "xvfb_case.h"

#include <unistd.h>

#include <algorithm>
#include <sstream>

namespace xvfb_e2e {

using viewer_e2e::idle;
using viewer_e2e::windows_of;
using zw::control::WindowInfo;

// `done` runs many times and must bear repeating: 30 seconds means up to 300 sleeps and a last
// call after them. With 0 seconds it is still asked once. Its own running time comes on top of the
// sleeps.
bool wait_until(const std::function<bool()>& done, int seconds) {
    for (int tries = 0; tries < seconds * 10; ++tries) {
        if (done()) return true;
        usleep(100000);
    }
    return done();
}

std::optional<WindowInfo> child_of(const ProgramCase& c, std::uint32_t parent, int id) {
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == parent && w.id == id) return w;
    return std::nullopt;
}

std::uint32_t top_level(const ProgramCase& c, const std::string& text) {
    // Hidden windows are passed over, so a caption polled for 0 counts as gone once its window is
    // merely hidden.
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == 0 && w.visible && w.text == text) return w.handle;
    return 0;
}

std::optional<WindowInfo> window_info(const ProgramCase& c, std::uint32_t handle) {
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.handle == handle) return w;
    return std::nullopt;
}

std::string describe(const std::vector<std::uint32_t>& handles) {
    std::ostringstream out;
    for (auto h : handles) out << h << ' ';
    return out.str();
}

std::string describe(const ProgramCase& c, const std::vector<std::uint32_t>& handles) {
    std::ostringstream out;
    for (auto h : handles) {
        out << h;
        // A handle the program no longer lists, or a focus of 0, is printed as the bare number.
        if (const auto w = window_info(c, h)) out << "(" << w->class_name << " \"" << w->text << "\")";
        out << ' ';
    }
    return out.str();
}

void XvfbCase::SetUp() {
    // Missing tools skip the case, but a server that does not start fails it; either way the test
    // body does not run.
    if (!shell_e2e::XScreen::tools_present()) GTEST_SKIP() << "Xvfb or xdotool missing";
    ASSERT_TRUE(x.ready()) << "Xvfb did not start";
}

std::uint32_t XvfbCase::click_open(const ProgramCase& c, std::uint32_t window, int id, const std::string& title) {
    const auto button = child_of(c, window, id);
    if (!button) {
        ADD_FAILURE() << "no control " << id;
        return 0;
    }
    // Taken once before the loop, so the repeated clicks all go to the same point: edges 10 and 50
    // give 30.
    const int cx = (button->left + button->right) / 2, cy = (button->top + button->bottom) / 2;
    std::uint32_t shown = 0;
    // Clicks fall on tries 0, 50, 100 and so on to 250, six at most and about five seconds apart;
    // none follows once the title shows.
    for (int tries = 0; tries < 300 && !shown; ++tries) {
        if (tries % 50 == 0) x.click(cx, cy);
        usleep(100000);
        shown = top_level(c, title);
    }
    EXPECT_NE(shown, 0u) << "\"" << title << "\" did not open";
    if (shown) EXPECT_TRUE(idle(c));
    return shown;
}

::testing::AssertionResult XvfbCase::on_top_with_focus(std::uint32_t window, const std::vector<std::uint32_t>& below,
                                                       int seconds) {
    return on_top_with_focus(window, below, nullptr, seconds);
}

::testing::AssertionResult XvfbCase::on_top_with_focus(std::uint32_t window, const std::vector<std::uint32_t>& below,
                                                       const ProgramCase* described, int seconds) {
    std::vector<std::uint32_t> order;
    std::uint32_t focus = 0;
    const bool ok = wait_until(
        [&] {
            order = x.stacking();
            focus = x.focused_window();
            // With `window` required at the front, finding the others anywhere in the order proves
            // they are beneath it.
            if (order.empty() || order.front() != window || focus != window) return false;
            for (auto w : below)
                if (std::find(order.begin(), order.end(), w) == order.end()) return false;
            return true;
        },
        seconds);
    if (ok) return ::testing::AssertionSuccess();
    auto listed = [&](const std::vector<std::uint32_t>& handles) {
        return described ? describe(*described, handles) : describe(handles);
    };
    return ::testing::AssertionFailure() << "window " << listed({window}) << "; X stacking (top first): "
                                         << listed(order) << "; focus on " << listed({focus}) << "; wanted above "
                                         << listed(below);
}

::testing::AssertionResult XvfbCase::same_stacking(const ProgramCase& c) {
    std::vector<std::uint32_t> program, server;
    const bool ok = wait_until([&] {
        program.clear();
        server.clear();
        const auto windows = windows_of(c);
        if (!windows) return false;
        for (const auto& w : *windows)
            if (w.parent == 0 && w.visible) program.push_back(w.handle);
        // Other programs' windows (the suite's) left out.
        for (auto h : x.stacking())
            if (std::find(program.begin(), program.end(), h) != program.end()) server.push_back(h);
        // Two empty lists would compare equal, so at least one shown window is required. Program
        // 7, 5 against X 9, 7, 5 passes, as 9 was filtered out; X 5, 7 does not.
        return !program.empty() && program == server;
    });
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "program order " << describe(program) << "; X stacking "
                                         << describe(server);
}

void XvfbCase::click_centre(const WindowInfo& w) {
    x.click((w.left + w.right) / 2, (w.top + w.bottom) / 2);
}

bool XvfbCase::dialog_logged(const ProgramCase& c, const std::string& name, const std::string& answer) {
    // Searches the whole log, so an earlier dialog with the same name and answer also satisfies
    // it.
    for (const auto& box : c.shown())
        if (box.kind == "Dialog" && box.name == name && box.answer == answer) return true;
    return false;
}

} // namespace xvfb_e2e

namespace xvfb_e2e {

std::string XvfbCase::logged_boxes(const ProgramCase& c) {
    std::ostringstream out;
    for (const auto& box : c.shown()) out << box.kind << ' ' << box.name << " \"" << box.caption << "\" -> " << box.answer << "; ";
    return out.str();
}

} // namespace xvfb_e2e
