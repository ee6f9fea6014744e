// camhost as its own process on the test's desktop, driven from outside as
// the workstation will drive the library: probe, dialog, an image in by
// F12 and out by F11 and F7.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "camera_test_support.h"
#include "packed_dib.h"
#include "win/files.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/bmp_file.h"
#include "zw/frames_file.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_control.h"

extern char** environ;

namespace {

using zw::video::Installation;

struct Process {
    pid_t pid = 0;
    // Waits up to `ms` for the exit; its code, or -1.
    int wait_exit(int ms) {
        for (int waited = 0; waited < ms; waited += 20) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    ~Process() {
        if (pid) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

Process start_camhost(const std::vector<std::string>& more_env = {}) {
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "camhost";
    std::string a0 = program.string(), a1 = "C:\\CAM\\camcapture.DLL", a2 = "C:\\CAM";
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    std::vector<std::string> env_strings{"ZENLA_TEST_CONTROL=1", "ZENLA_TEST_FONT=1"};
    env_strings.insert(env_strings.end(), more_env.begin(), more_env.end());
    std::vector<char*> env;
    for (auto& e : env_strings) env.push_back(e.data());
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(nullptr);
    Process p;
    posix_spawn(&p.pid, program.c_str(), nullptr, nullptr, argv, env.data());
    return p;
}

// Alt+F4 to the host's main window, once it is listed.
::testing::AssertionResult close_host(zw::control::Client& c) {
    auto main = c.wait_for_window("ZwCamHost", {}, 5000);
    if (!main) return ::testing::AssertionFailure() << "no main window listed";
    const auto reply = c.key({main->handle}, {"Alt+F4"});
    if (!reply.ok()) return ::testing::AssertionFailure() << "Alt+F4: " << reply.message;
    return ::testing::AssertionSuccess();
}

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The rows of a 24-bit BMP, bottom-up, as stored.
std::vector<std::uint8_t> rows_of(const std::vector<std::uint8_t>& bmp) {
    auto r = zw::gdi::bmp::read_bmp(bmp);
    if (!r.ok()) return {};
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(r.dib.data());
    if (h->biBitCount != 24 || h->biHeight < 0) return {};
    return {r.dib.begin() + static_cast<std::ptrdiff_t>(packed_dib::bits_offset(*h)), r.dib.end()};
}

class CamhostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        camtest::fresh_installation(Installation::Vfw);
        camtest::copy_library("C:\\CAM");
        folder_ = camtest::linux_path("C:\\CAM");
        for (const char* name : {"still.bmp", "raw.bmp"}) std::filesystem::remove(folder_ / name);
    }
    std::filesystem::path folder_;
};

TEST_F(CamhostTest, ProbeDialogAndImagesInAndOut) {
    auto header = packed_dib::make_header(64, 48, 24);
    std::vector<std::uint8_t> dib(sizeof header + packed_dib::image_size(header));
    std::memcpy(dib.data(), &header, sizeof header);
    for (std::size_t i = sizeof header; i < dib.size(); ++i)
        dib[i] = static_cast<std::uint8_t>(i * 3 + i / 192);
    const auto in = zw::gdi::bmp::write_bmp(dib);
    std::ofstream(folder_ / "in.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(in.data()), std::streamsize(in.size()));

    Process host = start_camhost();
    ASSERT_GT(host.pid, 0);
    zw::control::Client c(static_cast<std::uint32_t>(host.pid));
    auto main = c.wait_for_window("ZwCamHost", {}, 20000);
    ASSERT_TRUE(main) << "camhost did not show its window";
    auto dialog = c.wait_for_window("#32770", "CAMERA : ", 10000);
    ASSERT_TRUE(dialog) << "no capture dialog";

    auto clicked = c.click({main->handle, 105});
    ASSERT_TRUE(clicked.ok()) << clicked.message;
    ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
    ASSERT_TRUE(c.click({main->handle, 103}).ok());
    ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
    EXPECT_EQ(rows_of(file_bytes(folder_ / "still.bmp")), rows_of(in));

    ASSERT_TRUE(c.click({main->handle, 104}).ok());
    ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
    auto raw = zw::gdi::bmp::read_bmp(file_bytes(folder_ / "raw.bmp"));
    ASSERT_TRUE(raw.ok()) << raw.error;
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(raw.dib.data());
    EXPECT_EQ(h->biWidth, 64);
    EXPECT_EQ(packed_dib::abs_height(*h), 48u);

    ASSERT_TRUE(c.key({main->handle}, {"Alt+F4"}).ok());
    EXPECT_EQ(host.wait_exit(10000), 0);
}

// Runs zwcamctl with one command, as a user at the camera would.
void camctl(const char* command) {
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zwcamctl";
    EXPECT_EQ(zw::test::run_program({program.string(), command}), 0) << command;
}

void camctl_words(const std::vector<std::string>& words) {
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zwcamctl";
    std::vector<std::string> command{program.string()};
    command.insert(command.end(), words.begin(), words.end());
    EXPECT_EQ(zw::test::run_program(command), 0) << words.front();
}

// The window of that control id under `parent`, from the program's list.
std::optional<zw::control::WindowInfo> child(zw::control::Client& c, std::uint32_t parent, int id) {
    auto list = c.windows();
    if (!list) return std::nullopt;
    for (const auto& w : *list)
        if (w.parent == parent && w.id == id) return w;
    return std::nullopt;
}

// Waits up to 10 s for a condition on the program's windows.
template <class Condition>
bool wait_until(Condition condition) {
    for (int waited = 0; waited < 10000; waited += 50) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A descendant of `top` by control id.
std::optional<zw::control::WindowInfo> control(zw::control::Client& c, std::uint32_t top, int id) {
    auto list = c.windows({top});
    if (!list) return std::nullopt;
    for (const auto& w : *list)
        if (w.id == id && w.handle != top) return w;
    return std::nullopt;
}

// Waits until the camera window's live video (child 1000, or the camera
// library's renderer) is shown or hidden.
bool wait_live(zw::control::Client& c, std::uint32_t dialog, bool live, int id = 1000) {
    for (int waited = 0; waited < 10000; waited += 50) {
        auto video = child(c, dialog, id);
        if (video && video->visible == live) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_F(CamhostTest, PedalThenPollAndTheContextMenusItems) {
    camtest::fresh_installation(Installation::Card);
    WritePrivateProfileString("Zenla", "CamNum", "1", "C:\\CAM\\Vucam.ini");
    const auto answers = folder_ / "answers.txt";
    std::ofstream(answers) << "menu 502\ndialog #200 201=384 202=288 IDOK\nmenu 612\nmenu "
                              "501\ndialog #100 IDOK\nmenu 610\n";
    const auto shown_log = folder_ / "shown.log";
    std::filesystem::remove(shown_log);
    Process host = start_camhost(
        {"ZENLA_TEST_ANSWERS=" + answers.string(), "ZENLA_TEST_LOG=" + shown_log.string()});
    ASSERT_GT(host.pid, 0);
    zw::control::Client c(static_cast<std::uint32_t>(host.pid));
    auto dialog = c.wait_for_window("#32770", "CAMERA : GLIMRA - PC", 20000);
    ASSERT_TRUE(dialog) << "no capture dialog";

    // The pedal goes live; after the host's poll (F6, then F10) the next
    // press freezes.
    camtest::clear_camera_log("Tkcap3.dll");
    camctl("pedal");
    EXPECT_TRUE(wait_live(c, dialog->handle, true));
    // Re-armed by the live command, then by the host's F6.
    EXPECT_TRUE(wait_until([] {
        const auto log = camtest::camera_log("Tkcap3.dll");
        return std::count(log.begin(), log.end(), "ReArmPedalEvent") >= 2;
    }));
    camctl("pedal");
    EXPECT_TRUE(wait_live(c, dialog->handle, false));

    // The context menu's format dialog, answered (the snapped format is
    // kept); then "Input on Y/C", written to the hardware file.
    ASSERT_TRUE(c.click({dialog->handle}, std::pair{400, 400}, zw::control::Button::Right).ok());
    EXPECT_TRUE(wait_until([&] {
        const auto text = file_bytes(shown_log);
        return std::string(text.begin(), text.end()).find("#200") != std::string::npos;
    })) << "the format dialog was answered";
    ASSERT_TRUE(c.wait_idle({}, 20, 10000).ok());
    // Elsewhere, so that the two presses make no double click.
    ASSERT_TRUE(c.click({dialog->handle}, std::pair{200, 300}, zw::control::Button::Right).ok());
    const std::string hardware = zw::system_directory() + "\\DIGICAM_DLL.INI";
    EXPECT_TRUE(wait_until([&] {
        return GetPrivateProfileInt("Option", "DIGICAM_ON_SVIDEO_EXT", -1, hardware.c_str()) == 1;
    }));
    // The source dialog, then the digital camera switched off.
    ASSERT_TRUE(c.wait_idle({}, 20, 10000).ok());
    ASSERT_TRUE(c.click({dialog->handle}, std::pair{300, 200}, zw::control::Button::Right).ok());
    EXPECT_TRUE(wait_until([&] {
        const auto text = file_bytes(shown_log);
        return std::string(text.begin(), text.end()).find("#100") != std::string::npos;
    })) << "the source dialog was answered";
    ASSERT_TRUE(c.wait_idle({}, 20, 10000).ok());
    ASSERT_TRUE(c.click({dialog->handle}, std::pair{150, 450}, zw::control::Button::Right).ok());
    ASSERT_TRUE(c.wait_idle({}, 20, 10000).ok());

    ASSERT_TRUE(close_host(c));
    EXPECT_EQ(host.wait_exit(10000), 0);
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "LastFormatX", -1, "C:\\CAM\\Vucam.ini"), 768);
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "LastFormatY", -1, "C:\\CAM\\Vucam.ini"), 576);
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "CamNum", -1, "C:\\CAM\\Vucam.ini"), 0);
}

TEST_F(CamhostTest, MirrorWhileLiveAndDragOfTheLiveVideo) {
    auto header = packed_dib::make_header(64, 48, 24);
    std::vector<std::uint8_t> dib(sizeof header + packed_dib::image_size(header));
    std::memcpy(dib.data(), &header, sizeof header);
    const auto in = zw::gdi::bmp::write_bmp(dib);
    std::ofstream(folder_ / "in.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(in.data()), std::streamsize(in.size()));
    Process host = start_camhost();
    ASSERT_GT(host.pid, 0);
    zw::control::Client c(static_cast<std::uint32_t>(host.pid));
    auto main = c.wait_for_window("ZwCamHost", {}, 20000);
    ASSERT_TRUE(main);
    auto dialog = c.wait_for_window("#32770", "CAMERA : ", 10000);
    ASSERT_TRUE(dialog);
    // An image in enables mirror and flip.
    ASSERT_TRUE(c.click({main->handle, 105}).ok());
    ASSERT_TRUE(wait_until([&] {
        auto mirror = control(c, main->handle, 101);
        return mirror && mirror->enabled;
    }));
    ASSERT_TRUE(c.click({main->handle, 102}).ok());
    ASSERT_TRUE(wait_live(c, dialog->handle, true));

    // Dragging the live video moves the window when the button is released.
    ASSERT_TRUE(c.drag({dialog->handle}, {200, 150}, {140, 175}).ok());
    EXPECT_TRUE(wait_until([&] {
        auto moved = c.wait_for_window("#32770", "CAMERA : ", 1000);
        return moved && moved->left == dialog->left - 60 && moved->top == dialog->top + 25;
    }));

    // Mirror while live freezes and unchecks "Live": the next click on it
    // goes live again.
    ASSERT_TRUE(c.click({main->handle, 101}).ok());
    EXPECT_TRUE(wait_live(c, dialog->handle, false));
    ASSERT_TRUE(c.click({main->handle, 102}).ok());
    EXPECT_TRUE(wait_live(c, dialog->handle, true));

    ASSERT_TRUE(c.key({main->handle}, {"Alt+F4"}).ok());
    EXPECT_EQ(host.wait_exit(10000), 0);
}

// The camera menu in the language of WIN.INI's "sLanguage" ("FRA":
// French), shown as the context menu; the settings item (611) opens the
// settings panel again after it was closed.
TEST_F(CamhostTest, ContextMenuInFrenchAndTheSettingsItem) {
    camtest::fresh_installation(Installation::Card);
    WritePrivateProfileString("Zenla", "CamNum", "1", "C:\\CAM\\Vucam.ini");
    WriteProfileString("Intl", "sLanguage", "FRA");
    Process host = start_camhost();
    ASSERT_GT(host.pid, 0);
    zw::control::Client c(static_cast<std::uint32_t>(host.pid));
    auto dialog = c.wait_for_window("#32770", "CAMERA : GLIMRA - PC", 20000);
    ASSERT_TRUE(dialog);
    auto panel = c.wait_for_window("#32770", "GLIMRA - PC", 5000);
    ASSERT_TRUE(panel) << "the settings panel opens with the window";
    ASSERT_TRUE(c.key({panel->handle}, {"Alt+F4"}).ok());
    ASSERT_TRUE(wait_until([&] { return !c.wait_for_window("#32770", "GLIMRA - PC", 100); }));

    ASSERT_TRUE(c.click({dialog->handle}, std::pair{60, 60}, zw::control::Button::Right).ok());
    std::optional<zw::control::WindowInfo> menu;
    ASSERT_TRUE(
        wait_until([&] { return (menu = c.wait_for_window("#32768", {}, 100)).has_value(); }));
    const auto got = zw::test::picture_dump_path("context_menu_french");
    ASSERT_TRUE(c.dump({menu->handle}, got).ok());
    EXPECT_TRUE(zw::test::picture_matches(got, std::filesystem::path(CAMCAPTURE_EXPECTED_DIR) /
                                                   "context_menu_french.png"));
    // "Réglages Caméra numérique" is the sixth item.
    const int item_y = (menu->bottom - menu->top) - 19 - 19 / 2 - 3;
    ASSERT_TRUE(c.click({menu->handle}, std::pair{40, item_y}).ok());
    EXPECT_TRUE(
        wait_until([&] { return c.wait_for_window("#32770", "GLIMRA - PC", 100).has_value(); }));

    ASSERT_TRUE(close_host(c));
    EXPECT_EQ(host.wait_exit(10000), 0);
    WriteProfileString("Intl", "sLanguage", nullptr);
}

TEST_F(CamhostTest, NoCaptureHardwareEndsTheHost) {
    camtest::empty_system_folder();
    Process host = start_camhost();
    ASSERT_GT(host.pid, 0);
    EXPECT_EQ(host.wait_exit(20000), 1);
}

} // namespace

// The USB camera: its caption names the firmware, no settings panel opens,
// and the head button (`zwcamctl button`) toggles live and frozen through
// the back-end's notice.
TEST_F(CamhostTest, UsbCameraHeadButtonTogglesLiveAndFrozen) {
    camtest::fresh_installation(Installation::Usb);
    camtest::clear_camera_log("DigicamUsb.dll");
    Process host = start_camhost();
    ASSERT_GT(host.pid, 0);
    zw::control::Client c(static_cast<std::uint32_t>(host.pid));
    auto dialog = c.wait_for_window(
        "#32770", "CAMERA : NOVA Lu-K Usb 2.0 Version 1.31 - Protocol 1.2 - T: 3 - DCam 4A.07",
        20000);
    ASSERT_TRUE(dialog) << "no capture dialog with the USB caption";
    auto video = child(c, dialog->handle, 1000);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->class_name, "zwVideoRend");
    EXPECT_FALSE(c.wait_for_window("#32770", "NOVA Lu-K", 500))
        << "no settings panel with the USB camera";

    // Each press flips the camera's bit; the workstation's own answer to a
    // notice (its poll) makes the library skip the next one, so a state is
    // reached within a few presses, whatever the poll's timing.
    auto press_until = [&](bool live) {
        for (int press = 0; press < 4; ++press) {
            camctl("button");
            for (int waited = 0; waited < 1500; waited += 50) {
                auto v = child(c, dialog->handle, 1000);
                if (v && v->visible == live) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return false;
    };
    EXPECT_TRUE(press_until(true));
    EXPECT_TRUE(press_until(false));
    EXPECT_TRUE(press_until(true));
    const auto log = camtest::camera_log("DigicamUsb.dll");
    EXPECT_GE(std::count(log.begin(), log.end(), "ModeManu"), 2);
    EXPECT_GE(std::count(log.begin(), log.end(), "ModeAuto"), 1);

    ASSERT_TRUE(close_host(c));
    EXPECT_EQ(host.wait_exit(10000), 0);
    const auto closed = camtest::camera_log("DigicamUsb.dll");
    EXPECT_EQ(closed.back(), "Close");
}

namespace {

// Lines of a text file of the host's folder.
std::vector<std::string> lines_of(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Posts a message to the window of that class and title with zwsend.
void post(const std::string& title, UINT message, WPARAM wparam) {
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zwsend";
    EXPECT_EQ(zw::test::run_program({program.string(), "-t", title, "post", "#32770",
                                     std::to_string(message), std::to_string(wparam), "0"}),
              0);
}

// A one-frame camera (four coloured quadrants), so that the screen holds
// still whatever the clock.
void still_camera(const std::filesystem::path& folder) {
    zw::video::FramesFile file;
    file.width = 64;
    file.height = 48;
    std::vector<std::uint8_t> rgb(64 * 48 * 3);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &rgb[static_cast<std::size_t>(y * 64 + x) * 3];
            const int quadrant = (y >= 24) * 2 + (x >= 32);
            const std::uint8_t colours[4][3] = {{220, 40, 40}, {40, 200, 60}, {30, 60, 220}, {240, 240, 240}};
            std::memcpy(p, colours[quadrant], 3);
        }
    file.frames.push_back(rgb);
    ASSERT_TRUE(zw::video::write_frames_file(folder / "still.frm", file));
    zw::video::use_frames_file("C:\\CAM\\still.frm");
}

}  // namespace

// The USB camera through camhost with the display's overlay: the live video
// shows through the key colour on the screen; the host's poll after a head
// button press gets 0 from F10 (the library already switched); the system
// menu's 501 and 502 open the dialogs, 615 with the memory card dialog
// cancelled leaves the video live, 616 toggles the mirror.
TEST_F(CamhostTest, UsbCameraOverlaySystemMenuAndThePollsAnswer) {
    camtest::fresh_installation(Installation::Usb);
    zw::video::set_value("DDRAW.DLL", "Overlay", "1");
    still_camera(folder_);
    std::filesystem::remove(folder_ / "camhost.log");
    // The window's size and the mirror from the library's defaults, not
    // from what earlier tests left.
    std::filesystem::remove(folder_ / "Vucam.ini");
    camtest::clear_camera_log("DigicamUsb.dll");
    const auto answers = folder_ / "answers.txt";
    std::ofstream(answers) << "dialog #501 IDCANCEL\ndialog #502 IDCANCEL\ndialog #600 IDCANCEL\n";
    const auto shown_log = folder_ / "shown.log";
    std::filesystem::remove(shown_log);
    Process host = start_camhost(
        {"ZENLA_TEST_ANSWERS=" + answers.string(), "ZENLA_TEST_LOG=" + shown_log.string()});
    ASSERT_GT(host.pid, 0);
    zw::control::Client c(static_cast<std::uint32_t>(host.pid));
    const std::string title =
        "CAMERA : NOVA Lu-K Usb 2.0 Version 1.31 - Protocol 1.2 - T: 3 - DCam 4A.07";
    auto dialog = c.wait_for_window("#32770", title, 20000);
    ASSERT_TRUE(dialog);
    // Pressed once the back-end runs (its first tick puts the camera in
    // automatic mode).
    ASSERT_TRUE(wait_until([] {
        const auto log = camtest::camera_log("DigicamUsb.dll");
        return std::find(log.begin(), log.end(), "ModeAuto") != log.end();
    }));

    // The camera starts in automatic mode: a first press freezes, a second
    // goes live. Each time the host's poll sees the toggle, and its F10 gets
    // 0 (the library has already switched).
    for (const std::size_t presses : {1u, 2u}) {
        camctl("button");
        ASSERT_TRUE(wait_until([&] { return lines_of(folder_ / "camhost.log").size() >= presses; }));
    }
    // The video window's timer never lets the host idle: give the polls time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(lines_of(folder_ / "camhost.log"), (std::vector<std::string>{"F10 1 -> 0", "F10 0 -> 0"}));
    EXPECT_TRUE(wait_live(c, dialog->handle, true));

    // The live video on the screen: the overlay over the video window's key colour.
    // The host paints as its timer lets it: the picture is taken again until
    // it settles.
    ::testing::AssertionResult same = ::testing::AssertionFailure();
    for (int attempt = 0; attempt < 10 && !same; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(attempt ? 300 : 0));
        const auto got = zw::test::picture_dump_path("camhost_usb_overlay");
        ASSERT_TRUE(c.dump({}, got).ok());
        same = zw::test::picture_matches(
            got, std::filesystem::path(CAMCAPTURE_EXPECTED_DIR) / "camhost_usb_overlay.png");
    }
    EXPECT_TRUE(same);

    // The system menu's items.
    post(title, WM_SYSCOMMAND, 501);
    post(title, WM_SYSCOMMAND, 502);
    EXPECT_TRUE(wait_until([&] {
        const auto text = lines_of(shown_log);
        return std::count_if(text.begin(), text.end(), [](const std::string& l) {
                   return l.find("#501") != std::string::npos || l.find("#502") != std::string::npos;
               }) >= 2;
    })) << "both dialogs were shown and answered";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    camtest::clear_camera_log("DigicamUsb.dll");
    post(title, WM_SYSCOMMAND, 615);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto card = camtest::camera_log("DigicamUsb.dll");
    const auto manu = std::find(card.begin(), card.end(), "ModeManu");
    EXPECT_NE(manu, card.end()) << "frozen for the memory card";
    EXPECT_NE(std::find(manu, card.end(), "ModeAuto"), card.end()) << "live again without an image";
    EXPECT_TRUE(wait_live(c, dialog->handle, true));
    post(title, WM_SYSCOMMAND, 616);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    ASSERT_TRUE(close_host(c));
    EXPECT_EQ(host.wait_exit(10000), 0);
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "Mirror", -1, "C:\\CAM\\Vucam.ini"), 0) << "mirrored by default, then not";
    const auto ddraw = camtest::camera_log("DDRAW.DLL");
    EXPECT_NE(std::find(ddraw.begin(), ddraw.end(), "Release DirectDraw"), ddraw.end());
}

namespace {

// Writes a file of the card folder through the platform (hidden: a free slot).
void card_file(const std::string& path, const std::vector<std::uint8_t>& bytes, bool hidden) {
    HANDLE f = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
    SetFileAttributes(path.c_str(), hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL);
}

std::vector<std::uint8_t> windows_file(const std::string& path) {
    return file_bytes(*zw::to_linux_path(path));
}

} // namespace

// The camera stores a picture on its own card (zwcamctl card shoot); the
// memory card command (615) opens the dialog on the saved camera card; a
// truncated image leaves the dialog open, the stored one becomes the
// capture window's frozen image, exported again by F11 row for row.
TEST_F(CamhostTest, ImageReadFromTheCamerasCardBecomesTheFrozenImage) {
    camtest::fresh_installation(Installation::Usb);
    still_camera(folder_);
    zw::video::set_value("DigicamUsb.dll", "CardFolder", "C:\\CAMCARD");
    camctl_words({"card", "in"});
    std::filesystem::remove_all(camtest::linux_path("C:\\CAMCARD"));
    CreateDirectory("C:\\CAMCARD", nullptr);
    for (const char* slot : {"C:\\CAMCARD\\P0001.cam", "C:\\CAMCARD\\P0002.cam"})
        card_file(slot, std::vector<std::uint8_t>(100), true);
    camctl_words({"card", "shoot", "C:\\CAMCARD"});
    const auto stored = windows_file("C:\\CAMCARD\\P0001.cam");
    ASSERT_GT(stored.size(), 40u);
    EXPECT_FALSE(GetFileAttributes("C:\\CAMCARD\\P0001.cam") & FILE_ATTRIBUTE_HIDDEN);
    auto truncated = stored;
    truncated.resize(truncated.size() - 7);
    card_file("C:\\CAMCARD\\A0001.cam", truncated, false);
    WritePrivateProfileString("Memcard", "Drive", "NOVA Lu-K", "C:\\CAM\\zwusbcam.ini");

    Process host = start_camhost();
    ASSERT_GT(host.pid, 0);
    zw::control::Client c(static_cast<std::uint32_t>(host.pid));
    auto main = c.wait_for_window("ZwCamHost", {}, 20000);
    ASSERT_TRUE(main);
    const std::string title = "CAMERA : NOVA Lu-K Usb 2.0 Version 1.31 - Protocol 1.2 - T: 3 - DCam 4A.07";
    ASSERT_TRUE(c.wait_for_window("#32770", title, 20000));
    post(title, WM_SYSCOMMAND, 615);
    auto card = c.wait_for_window("#32770", "COMPACT FLASH", 10000);
    ASSERT_TRUE(card) << "no memory card dialog";
    // The USB video window's timer never lets the host idle: wait on what shows.
    EXPECT_TRUE(wait_until([&] { return c.text({card->handle, 105}).message == " (  FAT:8 Mb - 3 images )"; }))
        << c.text({card->handle, 105}).message;

    // The images sorted: the truncated one first.
    ASSERT_TRUE(c.click({card->handle, 104}, std::pair{20, 5}).ok());
    ASSERT_TRUE(c.click({card->handle, 1}).ok());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(c.wait_for_window("#32770", "COMPACT FLASH", 1000)) << "a refused image closes nothing";
    ASSERT_TRUE(c.key({card->handle, 104}, {"DOWN"}).ok());
    ASSERT_TRUE(c.click({card->handle, 1}).ok());
    EXPECT_TRUE(wait_until([&] { return !c.wait_for_window("#32770", "COMPACT FLASH", 50); }));

    std::filesystem::remove(folder_ / "still.bmp");
    ASSERT_TRUE(c.click({main->handle, 103}).ok());
    EXPECT_TRUE(wait_until([&] { return std::filesystem::exists(folder_ / "still.bmp"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto still = file_bytes(folder_ / "still.bmp");
    EXPECT_EQ(rows_of(still), std::vector<std::uint8_t>(stored.begin() + 40, stored.end()));
    ASSERT_TRUE(c.key({main->handle}, {"Alt+F4"}).ok());
    EXPECT_EQ(host.wait_exit(10000), 0);
    EXPECT_EQ(GetPrivateProfileInt("Memcard", "Drive", 0, "C:\\CAM\\zwusbcam.ini"), 0);
    char drive[32] = {};
    GetPrivateProfileString("Memcard", "Drive", "", drive, sizeof drive, "C:\\CAM\\zwusbcam.ini");
    EXPECT_STREQ(drive, "NOVA Lu-K");
}
