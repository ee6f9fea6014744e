// The patient search of the running program, driven from outside: Enter in
// the main window opens it, the answers file types a name; the patient it
// selects is read back through the link. A name that several patients
// share expands the list, which is printed on the fresh installation's PDF
// printer and exported into the program's folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "command_output.h"
#include "program_case.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;
using test_support::command_output;

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Started linked under a held window of the suite, with these patients made
// through the link ("/P:code,name,first name,social security,birth date,title").
void start_with_patients(ProgramCase& c, const std::vector<std::string>& patients) {
    ASSERT_TRUE(c.install());
    const std::uint32_t suite = c.hold_suite_window();
    ASSERT_TRUE(suite);
    ASSERT_TRUE(c.start("/LINK " + std::to_string(suite)));
    ASSERT_TRUE(c.settle());
    for (const std::string& p : patients) ASSERT_NE(c.link("/P:" + p), "0\n") << p;
    ASSERT_TRUE(c.idle());
}

// The mouth window a selection through the link opens would take the keys.
void close_mouth_window(ProgramCase& c) {
    if (auto windows = c.windows())
        for (const auto& w : *windows)
            if (w.text.starts_with("Radiographs:"))
                c.zwsend({"-w", std::to_string(w.handle), "post", "16"});
    ASSERT_TRUE(c.idle());
}

void search_by_enter(ProgramCase& c) {
    close_mouth_window(c);
    // The link brought the main window up with the mouth and acquisition
    // windows: once they are gone, its keys are its own again.
    ASSERT_EQ(c.zwsend({"key", "ZENLA", "RETURN"}), 0);
    ASSERT_TRUE(c.idle());
}

void end_program(ProgramCase& c) {
    c.link("/END");
    EXPECT_EQ(c.wait_exit(20000), 1u);
}

TEST(PatientSearchOfTheProgram, LongestPrefixMakesItsPatientCurrentAtOnce) {
    ProgramCase c("search_prefix");
    start_with_patients(c, {"11,DUPONT,Jean,,12/03/1960,Mr", "12,DURAND,Anne,,,Mrs"});
    ASSERT_EQ(c.link(";"), "2\n") << "the last one made is current";
    c.answer("dialog \"Find a patient\" 100=DUPX IDOK");
    search_by_enter(c);
    EXPECT_EQ(c.link(";"), "1\n") << "DUP is the longest prefix: DUPONT";
    const auto shown = c.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Find a patient");
    EXPECT_EQ(shown[0].answer, "1");
    end_program(c);
}

TEST(PatientSearchOfTheProgram, SeveralFoundArePrintedAndExported) {
    ProgramCase c("search_list");
    start_with_patients(c, {"21,MARTIN,Paul,1 60 03,,Mr",
                            "3,MARTIN,H\xC3\xA9l\xC3\xA8ne,,07/14/1970,Mrs", "22,LEROY,Luc,,,Mr",
                            "4,MARTIN,Andr\xC3\xA9,,,Mr"});
    ASSERT_EQ(c.link(";"), "4\n");
    c.answer("dialog \"Find a patient\" 100=MARTIN IDOK 111 116 IDCANCEL IDCANCEL\n"
             "common PrintDlg IDOK\n"
             "box IDOK patients\n");
    search_by_enter(c);
    EXPECT_EQ(c.link(";"), "4\n") << "cancelled: the patient current before";

    // Name order: MARTIN André, MARTIN Hélène, MARTIN Paul.
    const fs::path pdf = c.root() / "drive_c" / "ZENLA" / "PDF" / "Patient list.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    const std::string info = command_output("pdfinfo '" + pdf.string() + "'");
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(info.substr(pages, info.find('\n', pages) - pages).back(), '1') << info;
    const std::string text = command_output("pdftotext -layout '" + pdf.string() + "' -");
    std::size_t at = 0;
    for (const char* expected :
         {"Code", "Pr.", "Name", "Birth date", "Social security number", "Mr MARTIN Andr\xC3\xA9",
          "Mrs MARTIN H\xC3\xA9l\xC3\xA8ne", "07/14/1970", "Mr MARTIN Paul", "1 60 03"}) {
        const std::size_t found = text.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << " in order in\n" << text;
        at = found;
    }

    const std::string andre = "4;1;MARTIN Andr\xE9;;;4;\r\n";
    const std::string helene = "3;1;MARTIN H\xE9l\xE8ne;07/14/1970;;2;\r\n";
    const std::string paul = "21;1;MARTIN Paul;;1 60 03;1;\r\n";
    const std::string luc = "22;1;LEROY Luc;;;3;\r\n";
    EXPECT_EQ(file_bytes(c.program_folder() / "PATSRCH.TXT"), andre + helene + paul);
    EXPECT_EQ(file_bytes(c.program_folder() / "PATLIST1.TXT"), helene + andre + paul + luc)
        << "every patient of the practice in code order (codes right-aligned)";
    // The same file made by python3 from the patient file as btrtool reads it.
    const fs::path expected = c.root() / "expected";
    fs::create_directories(expected);
    const std::string dump = c.root() / "clients.dump";
    std::ofstream(dump, std::ios::binary)
        << c.btrtool({"dump", c.data_file("CLIENTS.DAT").string(), "--hex"});
    command_output("python3 '" ZW_SHELL_E2E_DIR "/tools/patient_list_files.py' '" +
                   expected.string() + "' 1 month-first < '" + dump + "'");
    EXPECT_EQ(file_bytes(c.program_folder() / "PATLIST1.TXT"),
              file_bytes(expected / "PATLIST1.TXT"));
    EXPECT_FALSE(fs::exists(c.program_folder() / "PATLIST2.TXT")) << "one practice";

    bool reported = false;
    for (const auto& box : c.shown())
        if (box.kind == "MessageBox" && box.caption == "Export") {
            reported = true;
            EXPECT_EQ(box.text, "4 patient(s) processed");
        }
    EXPECT_TRUE(reported);
    end_program(c);
}

} // namespace
