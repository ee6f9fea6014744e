// The tooth browser beside the viewer through the real program: after two
// exposures of the upper tooth it lists both
// as captioned thumbnails read from the stored files, newest first; a
// double click on the older one shows it in the viewer's pane. After a
// restart with the older file cut in half its item shows the hatched box,
// and opening it has the viewer say that it cannot be read. A thumbnail
// dragged onto the pane shows there, and the lists' right-click menu copies
// and e-mails the radiograph.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "viewer_case.h"
#include "zw/picture_test.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;

constexpr int kColumnList = 113;
constexpr int kFileItem = 105;
// A point inside the second item of the column (items are a line of the
// dialog font plus 104 pixels high).
constexpr int kSecondItemX = 40, kSecondItemY = 160;

class ToothBrowser : public ViewerCase {};

std::string pane_file(const ProgramCase& c) {
    const auto pane = find_window(c, "XPANEIMG", 200);
    return pane ? control_text(c, pane->parent, kFileItem) : "(no viewer)";
}

using Bytes = std::vector<std::uint8_t>;

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::size_t u32_at(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::size_t(b[at + 3]) << 24;
}

// The first value of a LONG or SHORT tag of the first directory; 0 without it.
std::size_t first_value(const Bytes& b, unsigned tag) {
    auto u16 = [&](std::size_t at) { return unsigned(b[at] | b[at + 1] << 8); };
    const std::size_t ifd = u32_at(b, 4);
    for (unsigned i = 0; i < u16(ifd); ++i) {
        const std::size_t e = ifd + 2 + 12 * i;
        if (u16(e) != tag) continue;
        const bool is_long = u16(e + 2) == 4;
        const std::size_t at = u32_at(b, e + 4) * (is_long ? 4 : 2) > 4 ? u32_at(b, e + 8) : e + 8;
        return is_long ? u32_at(b, at) : u16(at);
    }
    return 0;
}

// Cut in the middle of the image's first strip: neither the image nor its
// thumbnail can be read any more.
void cut_in_half(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), {});
    in.close();
    ASSERT_GE(b.size(), 8u);
    const std::size_t strip = first_value(b, 273), bytes = first_value(b, 279);
    ASSERT_GT(strip, 0u);
    ASSERT_LT(strip + bytes / 2, b.size());
    b.resize(strip + bytes / 2);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// 2024-05-17 09:41:07 UTC, the wall time of the case.
fs::file_time_type exposure_day() {
    using namespace std::chrono;
    const sys_seconds at = sys_days{year{2024} / May / 17} + hours{9} + minutes{41} + seconds{7};
    const auto file_now = fs::file_time_type::clock::now();
    const auto system_now = system_clock::now();
    return file_now + duration_cast<fs::file_time_type::duration>(at - system_now);
}

void expect_picture(const ProgramCase& c, std::uint32_t window, const std::string& name) {
    const auto got = zw::test::picture_dump_path(name);
    ASSERT_EQ(c.zwsend({"-w", std::to_string(window), "dump", got.string()}), 0);
    EXPECT_TRUE(
        zw::test::picture_matches(got, fs::path(ZW_SHELL_E2E_DIR) / "expected" / (name + ".png")))
        << name;
}

void double_click_second_item(const ProgramCase& c, std::uint32_t browser) {
    std::string said;
    ASSERT_EQ(c.zwsend({"-w", std::to_string(browser), "-c", std::to_string(kColumnList),
                        "click", std::to_string(kSecondItemX), std::to_string(kSecondItemY),
                        "double"},
                       &said),
              0)
        << said;
    ASSERT_TRUE(idle(c));
}

TEST_P(ToothBrowser, ListsTheRadiographsAsThumbnailsAndShowsOneInTheViewer) {
    const std::string name = "tooth_browser_" + std::to_string(GetParam());
    ProgramCase c(name);
    prepare(c);
    first_exposure(c);
    expose(c, xray_folder(c) / "002.TIF");
    EXPECT_EQ(pane_file(c), "002");

    const std::uint32_t browser = tooth_browser(c);
    ASSERT_NE(browser, 0u) << "the tooth browser came up with the viewer";
    expect_picture(c, browser, name);

    // The second item is the older radiograph: a double click shows it.
    double_click_second_item(c, browser);
    EXPECT_EQ(pane_file(c), "001") << "the double-clicked radiograph";
    end(c);

    // Its file cut in half: the thumbnail cannot be read. The listing dates
    // the radiographs by their files: the day of the exposures.
    ASSERT_NO_FATAL_FAILURE(cut_in_half(xray_folder(c) / "001.TIF"));
    for (const char* stored : {"001.TIF", "002.TIF"})
        fs::last_write_time(xray_folder(c) / stored, exposure_day());
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(started(c));
    ASSERT_TRUE(open_tooth_radiograph(c));
    EXPECT_EQ(pane_file(c), "002");
    const std::uint32_t again = tooth_browser(c);
    ASSERT_NE(again, 0u) << "the tooth browser after the restart";
    expect_picture(c, again, name + "_damaged");

    double_click_second_item(c, again);
    EXPECT_EQ(pane_file(c), "001") << "the damaged radiograph in the pane";
    int told = 0;
    for (const auto& box : c.shown())
        if (box.kind == "MessageBox" && box.text.find("cannot be read") != std::string::npos &&
            box.text.find("001.TIF") != std::string::npos)
            ++told;
    EXPECT_EQ(told, 1) << "the viewer said that the damaged file cannot be read";
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, ToothBrowser, ::testing::Values(32, 8), depth_name);

// A thumbnail dragged from the browser onto the viewer's pane shows there;
// the right-click menu, answered by script, writes a processed copy to a
// removable drive and e-mails the stored file through the mail library to
// a recording mail program.
class ToothBrowserExport : public ViewerCase {
  protected:
    void TearDown() override {
        setenv("PATH", path_.c_str(), 1);
        unsetenv("MAPI_TEST_RECORD");
    }
    // The mail library in the case's system folder, and an xdg-email first
    // on PATH that writes its arguments and copies the attachments.
    void install_mail(const ProgramCase& c) {
        const fs::path system = c.root() / "drive_c" / "WINDOWS" / "SYSTEM";
        fs::create_directories(system);
        fs::copy_file(fs::canonical("/proc/self/exe").parent_path() / "system" / "MAPI32.DLL",
                      system / "MAPI32.DLL", fs::copy_options::overwrite_existing);
        fs::create_directories(c.root() / "bin");
        fs::create_directories(c.root() / "mail");
        const fs::path script = c.root() / "bin" / "xdg-email";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$MAPI_TEST_RECORD/args\"; done\n"
                                 "while [ $# -gt 0 ]; do\n"
                                 "  if [ \"$1\" = --attach ]; then cp \"$2\" \"$MAPI_TEST_RECORD/\"; shift; fi\n"
                                 "  shift\n"
                                 "done\n";
        fs::permissions(script, fs::perms::owner_all);
        path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", ((c.root() / "bin").string() + ":" + path_).c_str(), 1);
        setenv("MAPI_TEST_RECORD", (c.root() / "mail").c_str(), 1);
    }
    // A second click is moved away from the first: at the same point it
    // would be a double click.
    void right_click_second_item(const ProgramCase& c, std::uint32_t browser, int shift = 0) {
        std::string said;
        ASSERT_EQ(c.zwsend({"-w", std::to_string(browser), "-c", std::to_string(kColumnList),
                            "click", std::to_string(kSecondItemX + shift),
                            std::to_string(kSecondItemY + shift), "right"},
                           &said),
                  0)
            << said;
        ASSERT_TRUE(idle(c));
    }

    std::string path_;
};

TEST_P(ToothBrowserExport, DragsOntoThePaneCopiesAndMailsThroughTheMenu) {
    ProgramCase c("tooth_browser_export_" + std::to_string(GetParam()));
    prepare(c);
    const fs::path usb = c.root() / "usb";
    fs::create_directories(usb);
    std::ofstream(c.root() / "drives.ini", std::ios::app)
        << "\r\n[Drive E]\r\nFolder=" << usb.string() << "\r\nType=removable\r\n";
    install_mail(c);
    first_exposure(c);
    expose(c, xray_folder(c) / "002.TIF");
    const std::uint32_t browser = tooth_browser(c);
    ASSERT_NE(browser, 0u);

    // The stored file by e-mail (command 10041), then its processed copy to
    // the removable drive E: (command 20001 + 4).
    c.answer("menu 10041\nmenu 20005\n");
    right_click_second_item(c, browser);
    const std::string mailed = bytes_of(c.root() / "mail" / "001.TIF");
    EXPECT_FALSE(mailed.empty()) << "the mail program got the attachment";
    EXPECT_TRUE(mailed == bytes_of(xray_folder(c) / "001.TIF")) << "the attachment is the stored file";
    right_click_second_item(c, browser, 20);
    ASSERT_TRUE(fs::is_regular_file(usb / "001Pr.TIF"));
    EXPECT_GT(fs::file_size(usb / "001Pr.TIF"), 0u);

    // The older radiograph dragged from its thumbnail onto the pane: a short
    // move starts the drag, then the thumbnail goes to the pane's centre.
    const auto pane = find_window(c, "XPANEIMG", 200);
    const auto windows = windows_of(c);
    ASSERT_TRUE(pane && windows);
    int list_left = 0, list_top = 0;
    for (const auto& w : *windows)
        if (w.parent == browser && w.id == kColumnList) list_left = w.left, list_top = w.top;
    const int to_x = (pane->left + pane->right) / 2 - list_left;
    const int to_y = (pane->top + pane->bottom) / 2 - list_top;
    std::string said;
    ASSERT_EQ(c.zwsend({"-w", std::to_string(browser), "-c", std::to_string(kColumnList), "drag",
                        std::to_string(kSecondItemX), std::to_string(kSecondItemY),
                        std::to_string(kSecondItemX + 8), std::to_string(kSecondItemY + 8),
                        std::to_string(to_x), std::to_string(to_y)},
                       &said),
              0)
        << said;
    ASSERT_TRUE(idle(c));
    EXPECT_EQ(pane_file(c), "001") << "the dragged radiograph in the pane";

    for (const auto& box : c.shown())
        EXPECT_NE(box.kind, "MessageBox") << box.caption << ": " << box.text;
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, ToothBrowserExport, ::testing::Values(32), depth_name);

} // namespace
