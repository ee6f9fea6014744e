// The full-mouth Status window through the real program: radiography mode
// with the sensor simulator, the command bar's button 110, three exposures
// landing in slots 101 to 103 turned and mirrored as those slots ask (upper
// jaw turned by "arcsup", the right side mirrored); "/END" writes the
// slots' assignments into the patient record (read back with btrtool), a
// new start brings them back, and the series prints on the video printer
// model (one 900 x 612 page) and on the PDF printer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "viewer_case.h"

namespace {

using namespace viewer_e2e;
using test_support::command_output;
namespace fs = std::filesystem;

constexpr int kStatusButton = 110;
constexpr int kPrintButton = 116;
constexpr std::size_t kAssignments = 124; // the patient record's 20 slot words

class StatusWindowRoad : public ViewerCase {
  protected:
    // The test sensor (type 15) and the video printer model at 0x378.
    static void configure(const ProgramCase& c) {
        std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary)
            << "[Radios]\r\nRVGMODEL=15\r\nRVGPC=1\r\nVIDEOPRINTER=1\r\nPATH=C:\\ZENLAW\\\r\n";
        std::ofstream(c.root() / "drive_c" / "WINDOWS" / "PORTS.INI", std::ios::binary)
            << "[Ports]\r\nprinter=378,3,videoprinter.DLL\r\n";
    }
    // Idle, waited for a while longer than one test control's wait: a print
    // or a store can keep the program busy for seconds on a loaded machine.
    static bool settled(const ProgramCase& c) {
        for (int tries = 0; tries < 6; ++tries)
            if (idle(c)) return true;
        return false;
    }
    // The Status window: the parent of its slot 101.
    static std::uint32_t status_window(const ProgramCase& c) {
        const auto slot = find_window(c, "XSTATUSLOT", 101);
        return slot && slot->visible ? slot->parent : 0;
    }
    static void open_status(const ProgramCase& c) {
        const std::uint32_t bar = command_bar(c);
        ASSERT_NE(bar, 0u) << "the command bar";
        std::string said;
        ASSERT_EQ(c.zwsend({"-w", std::to_string(bar), "-c", std::to_string(kStatusButton), "click"}, &said), 0)
            << said;
        ASSERT_TRUE(settled(c));
        ASSERT_NE(status_window(c), 0u) << "the Status window";
        EXPECT_NE(command_bar(c), 0u) << "the command bar stays when the viewer closes";
    }
    // One exposure of the simulator, waited for until its file is there.
    static void expose_into_slot(const ProgramCase& c, const fs::path& file) {
        std::string answer;
        for (int tries = 0; tries < 400 && answer != "1\n"; ++tries) {
            ASSERT_EQ(c.zwsend({"settext", "ZwSensorSimClass", "sim expose"}, &answer), 0);
            if (answer != "1\n") usleep(50000);
        }
        std::string log;
        if (answer != "1\n") c.zwsend({"gettext", "ZwSensorSimClass"}, &log);
        ASSERT_EQ(answer, "1\n") << "the simulator took the exposure\n" << log;
        for (int tries = 0; tries < 400 && !fs::exists(file); ++tries) usleep(50000);
        ASSERT_TRUE(fs::exists(file));
        ASSERT_TRUE(settled(c));
    }
    static void print(ProgramCase& c, const std::string& answer) {
        const std::uint32_t bar = command_bar(c);
        ASSERT_NE(bar, 0u);
        c.answer(answer);
        std::string said;
        ASSERT_EQ(c.zwsend({"-w", std::to_string(bar), "-c", std::to_string(kPrintButton), "click"}, &said), 0)
            << said;
    }
    static bool wait_for(const fs::path& file) {
        for (int tries = 0; tries < 600 && !fs::exists(file); ++tries) usleep(50000);
        return fs::exists(file);
    }
    // The 20 slot words of the patient record named "ROAD", from btrtool's
    // hexadecimal dump of the patient file.
    static std::vector<int> assignments(const ProgramCase& c) {
        std::istringstream dump(c.btrtool({"dump", c.data_file("CLIENTS.DAT").string(), "--hex"}));
        std::vector<std::vector<std::uint8_t>> records;
        for (std::string line; std::getline(dump, line);) {
            if (line.rfind("record at", 0) == 0) {
                records.emplace_back();
                continue;
            }
            auto hex = [&](std::size_t at) {
                return at + 2 <= line.size() && std::isxdigit(static_cast<unsigned char>(line[at])) &&
                       std::isxdigit(static_cast<unsigned char>(line[at + 1]));
            };
            if (records.empty() || line.rfind("  ", 0) != 0 || !hex(2) || !hex(4) || line.compare(6, 2, "  ") != 0)
                continue;
            for (std::size_t at = 8; at + 2 <= line.size() && at < 8 + 3 * 16; at += 3) {
                if (!hex(at)) break;
                records.back().push_back(static_cast<std::uint8_t>(std::stoul(line.substr(at, 2), nullptr, 16)));
            }
        }
        for (const auto& r : records) {
            if (r.size() < kAssignments + 40 || std::string(r.begin() + 13, r.begin() + 17) != "ROAD") continue;
            std::vector<int> words;
            for (std::size_t i = 0; i < 20; ++i) {
                std::uint16_t w = 0;
                std::memcpy(&w, r.data() + kAssignments + 2 * i, 2);
                words.push_back(w);
            }
            return words;
        }
        return {};
    }
    fs::path video_page(const ProgramCase& c, int n) {
        char name[16];
        std::snprintf(name, sizeof name, "page%03d.png", n);
        return c.root() / "drive_c" / "WINDOWS" / "VIDEOPRN" / name;
    }
};

TEST_P(StatusWindowRoad, ThreeExposuresIntoSlotsARestartAndTwoPrints) {
    ProgramCase c("status_window_road_" + std::to_string(GetParam()));
    prepare(c);
    configure(c);
    set_setting(c, "Radios", "arcsup", "1");
    ASSERT_NO_FATAL_FAILURE(start_with_patient(c));
    ASSERT_NO_FATAL_FAILURE(pick_upper_tooth(c));
    const fs::path folder = xray_folder(c);
    ASSERT_NO_FATAL_FAILURE(expose(c, folder / "001.TIF")); // the upper tooth's, into the viewer
    ASSERT_NO_FATAL_FAILURE(open_status(c));

    // Slots 101 to 103 (upper right): half turned ("arcsup") and mirrored,
    // so the image's bright top-left quarter ends bottom left.
    for (const char* name : {"002.TIF", "003.TIF", "004.TIF"}) {
        ASSERT_NO_FATAL_FAILURE(expose_into_slot(c, folder / name));
        EXPECT_EQ(bright_quarter(folder / name), "BL") << name;
    }
    EXPECT_NE(status_window(c), 0u) << "the window stays";
    {
        const auto pane = find_window(c, "XPANEIMG", 200);
        EXPECT_FALSE(pane && pane->visible) << "the slots take the images, not the viewer";
    }
    end(c);
    std::vector<int> expected(20, 0);
    expected[0] = 2;
    expected[1] = 3;
    expected[2] = 4;
    EXPECT_EQ(assignments(c), expected) << "the patient record's slot words";

    // A new start: the window comes back with its three slots, which print
    // on the video printer as one sheet and on the PDF printer.
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(started(c));
    ASSERT_TRUE(open_tooth_radiograph(c));
    ASSERT_NO_FATAL_FAILURE(open_status(c));

    ASSERT_NO_FATAL_FAILURE(print(c, "dialog #772 101=0 100=1 IDOK\n"));
    ASSERT_TRUE(wait_for(video_page(c, 1))) << "the video printer's page";
    ASSERT_TRUE(settled(c));
    const std::string summary = command_output(
        "/usr/bin/python3 -c \"from PIL import Image; i = Image.open('" + video_page(c, 1).string() +
        "'); print(i.width, i.height, i.mode, len(set(i.getdata())))\"");
    std::istringstream words(summary);
    int width = 0, height = 0, greys = 0;
    std::string mode;
    words >> width >> height >> mode >> greys;
    EXPECT_EQ(width, 900) << summary;
    EXPECT_EQ(height, 612) << summary;
    EXPECT_EQ(mode, "L");
    EXPECT_GT(greys, 2) << "the thumbnails and the caption on the sheet";
    EXPECT_FALSE(fs::exists(video_page(c, 2)));

    ASSERT_NO_FATAL_FAILURE(print(c, "dialog #772 100=0 101=1 IDOK\n"));
    const fs::path pdf = c.root() / "drive_c" / "ZENLA" / "PDF" / "RAD_Status.pdf";
    ASSERT_TRUE(wait_for(pdf)) << pdf;
    std::string images;
    for (int tries = 0; tries < 100; ++tries) {
        images = command_output("pdfimages -list '" + pdf.string() + "' 2>/dev/null");
        if (images.find("image") != std::string::npos && images.find("---") != std::string::npos) break;
        usleep(100000);
    }
    EXPECT_NE(images.find("gray"), std::string::npos) << images;
    // The page drawn: the three dark thumbnails (white in a corner) stand
    // out of the slot frames and the caption's text.
    const fs::path drawn = c.root() / "status_page";
    ASSERT_EQ(std::system(("pdftoppm -r 36 -gray -singlefile '" + pdf.string() + "' '" + drawn.string() + "'").c_str()),
              0);
    const std::string dark = command_output(
        "/usr/bin/python3 -c \"from PIL import Image; print(sum(1 for p in Image.open('" + drawn.string() +
        ".pgm').getdata() if p < 64))\"");
    EXPECT_GT(std::atoi(dark.c_str()), 250) << dark;
    end(c);
    EXPECT_EQ(assignments(c), expected) << "kept as they were";
}

INSTANTIATE_TEST_SUITE_P(Depths, StatusWindowRoad, ::testing::Values(32), depth_name);

} // namespace
