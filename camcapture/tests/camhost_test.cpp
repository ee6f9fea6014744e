// camhost as its own process on the test's desktop, driven from outside as
// the workstation will drive the library: probe, dialog, an image in by
// F12 and out by F11 and F7.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "camera_test_support.h"
#include "packed_dib.h"
#include "zw/bmp_file.h"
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

Process start_camhost() {
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "camhost";
    std::string a0 = program.string(), a1 = "C:\\CAM\\camcapture.DLL", a2 = "C:\\CAM";
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    std::vector<std::string> env_strings{"ZENLA_TEST_CONTROL=1", "ZENLA_TEST_FONT=1"};
    std::vector<char*> env;
    for (auto& e : env_strings) env.push_back(e.data());
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(nullptr);
    Process p;
    posix_spawn(&p.pid, program.c_str(), nullptr, nullptr, argv, env.data());
    return p;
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
    for (std::size_t i = sizeof header; i < dib.size(); ++i) dib[i] = static_cast<std::uint8_t>(i * 3 + i / 192);
    const auto in = zw::gdi::bmp::write_bmp(dib);
    std::ofstream(folder_ / "in.bmp", std::ios::binary).write(reinterpret_cast<const char*>(in.data()), std::streamsize(in.size()));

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

TEST_F(CamhostTest, NoCaptureHardwareEndsTheHost) {
    camtest::empty_system_folder();
    Process host = start_camhost();
    ASSERT_GT(host.pid, 0);
    EXPECT_EQ(host.wait_exit(20000), 1);
}

}  // namespace
