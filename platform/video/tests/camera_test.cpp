/*
 * Checks the camera's frames, frame numbers, picture sources, controls and fault reports, both by
 * direct calls and through the zwcamctl program. The fixture resets the settings, clears the debug
 * output and puts the clock at 0, so a test starts from defaults and time moves when the test
 * advances it. A change made by a zwcamctl child is seen by the next call in this process, so the
 * settings reach across processes, and the reset in TearDown keeps them from leaking into the next
 * test.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "packed_dib.h"
#include "win/system_info.h"
#include "zw/bmp_file.h"
#include "zw/clock.h"
#include "zw/paths.h"
#include "zw/video_control.h"

extern char** environ;

namespace zw::video {
namespace {

// Runs bin/zwcamctl as its own process; its exit code.
int zwcamctl(std::vector<std::string> args) {
    // The program is looked up beside the test binary, through the Linux link to the running
    // executable, so the working directory does not matter.
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zwcamctl";
    args.insert(args.begin(), program.string());
    // argv holds pointers into the strings of args, which must not change from here until the
    // spawn; the list has to end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, as does one that could not start, so neither can pass
    // for an exit code of 0, 1 or 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path windows_folder() { return zw::windows_directory_linux(); }

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        clear_debug_output();
        zw::clock::use_manual(0);
    }
    void TearDown() override {
        zw::clock::use_real();
        reset();
    }
};

TEST_F(CameraTest, PatternRepeatsPerFrameNumberAndCarriesIt) {
    set_format(160, 120, PixelFormat::Rgb24);
    for (std::uint64_t n : {0ull, 1ull, 7ull, 300ull, 65535ull}) {
        auto a = camera_frame(n), b = camera_frame(n);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->rgb, b->rgb);
        EXPECT_EQ(read_pattern_dots(a->rgb, a->width, a->height), n);
    }
    EXPECT_NE(camera_frame(3)->rgb, camera_frame(4)->rgb);
    // The marker sits top-left only: a mirrored or flipped frame differs.
    const auto f = camera_frame(0)->rgb;
    EXPECT_EQ((std::vector<std::uint8_t>{f[0], f[1], f[2]}), (std::vector<std::uint8_t>{255, 0, 0}));
    EXPECT_EQ((std::vector<std::uint8_t>{f[159 * 3], f[159 * 3 + 1], f[159 * 3 + 2]}),
              (std::vector<std::uint8_t>{0, 0, 0}));
}

TEST_F(CameraTest, FrameNumberFollowsTheRateOnTheTestClock) {
    set_rate(25);
    EXPECT_EQ(current_frame_number(), 0u);
    // At 25 frames a second a frame lasts 40 ms: 39 ms is still frame 0, 40 ms is frame 1, and
    // 1000 ms is frame 25.
    zw::clock::advance_by(39);
    EXPECT_EQ(current_frame_number(), 0u);
    zw::clock::advance_by(1);
    EXPECT_EQ(current_frame_number(), 1u);
    zw::clock::advance_by(960);
    EXPECT_EQ(current_frame_number(), 25u);
    set_rate(10);
    // The number comes from the whole elapsed time and the present rate, not from a running count:
    // 1000 ms at 10 a second is 10, so lowering the rate moves it back from 25.
    EXPECT_EQ(current_frame_number(), 10u);
}

TEST_F(CameraTest, FramesFilePlaysInALoopAtTheSizeAsked) {
    FramesFile file;
    file.width = 2;
    file.height = 1;
    file.frames = {{255, 0, 0, 0, 0, 255}, {0, 255, 0, 9, 9, 9}};
    ASSERT_TRUE(write_frames_file(windows_folder() / "clip.frm", file));
    use_frames_file("C:\\WINDOWS\\clip.frm");
    EXPECT_EQ(camera_frame(0)->rgb, file.frames[0]);
    // Frame 3 of a clip of two is 3 mod 2 = 1, the second picture.
    EXPECT_EQ(camera_frame(3)->rgb, file.frames[1]);
    auto big = camera_frame(0, 4, 2);
    ASSERT_TRUE(big);
    // Doubled both ways, the row red, blue becomes red, red, blue, blue, and it appears twice.
    EXPECT_EQ(big->rgb, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0,
                                                   0, 0, 0, 255, 0, 0, 255}));
}

TEST_F(CameraTest, DamagedFramesFileOrMissingDeviceIsAnUnpluggedCameraWithItsReason) {
    std::ofstream(windows_folder() / "bad.frm", std::ios::binary) << "ZWFRAMES-not-really";
    use_frames_file("C:\\WINDOWS\\bad.frm");
    EXPECT_FALSE(camera_frame(0));
    // The second failure has the same reason as the first and must add no report.
    EXPECT_FALSE(camera_frame(1));
    auto out = debug_output();
    ASSERT_EQ(out.size(), 1u) << "one report per change of reason";
    EXPECT_NE(out[0].find("frames file"), std::string::npos) << out[0];

    use_v4l2_device("/dev/zenla-no-such-video");
    EXPECT_FALSE(camera_frame(0));
    EXPECT_NE(camera_fault().find("/dev/zenla-no-such-video"), std::string::npos);
    use_pattern();
    EXPECT_TRUE(camera_frame(0));
    EXPECT_EQ(camera_fault(), "");
}

TEST_F(CameraTest, ControlsAndYuy2ViewApplyToEveryFrame) {
    set_format(64, 48, PixelFormat::Rgb24);
    const auto plain = camera_frame(5)->rgb;
    set_controls({30, 100, 100, 100, 0});
    const auto bright = camera_frame(5)->rgb;
    std::vector<std::uint8_t> expected = plain;
    apply_controls(expected, {30, 100, 100, 100, 0});
    EXPECT_EQ(bright, expected);
    set_controls({});
    set_format(64, 48, PixelFormat::Yuy2);
    // The expected frame goes to YUY2 and back as well, because that step loses colour detail and
    // plain itself need not match.
    EXPECT_EQ(camera_frame(5)->rgb, yuy2_to_rgb24(rgb24_to_yuy2(plain, 64, 48), 64, 48));
}

TEST_F(CameraTest, ZwcamctlChangesTheCameraOfARunningProcess) {
    ASSERT_TRUE(camera_frame(0));
    ASSERT_EQ(zwcamctl({"unplug"}), 0);
    EXPECT_FALSE(camera_frame(0));
    ASSERT_EQ(zwcamctl({"plug"}), 0);
    EXPECT_TRUE(camera_frame(0));
    const auto before = camera_settings().pedal_presses;
    ASSERT_EQ(zwcamctl({"pedal"}), 0);
    ASSERT_EQ(zwcamctl({"button"}), 0);
    EXPECT_EQ(camera_settings().pedal_presses, before + 1);
    EXPECT_EQ(camera_settings().button_presses, 1u);
    ASSERT_EQ(zwcamctl({"format", "320", "240", "yuy2"}), 0);
    EXPECT_EQ(camera_settings().width, 320u);
    EXPECT_EQ(camera_settings().format, PixelFormat::Yuy2);
    // Exit code 1 stands for a refused value, 2 for an unknown command.
    EXPECT_EQ(zwcamctl({"format", "0", "240", "rgb24"}), 1);
    EXPECT_EQ(zwcamctl({"wobble"}), 2);
}

TEST_F(CameraTest, ZwcamctlMakesAFramesFileOfPictures) {
    std::vector<std::string> args{"frames", (windows_folder() / "pics.frm").string()};
    for (int i = 0; i < 2; ++i) {
        // Two 3-byte pixels make 6 bytes, padded to 8, so the second stored row, at offset 8, is
        // the top one.
        auto header = packed_dib::make_header(2, 2, 24);
        std::vector<std::uint8_t> dib(sizeof header + packed_dib::image_size(header));
        std::memcpy(dib.data(), &header, sizeof header);
        // Bottom row first, rows of 8 bytes, pixels blue, green, red.
        dib[sizeof header + 8] = static_cast<std::uint8_t>(10 + i);  // top-left blue
        dib[sizeof header + 10] = 200;                                 // top-left red
        const auto bmp = zw::gdi::bmp::write_bmp(dib);
        const auto path = windows_folder() / ("pic" + std::to_string(i) + ".bmp");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
        args.push_back(path.string());
    }
    ASSERT_EQ(zwcamctl(args), 0);
    auto r = read_frames_file(windows_folder() / "pics.frm");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.file.frames.size(), 2u);
    // Frames hold red, green, blue from the top: byte 0 is the 200 put at offset 10, byte 2 is the
    // 10 + 1 of the second picture.
    EXPECT_EQ(r.file.frames[1][0], 200);
    EXPECT_EQ(r.file.frames[1][2], 11);
    EXPECT_EQ(r.file.frames[0][3], 0);
    EXPECT_EQ(zwcamctl({"frames", (windows_folder() / "x.frm").string(), "/nonexistent.bmp"}), 1);
}

}  // namespace
}  // namespace zw::video
