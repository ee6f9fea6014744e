// The notes window and the database maintenance of the running program,
// driven from outside: a note typed and saved through the notes window of
// a patient selected by the suite's link, and a rebuild of "CLIENTS.DAT"
// while another workstation (btrtool's shell) keeps that file open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "program_case.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;

fs::path data_folder(const ProgramCase& c) {
    return c.root() / "drive_c" / "ZENLA" / "DATAS";
}

// The data folder's file of that name, whatever the case on disk.
fs::path data_file(const ProgramCase& c, std::string name) {
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const auto& entry : fs::directory_iterator(data_folder(c))) {
        std::string found = entry.path().filename().string();
        for (char& ch : found) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (found == name) return entry.path();
    }
    return data_folder(c) / name;
}

std::string run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 1024> buffer;
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    return out;
}

fs::path tool(const char* name) {
    return fs::canonical("/proc/self/exe").parent_path() / name;
}

std::string btrtool(const std::string& arguments) {
    return run("'" + tool("btrtool").string() + "' " + arguments);
}

bool idle(ProgramCase& c) {
    return c.zwsend({"-p", std::to_string(c.pid()), "idle", "100", "5000"}) == 0;
}

// Started with the suite's window held and idle.
bool start_linked(ProgramCase& c) {
    const std::uint32_t suite = c.hold_suite_window();
    if (!suite || !c.start("/LINK " + std::to_string(suite))) return false;
    for (int tries = 0; tries < 400; ++tries) {
        if (c.wait_exit(0)) return false;
        if (idle(c) && c.zwsend({"find", "ZENLA"}) == 0) return true;
        usleep(50000);
    }
    return false;
}

// The handle of the program's window of that text (the last field of
// zwsend's list), empty when there is none.
std::string window_titled(ProgramCase& c, const std::string& title) {
    std::string windows;
    c.zwsend({"-p", std::to_string(c.pid()), "list"}, &windows);
    std::istringstream lines(windows);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > title.size() && line.ends_with("\t" + title))
            return line.substr(0, line.find('\t'));
    return {};
}

std::string link(ProgramCase& c, const std::string& text) {
    std::string out;
    c.zwsend({"settext", "XrstationLinkWndClass", text}, &out);
    return out;
}

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void end_program(ProgramCase& c) {
    link(c, "/END");
    EXPECT_EQ(c.wait_exit(20000), 1u);
}

TEST(NotesOfTheProgram, ANoteTypedAndSavedIsStoredAndTurnsTheNotesButton) {
    ProgramCase c("notes_window");
    ASSERT_TRUE(c.install());
    ASSERT_TRUE(start_linked(c));
    ASSERT_EQ(link(c, "/P:777,ROAD,Anne,,12/03/1960,Mrs"), "1\n");
    ASSERT_TRUE(idle(c));
    const fs::path without = c.root() / "notes_button_without.png";
    const fs::path with = c.root() / "notes_button_with.png";
    // The mouth window the selection opened would cover the button.
    const std::string mouth = window_titled(c, "Radiographs: ROAD Anne");
    ASSERT_FALSE(mouth.empty());
    ASSERT_EQ(c.zwsend({"-w", mouth, "post", "16"}), 0);
    ASSERT_TRUE(idle(c));
    ASSERT_EQ(c.zwsend({"-c", "104", "dump", "ZENLA", without.string()}), 0);

    // The installation has no notes file yet: Yes creates it.
    c.answer("box IDYES \"notes file\"");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "104"}), 0);
    ASSERT_TRUE(idle(c));
    ASSERT_EQ(c.zwsend({"-t", "Notes", "-c", "100", "key", "#32770", "Shift+h", "i", "SPACE", "t",
                        "h", "e", "r", "e"}),
              0);
    ASSERT_EQ(c.zwsend({"-t", "Notes", "-c", "8", "click", "#32770"}), 0);
    ASSERT_TRUE(idle(c));

    const std::string dump =
        btrtool("dump --layout observs '" + data_file(c, "OBSERVS.DAT").string() + "'");
    EXPECT_NE(dump.find("Hi there"), std::string::npos) << dump;
    ASSERT_EQ(c.zwsend({"-c", "104", "dump", "ZENLA", with.string()}), 0);
    EXPECT_NE(file_bytes(without), file_bytes(with)) << "the notes button shows the note";
    const auto shown = c.shown();
    ASSERT_EQ(shown.size(), 1u) << "the question to create the notes file only";
    EXPECT_EQ(shown[0].caption, "Notes");
    end_program(c);
}

// btrtool's shell holding a file open until the case ends, as another
// workstation would.
class OtherWorkstation {
  public:
    OtherWorkstation(const fs::path& file, const fs::path& answers)
        : shell_(
              popen(
                  ("'" + tool("btrtool").string() + "' shell > '" + answers.string() + "'").c_str(),
                  "w"),
              pclose),
          answers_(answers) {
        if (!shell_) return;
        std::fprintf(shell_.get(), "open %s\n", file.string().c_str());
        std::fflush(shell_.get());
    }
    // True once the shell said its open succeeded.
    bool holding() const {
        for (int tries = 0; tries < 200; ++tries) {
            if (file_bytes(answers_).rfind("status=0", 0) == 0) return true;
            usleep(25000);
        }
        return false;
    }

  private:
    std::unique_ptr<FILE, int (*)(FILE*)> shell_;
    fs::path answers_;
};

TEST(MaintenanceOfTheProgram, AFileHeldByAnotherWorkstationIsNotReplacedAndLosesNothing) {
    ProgramCase c("maintenance");
    ASSERT_TRUE(c.install());
    ASSERT_TRUE(start_linked(c));
    ASSERT_EQ(link(c, "/P:701,ROAD,Anne"), "1\n");
    ASSERT_EQ(link(c, "/P:702,HILL,Bob"), "2\n");
    const fs::path clients = data_file(c, "CLIENTS.DAT");
    const std::string before = btrtool("dump '" + clients.string() + "' --hex");
    ASSERT_NE(btrtool("info '" + clients.string() + "'").find(", 2 records,"), std::string::npos);

    OtherWorkstation other(clients, c.root() / "peer_answers.txt");
    ASSERT_TRUE(other.holding());
    c.answer("box IDOK \"whole patient file\"\n"
             "dialog \"Before the maintenance\" IDOK\n"
             "dialog \"Database maintenance\" 101=CLIENTS.DAT IDOK IDCANCEL\n"
             "box IDOK \"could not replace\"");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "1612"}), 0);
    ASSERT_TRUE(idle(c));

    EXPECT_EQ(btrtool("dump '" + clients.string() + "' --hex"), before) << "every record kept";
    EXPECT_NE(btrtool("info '" + data_file(c, "TEMP.$$$").string() + "'").find(", 2 records,"),
              std::string::npos)
        << "the clone stays";
    const std::string log = file_bytes(data_file(c, "ReindLog.txt"));
    EXPECT_NE(log.find("\r\nCLIENTS.DAT R\xE9index\xE9 le "), std::string::npos) << log;
    EXPECT_NE(log.find(" *-> (ECHOUEE)*"), std::string::npos) << log;
    bool told = false;
    for (const auto& box : c.shown())
        told = told || box.text.find("could not replace") != std::string::npos;
    EXPECT_TRUE(told) << "the failure is shown";
    end_program(c);
}

} // namespace
