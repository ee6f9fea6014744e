// The pane's mouse tools through the real program: the zoom rectangle
// dragged and released over an exposure, the zoom window and its handle,
// the loupe held on the pane, the bone density popup plotting a dragged
// segment, panning a radiograph shown at its real size, and a record
// dragged from one comparison pane to the other.
// What the program shows is read back from its window list and from dumps
// of the panes, compared with each other (a pane's pixels where the tools
// put them) and with checked-in pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "viewer_case.h"
#include "zw/picture_test.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;
using radfiles::test::Decoded;

// 40-pixel tiles in 13 greys, spread so that no shift of the pattern
// gives the same greys again: what part of the image a pane shows can be
// told from its picture whatever grey table the display applies.
// Another `seed` gives other greys.
void write_tiles(const ProgramCase& c, int width, int height, int seed = 0) {
    write_grey_bmp(c.root() / "drive_c" / "marked.bmp", width, height, [seed](int x, int y) {
        const int tx = x / 40, ty = y / 40;
        const int k = (tx * tx * 7 + ty * ty * 3 + tx * ty * 5 + tx + 2 * ty + seed) % 13;
        return static_cast<std::uint8_t>(16 + k * 16);
    });
}

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb at(const Decoded& d, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * d.width + x) * 3;
    return {d.pixels[i], d.pixels[i + 1], d.pixels[i + 2]};
}

// The same colour all around (x, y), `reach` pixels each way: a point away
// from every edge of a tile and every line drawn over it.
bool uniform_around(const Decoded& d, int x, int y, int reach) {
    if (x < reach || y < reach || x + reach >= static_cast<int>(d.width) ||
        y + reach >= static_cast<int>(d.height))
        return false;
    const Rgb centre = at(d, x, y);
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (!(at(d, x + dx, y + dy) == centre)) return false;
    return true;
}

// Over a grid of `shown` (a margin of both left out), every point uniform in both
// pictures shows at (x, y) what `source` shows at `from(x, y)`, up to the
// display's grey table: one colour of `source` always goes with the same
// colour of `shown` and the other way round. At least `enough` points of at
// least five colours are compared.
template <typename Map>
::testing::AssertionResult shows_moved(const Decoded& shown, const Decoded& source, Map from,
                                       int margin, int enough) {
    std::map<std::uint32_t, std::uint32_t> forward, backward;
    auto key = [](Rgb c) { return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b; };
    int compared = 0;
    for (int y = margin; y < static_cast<int>(shown.height) - margin; y += 7)
        for (int x = margin; x < static_cast<int>(shown.width) - margin; x += 7) {
            const auto [sx, sy] = from(x, y);
            if (sx < margin || sy < margin || sx >= static_cast<int>(source.width) - margin ||
                sy >= static_cast<int>(source.height) - margin)
                continue;
            if (!uniform_around(shown, x, y, 3) || !uniform_around(source, sx, sy, 3)) continue;
            ++compared;
            const std::uint32_t a = key(at(shown, x, y)), b = key(at(source, sx, sy));
            const auto f = forward.emplace(b, a).first;
            const auto r = backward.emplace(a, b).first;
            if (f->second != a || r->second != b)
                return ::testing::AssertionFailure()
                       << "the point " << x << "," << y << " does not show " << sx << "," << sy;
        }
    if (compared < enough || forward.size() < 5)
        return ::testing::AssertionFailure()
               << "only " << compared << " points of " << forward.size() << " colours compared";
    return ::testing::AssertionSuccess();
}

class ViewerTools : public ViewerCase {
  protected:
    // The tools palette placed clear of the viewer and the tooth browser,
    // where its buttons can be clicked.
    void prepare_tools(ProgramCase& c) {
        prepare(c);
        set_setting(c, "XPcmd", "Position", "0, 800, 300, 988, 572");
    }

    // The tooth's first exposure shown (as it came) with the tooth browser
    // closed: the single pane, or none when a step failed.
    std::optional<zw::control::WindowInfo> show_first_exposure(ProgramCase& c) {
        first_exposure(c);
        if (HasFatalFailure()) return std::nullopt;
        close_tooth_browser(c);
        if (HasFatalFailure()) return std::nullopt;
        auto pane = find_window(c, "XPANEIMG", 200);
        if (!pane || !pane->visible) return std::nullopt;
        return pane;
    }

    // The window dumped and decoded; with a name, also matched with the
    // checked-in picture of that name.
    Decoded dump(const ProgramCase& c, std::uint32_t window, const std::string& name = "") {
        Decoded d;
        const std::string base = name.empty() ? "viewer_tools_dump" : name;
        const auto got = zw::test::picture_dump_path(base);
        EXPECT_EQ(c.zwsend({"-w", std::to_string(window), "dump", got.string()}), 0);
        EXPECT_TRUE(radfiles::test::pil_decode(got, d) && d.mode == "RGB") << "the dump";
        if (name.empty())
            fs::remove(got);
        else
            EXPECT_TRUE(zw::test::picture_matches(got, fs::path(ZW_SHELL_E2E_DIR) / "expected" /
                                                           (name + ".png")));
        return d;
    }

    void drag(const ProgramCase& c, std::uint32_t window, int x0, int y0, int x1, int y1) {
        std::string said;
        EXPECT_EQ(c.zwsend({"-w", std::to_string(window), "drag", std::to_string(x0),
                            std::to_string(y0), std::to_string(x1), std::to_string(y1)},
                           &said),
                  0)
            << said;
        EXPECT_TRUE(c.idle());
    }

    // A click on the window's control `id` (its centre), or at a point of
    // the window.
    void click(const ProgramCase& c, std::uint32_t window, int id) {
        send_click(c, {"-w", std::to_string(window), "-c", std::to_string(id), "click"});
    }
    void click_at(const ProgramCase& c, std::uint32_t window, int x, int y) {
        send_click(c,
                   {"-w", std::to_string(window), "click", std::to_string(x), std::to_string(y)});
    }
    void send_click(const ProgramCase& c, const std::vector<std::string>& args) {
        std::string said;
        EXPECT_EQ(c.zwsend(args, &said), 0) << said;
        EXPECT_TRUE(c.idle());
    }

    std::string bits() const { return std::to_string(GetParam()); }
};

// The palette's zoom rectangle button shows the image's middle half over
// the pane with the rectangle's frame; the frame dragged against the top-left
// corner and let go shows that corner's quarter over the whole pane; a press
// outside the frame takes the frame away and leaves the zoomed image.
TEST_P(ViewerTools, ZoomRectangleDraggedToACornerShowsThatQuarter) {
    ProgramCase c("viewer_zoom_" + bits());
    prepare_tools(c);
    write_tiles(c, 640, 480);
    const auto pane = show_first_exposure(c);
    ASSERT_TRUE(pane) << "the viewer came up";
    const std::uint32_t palette = tools_palette(c, pane->parent, 301);
    ASSERT_NE(palette, 0u) << "the tools palette with its zoom rectangle button";
    const int w = pane->right - pane->left, h = pane->bottom - pane->top;
    click_at(c, pane->handle, w / 2, h / 2); // the pane made active, as the tools make it
    const Decoded plain = dump(c, pane->handle);
    // The window keeps the image's aspect, so the fitted image covers the
    // pane up to its frame: its last column of tiles reaches the right edge.
    for (int y = h / 8; y < h; y += h / 4)
        EXPECT_EQ(at(plain, w - 4, y), at(plain, w - 24, y)) << "the pane's right edge at " << y;

    click(c, palette, 301);
    drag(c, pane->handle, w / 2, h / 2, 10, 10);
    const Decoded framed = dump(c, pane->handle, "viewer_zoom_" + bits());
    click_at(c, pane->handle, w * 3 / 4, h * 3 / 4); // outside the frame now in the corner
    const Decoded zoomed = dump(c, pane->handle);

    // Twice the size: the pane's (x, y) shows what the whole image showed at
    // (x / 2, y / 2); the grey table differs, as the shown part is equalised
    // on its own.
    EXPECT_TRUE(shows_moved(
        zoomed, plain, [](int x, int y) { return std::pair(x / 2, y / 2); }, 20, 200));
    int framed_only = 0;
    for (int y = 0; y < static_cast<int>(zoomed.height); ++y)
        for (int x = 0; x < static_cast<int>(zoomed.width); ++x)
            if (!(at(framed, x, y) == at(zoomed, x, y))) {
                ++framed_only;
                EXPECT_TRUE(x <= w / 2 + 1 && y <= h / 2 + 1)
                    << "only the frame in the top-left quarter went: " << x << "," << y;
            }
    EXPECT_GT(framed_only, 0) << "the press outside took the frame away";
    end(c);
}

// The palette's zoom window button opens the floating magnifier with its
// handle under it; the handle dragged over the pane carries the window,
// whose preview then shows the image's tiles; the button again closes both.
// The relief button opens the relief view, which a key release closes.
TEST_P(ViewerTools, ZoomWindowFollowsItsHandleAndTheReliefClosesOnAKey) {
    ProgramCase c("viewer_magnifier_" + bits());
    prepare_tools(c);
    write_tiles(c, 640, 480);
    const auto pane = show_first_exposure(c);
    ASSERT_TRUE(pane) << "the viewer came up";
    const std::uint32_t palette = tools_palette(c, pane->parent, 310);
    ASSERT_NE(palette, 0u) << "the tools palette with its zoom window button";
    const int w = pane->right - pane->left, h = pane->bottom - pane->top;
    click_at(c, pane->handle, w / 2, h / 2);

    click(c, palette, 310);
    const auto handle = find_window(c, "Manche");
    ASSERT_TRUE(handle && handle->visible) << "the handle came up";
    const auto before = windows_of(c);
    ASSERT_TRUE(before);
    std::optional<zw::control::WindowInfo> zoom;
    for (const auto& win : *before)
        if (win.handle == handle->owner) zoom = win;
    ASSERT_TRUE(zoom) << "the handle hangs from the zoom window";
    EXPECT_EQ(handle->top, zoom->bottom);

    // The handle dragged by 40 pixels left and up carries the window.
    const int hx = (handle->right - handle->left) / 2, hy = (handle->bottom - handle->top) / 2;
    drag(c, handle->handle, hx, hy, hx - 40, hy - 40);
    const auto after = windows_of(c);
    ASSERT_TRUE(after);
    for (const auto& win : *after)
        if (win.handle == zoom->handle) {
            EXPECT_EQ(win.left, zoom->left - 40);
            EXPECT_EQ(win.top, zoom->top - 40);
        }
    const auto preview = find_window(c, "Static", 101);
    ASSERT_TRUE(preview);
    const Decoded shown = dump(c, preview->handle);
    std::map<std::uint32_t, int> colours;
    for (int y = 2; y < static_cast<int>(shown.height) - 2; y += 5)
        for (int x = 2; x < static_cast<int>(shown.width) - 2; x += 5) {
            const Rgb p = at(shown, x, y);
            ++colours[std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b];
        }
    EXPECT_GE(colours.size(), 2u) << "the preview shows the image's tiles";

    click(c, palette, 310);
    EXPECT_FALSE(find_window(c, "Manche")) << "the button closes the window and its handle";

    click(c, palette, 307);
    const auto relief = find_window(c, "XRELIEF");
    ASSERT_TRUE(relief && relief->visible) << "the relief view came up";
    EXPECT_EQ(c.zwsend({"-w", std::to_string(relief->handle), "key", "SPACE"}), 0);
    EXPECT_TRUE(c.idle());
    EXPECT_FALSE(find_window(c, "XRELIEF")) << "a key closes the relief view";
    end(c);
}

// Same pixels inside a margin (the pane's frame and active mark left out).
::testing::AssertionResult same_inside(const Decoded& a, const Decoded& b, int margin) {
    if (a.width != b.width || a.height != b.height)
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = margin; y < static_cast<int>(a.height) - margin; ++y)
        for (int x = margin; x < static_cast<int>(a.width) - margin; ++x)
            if (!(at(a, x, y) == at(b, x, y)))
                return ::testing::AssertionFailure() << "first difference at " << x << "," << y;
    return ::testing::AssertionSuccess();
}

// The palette's loupe button, then a press held on the pane (which brings
// the viewer back to the front): the pane shows the lens, a square of the
// press's surroundings stretched in its disc, and nothing else changes; the
// release gives the pane back as it was.
TEST_P(ViewerTools, TheLoupeShowsItsLensWhileTheButtonIsHeld) {
    ProgramCase c("viewer_loupe_" + bits());
    prepare_tools(c);
    write_tiles(c, 640, 480);
    const auto pane = show_first_exposure(c);
    ASSERT_TRUE(pane) << "the viewer came up";
    const std::uint32_t palette = tools_palette(c, pane->parent, 324);
    ASSERT_NE(palette, 0u) << "the tools palette with its loupe button";
    const int w = pane->right - pane->left, h = pane->bottom - pane->top;
    click_at(c, pane->handle, w / 2, h / 2);
    click(c, palette, 324);
    const Decoded before = dump(c, pane->handle);

    const int px = w / 3, py = h / 2;
    std::string said;
    EXPECT_EQ(c.zwsend({"-w", std::to_string(pane->handle), "press", std::to_string(px),
                        std::to_string(py)},
                       &said),
              0)
        << said;
    EXPECT_TRUE(c.idle());
    const Decoded held = dump(c, pane->handle, "viewer_loupe_" + bits());
    ASSERT_EQ(held.width, before.width);
    ASSERT_EQ(held.height, before.height);
    // Inside the pane's frame and active mark, which the viewer's coming to
    // the front redraws.
    int changed = 0, left = w, right = 0, top = h, bottom = 0;
    for (int y = 3; y < static_cast<int>(held.height) - 3; ++y)
        for (int x = 3; x < static_cast<int>(held.width) - 3; ++x)
            if (!(at(held, x, y) == at(before, x, y))) {
                ++changed;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The lens: a square of about the client's smaller side over the factor
    // (6 unless the pop-up changed it), centred on the press.
    EXPECT_GT(changed, 100) << "the lens is shown";
    const int side = std::min(w, h) / 6;
    EXPECT_LE(right - left, side + 2);
    EXPECT_LE(bottom - top, side + 2);
    EXPECT_LE(std::abs((left + right) / 2 - px), 3) << left << ".." << right;
    EXPECT_LE(std::abs((top + bottom) / 2 - py), 3) << top << ".." << bottom;

    EXPECT_EQ(c.zwsend({"-w", std::to_string(pane->handle), "release", std::to_string(px),
                        std::to_string(py)},
                       &said),
              0)
        << said;
    EXPECT_TRUE(c.idle());
    EXPECT_TRUE(same_inside(dump(c, pane->handle), before, 3)) << "the release gives the pane back";
    end(c);
}

// Ctrl and the palette's measure button open the bone density popup; a
// segment dragged on the pane is plotted in it (its red profile).
TEST_P(ViewerTools, CtrlMeasureOpensTheDensityPopupThatPlotsADraggedSegment) {
    ProgramCase c("viewer_density_" + bits());
    prepare_tools(c);
    write_tiles(c, 640, 480);
    const auto pane = show_first_exposure(c);
    ASSERT_TRUE(pane) << "the viewer came up";
    const std::uint32_t palette = tools_palette(c, pane->parent, 115);
    ASSERT_NE(palette, 0u) << "the tools palette with its measure button";
    const int w = pane->right - pane->left, h = pane->bottom - pane->top;
    click_at(c, pane->handle, w / 2, h / 2);
    send_click(c, {"-w", std::to_string(palette), "-c", "115", "click", "Ctrl"});
    const auto popup = find_window(c, "BONEDEN");
    ASSERT_TRUE(popup && popup->visible) << "the density popup came up";
    const Decoded empty = dump(c, popup->handle);

    drag(c, pane->handle, w / 8, h / 4, w * 7 / 8, h * 3 / 4);
    const Decoded plotted = dump(c, popup->handle);
    int red = 0, empty_red = 0;
    auto is_red = [](Rgb p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    for (int y = 0; y < static_cast<int>(plotted.height); ++y)
        for (int x = 0; x < static_cast<int>(plotted.width); ++x) {
            red += is_red(at(plotted, x, y));
            empty_red += is_red(at(empty, x, y));
        }
    EXPECT_EQ(empty_red, 0) << "nothing plotted before the segment";
    EXPECT_GT(red, 100) << "the segment's profile is plotted";
    end(c);
}

// A radiograph larger than the screen shown at its real size: a drag on the
// pane carries the image with the mouse; dragged back further than it went,
// it stops at the image's first pixels; dragged on towards the far corner it
// stops there.
TEST_P(ViewerTools, PanningCarriesTheImageWithTheMouseAndStopsAtItsEdges) {
    ProgramCase c("viewer_pan_" + bits());
    prepare_tools(c);
    write_tiles(c, 1280, 960);
    set_setting(c, "Radios", "Taille", "1");
    const auto pane = show_first_exposure(c);
    ASSERT_TRUE(pane) << "the viewer came up";
    // Presses follow each other at points farther apart than a double
    // click's.
    const int cx = (pane->right - pane->left) / 2, cy = (pane->bottom - pane->top) / 2;
    click_at(c, pane->handle, cx - 40, cy - 40); // the pane made active
    const Decoded start = dump(c, pane->handle);

    drag(c, pane->handle, cx, cy, cx - 120, cy - 90);
    const Decoded moved = dump(c, pane->handle);
    EXPECT_TRUE(shows_moved(
        moved, start, [](int x, int y) { return std::pair(x + 120, y + 90); }, 20, 200));

    drag(c, pane->handle, cx - 40, cy - 40, cx + 160, cy + 160);
    EXPECT_TRUE(same_inside(dump(c, pane->handle), start, 3)) << "back at the first pixels";

    // Towards the screen's top-left corner until the image stops.
    const int to_x = 5 - pane->left, to_y = 5 - pane->top;
    for (int i = 0; i < 4; ++i) drag(c, pane->handle, cx + i % 2 * 30, cy, to_x, to_y);
    const Decoded corner = dump(c, pane->handle, "viewer_pan_" + bits());
    drag(c, pane->handle, cx - 40, cy, to_x, to_y);
    EXPECT_TRUE(same_inside(dump(c, pane->handle), corner, 3)) << "stopped at the far corner";
    end(c);
}

// Two exposures in the comparison mode: the second shows on the left, the
// first moved to the right. The left one dragged onto the right pane takes
// its place there and leaves the left pane empty.
TEST_P(ViewerTools, ARecordDraggedOntoTheOtherComparisonPaneMovesThere) {
    ProgramCase c("viewer_drop_" + bits());
    prepare_tools(c);
    write_tiles(c, 640, 480);
    const auto single = show_first_exposure(c);
    ASSERT_TRUE(single) << "the viewer came up";
    const std::uint32_t viewer = single->parent;
    click(c, command_bar(c), 108);
    write_tiles(c, 640, 480, 5);
    expose(c, xray_folder(c) / "002.TIF", 190);
    const auto left = find_window(c, "XPANEIMG", 190), right = find_window(c, "XPANEIMG", 191);
    ASSERT_TRUE(left && left->visible && right && right->visible) << "the comparison panes";
    EXPECT_EQ(control_text(c, viewer, 105), "002");
    EXPECT_EQ(control_text(c, viewer, 285), "001");
    const Decoded dragged = dump(c, left->handle);

    const int lx = (left->right - left->left) / 2, ly = (left->bottom - left->top) / 2;
    drag(c, left->handle, lx, ly, (right->left + right->right) / 2 - left->left,
         (right->top + right->bottom) / 2 - left->top);
    EXPECT_EQ(control_text(c, viewer, 105), "") << "the left pane's file name";
    EXPECT_EQ(control_text(c, viewer, 285), "002") << "the right pane's file name";
    EXPECT_TRUE(shows_moved(
        dump(c, right->handle), dragged, [](int x, int y) { return std::pair(x, y); }, 20, 100))
        << "the right pane shows what the left one showed";
    dump(c, viewer, "viewer_drop_" + bits());
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, ViewerTools, ::testing::Values(32, 8), depth_name);

} // namespace
