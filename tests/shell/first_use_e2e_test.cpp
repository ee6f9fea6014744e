// The workstation as a new user meets it: the mouth window opened from the
// main window's buttons, the patient card's fields and buttons, the search
// and the panel, driven through the running program's test control.
#include <gtest/gtest.h>

#include <png.h>
#include <strings.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "program_case.h"
#include "win/user.h"
#include "zw/picture_test.h"
#include "zw/test_control.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;
using zw::control::WindowInfo;

constexpr char kCloseMessage[] = "16"; // WM_CLOSE

// Started linked under a held window of the suite, with these patients made
// through the link ("/P:code,name,first name,social security,birth date,title").
void start_with_patients(ProgramCase& c, const std::vector<std::string>& patients) {
    ASSERT_TRUE(c.install());
    const std::uint32_t suite = c.hold_suite_window();
    ASSERT_TRUE(suite);
    ASSERT_TRUE(c.start("/LINK " + std::to_string(suite)));
    ASSERT_TRUE(c.settle());
    for (const std::string& p : patients) ASSERT_NE(c.link("/P:" + p), "0\n") << p;
    ASSERT_TRUE(c.idle());
}

std::optional<WindowInfo> mouth_window(const ProgramCase& c) {
    if (auto windows = c.windows())
        for (const auto& w : *windows)
            if (w.text.starts_with("Radiographs:")) return w;
    return std::nullopt;
}

// The mouth window a selection through the link opens would take the keys.
void close_mouth_window(ProgramCase& c) {
    if (auto mouth = mouth_window(c))
        c.zwsend({"-w", std::to_string(mouth->handle), "post", kCloseMessage});
    ASSERT_TRUE(c.idle());
    ASSERT_FALSE(mouth_window(c)) << "closed";
}

// The children of `parent` from the top of their z-order down.
std::vector<WindowInfo> children_of(const ProgramCase& c, std::uint32_t parent) {
    std::vector<WindowInfo> children;
    if (auto windows = c.windows())
        for (const auto& w : *windows)
            if (w.parent == parent) children.push_back(w);
    return children;
}

bool picture_as_expected(const ProgramCase& c, std::uint32_t window, const std::string& name) {
    const auto got = zw::test::picture_dump_path(name);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A repainted caption loses its clock until the next tick (300 ms).
        usleep(400000);
        if (!c.idle()) return false;
        if (c.zwsend({"-w", std::to_string(window), "dump", got.string()}) != 0) return false;
        if (zw::test::picture_matches(got, fs::path(ZW_SHELL_E2E_DIR) / "expected" / (name + ".png")))
            return true;
    }
    return false;
}

void end_program(ProgramCase& c) {
    c.link("/END");
    EXPECT_EQ(c.wait_exit(20000), 1u);
}

// Radiographs (command 103) opens the mouth window over the button column
// and the patient panel, at every screen the tests use: its chart takes the
// clicks, and the whole chart lies inside the window's client area.
TEST(FirstUse, RadiographsButtonOpensTheMouthWindowOnTopWithItsWholeChart) {
    for (const std::string screen : {"640x480x8", "800x600x8", "1024x768x32", "1280x1024x16"}) {
        SCOPED_TRACE(screen);
        ProgramCase c("mouth_on_top_" + screen);
        c.set_screen(screen);
        c.set_wall_time("2024-05-17 09:41:07");
        start_with_patients(c, {"31,MOLAR,Anne,,12/03/1960,Mrs"});
        close_mouth_window(c);
        ASSERT_EQ(c.zwsend({"-c", "103", "click", "ZENLA"}), 0) << "Radiographs pressed";
        ASSERT_TRUE(c.idle());
        const auto mouth = mouth_window(c);
        ASSERT_TRUE(mouth) << "opened";
        const auto siblings = children_of(c, mouth->parent);
        ASSERT_FALSE(siblings.empty());
        EXPECT_EQ(siblings.front().handle, mouth->handle)
            << "the mouth window tops its siblings, not " << siblings.front().class_name;

        const auto chart = c.window_of_class("bouche");
        ASSERT_TRUE(chart);
        EXPECT_LE(chart->right, mouth->right - GetSystemMetrics(SM_CXFRAME))
            << "the last molars lie inside the client area: chart " << chart->left << ","
            << chart->top << "-" << chart->right << "," << chart->bottom << " in " << mouth->left
            << "," << mouth->top << "-" << mouth->right << "," << mouth->bottom;
        EXPECT_LE(chart->bottom, mouth->bottom - GetSystemMetrics(SM_CYFRAME));
        if (screen == "1024x768x32" || screen == "800x600x8")
            EXPECT_TRUE(picture_as_expected(c, mouth->handle,
                                            "first_use_mouth_" + screen.substr(screen.rfind('x') + 1)));
        EXPECT_EQ(c.zwsend({"-w", std::to_string(chart->handle), "click", "300", "50"}), 0)
            << "a click on the chart reaches the chart";
        end_program(c);
    }
}

} // namespace
