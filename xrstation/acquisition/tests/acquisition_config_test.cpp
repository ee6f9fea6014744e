// The acquisition configuration: the file's values and their checks over
// small files, the header line put in front, the file name, the Windows NT
// restrictions, the messages of the load, the panoramic type and the filter
// setting.
#include <filesystem>
#include <fstream>

#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_fixture.h"
#include "message_boxes.h"
#include "program_state.h"
#include "sensor_binding.h"
#include "settings_store.h"
#include "store_globals.h"
#include "win/files.h"
#include "win/profile.h"
#include "win/system_info.h"
#include "win/user.h"
#include "xrres_ids.h"
#include "zw/drive_control.h"
#include "zw/paths.h"
#include "zw/test_input.h"

namespace {

namespace fs = std::filesystem;
using acq_test::AcquisitionTest;
using acq_test::kProgramFolder;

// Writes small configuration files into a test program folder, loads them and checks the resulting
// globals, message boxes and settings files. Values holds what a load without a file must give, so
// a table row names just the fields its file changes. Some tests call one step, such as
// ReadAcquisitionValues or ValidatePanoType, while others run LoadAcquisitionConfig to check how
// the steps follow one another and where the load stops. The globals outlive a load, so the order
// of cases matters and some tests reset or restore state between them.
struct Values {
    int type = 0;
    int card = 0;
    int hertz = 50;
    int parallel = 1;
    int io = 0x300;
    int rvgpc_port = 0x300;
    int driver = 0;
    // Inverse of the file's key: NOCABLECCX=1 turns this to 0.
    int cable = 1;
    unsigned printer = 0;
    const char* xrays = "C:\\ZENLAW\\";
    const char* stills = "C:\\ZENLAW\\";
    const char* archive = "A:\\";
    const char* still_archive = "A:\\";
};

// Compares the whole set each time, so a key that wrongly touches another value also fails. The
// label names the table row in the failure text.
void expect_values(const Values& v, const std::string& label) {
    SCOPED_TRACE(label);
    EXPECT_EQ(SensorType, v.type);
    EXPECT_EQ(CaptureCard, v.card);
    EXPECT_EQ(CardHertz, v.hertz);
    EXPECT_EQ(ParallelPort, v.parallel);
    EXPECT_EQ(CardIoPort, v.io);
    EXPECT_EQ(RvgPcPort, v.rvgpc_port);
    EXPECT_EQ(DriverModeOn, v.driver);
    EXPECT_EQ(TriggerCable, v.cable);
    EXPECT_EQ(VideoPrinterPort, v.printer);
    EXPECT_STREQ(ImageRootFolders.xrays, v.xrays);
    EXPECT_STREQ(ImageRootFolders.stills, v.stills);
    EXPECT_STREQ(ImageRootFolders.xrayArchive, v.archive);
    EXPECT_STREQ(ImageRootFolders.stillArchive, v.still_archive);
    EXPECT_EQ(AcqPifProgram, 1);
}

class AcquisitionConfig : public AcquisitionTest {};

// The two ports have different limits: 2F8 is refused for IO but accepted for IORVGPC, which in
// turn refuses 277. RVGPC=1 turns driver mode on with types 6 and 16 but not with type 3. An empty
// STVPATH takes over PATH, while a missing one keeps its default.
TEST_F(AcquisitionConfig, FileValuesAreCheckedAsRead) {
    struct Case {
        const char* label;
        // An empty string means that no file is written. It is a std::string because one case
        // begins with a zero byte, which would end a C string at once.
        std::string file;
        bool nt;
        Values expected;
    } cases[] = {
        {"no file", "", false, {}},
        {"8 bytes are not read", "HERTZ=60", false, {}},
        {"9 bytes get the header", "HERTZ=60\n", false, {.hertz = 60}},
        {"every key",
         "[Radios]\r\nRVGMODEL=6\r\nCARD=2\r\nHERTZ=60\r\nINTERLACE=1\r\nPARALLEL=2\r\n"
         "VIDEOPRINTER=2\r\nIRQ=5\r\nIO=3E0\r\nPATH=D:\\RADIOS\r\nSTVPATH=D:\\VIDEO\\\r\n"
         "ARCHIVEPATH=B:\\ARC\r\nSTVARCHIVEPATH=B:\\VARC\r\nIORVGPC=278\r\nRVGPC=1\r\n"
         "NOCABLECCX=1\r\n",
         false,
         {.type = 6,
          .card = 2,
          .hertz = 60,
          .parallel = 2,
          .io = 0x3E0,
          .rvgpc_port = 0x278,
          .driver = 1,
          .cable = 0,
          .printer = 2,
          .xrays = "D:\\RADIOS\\",
          .stills = "D:\\VIDEO\\",
          .archive = "B:\\ARC\\",
          .still_archive = "B:\\VARC\\"}},
        {"empty video roots copy the radiograph roots",
         "[Radios]\r\nPATH=D:\\R\r\nSTVPATH=\r\nARCHIVEPATH=B:\\\r\nSTVARCHIVEPATH=\r\n",
         false,
         {.xrays = "D:\\R\\", .stills = "D:\\R\\", .archive = "B:\\", .still_archive = "B:\\"}},
        {"missing roots keep theirs", "[Radios]\r\nPATH=D:\\R\\\r\n", false, {.xrays = "D:\\R\\"}},
        {"lower-case ports",
         "[Radios]\r\nIO=3e0\r\nIORVGPC=2f8\r\n",
         false,
         {.io = 0x3E0, .rvgpc_port = 0x2F8}},
        {"ports refused", "[Radios]\r\nIO=2F8\r\nIORVGPC=277\r\n", false, {}},
        {"ports that are not three digits", "[Radios]\r\nIO=3G0\r\nIORVGPC=30\r\n", false, {}},
        {"HERTZ=55", "[Radios]\r\nHERTZ=55\r\n", false, {}},
        {"RVGPC with a card type", "[Radios]\r\nRVGMODEL=3\r\nRVGPC=1\r\n", false, {.type = 3}},
        {"RVGPC with type 16",
         "[Radios]\r\nRVGMODEL=16\r\nRVGPC=1\r\n",
         false,
         {.type = 16, .driver = 1}},
        {"out of range", "[Radios]\r\nRVGMODEL=17\r\nCARD=5\r\nPARALLEL=3\r\n", false, {}},
        {"negative", "[Radios]\r\nRVGMODEL=-1\r\nCARD=-2\r\nPARALLEL=-1\r\n", false, {}},
        {"any bytes", std::string("\x00\xff[Rad\x01ios]\nRVGMODEL\n=\x80\x80\x80", 18), false, {}},
        {"NT: type 6 and the card and printer",
         "[Radios]\r\nRVGMODEL=6\r\nCARD=2\r\n"
         "VIDEOPRINTER=1\r\nRVGPC=1\r\n",
         true,
         {}},
    };
    for (const Case& c : cases) {
        // Without the reset, a value accepted in one row would pass for the default in the next.
        acq_test::ResetAcquisitionState();
        // Set before the read, because the read itself applies the Windows NT restrictions.
        zw::set_windows_family(c.nt ? zw::WindowsFamily::Nt : zw::WindowsFamily::Win9x);
        // The previous row's file has to go, or the row without a file would read it.
        remove_program_file("xray.cfg");
        if (!c.file.empty()) write_program_file("xray.cfg", c.file);
        ReadAcquisitionValues(AcquisitionConfigPath().c_str());
        expect_values(c.expected, c.label);
    }
}

TEST_F(AcquisitionConfig, WindowsNtKeepsOnlyItsDeviceTypes) {
    zw::set_windows_family(zw::WindowsFamily::Nt);
    for (int type = 1; type <= 16; ++type) {
        write_program_file("xray.cfg", "[Radios]\r\nRVGMODEL=" + std::to_string(type) + "\r\n");
        ReadAcquisitionValues(AcquisitionConfigPath().c_str());
        // State is not reset in this loop, so type 4 coming after the kept type 3 also shows that
        // a refused type ends as 0 and not as the former value.
        const bool kept = type == 3 || type == 9 || type == 12 || type == 13 || type >= 15;
        EXPECT_EQ(SensorType, kept ? type : 0) << type;
    }
}

// EnsureRadiosHeader gives 1 when the header is present or has been added, and 0 when the file is
// missing or shorter than 9 bytes.
TEST_F(AcquisitionConfig, HeaderLineIsPutInFrontOfTheFormerContent) {
    const std::string path = write_program_file("xray.cfg", "RVGMODEL=16\r\n");
    EXPECT_EQ(EnsureRadiosHeader(path.c_str(), 0), 1);
    EXPECT_EQ(read_file(path), "[Radios]\r\nRVGMODEL=16\r\n");
    // The second call finds the header and must not add another.
    EXPECT_EQ(EnsureRadiosHeader(path.c_str(), 0), 1);
    EXPECT_EQ(read_file(path), "[Radios]\r\nRVGMODEL=16\r\n") << "put there once";
    // The new content is first written under this name, so a leftover would mean the rename did
    // not happen.
    EXPECT_FALSE(fs::exists(*zw::to_linux_path(path + ".new")));

    const std::string nine = write_program_file("nine.cfg", "HERTZ=60\n");
    EXPECT_EQ(EnsureRadiosHeader(nine.c_str(), 0), 1);
    EXPECT_EQ(read_file(nine), "[Radios]\r\nHERTZ=60\n") << "9 bytes: the line put in front";

    const std::string eight = write_program_file("eight.cfg", "RVGMODEL");
    EXPECT_EQ(EnsureRadiosHeader(eight.c_str(), 0), 0);
    EXPECT_EQ(read_file(eight), "RVGMODEL") << "too short: left as it is";

    const std::string missing = std::string(kProgramFolder) + "none.cfg";
    EXPECT_EQ(EnsureRadiosHeader(missing.c_str(), 0), 0);
    EXPECT_EQ(GetFileAttributes(missing.c_str()), INVALID_FILE_ATTRIBUTES);
    // With 1 as the second argument the missing file is created, yet the result stays 0 because an
    // empty file gets no header.
    EXPECT_EQ(EnsureRadiosHeader(missing.c_str(), 1), 0);
    EXPECT_NE(GetFileAttributes(missing.c_str()), INVALID_FILE_ATTRIBUTES) << "created empty";
    EXPECT_EQ(read_file(missing), "");
}

// The new content is written beside the file and renamed over it: when the
// drive refuses the write, the file stays as it was and the load goes on.
TEST_F(AcquisitionConfig, FailedHeaderRewriteLeavesTheFileWhole) {
    zw::drives::DriveSettings e;
    e.folder = *zw::to_linux_path("C:\\") / "PROTECTED";
    fs::create_directories(e.folder);
    const std::string content = "RVGMODEL=16\r\nRVGPC=1\r\n";
    // Written through the Linux path before drive E is set up, since the protected drive would
    // refuse it.
    std::ofstream(e.folder / "xray.cfg", std::ios::binary) << content;
    e.write_protected = true;
    zw::drives::set('E', e);
    // The result is 1 even though the write was refused, so it does not prove that the header is
    // in the file.
    EXPECT_EQ(EnsureRadiosHeader("E:\\xray.cfg", 0), 1);
    EXPECT_EQ(read_file("E:\\xray.cfg"), content);
    EXPECT_FALSE(fs::exists(e.folder / "xray.cfg.new"));
    ReadAcquisitionValues("E:\\xray.cfg");
    // The keys stand outside any section, so the profile read does not find RVGMODEL=16.
    EXPECT_EQ(SensorType, 0) << "nothing under [Radios] yet";
    zw::drives::remove('E');
}

// The computer name is cut to eight characters and then trimmed: LONGCOMPUTER becomes LONGCOMP,
// while a leading blank uses up one place and leaves LONGCOM, for which there is no file. A file
// that exists but is empty also falls back to xray.cfg.
TEST_F(AcquisitionConfig, FileNameFromTheComputerName) {
    write_program_file("xray.cfg", "[Radios]\r\n");
    write_program_file("LONGCOMP.cfg", "[Radios]\r\n");
    write_program_file("EMPTY.cfg", "");
    struct Case {
        const char* computer;
        const char* file;
    } cases[] = {{"LONGCOMPUTER", "LONGCOMP.cfg"},
                 {"   ", "xray.cfg"},
                 {" LONGCOMP", "xray.cfg"}, // cut to " LONGCOM", then trimmed
                 {"OTHER", "xray.cfg"},
                 {"EMPTY", "xray.cfg"}};
    for (const Case& c : cases) {
        zw::set_computer_name(c.computer);
        EXPECT_EQ(AcquisitionConfigPath(), std::string(kProgramFolder) + c.file) << c.computer;
    }
}

TEST_F(AcquisitionConfig, MissingRadiographFolderStopsTheLoadWithMessage243) {
    install("QRNBRIDGE3.DLL", "QRNBRIDGE3.DLL");
    // Type 9 needs no device file, so a PanoType still at 0 afterwards can only mean that the load
    // never got that far.
    WriteSetting("Radios", "DigiPan", "9");
    write_program_file(
        "xray.cfg", "[Radios]\r\nRVGMODEL=15\r\nRVGPC=1\r\nVIDEOPRINTER=1\r\nPATH=C:\\NONE\\\r\n");
    // The answer is queued before the load, because the message box is modal and waits for one.
    zw::ui::push_answer({.result = IDOK, .kind = zw::ui::Kind::MessageBox});
    LoadAcquisitionConfig();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, LanguageString(IDS_RADIOGRAPH_ROOT_MISSING, 255));
    EXPECT_EQ(boxes()[0].owner, main.value);
    // One sum checks that all three modes are off, although RVGPC=1 asked for driver mode.
    EXPECT_EQ(DriverModeOn + CardModeOn + ParallelModeOn, 0);
    EXPECT_FALSE(SensorLibrary());
    EXPECT_FALSE(VideoPrinterLibrary());
    EXPECT_EQ(PanoType, 0) << "the load ended before the panoramic type";

    // The same folder with no device that needs it: no message.
    zw::ui::clear();
    // Neither RVGPC nor VIDEOPRINTER is set now, so the missing folder does no harm and the load
    // runs on to the panoramic type.
    write_program_file("xray.cfg", "[Radios]\r\nRVGMODEL=15\r\nPATH=C:\\NONE\\\r\n");
    LoadAcquisitionConfig();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(PanoType, 9);
}

TEST_F(AcquisitionConfig, FewScreenColoursGiveMessage248WhenAModeIsOn) {
    install("QRNBRIDGE3.DLL", "QRNBRIDGE3.DLL");
    write_program_file("xray.cfg", "[Radios]\r\nRVGMODEL=15\r\nRVGPC=1\r\n");
    // Eight bits are still enough and just the 4-bit screen gives the message; driver mode stays
    // on in all three passes.
    for (int bits : {32, 8, 4}) {
        zw::ui::clear();
        zw::test::set_screen(1024, 768, bits);
        // The message box takes the focused window as its owner, so the focus must be known before
        // each load.
        SetFocus(main);
        LoadAcquisitionConfig();
        EXPECT_EQ(DriverModeOn, 1);
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), bits < 8 ? 1u : 0u) << bits;
        if (bits < 8) {
            EXPECT_EQ(shown[0].text, LanguageString(IDS_TOO_FEW_SCREEN_COLOURS, 255));
            EXPECT_EQ(shown[0].owner, main.value) << "the focused window";
        }
    }
    zw::ui::clear();
    // The screen is still at 4 bits from the last pass, so the missing message is due to no mode
    // being on.
    write_program_file("xray.cfg", "[Radios]\r\nRVGMODEL=15\r\n");
    LoadAcquisitionConfig();
    EXPECT_TRUE(boxes().empty()) << "no mode on";
}

// Types 12 and 7 report a cable despite NOCABLECCX=1, and type 9 reports none even without the
// key. Type 6 follows the key both ways, which shows that the others are forced.
TEST_F(AcquisitionConfig, TriggerCableForcedForTheTypesThatHaveNone) {
    install("QRNBRIDGE2.DLL", "QRNBRIDGE2.DLL");
    struct Case {
        const char* file;
        int cable;
    } cases[] = {{"[Radios]\r\nRVGMODEL=12\r\nNOCABLECCX=1\r\nRVGPC=1\r\n", 1},
                 {"[Radios]\r\nRVGMODEL=7\r\nNOCABLECCX=1\r\n", 1},
                 {"[Radios]\r\nRVGMODEL=6\r\nNOCABLECCX=1\r\n", 0},
                 {"[Radios]\r\nRVGMODEL=9\r\n", 0},
                 {"[Radios]\r\nRVGMODEL=6\r\n", 1}};
    for (const Case& c : cases) {
        write_program_file("xray.cfg", c.file);
        LoadAcquisitionConfig();
        EXPECT_EQ(TriggerCable, c.cable) << c.file;
    }
}

TEST_F(AcquisitionConfig, PanoramicTypeKeptOnlyWhenItsDeviceIsThere) {
    const fs::path c = *zw::to_linux_path("C:\\");
    // A current folder apart from the program folder lets the rows tell which of the two is
    // searched: type 1 looks in the current one, types 4 and 5 in the program folder.
    fs::create_directories(c / "WORK");
    struct Case {
        int type;
        const char* file; // Windows path created (non-empty); null: none
        int expected;
    } cases[] = {
        {1, nullptr, 0},
        {1, "C:\\WORK\\trophypanolink.DLL", 1}, // the current folder
        {1, "C:\\ACQPROG\\trophypanolink.DLL", 0},
        {2, "C:\\DXIS95\\DXIS.EXE", 2}, // rooted on the current drive
        {3, "C:\\SIDEXIS\\SIDEXIS.EXE", 3},
        {4, "C:\\WORK\\planmecapanolink.DLL", 0}, // the program folder only
        {4, "C:\\ACQPROG\\planmecapanolink.DLL", 4},
        {5, "C:\\ACQPROG\\KVEX32.DLL", 5},
        {5, nullptr, 0},
        {6, nullptr, 0},
        {7, nullptr, 0},
        {8, nullptr, 0},
        {9, nullptr, 9},
        {10, nullptr, 0},
    };
    for (const Case& k : cases) {
        // All candidate files are removed first; one left from an earlier row could make a later
        // type look present.
        for (const char* f :
             {"C:\\WORK\\trophypanolink.DLL", "C:\\ACQPROG\\trophypanolink.DLL",
              "C:\\DXIS95\\DXIS.EXE", "C:\\SIDEXIS\\SIDEXIS.EXE", "C:\\WORK\\planmecapanolink.DLL",
              "C:\\ACQPROG\\planmecapanolink.DLL", "C:\\ACQPROG\\KVEX32.DLL"})
            fs::remove(*zw::to_linux_path(f));
        if (k.file) {
            fs::create_directories(zw::to_linux_path(k.file)->parent_path());
            // One byte will do, because the check asks whether the file exists and not what it
            // holds.
            std::ofstream(*zw::to_linux_path(k.file)) << "x";
        }
        SetCurrentDirectory("C:\\WORK");
        // Set directly, without a load, so that ValidatePanoType is tested alone.
        PanoType = k.type;
        ValidatePanoType();
        EXPECT_EQ(PanoType, k.expected) << k.type << " " << (k.file ? k.file : "");
    }
    // Both families are above version 3.94.
    zw::set_windows_family(zw::WindowsFamily::Nt);
    // The loop deleted this program at the start of its last pass, so 0 is expected until the next
    // line creates it again.
    EXPECT_EQ(DxisProgramPresent(), 0);
    std::ofstream(*zw::to_linux_path("C:\\DXIS95\\DXIS.EXE")) << "x";
    EXPECT_EQ(DxisProgramPresent(), 1);
    // Leaves the working folder, as the current directory belongs to the process and would carry
    // over to later tests.
    SetCurrentDirectory("C:\\ACQPROG");
}

TEST_F(AcquisitionConfig, PanoramicTypeReadFromTheWorkstationSettings) {
    write_program_file("xray.cfg", "[Radios]\r\n");
    // Here the type passes through both the setting and the validation. 9 is kept without a file,
    // 7 and 8 become 0, and 3 becomes 0 because its program is not installed in this test.
    // Starting with 9 shows that an earlier type does not survive.
    for (auto [setting, expected] : {std::pair{"9", 9}, {"7", 0}, {"8", 0}, {"3", 0}}) {
        WriteSetting("Radios", "DigiPan", setting);
        LoadAcquisitionConfig();
        EXPECT_EQ(PanoType, expected) << setting;
    }
}

// The steps depend on each other: the load reads Filters from the program folder, then writes
// HIDE_FILTER_OSP and so creates the file in the Windows folder, which is the one consulted from
// then on.
TEST_F(AcquisitionConfig, FilterSettingFromTheWindowsFolderElseTheProgramFolder) {
    write_program_file("QRN540.INI", "[QRN540]\r\nFilters=1\r\n");
    write_program_file("xray.cfg", "[Radios]\r\n");
    LoadAcquisitionConfig();
    EXPECT_EQ(SensorFilterOn, 1) << "the program folder's file";
    char hide[4] = "";
    // A profile name without a path refers to the Windows folder, which is how this test tells the
    // two files apart.
    GetPrivateProfileString("QRN540", "HIDE_FILTER_OSP", "", hide, sizeof hide, "QRN540.INI");
    EXPECT_STREQ(hide, "1") << "written to the Windows folder";

    // The Windows folder's file now exists and comes first.
    LoadSensorFilterSetting();
    EXPECT_EQ(SensorFilterOn, 1) << "no Filters key there: unchanged";
    WritePrivateProfileString("QRN540", "Filters", "0", "QRN540.INI");
    LoadSensorFilterSetting();
    EXPECT_EQ(SensorFilterOn, 0);
    SensorFilterOn = 1;
    SaveSensorFilterSetting();
    GetPrivateProfileString("QRN540", "Filters", "", hide, sizeof hide, "QRN540.INI");
    EXPECT_STREQ(hide, "1");
    // A value other than 0 and 1 shows that saving compares with 1 instead of writing the number.
    SensorFilterOn = 5;
    SaveSensorFilterSetting();
    GetPrivateProfileString("QRN540", "Filters", "", hide, sizeof hide, "QRN540.INI");
    EXPECT_STREQ(hide, "0") << "only 1 is written as 1";
    // Saving must leave the program folder's copy as it was.
    EXPECT_EQ(read_file(std::string(kProgramFolder) + "QRN540.INI"), "[QRN540]\r\nFilters=1\r\n");
}

// The result is the length before anything is appended: C:\A returns 4 though it grows to 5. With
// size 8, six characters, the backslash and the ending zero just fit, while seven characters leave
// no room and stay unchanged. An empty text gets no backslash.
TEST(AddTrailingBackslash, AppendsWhenMissingAndThereIsRoom) {
    struct Case {
        const char* text;
        std::size_t size;
        const char* after;
        int length;
    } cases[] = {{"C:\\A", 8, "C:\\A\\", 4},
                 {"C:\\A\\", 8, "C:\\A\\", 5},
                 {"", 8, "", 0},
                 {"ABCDEF", 8, "ABCDEF\\", 6},
                 {"ABCDEFG", 8, "ABCDEFG", 7}};
    for (const Case& c : cases) {
        // Larger than the size passed in, so writing past that size would show up as wrong text
        // and not damage the stack.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        EXPECT_EQ(AddTrailingBackslash(buffer, c.size), c.length) << c.text;
        EXPECT_STREQ(buffer, c.after) << c.text;
    }
}

} // namespace
