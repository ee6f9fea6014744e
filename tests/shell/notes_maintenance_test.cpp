// The notes window and the database maintenance of the running program,
// driven from outside: a note typed and saved through the notes window of
// a patient selected by the suite's link, and a rebuild of "CLIENTS.DAT"
// while another workstation (btrtool's shell) keeps that file open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "btrtool_peer.h"
#include "program_case.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;

// Started with the suite's window held and settled.
bool start_linked(ProgramCase& c) {
    const std::uint32_t suite = c.hold_suite_window();
    return suite && c.start("/LINK " + std::to_string(suite)) && c.settle();
}

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void end_program(ProgramCase& c) {
    c.link("/END");
    EXPECT_EQ(c.wait_exit(20000), 1u);
}

TEST(NotesOfTheProgram, ANoteTypedAndSavedIsStoredAndTurnsTheNotesButton) {
    ProgramCase c("notes_window");
    ASSERT_TRUE(c.install());
    ASSERT_TRUE(start_linked(c));
    ASSERT_EQ(c.link("/P:777,ROAD,Anne,,12/03/1960,Mrs"), "1\n");
    ASSERT_TRUE(c.idle());
    const fs::path without = c.root() / "notes_button_without.png";
    const fs::path with = c.root() / "notes_button_with.png";
    // The mouth window the selection opened would cover the button.
    const std::string mouth = c.window_titled("Radiographs: ROAD Anne");
    ASSERT_FALSE(mouth.empty());
    ASSERT_EQ(c.zwsend({"-w", mouth, "post", "16"}), 0);
    ASSERT_TRUE(c.idle());
    ASSERT_EQ(c.zwsend({"-c", "104", "dump", "ZENLA", without.string()}), 0);

    // The installation has no notes file yet: Yes creates it.
    c.answer("box IDYES \"notes file\"");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "104"}), 0);
    ASSERT_TRUE(c.idle());
    ASSERT_EQ(c.zwsend({"-t", "Notes", "-c", "100", "key", "#32770", "Shift+h", "i", "SPACE", "t",
                        "h", "e", "r", "e"}),
              0);
    ASSERT_EQ(c.zwsend({"-t", "Notes", "-c", "8", "click", "#32770"}), 0);
    ASSERT_TRUE(c.idle());

    const std::string dump =
        c.btrtool({"dump", "--layout", "observs", c.data_file("OBSERVS.DAT").string()});
    EXPECT_NE(dump.find("Hi there"), std::string::npos) << dump;
    ASSERT_EQ(c.zwsend({"-c", "104", "dump", "ZENLA", with.string()}), 0);
    EXPECT_NE(file_bytes(without), file_bytes(with)) << "the notes button shows the note";
    const auto shown = c.shown();
    ASSERT_EQ(shown.size(), 1u) << "the question to create the notes file only";
    EXPECT_EQ(shown[0].caption, "Notes");
    end_program(c);
}

TEST(MaintenanceOfTheProgram, AFileHeldByAnotherWorkstationIsNotReplacedAndLosesNothing) {
    ProgramCase c("maintenance");
    ASSERT_TRUE(c.install());
    ASSERT_TRUE(start_linked(c));
    ASSERT_EQ(c.link("/P:701,ROAD,Anne"), "1\n");
    ASSERT_EQ(c.link("/P:702,HILL,Bob"), "2\n");
    const fs::path clients = c.data_file("CLIENTS.DAT");
    const std::string before = c.btrtool({"dump", clients.string(), "--hex"});
    ASSERT_NE(c.btrtool({"info", clients.string()}).find(", 2 records,"), std::string::npos);

    // Another workstation holds the file open until the case ends.
    btrtool_test::Peer other;
    ASSERT_EQ(other.status("open " + clients.string()), 0);
    c.answer("box IDOK \"whole patient file\"\n"
             "dialog \"Before the maintenance\" IDOK\n"
             "dialog \"Database maintenance\" 101=CLIENTS.DAT IDOK IDCANCEL\n"
             "box IDOK \"could not replace\"");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "1612"}), 0);
    ASSERT_TRUE(c.idle());

    EXPECT_EQ(c.btrtool({"dump", clients.string(), "--hex"}), before) << "every record kept";
    EXPECT_NE(c.btrtool({"info", c.data_file("TEMP.$$$").string()}).find(", 2 records,"),
              std::string::npos)
        << "the clone stays";
    const std::string log = file_bytes(c.data_file("ReindLog.txt"));
    EXPECT_NE(log.find("\r\nCLIENTS.DAT R\xE9index\xE9 le "), std::string::npos) << log;
    EXPECT_NE(log.find(" *-> (ECHOUEE)*"), std::string::npos) << log;
    bool told = false;
    for (const auto& box : c.shown())
        told = told || box.text.find("could not replace") != std::string::npos;
    EXPECT_TRUE(told) << "the failure is shown";
    end_program(c);
}

} // namespace
