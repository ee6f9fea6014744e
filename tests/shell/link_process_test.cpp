// The link with the suite through the real programs: `zwsend hold` plays the
// suite's window, xrstation runs linked under it, every command crosses as a
// WM_SETTEXT, every record is read back with btrtool and the settings with
// python3's configparser.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "btrtool_peer.h"
#include "command_output.h"
#include "program_case.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;

constexpr DWORD kExitWait = 20000;

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Installed and started linked ("/LINK" or "/ALINK") under a window held by zwsend.
void start_linked(ProgramCase& c, const char* link_switch) {
    std::uint32_t suite = c.hold_suite_window();
    ASSERT_NE(suite, 0u);
    ASSERT_TRUE(c.install());
    ASSERT_NE(c.start(std::string(link_switch) + " " + std::to_string(suite)), 0u);
    ASSERT_TRUE(c.settle());
}

// The records of a file as btrtool dumps them, by field: one string of
// `field: value` lines per record (with --hex, the hex lines too).
std::vector<std::string> records(const ProgramCase& c, const fs::path& file, bool hex = false) {
    std::vector<std::string> args{"dump", file.string()};
    if (hex) args.push_back("--hex");
    std::vector<std::string> found;
    std::string dump = c.btrtool(args);
    std::size_t at = 0;
    while ((at = dump.find("record at position", at)) != std::string::npos) {
        std::size_t end = dump.find("record at position", at + 1);
        if (end == std::string::npos) end = dump.rfind(" records\n");
        found.push_back(dump.substr(at, end - at));
        at = end;
    }
    return found;
}

bool holds(const std::string& record, const std::string& line) {
    return record.find("\n  " + line + "\n") != std::string::npos;
}

// The [Radios] keys the link's options write, as python3's configparser
// reads the settings file ("key=value" lines).
std::string radios_section(const ProgramCase& c) {
    std::string command =
        "python3 -c \"import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None,strict=False)\nc.optionxform=str\n"
        "c.read(sys.argv[1], encoding='cp1252')\n"
        "for k in ['Infos','Bip','Aeffacer','arcsup','arcinf','MesDDisGauche','MesDDisDroite']:\n"
        "  print(k+'='+c.get('Radios',k,fallback='-'))\" '" +
        c.settings_file().string() + "'";
    return test_support::command_output(command);
}

TEST(LinkProcess, CreationRenameAndDeletionReachThePatientFile) {
    ProgramCase c("link_records");
    start_linked(c, "/LINK");
    const fs::path clients = c.data_file("CLIENTS.DAT");
    ASSERT_EQ(c.link("/P:12345,DUPONT,Jean,1234567890123,12/03/1960,Mr"), "1\n");
    auto made = records(c, clients);
    ASSERT_EQ(made.size(), 1u);
    for (const char* field :
         {"code: \"12345\"", "number: 1", "title: \"Mr\"", "name: \"DUPONT\"",
          "first name: \"Jean\"", "practice: 1", "social security: \"1234567890123\"",
          "birth date: 1960-12-03 (601203)"})
        EXPECT_TRUE(holds(made[0], field)) << field << "\n" << made[0];

    // A longer name first, so that the shorter one must clear its tail.
    ASSERT_EQ(c.link("/N:LONGERNAMEHERE,Jean-Baptiste"), "1\n");
    ASSERT_EQ(c.link("/N:MARTIN,Paul"), "1\n");
    auto renamed = records(c, clients, true);
    ASSERT_EQ(renamed.size(), 1u);
    // Name (bytes 13 to 32) and first name (33 to 52): zero bytes after the text.
    EXPECT_NE(renamed[0].find("  0000  31 32 33 34 35 20 01 00 00 00 4D 72 00 4D 41 52"),
              std::string::npos)
        << renamed[0];
    EXPECT_NE(renamed[0].find("  0010  54 49 4E 00 00 00 00 00 00 00 00 00 00 00 00 00"),
              std::string::npos)
        << renamed[0];
    EXPECT_NE(renamed[0].find("  0020  00 50 61 75 6C 00 00 00 00 00 00 00 00 00 00 00"),
              std::string::npos)
        << renamed[0];

    // Alias commands are not those of a plain link.
    EXPECT_EQ(c.link("/PA:LONGALIAS01,OTHER,One"), "1\n");
    EXPECT_EQ(c.link("/DA:12345"), "1\n");
    EXPECT_EQ(records(c, clients).size(), 1u);

    // A plain link deletes without asking.
    const std::size_t shown = c.shown().size();
    EXPECT_EQ(c.link("/D:12345"), "0\n");
    EXPECT_TRUE(records(c, clients).empty());
    EXPECT_EQ(c.shown().size(), shown) << "no question";
}

TEST(LinkProcess, AliasModeGoesThroughTheAliasIndex) {
    ProgramCase c("link_alias");
    start_linked(c, "/ALINK");
    const fs::path clients = c.data_file("CLIENTS.DAT");
    // A short alias is the patient's number and code.
    ASSERT_EQ(c.link("/PA:42,SHORT,Alias"), "42\n");
    // A long one takes the next free number, kept in the alias index.
    ASSERT_EQ(c.link("/PA:LONGALIAS01,LONG,Alias"), "43\n");
    const fs::path index = c.data_file("CliIdx.dat");
    auto aliases = records(c, index);
    ASSERT_EQ(aliases.size(), 1u);
    EXPECT_TRUE(holds(aliases[0], "alias: \"LONGALIAS01\"")) << aliases[0];
    EXPECT_TRUE(holds(aliases[0], "number: 43")) << aliases[0];
    auto patients = records(c, clients);
    ASSERT_EQ(patients.size(), 2u);
    EXPECT_TRUE(holds(patients[0], "code: \"    42\"")) << patients[0];
    EXPECT_TRUE(holds(patients[1], "name: \"LONG\"")) << patients[1];

    EXPECT_EQ(c.link("/PA:42"), "42\n");
    EXPECT_EQ(c.link("/PA:LONGALIAS01"), "43\n") << "found again through the index";

    // Deleting a long alias takes its patient and its index record.
    c.answer("box IDYES");
    EXPECT_EQ(c.link("/DA:LONGALIAS01"), "0\n");
    EXPECT_TRUE(records(c, index).empty());
    patients = records(c, clients);
    ASSERT_EQ(patients.size(), 1u);
    EXPECT_TRUE(holds(patients[0], "number: 42"));
    EXPECT_EQ(c.link("/DA:UNKNOWNALIAS"), "0\n");
    EXPECT_EQ(records(c, clients).size(), 1u);
}

TEST(LinkProcess, OptionsAndFoldersChangeOnlyWhatTheyName) {
    ProgramCase c("link_settings");
    start_linked(c, "/LINK");
    ASSERT_EQ(c.link("/O:1,1,0,0,1,1,0"), "0\n");
    const std::string written = radios_section(c);
    EXPECT_EQ(written,
              "Infos=0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0\nBip=1\nAeffacer=1\narcsup=0\narcinf=1\n"
              "MesDDisGauche=1\nMesDDisDroite=0\n");
    const std::string before = file_text(c.settings_file());
    EXPECT_EQ(c.link("/O:"), "0\n");
    EXPECT_EQ(c.link("/O:x,y"), "0\n");
    EXPECT_EQ(file_text(c.settings_file()), before) << "no digit, nothing written";

    // An over-long data folder is refused: the next creation still goes
    // to the installation's file.
    EXPECT_EQ(c.link("/SET_PATIENT_PATH_TO:C:\\" + std::string(300, 'D')), "0\n");
    ASSERT_EQ(c.link("/P:111,KEPT,Folder"), "1\n");
    EXPECT_EQ(records(c, c.data_file("CLIENTS.DAT")).size(), 1u);

    // A folder named without its backslash gets one, and the patients of
    // its own file are those the link sees from then on.
    const fs::path other = c.root() / "drive_c" / "OTHER";
    fs::create_directories(other);
    c.btrtool({"create", (other / "CLIENTS.DAT").string(), "clients"});
    EXPECT_EQ(c.link("/SET_PATIENT_PATH_TO:C:\\OTHER"), "0\n") << "deselected";
    EXPECT_EQ(c.link("/P:111,ELSEWHERE,Folder"), "1\n") << "made anew in the other file";
    auto moved = records(c, other / "CLIENTS.DAT");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(holds(moved[0], "name: \"ELSEWHERE\"")) << moved[0];
    EXPECT_EQ(records(c, c.data_file("CLIENTS.DAT")).size(), 1u);
    EXPECT_TRUE(c.shown().empty());
}

TEST(LinkProcess, ToothAndViewerCommandsNeedAPatient) {
    ProgramCase c("link_tooth");
    start_linked(c, "/LINK");
    EXPECT_EQ(c.link("/T:36;/X"), "0\n");
    EXPECT_FALSE(c.window_of_class("bouche")) << "no patient: nothing opens";
    ASSERT_EQ(c.link("/P:1,TOOTH,Anne;/T:36"), "1\n");
    ASSERT_TRUE(c.idle());
    ASSERT_TRUE(c.window_of_class("bouche"));
    // The tooth window of quadrant 3, tooth 6 (Universal 19 in English),
    // its tooth button showing the number.
    auto tooth_buttons = [&] {
        std::vector<std::string> texts;
        if (auto all = c.windows())
            for (const auto& w : *all)
                if (w.id == 406 && (w.class_name == "Bouton" || w.class_name == "BOUTON"))
                    texts.push_back(w.text); // the tooth window's tooth button
        return texts;
    };
    EXPECT_EQ(tooth_buttons(), std::vector<std::string>{"19"});
    // Another tooth replaces it; a quadrant outside 1 to 4 gives the window
    // of no particular tooth.
    ASSERT_EQ(c.link("/T:11"), "1\n");
    ASSERT_TRUE(c.idle());
    EXPECT_EQ(tooth_buttons(), std::vector<std::string>{"8"});
    ASSERT_EQ(c.link("/T:96"), "1\n");
    ASSERT_TRUE(c.idle());
    EXPECT_EQ(tooth_buttons(), std::vector<std::string>{"0"});
    // "/X" presses the command bar's viewer button: the viewer and its
    // tools palette come up over the black backdrop ("XBkgnd" missing).
    EXPECT_EQ(c.link("/X"), "1\n");
    ASSERT_TRUE(c.idle());
    EXPECT_TRUE(c.shown().empty());
    auto top_level_text = [&](std::string_view text) {
        if (auto all = c.windows())
            for (const auto& w : *all)
                if (w.parent == 0 && w.visible && w.text == text) return true;
        return false;
    };
    EXPECT_TRUE(top_level_text("Radiograph viewer"));
    EXPECT_TRUE(top_level_text("Tools"));
    const auto backdrop = c.window_of_class("XBKGND");
    ASSERT_TRUE(backdrop);
    EXPECT_TRUE(backdrop->visible);
}

TEST(LinkProcess, CtrlF5StartsTheImageProgramWithThePatientAsPlainArguments) {
    ProgramCase c("link_image");
    c.install_image_program();
    start_linked(c, "/LINK");
    // Zero bytes follow names written by the link; quotes, blanks and a
    // shell's syntax must arrive as they are, each name one argument.
    ASSERT_EQ(c.link("/P:7,O'HARA $(id)|x,Jo \"Al\" &y"), "1\n");
    ASSERT_TRUE(c.idle());
    // The keys reach the main window through one of its buttons, which
    // hands on what it does not take.
    ASSERT_EQ(c.zwsend({"-c", "1202", "key", "ZENLA", "Ctrl+F5"}), 0);
    // What the image program was started with, once it has written it.
    auto image_arguments = [&] {
        std::string arguments;
        for (int tries = 0; tries < 200 && arguments.empty(); ++tries) {
            usleep(50000);
            arguments = file_text(c.image_arguments_file());
        }
        fs::remove(c.image_arguments_file());
        return arguments;
    };
    EXPECT_EQ(image_arguments(), "1\nN\nO'HARA $(id)|x\nJo \"Al\" &y\n");

    // A ";" cannot cross the link (it separates commands): such a patient
    // is written straight into the file, then selected by number.
    std::string record(1010, '\0');
    record.replace(0, 6, "8     ");
    record[6] = 8;
    record.replace(13, 8, "A;B `id`");
    record.replace(33, 6, "C;rm x");
    record[53] = 1;
    const std::string hex = btrtool_test::hex_value(
        {reinterpret_cast<const std::uint8_t*>(record.data()), record.size()});
    ASSERT_EQ(
        c.btrtool({"op", c.data_file("CLIENTS.DAT").string(), "2", "--data", hex}).substr(0, 9),
        "status=0 ");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_USER+199", "0", "8"}), 0);
    ASSERT_TRUE(c.idle());
    ASSERT_EQ(c.link(";"), "8\n");
    ASSERT_EQ(c.zwsend({"-c", "1202", "key", "ZENLA", "Ctrl+F5"}), 0);
    EXPECT_EQ(image_arguments(), "8\nN\nA;B `id`\nC;rm x\n");
}

TEST(LinkProcess, CommandsAreAnsweredWhileADialogIsUp) {
    ProgramCase c("link_modal");
    start_linked(c, "/LINK");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "1610"}), 0) << "the options dialog";
    std::optional<zw::control::WindowInfo> dialog;
    for (int tries = 0; tries < 100 && !dialog; ++tries) {
        if (auto all = c.windows())
            for (const auto& w : *all)
                if (w.class_name == "#32770" && w.text == "Options") dialog = w;
        if (!dialog) usleep(50000);
    }
    ASSERT_TRUE(dialog);
    EXPECT_EQ(c.link("/P:5,MODAL,Box"), "1\n");
    EXPECT_EQ(c.link(";"), "1\n");
    ASSERT_EQ(c.zwsend({"-w", std::to_string(dialog->handle), "key", "ESCAPE"}), 0);
    ASSERT_TRUE(c.idle());
    auto shown = c.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Options");
    c.link("/END"); // the link window may go before it answers
    EXPECT_EQ(c.wait_exit(kExitWait), 1u);
}

} // namespace
