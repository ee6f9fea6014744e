// Dialogs of the workstation in real windows (SDL backend) on an X server
// of the case's own: each opened by a click through the server, shown
// above the windows it belongs over with the server's keyboard focus on it,
// answered with keys pressed through the server. Faults of stacking and
// focus show only there; the headless cases check what the dialogs do.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "viewer_case.h"
#include "x_screen.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;
using shell_e2e::XScreen;
using zw::control::WindowInfo;

// Polls `done` every 100 ms for about `seconds` (a loaded machine is slow).
bool wait_until(const std::function<bool()>& done, int seconds = 30) {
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

// The shown top-level window of that text; 0 without it.
std::uint32_t top_level(const ProgramCase& c, const std::string& text) {
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == 0 && w.visible && w.text == text) return w.handle;
    return 0;
}

std::string describe(const std::vector<std::uint32_t>& handles) {
    std::ostringstream out;
    for (auto h : handles) out << h << ' ';
    return out.str();
}

class XvfbDialogs : public ViewerCase {
  protected:
    void SetUp() override {
        if (!XScreen::tools_present()) GTEST_SKIP() << "Xvfb or xdotool missing";
        ASSERT_TRUE(x.ready()) << "Xvfb did not start";
    }

    // Clicks the control `id` of `window` at its centre through the server
    // (again every few seconds: on a loaded machine the first click may come
    // before the window takes input) until the top-level window `title`
    // shows; its handle.
    std::uint32_t click_open(const ProgramCase& c, std::uint32_t window, int id, const std::string& title) {
        const auto button = child_of(c, window, id);
        if (!button) {
            ADD_FAILURE() << "no control " << id;
            return 0;
        }
        const int cx = (button->left + button->right) / 2, cy = (button->top + button->bottom) / 2;
        std::uint32_t shown = 0;
        for (int tries = 0; tries < 300 && !shown; ++tries) {
            if (tries % 50 == 0) x.click(cx, cy);
            usleep(100000);
            shown = top_level(c, title);
        }
        EXPECT_NE(shown, 0u) << "\"" << title << "\" did not open";
        if (shown) EXPECT_TRUE(idle(c));
        return shown;
    }

    // The dialog is the topmost of the program's X windows, above each of
    // `below`, and holds the server's keyboard focus.
    ::testing::AssertionResult on_top_with_focus(std::uint32_t dialog, const std::vector<std::uint32_t>& below) {
        std::vector<std::uint32_t> order;
        std::uint32_t focus = 0;
        const bool ok = wait_until([&] {
            order = x.stacking();
            focus = x.focused_window();
            if (order.empty() || order.front() != dialog || focus != dialog) return false;
            for (auto w : below)
                if (std::find(order.begin(), order.end(), w) == order.end()) return false;
            return true;
        });
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "dialog " << dialog << "; X stacking (top first): "
                                             << describe(order) << "; focus on " << focus
                                             << "; wanted above " << describe(below);
    }

    bool dialog_logged(const ProgramCase& c, const std::string& name, const std::string& answer) {
        for (const auto& box : c.shown())
            if (box.kind == "Dialog" && box.name == name && box.answer == answer) return true;
        return false;
    }

    XScreen x{"1024x768x24"};
};

// The viewer's print options: opened from the command bar over the viewer,
// its check box changed with Alt+U, Escape cancels (nothing printed); opened
// again and answered with Enter, the page comes out.
TEST_P(XvfbDialogs, ThePrintOptionsDialogTakesTheKeyboardOverTheViewer) {
    ProgramCase c("xvfb_print_options");
    c.set_x_display(x.display());
    prepare(c);
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane && pane->visible) << "the viewer";
    const std::uint32_t bar = command_bar(c);
    ASSERT_NE(bar, 0u) << "the command bar";
    const fs::path pdf = c.root() / "drive_c" / "ZENLA" / "PDF" / "RAD_001.pdf";

    std::uint32_t dialog = click_open(c, bar, 116, "Print");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {pane->parent, bar}));
    // Alt+U checks "Unprocessed beside processed": its two labels show.
    auto labels_shown = [&] {
        const auto label = child_of(c, dialog, 116);
        return label && label->visible;
    };
    ASSERT_FALSE(labels_shown());
    x.key("alt+u");
    EXPECT_TRUE(wait_until(labels_shown)) << "Alt+U through the server did not reach the dialog";
    x.key("Escape");
    EXPECT_TRUE(wait_until([&] { return top_level(c, "Print") == 0; })) << "Escape did not end it";
    ASSERT_TRUE(idle(c));
    EXPECT_TRUE(dialog_logged(c, "#772", "0")) << "cancelled";
    EXPECT_FALSE(fs::exists(pdf)) << "nothing printed";
    ASSERT_FALSE(c.wait_exit(0));

    dialog = click_open(c, bar, 116, "Print");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {pane->parent, bar}));
    x.key("Return");
    EXPECT_TRUE(wait_until([&] { return top_level(c, "Print") == 0; })) << "Enter did not end it";
    EXPECT_TRUE(wait_until([&] { return fs::exists(pdf); })) << "the page printed: " << pdf;
    EXPECT_FALSE(dialog_logged(c, "#772", "0") && c.shown().size() < 2);
    end(c);
}

// The archive dialog: opened from the main window's button over it, a first
// date typed through the server, ended by Escape and then by its Close
// button; the program goes on with its patient.
TEST_P(XvfbDialogs, TheArchiveDialogTakesTheKeyboardOverTheMainWindow) {
    ProgramCase c("xvfb_archive");
    c.set_x_display(x.display());
    c.set_screen("1024x768x32");
    ASSERT_TRUE(c.install());
    const fs::path medium = c.root() / "floppy";
    fs::create_directories(medium);
    std::ofstream(c.root() / "drives.ini", std::ios::app)
        << "\r\n[Drive A]\r\nFolder=" << medium.string() << "\r\nType=removable\r\n";
    suite = c.hold_suite_window();
    ASSERT_NE(suite, 0u);
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(c.settle());
    ASSERT_EQ(c.link("/P:777,ROAD,Anne,,12/03/1960,Mrs"), "1\n");
    ASSERT_TRUE(c.idle());
    const auto main = c.window_of_class("ZENLA");
    ASSERT_TRUE(main);

    std::uint32_t dialog = click_open(c, main->handle, 1613, "Archive images");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {main->handle}));
    x.type("01/01/2000");
    EXPECT_TRUE(wait_until([&] {
        const auto first = child_of(c, dialog, 102);
        return first && first->text == "01/01/2000";
    })) << "the first date typed through the server";
    x.key("Escape");
    EXPECT_TRUE(wait_until([&] { return top_level(c, "Archive images") == 0; })) << "Escape did not end it";
    ASSERT_TRUE(idle(c));
    EXPECT_TRUE(dialog_logged(c, "#770", "0"));

    dialog = click_open(c, main->handle, 1613, "Archive images");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {main->handle}));
    const auto close = child_of(c, dialog, 2);
    ASSERT_TRUE(close) << "its Close button";
    x.click((close->left + close->right) / 2, (close->top + close->bottom) / 2);
    EXPECT_TRUE(wait_until([&] { return top_level(c, "Archive images") == 0; })) << "Close did not end it";
    ASSERT_TRUE(idle(c));
    EXPECT_TRUE(wait_until([&] { return x.focused_window() == main->handle; }))
        << "the main window has the keyboard again";
    EXPECT_EQ(c.link(";"), "1\n") << "the program goes on with its patient";
    end(c);
}

INSTANTIATE_TEST_SUITE_P(RealWindows, XvfbDialogs, ::testing::Values(32), depth_name);

} // namespace
