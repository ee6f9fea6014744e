// The end of the acquisition road through the real program: an exposure of
// the test sensor comes up in the viewer, stored and shown, turned for the
// jaw as the settings ask, with a beep when "Bip" is set; the viewer's
// settings are written at its close; after a restart the tooth's window
// opens the radiograph in the viewer again.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "program_case.h"
#include "support/test_files.h"
#include "zw/picture_test.h"
#include "zw/test_control.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;

constexpr DWORD kExitWait = 20000;
constexpr int kWidth = 200;
constexpr int kHeight = 240;
constexpr int kBright = 230;
constexpr int kDark = 30;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::optional<std::vector<zw::control::WindowInfo>> windows_of(const ProgramCase& c) {
    std::string out;
    if (c.zwsend({"-p", std::to_string(c.pid()), "list"}, &out) != 0) return std::nullopt;
    return zw::control::parse_window_list(out);
}

// The first window of the program with that class (and id, when given).
std::optional<zw::control::WindowInfo> find_window(const ProgramCase& c, const std::string& name,
                                                   int id = -1) {
    if (auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.class_name == name && (id < 0 || w.id == id)) return w;
    return std::nullopt;
}

bool idle(const ProgramCase& c) {
    return c.zwsend({"-p", std::to_string(c.pid()), "idle", "100", "5000"}) == 0;
}

bool started(ProgramCase& c) {
    for (int tries = 0; tries < 400; ++tries) {
        if (c.wait_exit(0)) return false;
        if (idle(c) && find_window(c, "ZENLA") && !find_window(c, "ZWMSGW")) return true;
        usleep(50000);
    }
    return false;
}

// The test sensor's image: an 8-bit BMP, bright in its top-left quarter.
void write_marked_bmp(const fs::path& file, int width = kWidth, int height = kHeight) {
    const std::uint32_t table = 256 * 4, pixels = width * height; // rows need no padding
    std::vector<std::uint8_t> b(14 + 40 + table + pixels, 0);
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        b[at] = v & 0xFF;
        b[at + 1] = (v >> 8) & 0xFF;
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(b.size()));
    put32(10, 14 + 40 + table);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, 8);
    put32(46, 256);
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) b[54 + 4 * i + k] = static_cast<std::uint8_t>(i);
    for (int y = 0; y < height; ++y) // bottom-up rows
        for (int x = 0; x < width; ++x) {
            const bool top_left = x < width / 2 && (height - 1 - y) < height / 2;
            b[54 + table + y * width + x] = top_left ? kBright : kDark;
        }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

// The quarter of a stored radiograph that holds the bright pixels.
std::string bright_quarter(const fs::path& file) {
    radfiles::test::Decoded d;
    if (!radfiles::test::pil_decode(file, d) || d.mode != "L" || d.width < 2 || d.height < 2)
        return "unreadable";
    auto at = [&](unsigned x, unsigned y) { return d.pixels[y * d.width + x]; };
    const unsigned w = d.width - 1, h = d.height - 1;
    if (at(0, 0) == kBright) return "TL";
    if (at(w, 0) == kBright) return "TR";
    if (at(0, h) == kBright) return "BL";
    if (at(w, h) == kBright) return "BR";
    return "none";
}

// Sets a key of the workstation settings file, or removes it (value empty).
void set_setting(const ProgramCase& c, const std::string& section, const std::string& key,
                 const std::string& value) {
    std::istringstream in(read_text(c.settings_file()));
    std::string out, line, current;
    bool done = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            if (current == section && !done && !value.empty()) out += key + "=" + value + "\r\n";
            if (current == section) done = true;
            current = line.substr(1, line.find(']') - 1);
        } else if (current == section && line.rfind(key + "=", 0) == 0) {
            continue;
        }
        out += line + "\r\n";
    }
    if (!done && !value.empty()) {
        if (current != section) out += "[" + section + "]\r\n";
        out += key + "=" + value + "\r\n";
    }
    std::ofstream(c.settings_file(), std::ios::binary) << out;
}

// The value of a key of the settings file, as written.
std::string setting(const ProgramCase& c, const std::string& section, const std::string& key) {
    std::istringstream in(read_text(c.settings_file()));
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[')
            current = line.substr(1, line.find(']') - 1);
        else if (current == section && line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "(missing)";
}

class ViewerRoad : public ::testing::TestWithParam<int> {
  protected:
    void prepare(ProgramCase& c) {
        c.link_into_program("zwsensorsim", "zwsensorsim");
        c.set_screen("1024x768x" + std::to_string(GetParam()));
        c.set_wall_time("2024-05-17 09:41:07");
        c.log_beeps();
        ASSERT_TRUE(c.install(true));
        write_marked_bmp(c.root() / "drive_c" / "marked.bmp");
        std::ofstream(c.root() / "drive_c" / "WINDOWS" / "ZWSENSOR.INI")
            << "[Sensor]\r\nImageFile=C:\\marked.bmp\r\nReadoutMs=50\r\n";
        set_setting(c, "ZENLA", "Position", "0, 0, 0, 1024, 740");
    }

    // The program linked to a held suite window, the patient made.
    void start_with_patient(ProgramCase& c) {
        suite = c.hold_suite_window();
        ASSERT_NE(suite, 0u);
        ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
        ASSERT_TRUE(started(c));
        std::string out;
        ASSERT_EQ(c.zwsend({"settext", "XrstationLinkWndClass", "/P:777,ROAD,Anne,,12/03/1960,Mrs"},
                           &out),
                  0);
        ASSERT_EQ(out, "1\n");
        ASSERT_TRUE(idle(c));
        ASSERT_TRUE(find_window(c, "bouche")) << "the mouth window the link opened";
    }

    // The upper right first molar (Universal 3) picked in the panel's field.
    void pick_upper_tooth(ProgramCase& c) {
        auto field = find_window(c, "Edit", 198);
        if (!field) field = find_window(c, "EDIT", 198);
        ASSERT_TRUE(field) << "the acquisition panel's tooth field";
        const std::string f = std::to_string(field->handle);
        ASSERT_EQ(c.zwsend({"-w", f, "settext", "03"}), 0);
        ASSERT_TRUE(idle(c));
    }

    // One exposure of the simulator, waited for until the file is there.
    void expose(ProgramCase& c, const fs::path& file) {
        std::string answer;
        for (int tries = 0; tries < 100 && answer != "1\n"; ++tries) {
            ASSERT_EQ(c.zwsend({"settext", "ZwSensorSimClass", "sim expose"}, &answer), 0);
            if (answer != "1\n") usleep(50000);
        }
        ASSERT_EQ(answer, "1\n") << "the simulator took the exposure";
        for (int tries = 0; tries < 200 && !fs::exists(file); ++tries) usleep(50000);
        ASSERT_TRUE(fs::exists(file));
        for (int tries = 0; tries < 100; ++tries) {
            const auto pane = find_window(c, "XPANEIMG", 200);
            if (pane && pane->visible && idle(c)) break;
            usleep(50000);
        }
    }

    // The program started with a patient, then one exposure of the upper
    // tooth stored and shown in the viewer, as it came ("arcsup" = "0").
    void first_exposure(ProgramCase& c) {
        set_setting(c, "Radios", "arcsup", "0");
        start_with_patient(c);
        pick_upper_tooth(c);
        expose(c, c.root() / "drive_c" / "ZENLAW" / "XRAY" / "1" / "001.TIF");
    }

    std::uint32_t suite = 0; // the suite's window, held until the case ends

    void end(ProgramCase& c) {
        c.zwsend({"settext", "XrstationLinkWndClass", "/END"});
        EXPECT_EQ(c.wait_exit(kExitWait), 1u);
    }
};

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

    // Closing the viewer writes its settings.
    const std::uint32_t viewer = pane->parent;
    ASSERT_EQ(c.zwsend({"-w", std::to_string(viewer), "post", "WM_CLOSE"}), 0);
    ASSERT_TRUE(idle(c));
    EXPECT_FALSE(find_window(c, "XPANEIMG", 200)) << "the viewer closed";
    EXPECT_EQ(setting(c, "Radios", "Taille"), "0");
    EXPECT_EQ(setting(c, "Radios", "CmpTailleEquiv"), "0");
    EXPECT_EQ(setting(c, "Radios", "Mode"), "0");
    end(c);

    // After a restart the tooth's radiograph window opens it in the viewer.
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(started(c));
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_USER+199", "0", "1"}), 0) << "patient 1";
    ASSERT_TRUE(idle(c));
    ASSERT_EQ(c.zwsend({"settext", "XrstationLinkWndClass", "/T:16"}), 0) << "its tooth";
    ASSERT_TRUE(idle(c));
    const auto chart = find_window(c, "bouche");
    ASSERT_TRUE(chart) << "the mouth window opened for the tooth";
    std::uint32_t history = 0;
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == chart->handle && w.visible) history = w.handle;
    ASSERT_NE(history, 0u) << "the tooth's radiograph window";
    ASSERT_EQ(c.zwsend({"-w", std::to_string(history), "post", "WM_COMMAND", "1"}), 0);
    ASSERT_TRUE(idle(c));
    const auto again = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(again && again->visible) << "the viewer came up again";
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
    prepare(c);
    write_marked_bmp(c.root() / "drive_c" / "marked.bmp", 640, 480);
    first_exposure(c);
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane && pane->visible) << "the viewer came up";
    // The tools palette: the shown window holding a measure button 115 (the
    // command bar radiography mode brings up has a 115 of its own).
    std::uint32_t palette = 0;
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            for (const auto& top : *windows)
                if (w.id == 115 && w.parent == top.handle && top.visible &&
                    top.handle != pane->parent && top.text != "Commands")
                    palette = top.handle;
    ASSERT_NE(palette, 0u) << "the tools palette with its measure button";
    ASSERT_EQ(c.zwsend({"-w", std::to_string(palette), "post", "WM_COMMAND", "115"}), 0);
    ASSERT_TRUE(idle(c));
    ASSERT_FALSE(c.wait_exit(0)) << "still running";
    ASSERT_TRUE(find_window(c, "XPANEIMG", 200)) << "the pane is still there";
    // The tooth browser the viewer owns stands above it, over the pane's
    // middle: dragged aside by its caption first, as a user would.
    std::uint32_t browser = 0;
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == 0 && w.visible && w.text == "Images by tooth") browser = w.handle;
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

INSTANTIATE_TEST_SUITE_P(Depths, ViewerRoad, ::testing::Values(32, 8),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

} // namespace
