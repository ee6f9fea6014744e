// The workstation program as a user and the suite meet it: started as a
// process in an installation of its own, driven through its test control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <signal.h>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "command_output.h"
#include "program_case.h"
#include "zw/picture_test.h"
#include "zw/test_control.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;
using test_support::command_output;

constexpr DWORD kExitWait = 20000;
constexpr char kQuestionEn[] = "Do you want to quit PELVAR - Lumoray?";
constexpr char kCloseMessage[] = "16"; // WM_CLOSE

std::optional<zw::control::WindowInfo> main_window(const ProgramCase& c) {
    return c.window_of_class("ZENLA");
}

void start_and_settle(ProgramCase& c, const std::string& arguments = "") {
    ASSERT_TRUE(c.install());
    ASSERT_NE(c.start(arguments), 0u);
    ASSERT_TRUE(c.settle());
}

// Installed, started, and its exit code once it ended.
std::optional<DWORD> run_to_exit(ProgramCase& c) {
    if (!c.install() || !c.start()) return std::nullopt;
    return c.wait_exit(kExitWait);
}

// The text of the one box the program showed.
std::string only_box(const ProgramCase& c) {
    auto shown = c.shown();
    EXPECT_EQ(shown.size(), 1u);
    return shown.size() == 1 ? shown[0].text : "";
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Xrstation, SecondStartWithAnySwitchesBringsTheFirstForwardAndEndsWithZero) {
    ProgramCase first("second_start");
    start_and_settle(first);
    auto before = *main_window(first);
    for (const char* switches : {"", "/LINK 5 /HIDE", "/DEBUG", "D"}) {
        ASSERT_EQ(first.zwsend({"post", "ZENLA", "0x112", "0xF020"}), 0); // minimise
        EXPECT_EQ(first.run_another(switches, kExitWait), 0u) << switches;
        ASSERT_EQ(first.zwsend({"-p", std::to_string(first.pid()), "idle", "100", "5000"}), 0);
        auto now = main_window(first);
        ASSERT_TRUE(now);
        EXPECT_TRUE(now->visible);
        EXPECT_EQ(std::tie(now->left, now->top, now->right, now->bottom),
                  std::tie(before.left, before.top, before.right, before.bottom))
            << "restored, " << switches;
    }
    EXPECT_FALSE(first.wait_exit(0)) << "the first copy still runs";
}

TEST(Xrstation, CloseQuestionNoKeepsRunningYesEndsWithOneAndSavesPosition) {
    ProgramCase c("close");
    c.answer("box IDNO");
    start_and_settle(c);
    ASSERT_EQ(c.zwsend({"post", "ZENLA", kCloseMessage}), 0);
    ASSERT_EQ(c.zwsend({"-p", std::to_string(c.pid()), "idle", "100", "5000"}), 0);
    auto shown = c.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "MessageBox");
    EXPECT_EQ(shown[0].caption, "PELVAR - Lumoray");
    EXPECT_EQ(shown[0].text, kQuestionEn);
    EXPECT_EQ(shown[0].flags, "0x00000114"); // Yes/No, error icon, No the default
    EXPECT_FALSE(c.wait_exit(0));
    EXPECT_EQ(read_file(c.settings_file()).find("Position"), std::string::npos);

    c.answer("box IDYES");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", kCloseMessage}), 0);
    EXPECT_EQ(c.wait_exit(kExitWait), 1u);
    std::string settings = read_file(c.settings_file());
    EXPECT_NE(settings.find("[ZENLA]"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Position=1, "), std::string::npos) << settings;
}

TEST(Xrstation, LanguageLibraryWithoutTheMainTemplateEndsWithTwo) {
    ProgramCase c("without_template");
    c.set_language("ZZZ");
    EXPECT_EQ(run_to_exit(c), 2u);
    EXPECT_EQ(only_box(c), "The main window cannot be made from this language library.");
}

TEST(Xrstation, NoLanguageLibraryAtAllEndsWithTwoShowingNothing) {
    ProgramCase c("no_language");
    for (const char* lib : {"XRRESEN.DLL", "XRRESFR.DLL", "XRRESZZ.DLL"})
        c.remove_from_program(lib);
    c.set_language("FRA");
    EXPECT_EQ(run_to_exit(c), 2u);
    EXPECT_TRUE(c.shown().empty());
    std::string error = read_file(c.error_file());
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find("XRRESFR.DLL"), std::string::npos) << error;
    EXPECT_NE(error.find("XRRESEN.DLL"), std::string::npos) << error;
}

TEST(Xrstation, OutdatedJpegLibraryEndsWithZeroAfterItsMessage) {
    ProgramCase c("outdated_jpeg");
    c.remove_from_program("ZWJPEG32.DLL");
    c.link_into_program("zwjpeg32_without_103.dll", "zwjpeg32.dll");
    EXPECT_EQ(run_to_exit(c), 0u);
    EXPECT_NE(only_box(c).find("zwjpeg32.dll"), std::string::npos);
    EXPECT_EQ(c.shown().at(0).caption, "PELVAR - Lumoray");
}

TEST(Xrstation, UkrainianCodeLoadsTheRussianNamedLibraryFirst) {
    ProgramCase c("ukrainian");
    c.link_into_program("XRRESFR.DLL", "XRRESRU.DLL");
    c.set_language("UKR");
    c.answer("box IDYES");
    start_and_settle(c);
    ASSERT_EQ(c.zwsend({"post", "ZENLA", kCloseMessage}), 0);
    EXPECT_EQ(c.wait_exit(kExitWait), 1u);
    EXPECT_EQ(only_box(c), "Voulez-vous quitter PELVAR - Lumoray ?");
}

TEST(Xrstation, LinkedHideGoesUnderTheSuiteWindow) {
    ProgramCase c("linked_hide");
    std::uint32_t suite = c.hold_suite_window();
    ASSERT_NE(suite, 0u);
    start_and_settle(c, "/LINK " + std::to_string(suite) + " /HIDE");
    auto main = *main_window(c);
    EXPECT_FALSE(main.visible);
    EXPECT_EQ(main.parent, suite);
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Xrstation, LinkSelectsCreatesAndAnswersTheCurrentPatient) {
    ProgramCase c("link_select");
    std::uint32_t suite = c.hold_suite_window();
    ASSERT_NE(suite, 0u);
    start_and_settle(c, "/LINK " + std::to_string(suite));
    auto send = [&](const std::string& text) {
        std::string out;
        EXPECT_EQ(c.zwsend({"settext", "XrstationLinkWndClass", text}, &out), 0) << text;
        return out;
    };
    const fs::path number_file = c.root() / "program" / "numfiche.txt";
    EXPECT_EQ(send("/P:12345,DUPONT,Jean,1234567890123,12/03/1960,Mr"), "1\n");
    EXPECT_EQ(file_text(number_file), "ZENLA Physical patient file number =1");
    EXPECT_EQ(send("/P:12345"), "1\n") << "the same code selects the patient it made";
    EXPECT_EQ(send("/P:;"), "0\n") << "an empty code deselects";
    EXPECT_EQ(file_text(number_file), "ZENLA Physical patient file number =0");
    EXPECT_EQ(send("/P:12345;/N:MARTIN,Paul"), "1\n");
    // The suite's other programs select by number with WM_USER+199.
    auto select_by_number = [&](const char* number) {
        EXPECT_EQ(c.zwsend({"post", "ZENLA", "WM_USER+199", "0", number}), 0);
        c.zwsend({"-p", std::to_string(c.pid()), "idle", "100", "5000"});
    };
    EXPECT_EQ(send("/P:"), "0\n");
    select_by_number("1");
    EXPECT_EQ(send(";"), "1\n");
    select_by_number("99");
    EXPECT_EQ(send(";"), "1\n") << "an unknown number keeps the patient";
    c.zwsend({"settext", "XrstationLinkWndClass", "/END"});
    EXPECT_EQ(c.wait_exit(kExitWait), 1u) << "ends without a question";
    EXPECT_TRUE(c.shown().empty());
}

TEST(Xrstation, LinkedHideWithADeadHandleStaysHiddenWithoutParent) {
    ProgramCase c("dead_suite");
    start_and_settle(c, "/LINK 999999 /HIDE");
    auto main = *main_window(c);
    EXPECT_FALSE(main.visible);
    EXPECT_EQ(main.parent, 0u);
}

TEST(Xrstation, HideAloneChangesNothing) {
    ProgramCase c("hide_alone");
    start_and_settle(c, "/HIDE");
    auto main = *main_window(c);
    EXPECT_TRUE(main.visible);
    EXPECT_EQ(main.parent, 0u);
}

TEST(Xrstation, OnAnEightBitScreenThePaletteLivesFromStartToExit) {
    ProgramCase c("eight_bits");
    c.set_screen("800x600x8");
    start_and_settle(c);
    c.answer("box IDYES");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", kCloseMessage}), 0);
    EXPECT_EQ(c.wait_exit(kExitWait), 1u);
    // The palette built after the context, the system palette restored
    // before the context goes.
    const std::string calls = read_file(c.root() / "calls.log");
    const auto built = calls.find("BuildAppPalette\nBuildPaletteAnimation\n");
    const auto restored = calls.find("RestoreSystemPalette\n");
    ASSERT_NE(built, std::string::npos) << calls;
    ASSERT_NE(restored, std::string::npos) << calls;
    EXPECT_LT(calls.find("InitWorkstationContext\n"), built);
    EXPECT_LT(built, restored);
    EXPECT_LT(calls.find("FreeWorkstationContext\n"), restored);
    EXPECT_EQ(read_file(c.error_file()), "");
}

// The access password set in the installation's constants file (each byte
// raised by 11, blank-padded).
void set_installed_password(const ProgramCase& c, const std::string& password) {
    std::filesystem::path file = c.root() / "drive_c" / "ZENLA" / "DATAS" / "CONST_W.DAT";
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(140);
    for (std::size_t i = 0; i < 10; ++i)
        f.put(static_cast<char>((i < password.size() ? password[i] : ' ') + 11));
}

std::vector<std::string> box_texts(const ProgramCase& c) {
    std::vector<std::string> texts;
    for (const auto& b : c.shown())
        if (b.kind == "MessageBox") texts.push_back(b.text);
    return texts;
}

constexpr char kWrongFirst[] = "Wrong password. Please try again.";
constexpr char kWrongSecond[] = "Wrong password. This is your last try.";

TEST(Xrstation, PasswordAskedThreeTimesAtStart) {
    ProgramCase c("password_right_third");
    ASSERT_TRUE(c.install());
    set_installed_password(c, "SECRET");
    c.answer("dialog Password 100=wrong IDOK\nbox IDOK\ndialog Password 100=secre IDOK\n"
             "box IDOK\ndialog Password \"100= Secret \" IDOK\n");
    ASSERT_NE(c.start(), 0u);
    ASSERT_TRUE(c.settle());
    EXPECT_EQ(box_texts(c), (std::vector<std::string>{kWrongFirst, kWrongSecond}));
    c.answer("box IDYES");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", kCloseMessage}), 0);
    EXPECT_EQ(c.wait_exit(kExitWait), 1u);

    ProgramCase wrong("password_wrong_thrice");
    ASSERT_TRUE(wrong.install());
    set_installed_password(wrong, "SECRET");
    wrong.answer("dialog Password 100=one IDOK\nbox IDOK\ndialog Password 100=two IDOK\n"
                 "box IDOK\ndialog Password 100=three IDOK\n");
    ASSERT_NE(wrong.start(), 0u);
    EXPECT_EQ(wrong.wait_exit(kExitWait), 0u);
    EXPECT_EQ(box_texts(wrong), (std::vector<std::string>{kWrongFirst, kWrongSecond}));
}

TEST(Xrstation, MissingConstantsEndTheStartWithTheirBox) {
    // No data folder in the registry and no constants file beside the program.
    ProgramCase c("no_constants");
    ASSERT_TRUE(c.install());
    std::filesystem::path registry = c.root() / "drive_c" / "WINDOWS" / "REGISTRY.REG";
    std::string text = read_file(registry);
    auto at = text.find("\"UseDatasPath\"=\"Yes\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 20, "\"UseDatasPath\"=\"No\"");
    std::ofstream(registry, std::ios::binary) << text;
    ASSERT_NE(c.start(), 0u);
    EXPECT_EQ(c.wait_exit(kExitWait), 0u);
    auto shown = c.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("(error 3)"), std::string::npos) << shown[0].text;

    // The data folder without its constants file: the box names the file.
    ProgramCase d("data_without_constants");
    ASSERT_TRUE(d.install());
    std::filesystem::remove(d.root() / "drive_c" / "ZENLA" / "DATAS" / "CONST_W.DAT");
    ASSERT_NE(d.start(), 0u);
    EXPECT_EQ(d.wait_exit(kExitWait), 0u);
    EXPECT_EQ(only_box(d), "C:\\\\ZENLA\\\\DATAS\\\\CONST_W.DAT") << "as the log writes it";
}

// The demonstration's device configuration: start-up binds the test sensor
// "QRNBRIDGE3.DLL", whose session start launches the simulator from the
// plug-in's folder; ending the workstation frees the sensor's memory and
// closes the simulator, which ends.
TEST(Xrstation, DemonstrationDevicesStartTheSimulatorThroughThePlugIn) {
    ProgramCase c("sensor_start");
    // The plug-in starts the simulator from the folder of its own file,
    // which is the program folder where its link lies.
    c.link_into_program("zwsensorsim", "zwsensorsim");
    ASSERT_TRUE(c.install(true));
    EXPECT_EQ(read_file(c.root() / "program" / "xray.cfg"),
              "[Radios]\r\nRVGMODEL=15\r\nRVGPC=1\r\nPATH=C:\\ZENLAW\\\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(c.root() / "drive_c" / "ZENLAW"));
    const std::filesystem::path log = c.root() / "drive_c" / "sim.log";
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "ZWSENSOR.INI")
        << "[Sensor]\r\nLogFile=C:\\sim.log\r\n";
    ASSERT_NE(c.start(), 0u);
    ASSERT_TRUE(c.settle());
    EXPECT_TRUE(c.shown().empty());
    ASSERT_EQ(c.zwsend({"find", "ZwSensorSimClass"}), 0) << "the simulator runs";
    auto commands = [&] {
        std::vector<std::string> sent;
        std::istringstream in(read_file(log));
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("> "))
                sent.push_back(line.substr(2, line.find_first_of("|\r") - 2));
        return sent;
    };
    auto opening = commands();
    opening.resize(std::min<std::size_t>(opening.size(), 4));
    EXPECT_EQ(opening, (std::vector<std::string>{"InitRVGMemory", "InitRVGAcquiry",
                                                 "StartRVGAcquiry", "TestRVGAcquiry"}));

    EXPECT_NE(read_file(log).find("> InitRVGAcquiry|300"), std::string::npos);

    c.answer("box IDYES");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", kCloseMessage}), 0);
    EXPECT_EQ(c.wait_exit(kExitWait), 1u);
    bool gone = false;
    for (int tries = 0; tries < 200 && !gone; ++tries) {
        gone = c.zwsend({"find", "ZwSensorSimClass"}) == 2;
        if (!gone) usleep(50000);
    }
    EXPECT_TRUE(gone) << "the simulator ended";
    auto sent = commands();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 2, sent.end()),
              (std::vector<std::string>{"FreeRVGMemory", "XrayClose"}));
}

// The first directory's entries of a little-endian TIFF, by tag (short or
// long values only); empty when it is no such file.
std::map<int, std::uint32_t> tiff_tags(const fs::path& path) {
    const std::string bytes = read_file(path);
    auto at16 = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8);
    };
    auto at32 = [&](std::size_t i) { return at16(i) | at16(i + 2) << 16; };
    std::map<int, std::uint32_t> tags;
    if (bytes.size() < 8 || bytes.compare(0, 4, "II*\0", 4) != 0) return tags;
    const std::size_t ifd = at32(4);
    if (ifd + 2 > bytes.size()) return tags;
    const std::size_t count = at16(ifd);
    for (std::size_t e = 0; e < count && ifd + 2 + 12 * (e + 1) <= bytes.size(); ++e) {
        const std::size_t entry = ifd + 2 + 12 * e;
        tags[static_cast<int>(at16(entry))] =
            at16(entry + 2) == 3 ? at16(entry + 8) : at32(entry + 8);
    }
    return tags;
}

// Sends a control command to the simulator until it takes it (the sensor is
// armed by the workstation's poll), at most 5 s; its last answer.
std::string to_simulator(const ProgramCase& c, const std::string& command) {
    std::string answer;
    for (int tries = 0; tries < 100 && answer != "1\n"; ++tries) {
        if (c.zwsend({"settext", "ZwSensorSimClass", command}, &answer) != 0) answer.clear();
        if (answer != "1\n") usleep(50000);
    }
    return answer;
}

// An installation with the demonstration's devices whose plug-in starts the
// simulator of this program folder, which reads these [Sensor] settings.
bool install_with_sensor(ProgramCase& c, const std::string& sensor_settings) {
    // The plug-in starts the simulator from the folder of its own file,
    // which is the program folder where its link lies.
    c.link_into_program("zwsensorsim", "zwsensorsim");
    if (!c.install(true)) return false;
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "ZWSENSOR.INI") << "[Sensor]\r\n"
                                                                     << sensor_settings;
    return true;
}

// The acquisition road through the real programs: the suite's link makes
// the patient and opens the mouth window with the acquisition panel, its tooth field takes a tooth (Universal
// numbering: the interface is English), the simulator started by the
// plug-in exposes,
// and the workstation stores the radiograph as "001.TIF" (LZW, 8 bits, the
// simulator's size) in the new patient's folder; "/END" ends both programs.
TEST(Xrstation, LinkedExposureIsStoredInTheNewPatientsFolder) {
    ProgramCase c("road");
    ASSERT_TRUE(install_with_sensor(c, "Width=200\r\nHeight=240\r\nReadoutMs=50\r\n"));
    std::uint32_t suite = c.hold_suite_window();
    ASSERT_NE(suite, 0u);
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(c.settle());
    const std::string pid = std::to_string(c.pid());
    std::string out;
    ASSERT_EQ(
        c.zwsend({"settext", "XrstationLinkWndClass", "/P:777,ROAD,Anne,,12/03/1960,Mrs"}, &out),
        0);
    ASSERT_EQ(out, "1\n") << "the new patient's number";
    // The mouth window the link opened lies over the main window's
    // Patient card button: a click there would press a tooth of its chart.
    EXPECT_EQ(c.zwsend({"-c", "1202", "click", "ZENLA"}), 3) << "Patient card covered";
    ASSERT_EQ(c.zwsend({"-p", pid, "idle", "100", "5000"}), 0);
    ASSERT_TRUE(c.window_of_class("bouche")) << "the mouth chart is open";
    std::uint32_t field = 0;
    if (auto windows = c.windows())
        for (const auto& w : *windows)
            if (w.id == 198) field = w.handle;
    ASSERT_NE(field, 0u) << "the acquisition panel's tooth field";
    const std::string f = std::to_string(field);
    ASSERT_EQ(c.zwsend({"-w", f, "settext", "19"}), 0);
    ASSERT_EQ(c.zwsend({"-p", pid, "idle", "100", "5000"}), 0);
    std::string tooth;
    c.zwsend({"-w", f, "text"}, &tooth);
    EXPECT_EQ(tooth, "19\n") << "Universal 19 (FDI 36) in the English interface";

    const fs::path folder = c.root() / "drive_c" / "ZENLAW" / "XRAY" / "1";
    EXPECT_FALSE(fs::exists(folder / "001.TIF"));
    // The sensor is armed by the workstation's first poll: until then the
    // simulator refuses the exposure.
    ASSERT_EQ(to_simulator(c, "sim expose"), "1\n") << "the simulator took the exposure";
    std::map<int, std::uint32_t> tags;
    for (int tries = 0; tries < 200 && !tags.count(257); ++tries) {
        usleep(50000);
        tags = tiff_tags(folder / "001.TIF");
    }
    EXPECT_EQ(tags[256], 200u) << "width";
    EXPECT_EQ(tags[257], 240u) << "height";
    EXPECT_EQ(tags[258], 8u) << "bits";
    EXPECT_EQ(tags[259], 5u) << "LZW";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"001.TIF"});
    EXPECT_TRUE(c.shown().empty());

    c.zwsend({"settext", "XrstationLinkWndClass", "/END"});
    EXPECT_EQ(c.wait_exit(kExitWait), 1u) << "ends without a question";
    bool gone = false;
    for (int tries = 0; tries < 200 && !gone; ++tries) {
        gone = c.zwsend({"find", "ZwSensorSimClass"}) == 2;
        if (!gone) usleep(50000);
    }
    EXPECT_TRUE(gone) << "the simulator ended with the workstation";
}

// The first window of the program with this control id (and parent, when given).
std::optional<zw::control::WindowInfo> window_with_id(const ProgramCase& c, int id,
                                                      std::uint32_t parent = 0) {
    if (auto windows = c.windows())
        for (const auto& w : *windows)
            if (w.id == id && (!parent || w.parent == parent)) return w;
    return std::nullopt;
}

std::string handle_text(std::uint32_t handle) {
    return std::to_string(handle);
}

// How often the workstation armed the sensor, from the simulator's log.
int sensor_arms(const ProgramCase& c) {
    std::string log;
    c.zwsend({"gettext", "ZwSensorSimClass"}, &log);
    int n = 0;
    for (std::size_t at = 0; (at = log.find("> StartRVGAcquiry", at)) != std::string::npos; ++at)
        ++n;
    return n;
}

// Exposes the known bitmap and waits (at most 10 s) until the workstation
// has stored it: the poll that took the image and the store arm the sensor
// again, the store after listing the record. The stored file's tags.
std::map<int, std::uint32_t> expose_known(const ProgramCase& c, const fs::path& file) {
    const int arms = sensor_arms(c);
    if (to_simulator(c, "sim expose --image C:\\known.bmp") != "1\n") return {};
    for (int tries = 0; tries < 200 && sensor_arms(c) < arms + 2; ++tries) usleep(50000);
    c.idle();
    return tiff_tags(file);
}

const std::string kKnownRadiograph =
    std::string("/usr/bin/python3 ") + ZW_SHELL_E2E_DIR + "/tools/known_radiograph.py";

// Opens the mouth window with the main window's Radiographs mnemonic; its
// chart's handle.
std::uint32_t open_mouth_chart(const ProgramCase& c) {
    c.zwsend({"key", "ZENLA", "Alt+R"});
    c.idle();
    auto chart = c.window_of_class("bouche");
    return chart ? chart->handle : 0;
}

// Upper left lateral incisor (FDI 22, Universal 10) in the chart's client.
constexpr int kToothX = 268, kToothY = 45;

// The tooth's image window over the chart after a click on the tooth: its
// handle, 0 when none opened. A window of the tooth already open lies over
// the tooth: its tooth item closes it first.
std::uint32_t click_tooth(const ProgramCase& c, std::uint32_t chart) {
    auto tooth_item = [&] {
        auto item = window_with_id(c, 406);
        return item && item->text == "10" ? item : std::nullopt;
    };
    if (auto open = tooth_item()) {
        c.zwsend({"-w", handle_text(open->handle), "click"});
        c.idle();
    }
    c.zwsend({"-w", handle_text(chart), "click", std::to_string(kToothX), std::to_string(kToothY)});
    c.idle();
    auto item = tooth_item();
    return item ? item->parent : 0;
}

std::vector<std::string> folder_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool picture_as_expected(const ProgramCase& c, std::uint32_t window, const std::string& name) {
    const auto got = zw::test::picture_dump_path(name);
    if (c.zwsend({"-w", handle_text(window), "dump", got.string()}) != 0) return false;
    return static_cast<bool>(
        zw::test::picture_matches(got, fs::path(ZW_SHELL_E2E_DIR) / "expected" / (name + ".png")));
}

// The road on: a tooth chosen by a click on the chart, a known bitmap
// exposed and stored half-turned (an upper tooth with "arcsup" by default)
// as "001.TIF" with its thumbnail, shown in the tooth's window; after "/END"
// and a new start the same patient's chart counts it over the tooth, its
// window lists "001" again and the next exposure is "002.TIF".
TEST(Xrstation, RadiographOfAClickedToothIsListedAgainAfterARestart) {
    ProgramCase c("road_again");
    c.set_screen("1024x768x32");
    c.set_wall_time("2024-05-17 09:41:07");
    ASSERT_TRUE(install_with_sensor(c, "ReadoutMs=50\r\n"));
    ASSERT_EQ(
        std::system(
            (kKnownRadiograph + " make " + (c.root() / "drive_c" / "known.bmp").string()).c_str()),
        0);
    std::uint32_t suite = c.hold_suite_window();
    ASSERT_NE(suite, 0u);
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(c.settle());
    std::string out;
    c.zwsend({"settext", "XrstationLinkWndClass", "/P:778,ROAD,Anne,,12/03/1960,Mrs"}, &out);
    ASSERT_EQ(out, "1\n");
    std::uint32_t chart = open_mouth_chart(c);
    ASSERT_NE(chart, 0u);
    ASSERT_NE(click_tooth(c, chart), 0u) << "the clicked tooth's window";
    const std::uint32_t mouth = c.window_of_class("bouche")->parent;
    EXPECT_EQ(window_with_id(c, 119, mouth)->text, "10") << "the selected tooth";

    const fs::path folder = c.root() / "drive_c" / "ZENLAW" / "XRAY" / "1";
    const fs::path first = folder / "001.TIF";
    EXPECT_EQ(expose_known(c, first)[257], 80u);
    const std::string info = command_output("tiffinfo " + first.string() + " 2>/dev/null");
    for (const char* line : {"Image Width: 60 Image Length: 80", "Compression Scheme: LZW",
                             "Predictor: horizontal differencing", "reduced-resolution image",
                             "Image Width: 80 Image Length: 100"})
        EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
    EXPECT_EQ(command_output(kKnownRadiograph + " check " + first.string() + " half"), "");

    // The viewer shows the new radiograph over the chart, named in its
    // caption items; closed, the chart takes the click.
    std::string viewer;
    ASSERT_EQ(c.zwsend({"find", "#32770", "Radiograph viewer"}, &viewer), 0);
    const std::uint32_t viewer_window = std::stoul(viewer);
    EXPECT_EQ(window_with_id(c, 105, viewer_window)->text, "001");
    EXPECT_EQ(window_with_id(c, 103, viewer_window)->text, "05/17/2024");
    // The new radiograph carries the delete mark of a new exposure: the
    // viewer's close opens the radiograph manager to review it; Cancel
    // keeps it.
    c.answer("dialog #756 IDCANCEL\n");
    ASSERT_EQ(c.zwsend({"-t", "Radiograph viewer", "post", "#32770", "WM_CLOSE"}), 0);
    c.idle();
    bool reviewed = false;
    for (const auto& box : c.shown()) reviewed |= box.kind == "Dialog" && box.name == "#756";
    EXPECT_TRUE(reviewed) << "the radiograph manager over the new exposure";
    std::uint32_t window = click_tooth(c, chart);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(window_with_id(c, 106, window)->text, "001");
    EXPECT_EQ(window_with_id(c, 103, window)->text, "05/17/2024");
    EXPECT_TRUE(picture_as_expected(c, window, "road_tooth_window"));

    c.zwsend({"settext", "XrstationLinkWndClass", "/END"});
    ASSERT_EQ(c.wait_exit(kExitWait), 1u);

    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(c.settle());
    c.zwsend({"settext", "XrstationLinkWndClass", "/P:778"}, &out);
    ASSERT_EQ(out, "1\n") << "the same patient";
    chart = open_mouth_chart(c);
    ASSERT_NE(chart, 0u);
    EXPECT_TRUE(picture_as_expected(c, c.window_of_class("bouche")->parent, "road_mouth_count"))
        << "the count over the tooth";
    window = click_tooth(c, chart);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(window_with_id(c, 106, window)->text, "001");

    EXPECT_EQ(expose_known(c, folder / "002.TIF")[257], 80u);
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"001.TIF", "002.TIF"}));
    c.zwsend({"settext", "XrstationLinkWndClass", "/END"});
    EXPECT_EQ(c.wait_exit(kExitWait), 1u);
}

// The simulator's process id, told by its per-user root among the machine's
// processes; 0 when none runs.
pid_t simulator_pid(const ProgramCase& c) {
    for (pid_t pid : c.processes())
        if (file_text(fs::path("/proc") / std::to_string(pid) / "comm") == "zwsensorsim\n")
            return pid;
    return 0;
}

// The mouth window's status item 150, once it reads `text` (at most 5 s).
std::string status_item_becomes(const ProgramCase& c, std::uint32_t mouth,
                                const std::string& text) {
    std::string now;
    for (int tries = 0; tries < 100; ++tries) {
        auto item = window_with_id(c, 150, mouth);
        now = item ? item->text : "";
        if (now == text) break;
        usleep(50000);
    }
    return now;
}

// An unplugged sensor takes no exposure and the mouth window says the sensor
// has a message until it is plugged back; a simulator killed mid-session
// leaves the workstation running, and "/END" still ends it.
TEST(Xrstation, UnpluggedSensorStoresNothingAndAKilledSimulatorLeavesTheWorkstationRunning) {
    ProgramCase c("road_sensor");
    ASSERT_TRUE(install_with_sensor(c, "ReadoutMs=50\r\n"));
    std::uint32_t suite = c.hold_suite_window();
    ASSERT_NE(suite, 0u);
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(c.settle());
    std::string out;
    c.zwsend({"settext", "XrstationLinkWndClass", "/P:779,PLUG,Paul,,01/02/1970,Mr"}, &out);
    ASSERT_EQ(out, "1\n");
    const std::uint32_t chart = open_mouth_chart(c);
    ASSERT_NE(chart, 0u);
    const std::uint32_t mouth = c.window_of_class("bouche")->parent;

    for (int tries = 0; tries < 100 && sensor_arms(c) == 0; ++tries) usleep(50000);
    ASSERT_EQ(to_simulator(c, "sim unplug"), "1\n");
    EXPECT_EQ(status_item_becomes(c, mouth, "The sensor has a message"),
              "The sensor has a message");
    c.zwsend({"settext", "ZwSensorSimClass", "sim expose"}, &out);
    EXPECT_EQ(out, "0\n") << "refused while unplugged";
    usleep(500000);
    c.idle();
    const fs::path folder = c.root() / "drive_c" / "ZENLAW" / "XRAY" / "1";
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
    ASSERT_EQ(to_simulator(c, "sim plug"), "1\n");
    EXPECT_EQ(status_item_becomes(c, mouth, ""), "") << "emptied once the sensor is back";

    const pid_t simulator = simulator_pid(c);
    ASSERT_GT(simulator, 0);
    ASSERT_EQ(kill(simulator, SIGKILL), 0);
    for (int tries = 0; tries < 100 && c.zwsend({"find", "ZwSensorSimClass"}) != 2; ++tries)
        usleep(50000);
    // The main window's poll runs on while the sensor's window is gone.
    usleep(1500000);
    EXPECT_TRUE(c.idle());
    EXPECT_FALSE(c.wait_exit(0)) << "the workstation runs on";
    EXPECT_TRUE(main_window(c));
    EXPECT_TRUE(c.window_of_class("bouche"));
    c.zwsend({"settext", "XrstationLinkWndClass", "/END"});
    EXPECT_EQ(c.wait_exit(kExitWait), 1u);
}

// A case that ends early (a failed assertion) while its program and the
// simulator its plug-in started still run leaves neither behind, not even
// as a zombie: the simulator would keep the test's output open.
TEST(Xrstation, CaseEndedEarlyKillsAndReapsEveryProcessItStarted) {
    pid_t program = 0, simulator = 0;
    {
        ProgramCase c("left_running");
        ASSERT_TRUE(install_with_sensor(c, "ReadoutMs=50\r\n"));
        ASSERT_NE(c.start(), 0u);
        ASSERT_TRUE(c.settle());
        for (int tries = 0; tries < 100 && !(simulator = simulator_pid(c)); ++tries)
            usleep(50000);
        ASSERT_GT(simulator, 0);
        program = static_cast<pid_t>(c.pid());
    }
    for (pid_t pid : {program, simulator})
        EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid))) << pid;
}

// The real program on a fixed screen with the test font and a standing
// wall clock (the band's date and the caption clock stand still), its main
// window placed where the layout puts it, dumped through the test control.
TEST(Xrstation, MainWindowAsTheProgramDrawsIt) {
    ProgramCase c("main_picture");
    ASSERT_TRUE(c.install_for_pictures());
    ASSERT_NE(c.start(), 0u);
    ASSERT_TRUE(c.settle());
    EXPECT_TRUE(c.main_window_matches("xrstation_main"));
    c.answer("box IDYES");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", kCloseMessage}), 0);
    EXPECT_EQ(c.wait_exit(kExitWait), 1u);
}

} // namespace
