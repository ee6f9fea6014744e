// The radiograph manager, the image manager, the radiograph properties
// dialog and the viewer's magnifiers in real windows (SDL backend) on an X
// server of the case's own. Each dialog is opened by a click through the
// server, shows above its owner with the server's keyboard focus, is worked
// with keys pressed through the server (Tab, arrows, Enter, Escape,
// mnemonics), and gives the keyboard back when it ends; what it did is read
// on disk. The zoom window and the bone density popup come and go in the
// server's stacking; the loupe's lens is read off the server's screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "xvfb_case.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;
using namespace xvfb_e2e;
using shell_e2e::XScreen;
using zw::control::WindowInfo;

bool shown_by_x(const XScreen& x, std::uint32_t window) {
    const auto order = x.stacking();
    return std::find(order.begin(), order.end(), window) != order.end();
}

// The pixels that differ between two grabs of the same rectangle, a margin
// left out, and the box around them.
struct Difference {
    int count = 0, left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    int centre_x() const { return (left + right) / 2; }
    int centre_y() const { return (top + bottom) / 2; }
};

Difference difference(const XScreen::Pixels& a, const XScreen::Pixels& b, int margin) {
    Difference d;
    if (a.width != b.width || a.height != b.height || a.rgb.empty() || b.rgb.empty()) return d;
    for (int y = margin; y < a.height - margin; ++y)
        for (int x = margin; x < a.width - margin; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3;
            if (std::memcmp(&a.rgb[i], &b.rgb[i], 3) == 0) continue;
            ++d.count;
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            d.top = std::min(d.top, y);
            d.bottom = std::max(d.bottom, y);
        }
    return d;
}

class XvfbManagers : public XvfbCase {
  protected:
    // The dialog gone from the server's screen and the keyboard back on a
    // shown window of the program other than it (the window that had it
    // before the dialog opened).
    ::testing::AssertionResult closed_with_focus_back(const ProgramCase& c, std::uint32_t dialog,
                                                      std::uint32_t focus_before) {
        std::uint32_t focus = 0;
        const bool ok = wait_until([&] {
            focus = x.focused_window();
            return !shown_by_x(x, dialog) && focus == focus_before;
        });
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "dialog " << dialog << (shown_by_x(x, dialog) ? " still shown" : " gone")
                                             << "; focus on " << describe(c, {focus}) << ", before on "
                                             << describe(c, {focus_before}) << "; X stacking "
                                             << describe(c, x.stacking());
    }

    // The window the server's keyboard focus is on once the program is idle
    // (a program window).
    std::uint32_t settled_focus(const ProgramCase& c) {
        EXPECT_TRUE(idle(c));
        std::uint32_t focus = 0;
        EXPECT_TRUE(wait_until([&] { return (focus = x.focused_window()) != 0; })) << "no program window has the keyboard";
        return focus;
    }

    void press_keys(const ProgramCase& c, const std::string& keys) {
        x.key(keys);
        ASSERT_TRUE(idle(c));
    }
};

// The command bar's manager button over two radiographs: Alt+A marks the
// first (selected at opening) for the archive and Cancel ends it (both
// files stay, the marks cleared: Enter at the next opening does nothing).
// Then the first marked for deletion and the second for the archive with
// the keys, Enter: one file gone, the other a stub beside its archive copy.
TEST_P(XvfbManagers, TheRadiographManagerIsWorkedWithTheKeysOfTheServer) {
    ProgramCase c("xvfb_radio_manager");
    c.set_x_display(x.display());
    prepare(c);
    fs::create_directories(c.root() / "drive_c" / "ARCH");
    std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary | std::ios::app) << "ARCHIVEPATH=C:\\ARCH\\\r\n";
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    ASSERT_NO_FATAL_FAILURE(expose(c, xray_folder(c) / "002.TIF"));
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane && pane->visible) << "the viewer";
    const std::uint32_t bar = command_bar(c);
    ASSERT_NE(bar, 0u) << "the command bar";
    const fs::path one = xray_folder(c) / "001.TIF", two = xray_folder(c) / "002.TIF";
    const auto size_one = fs::file_size(one), size_two = fs::file_size(two);
    auto untouched = [&] {
        return fs::exists(one) && fs::exists(two) && fs::file_size(one) == size_one &&
               fs::file_size(two) == size_two;
    };
    const std::string patient = xray_folder(c).filename().string();
    auto copy_of = [&](const fs::path& local) {
        return c.root() / "drive_c" / "ARCH" / "XRAY" /
               (std::string(5 - patient.size(), '0') + patient + local.filename().string());
    };

    std::uint32_t focus = settled_focus(c);
    std::uint32_t dialog = click_open(c, bar, 114, "Radiograph manager");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {pane->parent, bar}, &c));
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "alt+a"));
    // Cancel by its button: an Escape right after Alt+A is now and then
    // lost (the dialog stays open), which is not settled yet.
    const auto cancel = child_of(c, dialog, 2); // IDCANCEL
    ASSERT_TRUE(cancel) << "the Cancel button";
    click_centre(*cancel);
    EXPECT_TRUE(closed_with_focus_back(c, dialog, focus)) << "Cancel";
    EXPECT_TRUE(dialog_logged(c, "#756", "0")) << "cancelled";
    EXPECT_TRUE(untouched()) << "nothing done on Cancel";

    focus = settled_focus(c);
    dialog = click_open(c, bar, 114, "Radiograph manager");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {pane->parent, bar}, &c));
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "Return"));
    EXPECT_TRUE(closed_with_focus_back(c, dialog, focus)) << "Enter";
    EXPECT_TRUE(untouched()) << "the marks were cleared by Cancel";
    EXPECT_FALSE(fs::exists(copy_of(one)) || fs::exists(copy_of(two))) << "nothing archived";

    focus = settled_focus(c);
    dialog = click_open(c, bar, 114, "Radiograph manager");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {pane->parent, bar}, &c));
    // The list has the keyboard at opening, its first radiograph selected:
    // Alt+L marks it for deletion and gives the keyboard back to the list;
    // Tab goes on to the order radios, Shift+Tab back; Down selects the
    // second, Alt+A marks it for the archive.
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "alt+l"));
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "Tab"));
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "shift+Tab"));
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "Down"));
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "alt+a"));
    EXPECT_TRUE(untouched()) << "nothing done before OK";
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "Return"));
    EXPECT_TRUE(closed_with_focus_back(c, dialog, focus)) << "Enter";
    EXPECT_TRUE(wait_until([&] { return !fs::exists(one) || !fs::exists(two); }))
        << "a radiograph deleted; " << logged_boxes(c);
    ASSERT_NE(fs::exists(one), fs::exists(two)) << "exactly one radiograph deleted";
    const fs::path kept = fs::exists(one) ? one : two;
    ASSERT_TRUE(fs::exists(copy_of(kept))) << "the other archived: " << copy_of(kept);
    EXPECT_LT(fs::file_size(kept), fs::file_size(copy_of(kept))) << "the local file is the archive's stub";
    end(c);
}

// The command bar's image manager over two stills: Down selects the second,
// Alt+L marks it for deletion, Escape ends the dialog with both files there
// (the mark stays in memory); opened again, Enter carries the mark out.
TEST_P(XvfbManagers, TheImageManagerIsWorkedWithTheKeysOfTheServer) {
    ProgramCase c("xvfb_image_manager");
    c.set_x_display(x.display());
    prepare(c);
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    end(c);
    const fs::path stills = c.root() / "drive_c" / "ZENLAW" / "IMAGE" / "1";
    fs::create_directories(stills);
    for (const char* name : {"001.TIF", "002.TIF"}) fs::copy_file(xray_folder(c) / "001.TIF", stills / name);
    // An archive root for the stills (else the manager says it is missing).
    fs::create_directories(c.root() / "drive_c" / "ARCH");
    std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary | std::ios::app) << "STVARCHIVEPATH=C:\\ARCH\\\r\n";
    ASSERT_NO_FATAL_FAILURE(start_with_patient(c));
    const std::uint32_t bar = command_bar(c);
    ASSERT_NE(bar, 0u) << "the command bar";
    auto both = [&] { return fs::exists(stills / "001.TIF") && fs::exists(stills / "002.TIF"); };

    std::uint32_t focus = settled_focus(c);
    std::uint32_t dialog = click_open(c, bar, 113, "Image manager");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {bar}, &c));
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "Down"));
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "alt+l"));
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "Escape"));
    EXPECT_TRUE(closed_with_focus_back(c, dialog, focus)) << "Escape";
    EXPECT_TRUE(dialog_logged(c, "#766", "0")) << "cancelled";
    EXPECT_TRUE(both()) << "nothing done on Escape";

    focus = settled_focus(c);
    dialog = click_open(c, bar, 113, "Image manager");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {bar}, &c));
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "Return"));
    EXPECT_TRUE(closed_with_focus_back(c, dialog, focus)) << "Enter";
    EXPECT_TRUE(wait_until([&] { return !both(); })) << "the marked still deleted on OK; " << logged_boxes(c);
    EXPECT_TRUE(fs::exists(stills / "001.TIF") || fs::exists(stills / "002.TIF")) << "the other one kept";
    end(c);
}

// The viewer's properties tool clicked through the server: the tooth field
// has the keyboard, Universal 30 typed over its digits; Enter moves on to
// the picker button and Tab to the first text; Alt+S stores (the
// tooth browser closed, the dialog stays), Escape closes it. The file's
// record says FDI 46 and the text, the pane's caption the new tooth.
TEST_P(XvfbManagers, ThePropertiesDialogStoresWhatIsTypedThroughTheServer) {
    ProgramCase c("xvfb_properties");
    c.set_x_display(x.display());
    prepare(c);
    set_setting(c, "XPcmd", "Position", "0, 800, 300, 988, 572");
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    ASSERT_NO_FATAL_FAILURE(close_tooth_browser(c));
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane && pane->visible) << "the viewer";
    const std::uint32_t palette = tools_palette(c, pane->parent, 315);
    ASSERT_NE(palette, 0u) << "the tools palette with its properties button";

    const std::uint32_t focus = settled_focus(c);
    const std::uint32_t dialog = click_open(c, palette, 315, "Radiograph properties");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {pane->parent}, &c));
    auto field = [&](int id) {
        const auto w = child_of(c, dialog, id);
        return w ? w->text : std::string("(none)");
    };
    // The date is not edited in US English: the tooth has the keyboard,
    // its digits selected.
    x.type("30");
    EXPECT_TRUE(wait_until([&] { return field(106) == "30"; }, 10)) << "typed over the tooth: " << field(106);
    // Enter moves on to the picker button, Tab to the first text.
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "Return"));
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "Tab"));
    x.type("XVFB NOTE");
    EXPECT_TRUE(wait_until([&] { return field(104).rfind("XVFB NOTE", 0) == 0; }, 10))
        << "Enter and Tab reached the first text: " << field(104) << "; the second " << field(280);
    ASSERT_NO_FATAL_FAILURE(press_keys(c, "alt+s"));
    EXPECT_TRUE(top_level(c, "Radiograph properties")) << "the dialog stays without the tooth browser";

    // The file's information: the FDI digits, then the first text.
    const fs::path file = xray_folder(c) / "001.TIF";
    EXPECT_TRUE(wait_until([&] {
        const auto read = radfiles::test::read_file(file);
        return std::string(read.begin(), read.end()).find("46XVFB NOTE") != std::string::npos;
    })) << "the tooth and the text stored in " << file;
    EXPECT_NE(control_text(c, pane->parent, 106).find("30"), std::string::npos)
        << "the pane's caption: " << control_text(c, pane->parent, 106);

    ASSERT_NO_FATAL_FAILURE(press_keys(c, "Escape"));
    EXPECT_TRUE(closed_with_focus_back(c, dialog, focus)) << "Escape";
    end(c);
}

// The magnifiers work on an exposure wider than 260 pixels (the bone
// density's least) in 40-pixel squares of two greys, whose enlargement
// differs from the image under it.
class XvfbMagnifiers : public XvfbManagers {
  protected:
    std::optional<WindowInfo> show_exposure(ProgramCase& c) {
        c.set_x_display(x.display());
        prepare(c);
        set_setting(c, "XPcmd", "Position", "0, 800, 300, 988, 572");
        write_grey_bmp(c.root() / "drive_c" / "marked.bmp", 640, 480,
                       [](int px, int py) { return static_cast<std::uint8_t>((px / 40 + py / 40) % 2 ? 60 : 200); });
        first_exposure(c);
        if (HasFatalFailure()) return std::nullopt;
        close_tooth_browser(c);
        if (HasFatalFailure()) return std::nullopt;
        auto pane = find_window(c, "XPANEIMG", 200);
        if (!pane || !pane->visible) return std::nullopt;
        return pane;
    }

    XScreen::Pixels grab(const WindowInfo& w) const {
        return x.grab(w.left, w.top, w.right - w.left, w.bottom - w.top);
    }
};

// The loupe button clicked, then the left button pressed on the pane and
// held through the server: the server's screen shows the lens around the
// press; moved, the lens follows; released, the pane is back as it was.
TEST_P(XvfbMagnifiers, TheLoupeFollowsTheHeldButtonOnTheScreen) {
    ProgramCase c("xvfb_loupe");
    const auto pane = show_exposure(c);
    ASSERT_TRUE(pane) << "the viewer came up";
    const std::uint32_t palette = tools_palette(c, pane->parent, 324);
    ASSERT_NE(palette, 0u) << "the tools palette with its loupe button";
    const int w = pane->right - pane->left, h = pane->bottom - pane->top;
    const auto button = child_of(c, palette, 324);
    ASSERT_TRUE(button);
    click_centre(*button);
    ASSERT_TRUE(idle(c));
    // The viewer to the front by a first press and release, the screen
    // steady before the lens.
    XScreen::Pixels before = grab(*pane);
    EXPECT_TRUE(wait_until([&] {
        const auto again = grab(*pane);
        const bool steady = difference(again, before, 0).count == 0 && !again.rgb.empty();
        before = again;
        return steady && idle(c);
    })) << "the pane steady";

    const int px = pane->left + w / 3, py = pane->top + h / 2;
    x.xdotool("mousemove " + std::to_string(px) + " " + std::to_string(py) + " mousedown 1");
    Difference lens;
    EXPECT_TRUE(wait_until([&] {
        lens = difference(grab(*pane), before, 3);
        return lens.count > 100 && idle(c);
    })) << "the lens shown on the server's screen";
    const int side = std::min(w, h) / 6;
    EXPECT_LE(lens.right - lens.left, side + 2);
    EXPECT_LE(std::abs(pane->left + lens.centre_x() - px), 3) << lens.left << ".." << lens.right;
    EXPECT_LE(std::abs(pane->top + lens.centre_y() - py), 3) << lens.top << ".." << lens.bottom;

    x.xdotool("mousemove " + std::to_string(px + 60) + " " + std::to_string(py + 20));
    EXPECT_TRUE(wait_until([&] {
        lens = difference(grab(*pane), before, 3);
        return lens.count > 100 && std::abs(pane->left + lens.centre_x() - (px + 60)) <= 3 &&
               std::abs(pane->top + lens.centre_y() - (py + 20)) <= 3 && lens.right - lens.left <= side + 2;
    })) << "the lens follows the mouse: now " << lens.left << "," << lens.top << "-" << lens.right << ","
        << lens.bottom;

    x.xdotool("mouseup 1");
    Difference left;
    EXPECT_TRUE(wait_until([&] {
        left = difference(grab(*pane), before, 3);
        return left.count == 0;
    })) << "the release gives the pane back: " << left.count << " pixels differ";
    end(c);
}

// The zoom window's button clicked through the server: the window and its
// handle show above the viewer; the handle dragged with the server's mouse
// carries the window; the button again takes both off the screen.
TEST_P(XvfbMagnifiers, TheZoomWindowComesFollowsItsHandleAndGoes) {
    ProgramCase c("xvfb_zoom_window");
    const auto pane = show_exposure(c);
    ASSERT_TRUE(pane) << "the viewer came up";
    const std::uint32_t palette = tools_palette(c, pane->parent, 310);
    ASSERT_NE(palette, 0u) << "the tools palette with its zoom window button";
    const auto button = child_of(c, palette, 310);
    ASSERT_TRUE(button);
    std::optional<WindowInfo> handle;
    for (int tries = 0; tries < 3 && !handle; ++tries) {
        click_centre(*button);
        wait_until([&] { return (handle = find_window(c, "Manche")) && handle->visible; }, 10);
    }
    ASSERT_TRUE(handle && handle->visible) << "the handle came up";
    ASSERT_TRUE(idle(c));
    const auto zoom = window_info(c, handle->owner);
    ASSERT_TRUE(zoom) << "the handle hangs from the zoom window";
    EXPECT_TRUE(wait_until([&] {
        const auto order = x.stacking();
        const auto at = [&](std::uint32_t h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
        const auto end_ = static_cast<long>(order.size());
        return at(zoom->handle) < end_ && at(handle->handle) < end_ && at(zoom->handle) < at(pane->parent) &&
               at(handle->handle) < at(pane->parent);
    })) << "the zoom window and its handle above the viewer: " << describe(c, x.stacking());
    EXPECT_TRUE(same_stacking(c));

    const int hx = (handle->left + handle->right) / 2, hy = (handle->top + handle->bottom) / 2;
    x.xdotool("mousemove " + std::to_string(hx) + " " + std::to_string(hy) + " mousedown 1");
    ASSERT_TRUE(idle(c));
    for (int step = 1; step <= 4; ++step) {
        x.xdotool("mousemove " + std::to_string(hx - 10 * step) + " " + std::to_string(hy - 10 * step));
        ASSERT_TRUE(idle(c));
    }
    x.xdotool("mouseup 1");
    std::optional<WindowInfo> moved;
    EXPECT_TRUE(wait_until([&] {
        moved = window_info(c, zoom->handle);
        return moved && moved->left == zoom->left - 40 && moved->top == zoom->top - 40;
    })) << "the window follows its handle: at " << (moved ? moved->left : 0) << "," << (moved ? moved->top : 0)
        << ", was " << zoom->left << "," << zoom->top;
    const auto carried = window_info(c, handle->handle);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->top, moved ? moved->bottom : 0) << "the handle under the window";

    click_centre(*button);
    EXPECT_TRUE(wait_until([&] { return !shown_by_x(x, zoom->handle) && !shown_by_x(x, handle->handle); }))
        << "the button takes the window and its handle off the screen: " << describe(c, x.stacking());
    EXPECT_FALSE(find_window(c, "Manche"));
    end(c);
}

// Ctrl held on the server's keyboard and the measure button clicked: the
// bone density popup shows; a segment dragged on the pane with the server's
// mouse is plotted in it (red on the server's screen); a right click on the
// popup closes it.
TEST_P(XvfbMagnifiers, CtrlMeasureOpensTheDensityPopupOnTheScreen) {
    ProgramCase c("xvfb_density");
    const auto pane = show_exposure(c);
    ASSERT_TRUE(pane) << "the viewer came up";
    const std::uint32_t palette = tools_palette(c, pane->parent, 115);
    ASSERT_NE(palette, 0u) << "the tools palette with its measure button";
    const auto button = child_of(c, palette, 115);
    ASSERT_TRUE(button);
    std::optional<WindowInfo> popup;
    for (int tries = 0; tries < 3 && !popup; ++tries) {
        x.xdotool("keydown ctrl mousemove " + std::to_string((button->left + button->right) / 2) + " " +
                  std::to_string((button->top + button->bottom) / 2) + " click 1 keyup ctrl");
        wait_until([&] { return (popup = find_window(c, "BONEDEN")) && popup->visible; }, 10);
    }
    ASSERT_TRUE(popup && popup->visible) << "the density popup came up";
    ASSERT_TRUE(idle(c));
    EXPECT_TRUE(wait_until([&] { return shown_by_x(x, popup->handle); })) << "on the server's screen";
    popup = window_info(c, popup->handle);
    ASSERT_TRUE(popup);
    auto red_on_screen = [&] {
        const auto p = x.grab(popup->left, popup->top, popup->right - popup->left, popup->bottom - popup->top);
        int red = 0;
        for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) red += p.rgb[i] > 200 && p.rgb[i + 1] < 60 && p.rgb[i + 2] < 60;
        return red;
    };
    EXPECT_EQ(red_on_screen(), 0) << "nothing plotted before the segment";

    const int w = pane->right - pane->left, h = pane->bottom - pane->top;
    const int x0 = pane->left + w / 8, y0 = pane->top + h / 4, x1 = pane->left + w * 7 / 8, y1 = pane->top + h * 3 / 4;
    x.xdotool("mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1");
    ASSERT_TRUE(idle(c));
    for (int step = 1; step <= 4; ++step) {
        x.xdotool("mousemove " + std::to_string(x0 + (x1 - x0) * step / 4) + " " +
                  std::to_string(y0 + (y1 - y0) * step / 4));
        ASSERT_TRUE(idle(c));
    }
    x.xdotool("mouseup 1");
    EXPECT_TRUE(wait_until([&] { return red_on_screen() > 100; })) << "the segment's profile on the screen";
    EXPECT_TRUE(shown_by_x(x, popup->handle)) << "the popup stays over the viewer";

    x.xdotool("mousemove " + std::to_string((popup->left + popup->right) / 2) + " " +
              std::to_string((popup->top + popup->bottom) / 2) + " click 3");
    EXPECT_TRUE(wait_until([&] { return !shown_by_x(x, popup->handle); }))
        << "a right click closes it: " << describe(c, x.stacking()) << "; popup at " << popup->left << ","
        << popup->top << "-" << popup->right << "," << popup->bottom;
    end(c);
}

INSTANTIATE_TEST_SUITE_P(RealWindows, XvfbManagers, ::testing::Values(32), depth_name);
INSTANTIATE_TEST_SUITE_P(RealWindows, XvfbMagnifiers, ::testing::Values(32), depth_name);

} // namespace
