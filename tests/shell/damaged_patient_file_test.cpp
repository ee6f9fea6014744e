// A damaged record in the patient file (one that disagrees with the file's
// description, as a disk fault leaves it), met by a search of the running
// program: said once per walk, skipped, and the patients after it still
// found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command_output.h"
#include "program_case.h"
#include "zw/test_control.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DamagedPatientFile, SearchSaysSoOncePerWalkAndFindsThePatientsAfterIt) {
    ProgramCase c("damaged_patient_search");
    ASSERT_TRUE(c.install());
    std::uint32_t suite = c.hold_suite_window();
    ASSERT_TRUE(suite);
    ASSERT_TRUE(c.start("/LINK " + std::to_string(suite)));
    ASSERT_TRUE(c.settle());
    // One name: the name key walks them in the order they were made.
    for (const char* p : {"21,MARTIN,Paul,,,Mr", "22,MARTIN,Luc,,,Mr", "23,MARTIN,Zoe,,,Mrs"})
        ASSERT_NE(c.link(std::string("/P:") + p), "0\n") << p;
    c.link("/END");
    ASSERT_EQ(c.wait_exit(20000), 1u);

    // Luc's record loses its last byte behind the record manager's back.
    const fs::path clients = c.data_file("CLIENTS.DAT");
    const std::string damaged = test_support::command_output(
        "python3 -c \"import sqlite3,sys\n"
        "d=sqlite3.connect(sys.argv[1])\n"
        "n=d.execute(\\\"UPDATE records SET data=substr(data,1,length(data)-1) "
        "WHERE instr(data, CAST('Luc' AS BLOB))>0\\\").rowcount\n"
        "d.commit()\nprint(n)\" '" +
        clients.string() + "'");
    ASSERT_EQ(damaged, "1\n");

    ASSERT_TRUE(c.start("/LINK " + std::to_string(suite)));
    ASSERT_TRUE(c.settle());
    c.answer("dialog \"Find a patient\" 100=MARTIN IDOK 116 IDCANCEL IDCANCEL\n"
             "box IDOK patients\n");
    ASSERT_EQ(c.zwsend({"key", "ZENLA", "RETURN"}), 0);
    ASSERT_TRUE(c.idle());

    int told = 0;
    for (const auto& box : c.shown())
        if (box.kind == "MessageBox" && box.text.find("damaged record") != std::string::npos)
            ++told;
    // Once per walk: the search, then the export's walk over every patient.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(file_bytes(c.program_folder() / "PATSRCH.TXT"),
              "21;1;MARTIN Paul;;;1;\r\n"
              "23;1;MARTIN Zoe;;;3;\r\n")
        << "the patients before and after the damaged one";
    EXPECT_EQ(file_bytes(c.program_folder() / "PATLIST1.TXT"),
              "21;1;MARTIN Paul;;;1;\r\n"
              "23;1;MARTIN Zoe;;;3;\r\n");
    c.link("/END");
    EXPECT_EQ(c.wait_exit(20000), 1u);
}

// The enabled state of a main window control (false when it is not there).
bool enabled(const ProgramCase& c, int id) {
    std::string out;
    if (c.zwsend({"list", "ZENLA"}, &out) != 0) return false;
    if (const auto windows = zw::control::parse_window_list(out))
        for (const auto& w : *windows)
            if (w.id == id && w.class_name != "ZENLA") return w.enabled;
    return false;
}

// A patient file the record manager refuses to open (a table that is none
// of its own in it): the error is said, Options and Database maintenance
// stay usable, and maintenance rebuilds the file from what it can read.
TEST(DamagedPatientFile, AfterTheRecordManagerRefusesItOptionsAndMaintenanceStayUsable) {
    ProgramCase c("damaged_patient_refused");
    ASSERT_TRUE(c.install());
    std::uint32_t suite = c.hold_suite_window();
    ASSERT_TRUE(suite);
    ASSERT_TRUE(c.start("/LINK " + std::to_string(suite)));
    ASSERT_TRUE(c.settle());
    for (const char* p : {"21,MARTIN,Paul,,,Mr", "22,MARTIN,Luc,,,Mr"})
        ASSERT_NE(c.link(std::string("/P:") + p), "0\n") << p;
    c.link("/END");
    ASSERT_EQ(c.wait_exit(20000), 1u);

    const fs::path clients = c.data_file("CLIENTS.DAT");
    ASSERT_EQ(test_support::command_output(
                  "python3 -c \"import sqlite3,sys\n"
                  "d=sqlite3.connect(sys.argv[1])\n"
                  "d.execute('CREATE TABLE stray(x)')\n"
                  "d.commit()\nprint('ok')\" '" +
                  clients.string() + "'"),
              "ok\n");

    ASSERT_TRUE(c.start("/LINK " + std::to_string(suite)));
    ASSERT_TRUE(c.settle());
    // A new patient's card: the record manager's refusal, then the card
    // given up.
    c.answer("box IDOK\nbox IDOK\nbox IDOK\ndialog #106 IDCANCEL\nbox IDOK\nbox IDOK\n");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "1201"}), 0);
    ASSERT_TRUE(c.idle());
    int errors = 0;
    for (const auto& box : c.shown())
        errors += box.text.find("Record manager error 2.") != std::string::npos;
    EXPECT_GE(errors, 1) << "the refusal is said";
    EXPECT_TRUE(enabled(c, 1610)) << "Options";
    ASSERT_TRUE(enabled(c, 1612)) << "Database maintenance";

    // The rebuild reads both patients and says so; the file opens again.
    c.answer("box IDOK \"whole patient file\"\n"
             "dialog \"Before the maintenance\" IDOK\n"
             "dialog \"Database maintenance\" 101=CLIENTS.DAT IDOK IDCANCEL\n"
             "box IDOK \"records kept\"\n");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "1612"}), 0);
    ASSERT_TRUE(c.idle());
    std::string kept;
    for (const auto& box : c.shown())
        if (box.text.find("records kept") != std::string::npos) kept = box.text;
    EXPECT_EQ(kept, "CLIENTS.DAT was damaged: it has been rebuilt from what could be read, "
                    "2 records kept.");
    EXPECT_NE(c.btrtool({"info", clients.string()}).find(", 2 records,"), std::string::npos);
    EXPECT_NE(c.link("/P:22,MARTIN,Luc,,,Mr"), "0\n") << "the patient file in use again";
    c.link("/END");
    EXPECT_EQ(c.wait_exit(20000), 1u);
}

} // namespace
