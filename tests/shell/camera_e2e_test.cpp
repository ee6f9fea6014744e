// The intra-oral camera through the real program: "camcapture.DLL" over the
// simulated camera (a capture card with its camera library, showing one
// still picture as its video), a patient given by the link, the mouth
// window's video button opening the camera window; then the pedal
// (`zwcamctl pedal`) shows it live and the next press freezes it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "viewer_case.h"
#include "zw/picture_test.h"
#include "zw/test_control.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;

fs::path build_bin() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// zwcamctl in the case's root and desktop, as a user at the camera.
int camctl(const ProgramCase& c, std::vector<std::string> words) {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* name : {"ZENLA_ROOT", "ZENLA_DESKTOP"}) {
        const char* value = getenv(name);
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("ZENLA_ROOT", c.root().c_str(), 1);
    setenv("ZENLA_DESKTOP", (c.root() / "desktop").c_str(), 1);
    words.insert(words.begin(), (build_bin() / "zwcamctl").string());
    const int code = zw::test::run_program(words);
    for (const auto& [name, value] : saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    return code;
}

// The camera window (the capture library's dialog), by its caption.
std::optional<zw::control::WindowInfo> camera_window(const ProgramCase& c) {
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == 0 && w.text.starts_with("CAMERA")) return w;
    return std::nullopt;
}

// The camera's video repaints on a timer, so the program is never idle
// while it shows: conditions are waited for instead.
// Waits until the camera window shows and its live video child (1000) is
// shown (live) or hidden (frozen).
bool wait_camera(const ProgramCase& c, bool live) {
    for (int tries = 0; tries < 1200; ++tries) {
        const auto camera = camera_window(c);
        if (camera && camera->visible) {
            if (const auto windows = windows_of(c))
                for (const auto& w : *windows)
                    if (w.parent == camera->handle && w.id == 1000 && w.visible == live)
                        return true;
        }
        usleep(50000);
    }
    return false;
}

class CameraPedal : public ViewerCase {};

TEST_P(CameraPedal, PedalShowsTheCameraLiveThenFreezesIt) {
    ProgramCase c("camera_pedal");
    prepare(c);
    ASSERT_EQ(camctl(c, {"install", "card"}), 0);
    const fs::path frames = c.root() / "drive_c" / "camera.frm";
    ASSERT_EQ(camctl(c, {"frames", frames.string(), (build_bin() / "ZWSPLASH.BMP").string()}), 0);
    ASSERT_EQ(camctl(c, {"source", "frames", "C:\\camera.frm"}), 0);
    // The capture card's camera library, where the pedal is.
    std::ofstream(c.program_folder() / "Vucam.ini") << "[Zenla]\r\nCamNum=1\r\n";
    start_with_patient(c);
    EXPECT_EQ(setting(c, "STV", "Card"), "1") << "camcapture bound after card 0 said no card";

    const auto chart = find_window(c, "bouche");
    ASSERT_TRUE(chart) << "the mouth window's chart";
    ASSERT_EQ(c.zwsend({"-w", std::to_string(chart->parent), "-c", "106", "click"}), 0);
    std::optional<zw::control::WindowInfo> camera;
    for (int tries = 0; tries < 1200 && !camera; ++tries) {
        camera = camera_window(c);
        if (!camera) usleep(50000);
    }
    ASSERT_TRUE(camera) << "the video button opened the camera window";

    ASSERT_EQ(camctl(c, {"pedal"}), 0);
    ASSERT_TRUE(wait_camera(c, true)) << "shown and live";
    const auto live = camera_window(c);
    ASSERT_TRUE(live);
    const auto got_live = zw::test::picture_dump_path("camera_live");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(live->handle), "dump", got_live.string()}), 0);
    EXPECT_TRUE(zw::test::picture_matches(got_live, fs::path(ZW_SHELL_E2E_DIR) / "expected" /
                                                        "camera_live.png"));

    ASSERT_EQ(camctl(c, {"pedal"}), 0);
    ASSERT_TRUE(wait_camera(c, false)) << "frozen";
    const auto got_frozen = zw::test::picture_dump_path("camera_frozen");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(live->handle), "dump", got_frozen.string()}), 0);
    EXPECT_TRUE(zw::test::picture_matches(got_frozen, fs::path(ZW_SHELL_E2E_DIR) / "expected" /
                                                          "camera_frozen.png"));
    end(c);
}

// The video command panel: the window holding item 315.
std::optional<zw::control::WindowInfo> video_panel(const ProgramCase& c) {
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.id == 315)
                for (const auto& p : *windows)
                    if (p.handle == w.parent) return p;
    return std::nullopt;
}

// The first file of that name under drive C: of the case.
std::optional<fs::path> find_file(const ProgramCase& c, const std::string& name) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(c.root() / "drive_c", ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename() == name) return it->path();
    return std::nullopt;
}

// Frozen by the pedal, the panel's save button stores the frame as a JPEG
// still with the texts the properties dialog was given.
TEST_P(CameraPedal, PanelSavesTheFrozenImageAsAJpegStill) {
    ProgramCase c("camera_still");
    prepare(c);
    ASSERT_EQ(camctl(c, {"install", "card"}), 0);
    const fs::path frames = c.root() / "drive_c" / "camera.frm";
    ASSERT_EQ(camctl(c, {"frames", frames.string(), (build_bin() / "ZWSPLASH.BMP").string()}), 0);
    ASSERT_EQ(camctl(c, {"source", "frames", "C:\\camera.frm"}), 0);
    std::ofstream(c.program_folder() / "Vucam.ini") << "[Zenla]\r\nCamNum=1\r\n";
    start_with_patient(c);
    const auto chart = find_window(c, "bouche");
    ASSERT_TRUE(chart);
    ASSERT_EQ(c.zwsend({"-w", std::to_string(chart->parent), "-c", "106", "click"}), 0);
    std::optional<zw::control::WindowInfo> camera;
    for (int tries = 0; tries < 1200 && !camera; ++tries) {
        camera = camera_window(c);
        if (!camera) usleep(50000);
    }
    ASSERT_TRUE(camera);
    ASSERT_EQ(camctl(c, {"pedal"}), 0);
    ASSERT_TRUE(wait_camera(c, true));
    ASSERT_EQ(camctl(c, {"pedal"}), 0);
    ASSERT_TRUE(wait_camera(c, false));

    const auto panel = video_panel(c);
    ASSERT_TRUE(panel) << "the command panel beside the camera";
    c.answer("dialog #765 104=crown 280=upper 211=1 8\n");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(panel->handle), "-c", "8", "click"}), 0);
    std::optional<fs::path> still;
    for (int tries = 0; tries < 1200 && !still; ++tries) {
        still = find_file(c, "001.JPG");
        if (!still) usleep(50000);
    }
    ASSERT_TRUE(still) << "the still stored as 001.JPG";
    EXPECT_NE(still->parent_path().parent_path().filename().string().find("IMAGE"),
              std::string::npos)
        << *still;
    EXPECT_FALSE(find_file(c, "001.TIF"));
    EXPECT_EQ(setting(c, "STV", "JPEG"), "1");
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Screen, CameraPedal, ::testing::Values(32), depth_name);

} // namespace
