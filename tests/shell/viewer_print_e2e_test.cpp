// The viewer's print button through the real program: the print options
// dialog answered OK on the page printer, then the radiograph's page in
// the installation's PDF folder, looked at from outside (pdfinfo,
// pdfimages, pdftotext).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "command_output.h"
#include "viewer_case.h"

namespace {

using namespace viewer_e2e;
using test_support::command_output;
namespace fs = std::filesystem;

class ViewerPrint : public ViewerCase {
  protected:
    fs::path pdf_folder(const ProgramCase& c) { return c.root() / "drive_c" / "ZENLA" / "PDF"; }
    void press(const ProgramCase& c, int id) {
        std::string said;
        ASSERT_EQ(c.zwsend({"-w", std::to_string(command_bar(c)), "-c", std::to_string(id), "click"}, &said), 0)
            << said;
        ASSERT_TRUE(idle(c));
    }
    // pdfinfo's answer once the job's file is whole (it names its pages).
    std::string finished_pdf_info(const fs::path& pdf) {
        std::string info;
        for (int tries = 0; tries < 200; ++tries) {
            info = command_output("pdfinfo '" + pdf.string() + "' 2>/dev/null");
            if (info.find("Pages:") != std::string::npos) break;
            usleep(100000); // the spooler finishing the file
        }
        return info;
    }
    // The word `n` of the first image row of "pdfimages -list".
    static std::string words_of_image_row(const std::string& list, int n) {
        const auto rule = list.find("---");
        if (rule == std::string::npos) return {};
        std::istringstream row(list.substr(list.find('\n', rule) + 1));
        std::string word;
        for (int i = 0; i <= n && row >> word; ++i) {}
        return word;
    }
    bool options_dialog_answered(const ProgramCase& c, const std::string& answer) {
        for (const auto& box : c.shown())
            if (box.kind == "Dialog" && box.name == "#772" && box.answer == answer) return true;
        return false;
    }
};

TEST_P(ViewerPrint, ThePrintButtonPrintsTheSingleRadiographThroughTheOptionsDialog) {
    ProgramCase c("viewer_print_" + std::to_string(GetParam()));
    prepare(c);
    c.answer("dialog #772 IDOK\n");
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    ASSERT_NE(command_bar(c), 0u) << "the command bar";
    ASSERT_NO_FATAL_FAILURE(press(c, 116));
    EXPECT_TRUE(options_dialog_answered(c, "2")) << "the print options dialog, OK on the page printer";

    const fs::path pdf = pdf_folder(c) / "RAD_001.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    const std::string info = finished_pdf_info(pdf);
    EXPECT_NE(info.find("Title:           RAD:001\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    // One image: the page's raster at 600 dpi, in grey.
    const std::string images = command_output("pdfimages -list '" + pdf.string() + "'");
    EXPECT_EQ(words_of_image_row(images, 5), "gray") << images;
    EXPECT_EQ(words_of_image_row(images, 12), "600") << images;
    const std::string text = command_output("pdftotext -layout '" + pdf.string() + "' -");
    for (const char* expected : {"ROAD Anne", "05/17/2024 - 3", "Lin."})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    end(c);
}

TEST_P(ViewerPrint, ACancelledOptionsDialogPrintsNothing) {
    ProgramCase c("viewer_print_cancel_" + std::to_string(GetParam()));
    prepare(c);
    c.answer("dialog #772 IDCANCEL\n");
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    ASSERT_NO_FATAL_FAILURE(press(c, 116));
    EXPECT_TRUE(options_dialog_answered(c, "0")) << "the print options dialog, Cancel";
    EXPECT_FALSE(fs::exists(pdf_folder(c) / "RAD_001.pdf"));
    const auto viewer = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(viewer);
    end(c);
}

// The comparison mode prints its two radiographs side by side on one page,
// under the title of the left one.
TEST_P(ViewerPrint, TheComparisonPrintsBothPanes) {
    ProgramCase c("viewer_print_pair_" + std::to_string(GetParam()));
    prepare(c);
    c.answer("dialog #772 IDOK\n");
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    ASSERT_NO_FATAL_FAILURE(press(c, 108));
    ASSERT_NO_FATAL_FAILURE(expose(c, xray_folder(c) / "002.TIF", 190));
    ASSERT_NO_FATAL_FAILURE(press(c, 116));
    EXPECT_TRUE(options_dialog_answered(c, "2"));

    const fs::path pdf = pdf_folder(c) / "RAD_002.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    const std::string info = finished_pdf_info(pdf);
    EXPECT_NE(info.find("Title:           RAD:002\n"), std::string::npos) << info;
    const std::string text = command_output("pdftotext -layout '" + pdf.string() + "' -");
    std::size_t captions = 0;
    for (std::size_t at = text.find("05/17/2024 - 3"); at != std::string::npos;
         at = text.find("05/17/2024 - 3", at + 1))
        ++captions;
    EXPECT_EQ(captions, 2u) << "a caption under each image:\n" << text;
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, ViewerPrint, ::testing::Values(32), depth_name);

} // namespace
