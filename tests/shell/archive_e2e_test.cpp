// The archive and restore commands of the running program: a patient with
// two radiographs, drive "A:" removable in the drive table; the main
// window's archive command with a first date typed and Start pressed by
// the answers file, then the restore command. Copies, stubs, the summary in
// the log of boxes, the files back and the previous patient current again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_case.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ArchiveOfTheProgram, RadiographsGoToTheArchiveAndComeBack) {
    ProgramCase c("archive_run");
    ASSERT_TRUE(c.install());
    const fs::path medium = c.root() / "floppy";
    fs::create_directories(medium);
    std::ofstream(c.root() / "drives.ini", std::ios::app)
        << "\r\n[Drive A]\r\nFolder=" << medium.string() << "\r\nType=removable\r\n";
    const std::uint32_t suite = c.hold_suite_window();
    ASSERT_TRUE(suite);
    ASSERT_TRUE(c.start("/LINK " + std::to_string(suite)));
    ASSERT_TRUE(c.settle());
    ASSERT_EQ(c.link("/P:777,ROAD,Anne,,12/03/1960,Mrs"), "1\n");
    ASSERT_TRUE(c.idle());

    const fs::path folder = c.root() / "drive_c" / "ZENLAW" / "XRAY" / "1";
    fs::create_directories(folder);
    const fs::path fixture = fs::path(RADFILES_TEST_DIR) / "fixtures" / "written" /
                             "radio_203x97_strips_drawings.tif";
    const std::string original = bytes_of(fixture);
    for (const char* name : {"001.TIF", "002.TIF"}) fs::copy_file(fixture, folder / name);

    c.answer("dialog #770 102=01/01/2000 105\n");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "1613"}), 0);
    ASSERT_TRUE(c.idle());
    for (const char* name : {"00001001.TIF", "00001002.TIF"})
        EXPECT_EQ(bytes_of(medium / "XRAY" / name), original) << name;
    EXPECT_LT(fs::file_size(folder / "001.TIF"), original.size()) << "a stub";
    bool summed_up = false;
    for (const auto& box : c.shown())
        if (box.kind == "MessageBox" && box.text == "1 patient(s) processed, 2 file(s) processed")
            summed_up = true;
    EXPECT_TRUE(summed_up);
    EXPECT_EQ(c.link(";"), "1\n") << "the patient is current again";

    c.answer("box IDOK \"Insert an archive disk\"\ndialog #771 105\n");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "1205"}), 0);
    ASSERT_TRUE(c.idle());
    for (const char* name : {"001.TIF", "002.TIF"})
        EXPECT_EQ(bytes_of(folder / name), original) << name;
    EXPECT_FALSE(fs::exists(medium / "XRAY" / "00001001.TIF"));
    EXPECT_EQ(c.link(";"), "1\n");

    c.link("/END");
    EXPECT_EQ(c.wait_exit(20000), 1u);
}

// The restore dialog lists the current patient's copies when a kind is
// chosen, the disk asked for once whether the kind is clicked or chosen
// with the keys.
TEST(ArchiveOfTheProgram, ChoosingAKindAsksForTheDiskOnce) {
    ProgramCase c("restore_kind");
    ASSERT_TRUE(c.install());
    const fs::path medium = c.root() / "floppy";
    fs::create_directories(medium / "XRAY");
    std::ofstream(c.root() / "drives.ini", std::ios::app)
        << "\r\n[Drive A]\r\nFolder=" << medium.string() << "\r\nType=removable\r\n";
    const std::uint32_t suite = c.hold_suite_window();
    ASSERT_TRUE(suite);
    ASSERT_TRUE(c.start("/LINK " + std::to_string(suite)));
    ASSERT_TRUE(c.settle());
    ASSERT_EQ(c.link("/P:777,ROAD,Anne,,12/03/1960,Mrs"), "1\n");
    ASSERT_TRUE(c.idle());
    fs::copy_file(fs::path(RADFILES_TEST_DIR) / "fixtures" / "written" /
                      "radio_203x97_strips_drawings.tif",
                  medium / "XRAY" / "00001001.TIF");
    auto disk_questions = [&c] {
        int n = 0;
        for (const auto& box : c.shown())
            if (box.kind == "MessageBox" && box.text.find("Insert an archive disk") != std::string::npos)
                ++n;
        return n;
    };

    c.answer("box IDOK \"Insert an archive disk\"\nbox IDOK \"Insert an archive disk\"\n"
             "box IDOK \"Insert an archive disk\"\nbox IDOK \"Insert an archive disk\"\n");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "1205"}), 0);
    ASSERT_TRUE(c.idle());
    const std::vector<std::string> dialog = {"-t", "Restore archived images"};
    auto in_dialog = [&](std::vector<std::string> args) {
        args.insert(args.begin(), dialog.begin(), dialog.end());
        return c.zwsend(args);
    };
    ASSERT_EQ(in_dialog({"-c", "119", "click", "#32770"}), 0) << "video images clicked";
    ASSERT_TRUE(c.idle());
    EXPECT_EQ(disk_questions(), 1);
    ASSERT_EQ(in_dialog({"-c", "118", "click", "#32770"}), 0) << "radiographs clicked";
    ASSERT_TRUE(c.idle());
    EXPECT_EQ(disk_questions(), 2);
    std::string count;
    ASSERT_EQ(c.zwsend({"-t", "Restore archived images", "-c", "101", "text", "#32770"}, &count), 0);
    EXPECT_EQ(count, "1\n") << "the radiograph copy listed";
    // The keys: up from "Video images" onto "Radiographs".
    ASSERT_EQ(in_dialog({"-c", "119", "key", "#32770", "UP"}), 0);
    ASSERT_TRUE(c.idle());
    EXPECT_EQ(disk_questions(), 3);

    ASSERT_EQ(in_dialog({"key", "#32770", "ESCAPE"}), 0);
    ASSERT_TRUE(c.idle());
    c.link("/END");
    EXPECT_EQ(c.wait_exit(20000), 1u);
}

} // namespace
