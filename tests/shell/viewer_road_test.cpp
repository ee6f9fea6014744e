// The end of the acquisition road through the real program: an exposure of
// the test sensor comes up in the viewer, stored and shown, turned for the
// jaw as the settings ask, with a beep when "Bip" is set; the viewer's
// settings are written at its close; after a restart the tooth's window
// opens the radiograph in the viewer again.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "viewer_case.h"
#include "zw/picture_test.h"
#include "zw/test_control.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;

class ViewerRoad : public ViewerCase {};

TEST_P(ViewerRoad, ExposureComesUpInTheViewerTurnedForTheJawAndShowsAgainAfterARestart) {
    ProgramCase c("viewer_road_" + std::to_string(GetParam()));
    prepare(c);
    set_setting(c, "Radios", "Bip", "1");
    start_with_patient(c);
    pick_upper_tooth(c);
    const fs::path folder = c.root() / "drive_c" / "ZENLAW" / "XRAY" / "1";

    // "arcsup" missing: an upper tooth's image is turned by half.
    expose(c, folder / "001.TIF");
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane && pane->visible) << "the viewer came up";
    EXPECT_EQ(bright_quarter(folder / "001.TIF"), "BR");
    bool beeped = false;
    for (const auto& box : c.shown()) beeped = beeped || box.kind == "MessageBeep";
    EXPECT_TRUE(beeped) << "Bip";

    const std::string name = "viewer_road_" + std::to_string(GetParam());
    const auto got = zw::test::picture_dump_path(name);
    ASSERT_EQ(c.zwsend({"-w", std::to_string(pane->parent), "dump", got.string()}), 0);
    EXPECT_TRUE(
        zw::test::picture_matches(got, fs::path(ZW_SHELL_E2E_DIR) / "expected" / (name + ".png")));

    // Radiography mode brought the command bar up at the screen's left edge.
    bool bar_at_left = false;
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == 0 && w.visible && w.text == "Commands") bar_at_left = w.left == 0;
    EXPECT_TRUE(bar_at_left) << "the command bar";

    // "arcsup" = "0": as it came.
    set_setting(c, "Radios", "arcsup", "0");
    expose(c, folder / "002.TIF");
    EXPECT_EQ(bright_quarter(folder / "002.TIF"), "TL");

    // Closing the viewer writes its settings; the new exposures, marked for
    // deletion at creation, are reviewed in the radiograph manager (Cancel
    // keeps them).
    const std::uint32_t viewer = pane->parent;
    c.answer("dialog #756 IDCANCEL\n");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(viewer), "post", "WM_CLOSE"}), 0);
    ASSERT_TRUE(idle(c));
    bool reviewed = false;
    for (const auto& box : c.shown()) reviewed |= box.kind == "Dialog" && box.name == "#756";
    EXPECT_TRUE(reviewed) << "the radiograph manager over the new exposures";
    EXPECT_FALSE(find_window(c, "XPANEIMG", 200)) << "the viewer closed";
    EXPECT_EQ(setting(c, "Radios", "Taille"), "0");
    EXPECT_EQ(setting(c, "Radios", "CmpTailleEquiv"), "0");
    EXPECT_EQ(setting(c, "Radios", "Mode"), "0");
    end(c);

    // After a restart the tooth's radiograph window opens it in the viewer.
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(started(c));
    ASSERT_TRUE(open_tooth_radiograph(c));
    const auto again = find_window(c, "XPANEIMG", 200);
    std::string file;
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == again->parent && w.id == 105) file = w.text;
    EXPECT_EQ(file, "002") << "the tooth's last radiograph";

    // The bar's close button closes the viewer; the palette's placement is
    // written as it closes with it.
    std::uint32_t bar = 0;
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == 0 && w.visible && w.text == "Commands") bar = w.handle;
    ASSERT_NE(bar, 0u) << "the command bar";
    ASSERT_EQ(c.zwsend({"-w", std::to_string(bar), "post", "WM_COMMAND", "2"}), 0);
    ASSERT_TRUE(idle(c));
    EXPECT_FALSE(find_window(c, "XPANEIMG", 200)) << "the viewer closed";
    EXPECT_FALSE(setting(c, "XPcmd", "Position").empty());
    end(c);
}

// The palette's measure button, then segments dragged on the pane of a
// large radiograph: the rubber bands leave nothing, the labels and the
// chain total show on the image.
TEST_P(ViewerRoad, SegmentsMeasuredOnTheShownRadiograph) {
    ProgramCase c("viewer_measure_" + std::to_string(GetParam()));
    zw::control::WindowInfo pane_info;
    ASSERT_NO_FATAL_FAILURE(measure_on_large_radiograph(c, &pane_info));
    const auto* pane = &pane_info;
    // The tooth browser the viewer owns stands above it, over the pane's
    // middle: dragged aside by its caption first, as a user would.
    const std::uint32_t browser = tooth_browser(c);
    ASSERT_NE(browser, 0u) << "the tooth browser";
    ASSERT_EQ(c.zwsend({"-w", std::to_string(browser), "drag", "40", "-4", "640", "-4"}), 0);
    ASSERT_TRUE(idle(c));
    const int cx = (pane->right - pane->left) / 2, cy = (pane->bottom - pane->top) / 2;
    const std::string p = std::to_string(pane->handle);
    auto drag = [&](int x0, int y0, int x1, int y1) {
        std::string said;
        EXPECT_EQ(c.zwsend({"-w", p, "drag", std::to_string(cx + x0), std::to_string(cy + y0),
                            std::to_string(cx + x1), std::to_string(cy + y1)},
                           &said),
                  0)
            << said;
        EXPECT_TRUE(idle(c));
    };
    drag(-60, -40, 40, -40);
    drag(41, -39, 41, 50);

    const std::string name = "viewer_measure_" + std::to_string(GetParam());
    const auto got = zw::test::picture_dump_path(name);
    ASSERT_EQ(c.zwsend({"-w", p, "dump", got.string()}), 0);
    EXPECT_TRUE(
        zw::test::picture_matches(got, fs::path(ZW_SHELL_E2E_DIR) / "expected" / (name + ".png")));
    end(c);
}

// The command bar radiography mode brings up: left clicks on its mode
// buttons switch the viewer's panes; with LockWin set, a drag by its
// caption leaves it where it is, without it the drag moves it.
TEST_P(ViewerRoad, CommandBarModeButtonsSwitchTheViewerAndLockWinHoldsTheBar) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "LockWin" : "unlocked");
        const std::string name =
            "viewer_bar_" + std::to_string(GetParam()) + (locked ? "_locked" : "");
        ProgramCase c(name);
        prepare(c);
        if (locked) set_setting(c, "Options", "LockWin", "1");
        first_exposure(c);
        const auto pane = find_window(c, "XPANEIMG", 200);
        ASSERT_TRUE(pane && pane->visible) << "the viewer came up";
        const std::uint32_t viewer = pane->parent;
        auto the_bar = [&]() -> std::optional<zw::control::WindowInfo> {
            if (const auto windows = windows_of(c))
                for (const auto& w : *windows)
                    if (w.parent == 0 && w.visible && w.text == "Commands") return w;
            return std::nullopt;
        };
        const auto bar = the_bar();
        ASSERT_TRUE(bar) << "the command bar";
        const std::string b = std::to_string(bar->handle);
        // The viewer's mode, as the panes it shows tell it.
        auto shown_mode = [&] {
            auto windows = windows_of(c);
            auto shown = [&](int id) {
                for (const auto& w : windows.value_or(std::vector<zw::control::WindowInfo>{}))
                    if (w.parent == viewer && w.id == id && w.visible) return true;
                return false;
            };
            if (shown(801) && shown(802) && shown(803) && shown(804)) return 2;
            if (shown(190) && shown(191)) return 1;
            return shown(200) ? 0 : -1;
        };
        for (const auto& [id, mode] : {std::pair{108, 1}, std::pair{109, 2}, std::pair{107, 0}}) {
            std::string said;
            EXPECT_EQ(c.zwsend({"-w", b, "-c", std::to_string(id), "click"}, &said), 0)
                << id << said;
            ASSERT_TRUE(idle(c));
            EXPECT_EQ(shown_mode(), mode) << "after a click on " << id;
        }
        // A drag by the caption, from a point just above the client area.
        const auto before = the_bar();
        ASSERT_TRUE(before);
        std::string said;
        EXPECT_EQ(c.zwsend({"-w", b, "drag", "20", "-4", "120", "96"}, &said), 0) << said;
        ASSERT_TRUE(idle(c));
        const auto after = the_bar();
        ASSERT_TRUE(after);
        if (locked) {
            EXPECT_EQ(after->left, before->left);
            EXPECT_EQ(after->top, before->top);
        } else {
            EXPECT_EQ(after->left, before->left + 100);
            EXPECT_EQ(after->top, before->top + 100);
        }
        end(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, ViewerRoad, ::testing::Values(32, 8), depth_name);

} // namespace
