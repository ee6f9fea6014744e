// The intra-oral camera through the real program: "camcapture.DLL" over the
// simulated camera (a capture card with its camera library, showing one
// still picture as its video), a patient given by the link, the mouth
// window's video button opening the camera window; then the pedal
// (`zwcamctl pedal`) shows it live and the next press freezes it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "command_output.h"
#include "viewer_case.h"
#include "zw/picture_test.h"
#include "zw/test_control.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;
using test_support::command_output;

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

class CameraPedal : public ViewerCase {
  protected:
    struct ToothStill {
        fs::path file;
        zw::control::WindowInfo panel, chart, video;
    };
    void store_tooth_still(ProgramCase& c, ToothStill* out);
};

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

// The file's bytes ("" when missing).
std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first shown window of the program that holds a child of that class
// (the retoucher's frame holds its canvas "ZWRETOUCH"), and that child.
std::optional<std::pair<zw::control::WindowInfo, zw::control::WindowInfo>> holder_of(
    const ProgramCase& c, const std::string& child_class) {
    if (const auto windows = windows_of(c))
        for (const auto& child : *windows)
            if (child.class_name == child_class && child.visible)
                for (const auto& w : *windows)
                    if (w.handle == child.parent) return std::pair{w, child};
    return std::nullopt;
}

// The retoucher's tool panel: a shown top-level window with its Brush (117)
// and Save (8) buttons.
std::optional<zw::control::WindowInfo> retoucher_panel(const ProgramCase& c) {
    if (const auto windows = windows_of(c))
        for (const auto& brush : *windows)
            if (brush.id == 117)
                for (const auto& p : *windows)
                    if (p.handle == brush.parent && p.parent == 0 && p.visible) return p;
    return std::nullopt;
}

// The shown children of the chart: the tooth windows over it.
std::vector<zw::control::WindowInfo> tooth_windows(const ProgramCase& c, std::uint32_t chart) {
    std::vector<zw::control::WindowInfo> found;
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == chart && w.visible) found.push_back(w);
    return found;
}

template <class Found>
auto wait_for(Found found) {
    auto got = found();
    for (int tries = 0; tries < 1200 && !got; ++tries) {
        usleep(50000);
        got = found();
    }
    return got;
}

// The program started with the card's camera and a patient, tooth 16 chosen
// by the link, the pedal pressed twice and the frozen image stored through
// the panel's save button as "001.JPG" with its texts: the still's file, the
// panel, the chart and the tooth's video window that opened over it.
void CameraPedal::store_tooth_still(ProgramCase& c, ToothStill* out) {
    prepare(c);
    ASSERT_EQ(camctl(c, {"install", "card"}), 0);
    const fs::path frames = c.root() / "drive_c" / "camera.frm";
    ASSERT_EQ(camctl(c, {"frames", frames.string(), (build_bin() / "ZWSPLASH.BMP").string()}), 0);
    ASSERT_EQ(camctl(c, {"source", "frames", "C:\\camera.frm"}), 0);
    std::ofstream(c.program_folder() / "Vucam.ini") << "[Zenla]\r\nCamNum=1\r\n";
    start_with_patient(c);
    ASSERT_EQ(c.zwsend({"settext", "XrstationLinkWndClass", "/T:16"}), 0);
    ASSERT_TRUE(idle(c));
    const auto chart = find_window(c, "bouche");
    ASSERT_TRUE(chart);
    ASSERT_EQ(c.zwsend({"-w", std::to_string(chart->parent), "-c", "106", "click"}), 0);
    ASSERT_TRUE(wait_for([&] { return camera_window(c); }));
    ASSERT_EQ(camctl(c, {"pedal"}), 0);
    ASSERT_TRUE(wait_camera(c, true));
    ASSERT_EQ(camctl(c, {"pedal"}), 0);
    ASSERT_TRUE(wait_camera(c, false));
    const auto panel = video_panel(c);
    ASSERT_TRUE(panel);

    const auto before = tooth_windows(c, chart->handle);
    c.answer("dialog #765 104=crown 280=upper 211=1 8\n");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(panel->handle), "-c", "8", "click"}), 0);
    const auto still = wait_for([&] { return find_file(c, "001.JPG"); });
    ASSERT_TRUE(still) << "the still stored";
    out->file = *still;
    // The tooth's video window over the chart: one that was not there before.
    std::optional<zw::control::WindowInfo> video;
    for (int tries = 0; tries < 1200 && !video; ++tries) {
        for (const auto& w : tooth_windows(c, chart->handle))
            if (std::none_of(before.begin(), before.end(),
                             [&](const auto& b) { return b.handle == w.handle; }))
                video = w;
        if (!video) usleep(50000);
    }
    ASSERT_TRUE(video) << "the video window of tooth 16";
    out->panel = *panel;
    out->chart = *chart;
    out->video = *video;
}

// Tooth 16 chosen by the link, then a still stored through the panel: the
// tooth's video window opens over the chart and shows it. Retouched in the
// real retoucher (a Brush stroke, Save) and the question "write over?"
// answered Yes, the still's own file is written again and no new still is
// made.
TEST_P(CameraPedal, ToothStillShownThenRetouchedAndWrittenOver) {
    ProgramCase c("camera_retouch");
    ToothStill s;
    ASSERT_NO_FATAL_FAILURE(store_tooth_still(c, &s));
    const fs::path* still = &s.file;
    const zw::control::WindowInfo* panel = &s.panel;
    const zw::control::WindowInfo* video = &s.video;
    ASSERT_TRUE(idle(c));
    const auto got_window = zw::test::picture_dump_path("camera_tooth_still");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(video->handle), "dump", got_window.string()}), 0);
    EXPECT_TRUE(zw::test::picture_matches(got_window, fs::path(ZW_SHELL_E2E_DIR) / "expected" /
                                                          "camera_tooth_still.png"));

    const std::string stored = file_bytes(*still);
    ASSERT_FALSE(stored.empty());
    c.answer("box IDYES\n");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(panel->handle), "post", "WM_COMMAND", "108"}), 0);
    const auto retoucher = wait_for([&] { return retoucher_panel(c); });
    ASSERT_TRUE(retoucher) << "the retoucher's panel";
    const auto canvas = wait_for([&] { return holder_of(c, "ZWRETOUCH"); });
    ASSERT_TRUE(canvas) << "the retoucher's frame and canvas";
    const std::string tools = std::to_string(retoucher->handle);
    ASSERT_EQ(c.zwsend({"-w", tools, "-c", "117", "click"}), 0);
    // A stroke across the canvas below or beside the tool panel.
    const auto& area = canvas->second;
    const int width = area.right - area.left, height = area.bottom - area.top;
    int y = height - 10;
    if (retoucher->bottom >= area.top + y && retoucher->top <= area.top + y) y = 10;
    ASSERT_EQ(c.zwsend({"-w", std::to_string(area.handle), "drag", std::to_string(width / 2 + 10),
                        std::to_string(y), std::to_string(width - 10), std::to_string(y)}),
              0)
        << "canvas " << area.left << "," << area.top << "," << area.right << "," << area.bottom
        << " panel " << retoucher->left << "," << retoucher->top << "," << retoucher->right << ","
        << retoucher->bottom;
    ASSERT_EQ(c.zwsend({"-w", tools, "-c", "8", "click"}), 0);
    const bool rewritten = wait_for([&] {
        const std::string now = file_bytes(*still);
        return !now.empty() && now != stored;
    });
    EXPECT_TRUE(rewritten) << "the retouched image written over the still's file";
    ASSERT_TRUE(idle(c));
    bool asked = false;
    for (const auto& box : c.shown())
        asked = asked || box.text.find("retouched image over") != std::string::npos;
    EXPECT_TRUE(asked) << "the question was asked";
    EXPECT_FALSE(find_file(c, "002.JPG")) << "Yes makes no new still";
    EXPECT_FALSE(retoucher_panel(c)) << "the retoucher's run ended";
    end(c);
}

// A still stored with the camera; the program started again without any
// capture library: a right click on tooth 16 of the chart opens its video
// window, and a double click on that window opens the stored-still window
// with the short command panel (properties, print, retouch, captions,
// close).
TEST_P(CameraPedal, WithoutACaptureLibraryADoubleClickOpensTheStoredStillWindow) {
    ProgramCase c("still_without_camera");
    ToothStill s;
    ASSERT_NO_FATAL_FAILURE(store_tooth_still(c, &s));
    end(c);
    for (const char* library : {"camcapture.DLL", "ZWSTV32.DLL", "ZWMIL32.DLL", "ZVBMCI32.DLL"})
        c.remove_from_program(library);
    start_with_patient(c);
    const auto chart = find_window(c, "bouche");
    ASSERT_TRUE(chart);
    // The tooth windows open at their tooth's corner: the video window of
    // the first run lay there.
    const int x = s.video.left - s.chart.left + 4, y = s.video.top - s.chart.top + 4;
    ASSERT_EQ(c.zwsend({"-w", std::to_string(chart->handle), "click", std::to_string(x),
                        std::to_string(y), "right"}),
              0);
    const auto video = wait_for([&] {
        const auto shown = tooth_windows(c, chart->handle);
        return shown.empty() ? std::optional<zw::control::WindowInfo>()
                             : std::optional<zw::control::WindowInfo>(shown.front());
    });
    ASSERT_TRUE(video) << "the video window of tooth 16";
    ASSERT_TRUE(idle(c));
    ASSERT_EQ(c.zwsend({"-w", std::to_string(video->handle), "click", "double"}), 0);
    const auto window = wait_for([&] {
        const auto w = find_window(c, "VGASTV");
        return w && w->visible ? w : std::nullopt;
    });
    ASSERT_TRUE(window) << "the stored-still window";
    const auto panel = wait_for([&] { return video_panel(c); });
    ASSERT_TRUE(panel) << "its command panel";
    EXPECT_EQ(control_text(c, panel->handle, 8), "(none)") << "no save without a camera";
    EXPECT_EQ(control_text(c, panel->handle, 102), "(none)") << "no live video either";
    EXPECT_FALSE(camera_window(c));
    ASSERT_TRUE(idle(c));
    const auto expected = fs::path(ZW_SHELL_E2E_DIR) / "expected";
    const auto got_window = zw::test::picture_dump_path("stored_still_window");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(window->handle), "dump", got_window.string()}), 0);
    EXPECT_TRUE(zw::test::picture_matches(got_window, expected / "stored_still_window.png"));
    const auto got_panel = zw::test::picture_dump_path("stored_still_window_panel");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(panel->handle), "dump", got_panel.string()}), 0);
    EXPECT_TRUE(zw::test::picture_matches(got_panel, expected / "stored_still_window_panel.png"));

    // Printed on the page printer: a job named after the still, its date,
    // tooth and texts under the still's colours.
    c.answer("dialog #772 IDOK\n");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(panel->handle), "-c", "116", "click"}), 0);
    const fs::path pdfs = c.root() / "drive_c" / "ZENLA" / "PDF";
    const auto pdf = wait_for([&]() -> std::optional<fs::path> {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(pdfs, ec))
            if (entry.path().extension() == ".pdf" &&
                command_output("pdfinfo '" + entry.path().string() + "' 2>/dev/null")
                        .find("Pages:") != std::string::npos)
                return entry.path();
        return std::nullopt;
    });
    ASSERT_TRUE(pdf) << "the printed page in " << pdfs;
    const std::string info = command_output("pdfinfo '" + pdf->string() + "'");
    EXPECT_NE(info.find("Title:           STV:001"), std::string::npos) << info;
    const std::string text = command_output("pdftotext -layout '" + pdf->string() + "' -");
    // The still's date as listed again at the start: its file's write date
    // (UTC calendar), in the English order.
    struct stat file_stat{};
    ASSERT_EQ(stat(s.file.c_str(), &file_stat), 0);
    std::tm day{};
    gmtime_r(&file_stat.st_mtime, &day);
    char date[16];
    std::strftime(date, sizeof date, "%m/%d/%Y", &day);
    const std::string line = std::string(date) + " - 3 - crown upper";
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    EXPECT_NE(text.find("ROAD Anne"), std::string::npos) << text;
    EXPECT_NE(command_output("pdfimages -list '" + pdf->string() + "'").find("image"),
              std::string::npos)
        << "an image on the page";
    // The page drawn at 36 dpi: the still's blue background is there.
    const fs::path drawn = c.root() / "still_page";
    ASSERT_EQ(std::system(("pdftoppm -r 36 -singlefile '" + pdf->string() + "' '" +
                           drawn.string() + "'")
                              .c_str()),
              0);
    std::ifstream in(drawn.string() + ".ppm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    int blue = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (rgb[i + 2] > rgb[i] + 40) ++blue;
    EXPECT_GT(blue, width * height / 50) << "the still's blue on the " << width << " x " << height
                                         << " page";
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Screen, CameraPedal, ::testing::Values(32), depth_name);

} // namespace
