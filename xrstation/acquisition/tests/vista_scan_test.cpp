// The phosphor-plate scanner's link: its setup, the job file, the results
// handed over to a fake consumer on the test clock and the cleaning after
// them, the configuration program and whole scans through the scanner's
// stand-in started as a program of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "acquired_image.h"
#include "acquisition.h"
#include "configparser_view.h"
#include "panel_fixture.h"
#include "pano_driver.h"
#include "patient_store.h"
#include "vista_scan.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/time.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/clock.h"
#include "zw/paths.h"
#include "zw/test_input.h"
#include "zwplatescan/plate_control.h"
#include "zwplatescan/plate_results.h"
#include "zwplatescan/plate_setup.h"
#include "zwplatescan/plate_window.h"

namespace acq_test {
namespace {

namespace fs = std::filesystem;

// The folder constants end in a backslash so that file names can be appended directly. install()
// passes both folders without it, and the setup test expects the job folder to be read back with
// it.
constexpr char kJobs[] = "C:\\VS\\Jobs\\";
constexpr char kImages[] = "C:\\VS\\Images\\";
constexpr char kSettings[] = "C:\\VS\\Ini\\VistaScan.ini";
// A folder with blanks, as the scanner's installer chooses.
constexpr char kProgramFolder[] = "C:\\Program Files\\Duerr\\";
constexpr char kProgram[] = "C:\\Program Files\\Duerr\\VistaScan.exe";

// The result is dereferenced unchecked, so pass only paths that to_linux_path can map.
fs::path linux_of(const std::string& windows_path) {
    return *zw::to_linux_path(windows_path);
}

// Sorted, because directory_iterator gives no fixed order and the tests compare whole lists. The
// folder must exist, or the iterator throws.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(linux_of(folder)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What the fake consumer took, one entry per image.
struct Taken {
    int width, height, extraOral;
    ToothSelection tooth;
    std::vector<std::uint8_t> exposure;
    int takenBefore; // images taken before this one was handed over
};

// A window that shows images, as far as the link sees it: the Status
// window's slot, taking each pending image on its 300 ms timer.
class FakeConsumer {
  public:
    // The class is never unregistered here, so later consumers in the same process can rely on the
    // first registration: the procedure is static and the same for each of them. The result of
    // RegisterClass is therefore ignored.
    explicit FakeConsumer(bool takes) : takes_(takes) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &proc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "VsFakeConsumer";
        RegisterClass(&wc);
        window_ = CreateWindow("VsFakeConsumer", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                               GetModuleHandle(nullptr), nullptr);
        // Set before the timer starts, so that the first WM_TIMER already finds its consumer.
        current_ = this;
        SetTimer(window_, 1, 300, nullptr);
        Context->statusWindow = window_;
    }
    // The slot is emptied before the window goes, so that nobody reads a dead handle from it.
    // Context is checked because it may already be gone.
    ~FakeConsumer() {
        if (Context) Context->statusWindow = HWND();
        DestroyWindow(window_);
        current_ = nullptr;
    }
    std::vector<Taken> taken;

  private:
    static LRESULT proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        // Takes at most one image per tick, and none when takes_ is false; the image then stays
        // pending with its bitmap still allocated.
        if (m == WM_TIMER && current_ && current_->takes_ && AcquiredImagePending) {
            WorkstationContext& c = *Context;
            // Copies everything at the moment of taking, since the context's fields serve the next
            // image too. The count is read before push_back: 0 for the first image, 1 for the
            // second.
            Taken t{c.acquiredWidth, c.acquiredHeight, c.acquiredExtraOral, SelectedTooth,
                    std::vector<std::uint8_t>(c.panoExpoData, c.panoExpoData + 104),
                    static_cast<int>(current_->taken.size())};
            current_->taken.push_back(t);
            // Whoever takes the image owns its bitmap and frees it. The pending flag is cleared
            // last, once the handle is gone, because a zero flag says that the slot is free for
            // the next image.
            GlobalFree(c.acquiredDib);
            c.acquiredDib = HGLOBAL();
            AcquiredImagePending = 0;
            return 0;
        }
        return DefWindowProc(w, m, wp, lp);
    }
    // The window procedure is static and gets no object, so it reaches the consumer through this
    // pointer. Only one consumer may therefore exist at a time.
    static inline FakeConsumer* current_ = nullptr;
    HWND window_{};
    bool takes_;
};

class VistaScanTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Cleans before the test as well as after it, so that the remains of a run that broke off
        // cannot count as an installed scanner, an old job or an old result.
        zwplatescan::Uninstall();
        fs::remove_all(linux_of("C:\\VS"));
        fs::remove_all(linux_of("C:\\Program Files"));
        fs::create_directories(linux_of(kProgramFolder));
        // The stand-in of the build under the scanner's own name.
        const fs::path build = fs::read_symlink(linux_of("C:\\ACQPROG\\XRRESEN.DLL")).parent_path();
        // The build folder is found from the target of the XRRESEN.DLL link; read_symlink throws
        // if that file is not a link. The program folder was emptied above, as create_symlink
        // fails on a name that exists.
        fs::create_symlink(build / "zwplatescan", linux_of(kProgram));
        // A null key deletes the whole section, so a NeverShow or HoldMs written by an earlier
        // test does not reach this one. The sizes below must be written after it.
        WritePrivateProfileString("PlateScan", nullptr, nullptr, "ZWPLATE.INI");
        char windows[MAX_PATH] = "";
        GetWindowsDirectory(windows, sizeof windows);
        // logged_by_scanner() searches the whole log, so a line left by an earlier test would
        // satisfy it at once.
        fs::remove(linux_of(std::string(windows) + "\\ZWPLATE.LOG"));
        WritePrivateProfileString("PlateScan", "Width", "96", "ZWPLATE.INI");
        WritePrivateProfileString("PlateScan", "Height", "128", "ZWPLATE.INI");
        // The name is a field of 20 characters padded with blanks; the copy leaves out the
        // literal's terminating NUL.
        std::memcpy(CurrentPatient.patient.name, "SAMPLE              ", 20);
        VistaScanSetup = {};
    }
    void TearDown() override {
        // No scanner window outlives its test.
        while (FindWindow(zwplatescan::kJobClass, nullptr) ||
               FindWindow(zwplatescan::kConfigClass, nullptr))
            if (zwplatescan::RunControlCommand({"quit"}) != zwplatescan::kControlDone) break;
        zwplatescan::Uninstall();
        WritePrivateProfileString("PlateScan", nullptr, nullptr, "ZWPLATE.INI");
        std::memset(CurrentPatient.patient.name, ' ', 20);
        // The test whose consumer takes nothing leaves an image pending, which must not be seen by
        // the next test.
        AcquiredImagePending = 0;
        PanelTest::TearDown();
    }

    // Each entry of types becomes one parameter set, and last is the zero-based index of the one
    // used last; nullopt leaves that value out. A failed ASSERT here ends only this helper, not
    // the calling test.
    static void install(std::vector<std::string> types = {"intra"},
                        std::optional<int> last = 0, std::string program = kProgram) {
        zwplatescan::InstallOptions o;
        o.program = std::move(program);
        o.jobs = "C:\\VS\\Jobs";
        o.images = "C:\\VS\\Images";
        o.settings = kSettings;
        o.types = std::move(types);
        o.last = last;
        std::string error;
        ASSERT_TRUE(zwplatescan::Install(o, error)) << error;
    }
    // The setup read and the image folder taken, as a scan starts.
    static void start_scan_state() {
        // Stands in for the start of RunVistaScanJob(), so that results can be collected without
        // any program running. install() must come first.
        ASSERT_EQ(ReadVistaScanSetup(), 1);
        VistaScanSetup.imageFolder = kImages;
    }
    // Writes count results, each a DAT file and, unless bitmap is false, a BMP beside it.
    // Numbering goes on from call to call, so the order of calls in a test decides the file names.
    static void results(int count, const std::string& identifier, int bits = 8,
                        bool bitmap = true) {
        zwplatescan::ScanRequest r;
        r.count = count;
        r.bits = bits;
        r.bitmap = bitmap;
        std::string error;
        ASSERT_TRUE(zwplatescan::WriteResults(r, kImages, identifier, error)) << error;
    }
    // Binary mode keeps the CR LF pairs of the text as given. A file that exists is overwritten.
    static void touch(const std::string& windows_path, const std::string& text = "") {
        std::ofstream(linux_of(windows_path), std::ios::binary) << text;
    }
    // A null value deletes the entry, while an empty string stores an empty one. The key is
    // opened, not created, so install() must have run.
    static void set_value(const char* name, const char* value) {
        HKEY key{};
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kVistaScanKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
        if (value)
            RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>(std::strlen(value) + 1));
        else
            RegDeleteValue(key, name);
        RegCloseKey(key);
    }
    // Waits until the scanner program has logged `line` (it reads its
    // settings and ends on its own), so that none outlives the test.
    static bool logged_by_scanner(const std::string& line, const std::string& or_line = "\x01") {
        char windows[MAX_PATH] = "";
        GetWindowsDirectory(windows, sizeof windows);
        const fs::path log = linux_of(std::string(windows) + "\\ZWPLATE.LOG");
        // Up to 6000 tries 10 ms apart, about a minute of real time whatever the test clock says,
        // since the scanner is a separate process. A log that does not exist yet reads as empty
        // text and is tried again.
        for (int i = 0; i < 6000; ++i) {
            std::ifstream in(log, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            // The default of or_line is a control character, which is not expected in the log. It
            // must not be an empty string, because find() would match that in any text.
            if (text.find(line) != std::string::npos || text.find(or_line) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    static std::vector<std::string> box_texts() {
        std::vector<std::string> texts;
        for (const auto& b : boxes()) texts.push_back(b.text);
        return texts;
    }
};

// --- Setup and the job -----------------------------------------------------

TEST_F(VistaScanTest, ProgramPathAndImageFolderTables) {
    // The path may hold blanks itself, so neither the first nor the last blank marks its end: in
    // the fourth row the cut falls before "/x y", after "Program Files".
    const std::pair<const char*, const char*> paths[] = {
        {"C:\\VS\\VistaScan.exe", "C:\\VS\\VistaScan.exe"},
        {"C:\\VS\\VistaScan.exe /a /b", "C:\\VS\\VistaScan.exe"},
        {"C:\\Program Files\\Duerr\\VistaScan.exe", "C:\\Program Files\\Duerr\\VistaScan.exe"},
        {"C:\\Program Files\\Duerr\\VistaScan.exe /x y", "C:\\Program Files\\Duerr\\VistaScan.exe"},
        {"VistaScan.exe -x", "VistaScan.exe"},
    };
    for (const auto& [line, path] : paths) EXPECT_EQ(VistaScanProgramPath(line), path) << line;
    // A backslash is added only where it is missing, so an empty setting becomes a lone backslash.
    const std::pair<const char*, const char*> folders[] = {
        {"C:\\VS\\Images", "C:\\VS\\Images\\"}, {"C:\\VS\\Images\\", "C:\\VS\\Images\\"}, {"", "\\"}};
    for (const auto& [setting, folder] : folders)
        EXPECT_EQ(VistaScanImageFolder(setting), folder) << setting;
}

TEST_F(VistaScanTest, TheSetupNeedsEveryValueAndTheProgramFileAndShowsNothing) {
    EXPECT_EQ(ReadVistaScanSetup(), 0) << "no key";
    install({"intra"}, 0, std::string(kProgram) + " /Lang=FR");
    EXPECT_EQ(ReadVistaScanSetup(), 1);
    EXPECT_EQ(VistaScanSetup.programPath, kProgram);
    EXPECT_EQ(VistaScanSetup.jobFolder, kJobs);
    EXPECT_EQ(VistaScanSetup.settingsFile, kSettings);
    // Installs anew before each damage, so that exactly one value is wrong at a time and the
    // deleted entry cannot explain the failure of the empty one.
    for (const char* value : {"VistaScanEasyApp", "VistaScanEasyJobs", "IniFile"}) {
        install({"intra"}, 0, kProgram);
        set_value(value, nullptr);
        EXPECT_EQ(ReadVistaScanSetup(), 0) << value << " missing";
        install({"intra"}, 0, kProgram);
        set_value(value, "");
        EXPECT_EQ(ReadVistaScanSetup(), 0) << value << " empty";
    }
    // The arguments are cut off before the file is looked for, so it is Gone.exe that is missing,
    // not a file named with "/x".
    install({"intra"}, 0, "C:\\Program Files\\Duerr\\Gone.exe /x");
    EXPECT_EQ(ReadVistaScanSetup(), 0) << "no program file";
    EXPECT_TRUE(boxes().empty());
}

TEST_F(VistaScanTest, JobNumbersFollowTheHighestOfTheFolder) {
    // The number needs its three places: VSJob12.ini counts as 0, not 12. Within them digits are
    // read up to the first other character, so 1x2 gives 1 and abc gives 0.
    const std::pair<const char*, int> names[] = {{"VSJob001.ini", 1}, {"VSJob007.ini", 7},
                                                 {"VSJob12.ini", 0},  {"VSJob999.ini", 999},
                                                 {"VSJob1x2.ini", 1}, {"VSJobabc.ini", 0}};
    for (const auto& [name, number] : names) EXPECT_EQ(VistaScanJobNumberOf(name), number) << name;

    install();
    ASSERT_EQ(ReadVistaScanSetup(), 1);
    EXPECT_EQ(NextVistaScanJobNumber(), 1) << "none";
    touch(std::string(kJobs) + "VSJob12.ini");
    EXPECT_EQ(NextVistaScanJobNumber(), 1) << "VSJob12.ini does not count";
    touch(std::string(kJobs) + "VSJob001.ini");
    touch(std::string(kJobs) + "VSJob007.ini");
    // One above the highest, gaps not filled: with 001 and 007 present the next is 8, not 2.
    EXPECT_EQ(NextVistaScanJobNumber(), 8);
    touch(std::string(kJobs) + "VSJob999.ini");
    EXPECT_EQ(NextVistaScanJobNumber(), 1000);
    // The number after 999 is still answered as 1000, and it is the writer that refuses it. Job
    // numbers run from 1 to 999, and a refused number leaves no file.
    EXPECT_EQ(WriteVistaScanJob(1000), 0);
    EXPECT_EQ(WriteVistaScanJob(0), 0);
    EXPECT_FALSE(fs::exists(linux_of(std::string(kJobs) + "VSJob1000.ini")));
}

TEST_F(VistaScanTest, TheIdentifierTrimsTheName) {
    // Three digits of job number, five of patient number, then the name without its trailing
    // blanks. The 23 letters of the second case are cut to 20, ending at T.
    EXPECT_EQ(VistaScanIdentifier(8, 123, "SAMPLE              "), "ZW_ZENLA008;00123;SAMPLE");
    EXPECT_EQ(VistaScanIdentifier(12, 99999, "ABCDEFGHIJKLMNOPQRSTUVW"),
              "ZW_ZENLA012;99999;ABCDEFGHIJKLMNOPQRST");
    // The explicit length of 11 carries the NUL and the four characters after it into the view;
    // built from the bare literal, the view would end at the NUL and the case would test nothing.
    EXPECT_EQ(VistaScanIdentifier(1, 7, std::string_view("DUPONT\0junk", 11)),
              "ZW_ZENLA001;00007;DUPONT");
}

TEST_F(VistaScanTest, TheJobFileHoldsItsFourKeysInOrder) {
    install();
    ASSERT_EQ(ReadVistaScanSetup(), 1);
    CurrentPatient.patient.number = 123;
    ASSERT_EQ(WriteVistaScanJob(8), 1);
    EXPECT_EQ(VistaScanSetup.jobFile, std::string(kJobs) + "VSJob008.ini");
    EXPECT_EQ(VistaScanSetup.jobIdentifier, "ZW_ZENLA008;00123;SAMPLE");
    std::string text = read_file(VistaScanSetup.jobFile);
    // Line ends are left out of the comparison; the order of the keys is not. Only this comparison
    // proves the order, as the map below sorts its keys.
    std::erase(text, '\r');
    EXPECT_EQ(text, "[Parameter]\nScanmode=-2\nIdentifierString=ZW_ZENLA008;00123;SAMPLE\n"
                    "JobName=Tessaline - VistaScan\nAutoClose=1\n");
    // Reads the file a second time through a separate INI reader, so that the job is shown to
    // parse as well as to match as text.
    const auto section =
        test_support::configparser_section(linux_of(VistaScanSetup.jobFile), "Parameter");
    EXPECT_EQ(section, (std::map<std::string, std::string>{
                           {"Scanmode", "-2"},
                           {"IdentifierString", "ZW_ZENLA008;00123;SAMPLE"},
                           {"JobName", "Tessaline - VistaScan"},
                           {"AutoClose", "1"}}));
}

TEST_F(VistaScanTest, TheParameterSetDecidesExtraOral) {
    // last counts from 0 but the sets are named from 1, so last = 1 means Param_#2.
    struct Row {
        std::optional<int> last;
        std::vector<std::string> types;
        int extraOral;
    };
    const Row rows[] = {
        {std::nullopt, {"PANO"}, 0},    // no LastParamSet: intra-oral
        {0, {"intra", "pano"}, 0},      // Param_#1, lower case
        {1, {"intra", "pano"}, 1},      // Param_#2
        {0, {"PANO"}, 1},               //
        {0, {"Intra,Pano"}, 0},         // both: intra-oral
        {2, {"intra", "pano"}, 1},      // Param_#3 missing
        {0, {""}, 1},                   // no types
    };
    for (const Row& row : rows) {
        // Drops the sets of the row before; otherwise a set written earlier could be found where a
        // row needs it missing.
        fs::remove_all(linux_of("C:\\VS\\Ini"));
        install(row.types, row.last);
        ASSERT_EQ(ReadVistaScanSetup(), 1);
        // The rows come down to this: without LastParamSet the image is intra-oral; with it, the
        // image is extra-oral unless the chosen set names intra, in either case of letters. A
        // missing or empty set therefore counts as extra-oral.
        EXPECT_EQ(IsExtraOralParamSet(), row.extraOral)
            << (row.last ? std::to_string(*row.last) : "none") << " " << row.types[0];
    }
}

// --- Results, on the test clock -----------------------------------------------

TEST_F(VistaScanTest, ResultsAreHandedOverOneAtATimeAndOnlyTakenOnesRemoved) {
    install();
    start_scan_state();
    touch(std::string(kJobs) + "VSJob002.ini", "[Parameter]\r\nIdentifierString=ZW_ZENLA002;00001;X\r\n");
    touch(std::string(kJobs) + "VSJob004.ini", "[Parameter]\r\nIdentifierString=OTHERPROGRAM\r\n");
    results(1, "ZW_ZENLA002;00001;X");         // VS000001: an earlier scan's, never imported
    results(1, "OTHERPROGRAM");                // VS000002: another program's
    // The highest job in the folder is 004, so this one is 005, even though 004 belongs to another
    // program.
    ASSERT_EQ(WriteVistaScanJob(NextVistaScanJobNumber()), 1);
    EXPECT_EQ(VistaScanSetup.jobFile, std::string(kJobs) + "VSJob005.ini");
    results(2, VistaScanSetup.jobIdentifier);  // VS000003, VS000004
    results(1, VistaScanSetup.jobIdentifier, 24);              // VS000005
    results(1, VistaScanSetup.jobIdentifier, 8, false);        // VS000006
    // Carries the right identifier under a name without the six digits, so it must be neither
    // taken, removed nor counted as a failure.
    touch(std::string(kImages) + "VS1.DAT", "[imageinfo]\r\nIdentifierstring=" +
                                                VistaScanSetup.jobIdentifier + "\r\n");
    SelectedTooth = {0, 5};

    FakeConsumer consumer(true);
    // The consumer's timer runs on this same thread, so an image can be taken only if the
    // collector dispatches messages while it waits.
    CollectVistaScanResults();
    ASSERT_EQ(consumer.taken.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(consumer.taken[i].width, 96);
        EXPECT_EQ(consumer.taken[i].height, 128);
        EXPECT_EQ(consumer.taken[i].takenBefore, i) << "the second after the first was taken";
        EXPECT_EQ(consumer.taken[i].extraOral, 0);
        EXPECT_EQ(consumer.taken[i].tooth.quadrant, 0) << "an intra-oral image keeps the tooth";
        EXPECT_EQ(consumer.taken[i].tooth.tooth, 5);
    }
    // Only 3 and 4 are gone, the two that were taken. 1 and 2 carry other identifiers, 5 has 24
    // bits, 6 has no bitmap and VS1.DAT has the wrong form of name.
    EXPECT_EQ(names_in(kImages),
              (std::vector<std::string>{"VS000001.BMP", "VS000001.DAT", "VS000002.BMP",
                                        "VS000002.DAT", "VS000005.BMP", "VS000005.DAT",
                                        "VS000006.DAT", "VS1.DAT"}));
    EXPECT_EQ(names_in(kJobs), std::vector<std::string>{"VSJob004.ini"})
        << "every job of this program removed, the other program's kept";
    EXPECT_TRUE(VistaScanSetup.jobIdentifier.empty());
    ASSERT_EQ(boxes().size(), 1u);
    // The two are VS000005 and VS000006, which belong to this job; results with other identifiers
    // are not counted.
    EXPECT_NE(boxes()[0].text.find("2 image(s) of this scan could not be taken in"),
              std::string::npos)
        << boxes()[0].text;
}

TEST_F(VistaScanTest, AnImageNoWindowTakesStaysPendingAndItsResultsStay) {
    install();
    start_scan_state();
    ASSERT_EQ(WriteVistaScanJob(1), 1);
    results(2, VistaScanSetup.jobIdentifier);
    FakeConsumer consumer(false);
    // The two bounds together show a single wait: at least one full limit for the first image, but
    // less than the two that trying the second would cost.
    const DWORD start = GetTickCount();
    CollectVistaScanResults();
    EXPECT_GE(GetTickCount() - start, kVistaScanTakeLimitMs);
    EXPECT_LT(GetTickCount() - start, 2 * kVistaScanTakeLimitMs) << "the second is not tried";
    EXPECT_EQ(AcquiredImagePending, 1) << "left for a window opened later";
    EXPECT_EQ(names_in(kImages), (std::vector<std::string>{"VS000001.BMP", "VS000001.DAT",
                                                           "VS000002.BMP", "VS000002.DAT"}));
    // The job file goes even when no image was taken; only the results are kept.
    EXPECT_TRUE(names_in(kJobs).empty());
    ASSERT_EQ(boxes().size(), 1u);
    // The image still pending counts as not taken in, so the message says 2 and not 1.
    EXPECT_NE(boxes()[0].text.find("2 image(s)"), std::string::npos) << boxes()[0].text;
}

TEST_F(VistaScanTest, AnExtraOralResultCarriesTheWorkstationsExposureAndNoTooth) {
    // last = 1 selects the second set, pano, which makes the result extra-oral.
    install({"intra", "pano"}, 1);
    start_scan_state();
    ASSERT_EQ(WriteVistaScanJob(1), 1);
    results(1, VistaScanSetup.jobIdentifier);
    // A chosen tooth and a filled exposure block are set beforehand, so that the test fails if
    // either is passed on with the image instead of being replaced.
    SelectedTooth = {1, 3};
    std::memset(Context->panoExpoData, 0x77, 104);
    FakeConsumer consumer(true);
    CollectVistaScanResults();
    ASSERT_EQ(consumer.taken.size(), 1u);
    const Taken& t = consumer.taken[0];
    EXPECT_EQ(t.extraOral, 1);
    EXPECT_EQ(t.tooth.quadrant, -1);
    EXPECT_EQ(t.tooth.tooth, -1);
    // The whole block of 104 bytes is compared: apart from these three, each byte must have been
    // cleared of the 0x77 put there above.
    std::vector<std::uint8_t> expected(104, 0);
    expected[0] = 254;
    expected[1] = 'S';
    expected[18] = 1;
    EXPECT_EQ(t.exposure, expected);
    EXPECT_EQ(AcquiredImageKind(), 6) << "stored as a panoramic";
    EXPECT_TRUE(boxes().empty());
}

// --- The programs ----------------------------------------------------------

TEST_F(VistaScanTest, ANotInstalledScannerIsSaid) {
    // Nothing is installed after SetUp, so the setup cannot be read and the answer is 0. The tests
    // below get 1 even when the scanner fails: the result does not tell whether a scan succeeded.
    EXPECT_EQ(RunVistaScanJob(main), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("not installed"), std::string::npos) << boxes()[0].text;
}

TEST_F(VistaScanTest, ASilentScannerIsSaidAndTheJobCleaned) {
    install();
    WritePrivateProfileString("PlateScan", "NeverShow", "1", "ZWPLATE.INI");
    WritePrivateProfileString("PlateScan", "HoldMs", "0", "ZWPLATE.INI");
    EXPECT_EQ(RunVistaScanJob(main), 1);
    EXPECT_TRUE(names_in(kJobs).empty());
    // The wait above runs on the test clock and can be over before the real program has read its
    // job, which is already removed by then. Either line is therefore accepted, as long as the
    // program has got that far.
    EXPECT_TRUE(logged_by_scanner("started without a window", "no job"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("did not open its window"), std::string::npos)
        << boxes()[0].text;
}

TEST_F(VistaScanTest, AProgramThatCannotStartIsSaid) {
    // The file exists, so the setup accepts it and the failure comes only when the program is
    // started.
    touch("C:\\Program Files\\Duerr\\Broken.exe", "not a program");
    install({"intra"}, 0, "C:\\Program Files\\Duerr\\Broken.exe");
    EXPECT_EQ(RunVistaScanJob(main), 1);
    RunVistaScanConfig(main);
    EXPECT_TRUE(IsWindowEnabled(main));
    // One box from the job and one from the configuration, each naming the program.
    ASSERT_EQ(boxes().size(), 2u);
    for (const auto& box : boxes())
        EXPECT_NE(box.text.find("Broken.exe could not be started"), std::string::npos) << box.text;
}

// The owner's WM_ENABLE, with whether the configuration window showed then.
std::vector<std::pair<bool, bool>> g_enables;
// Written by the window procedure on the test's thread and read by the thread that plays the user,
// hence atomic. g_enables is touched on the test's thread only and needs no guard.
std::atomic<bool> g_owner_disabled{false};
LRESULT owner_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_ENABLE) {
        g_enables.emplace_back(wp != 0, FindWindow(kVistaScanConfigClass, nullptr) != HWND());
        // Set after the entry is recorded: the user thread quits the program once it sees this
        // flag, and the window must still be there when FindWindow looks for it.
        g_owner_disabled = wp == 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

TEST_F(VistaScanTest, TheConfigurationKeepsTheOwnerDisabledWhileItShows) {
    install();
    // The configuration program is a real process that needs real time to open its window; on the
    // test clock the wait could run out first.
    zw::clock::use_real();
    WNDCLASS wc{};
    wc.lpfnWndProc = &owner_proc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "VsOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("VsOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), HMENU(),
                              GetModuleHandle(nullptr), nullptr);
    g_enables.clear();
    g_owner_disabled = false;
    // RunVistaScanConfig() does not return while the window shows, so another thread has to close
    // it. The wait is bounded, and quit is sent even if the owner was never disabled, so that a
    // failure does not leave the test hanging.
    std::thread user([] {
        for (int i = 0; i < 6000 && !g_owner_disabled; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        zwplatescan::RunControlCommand({"quit"});
    });
    RunVistaScanConfig(owner);
    user.join();
    // Exactly two changes: disabled when the window was already showing, enabled again when it was
    // gone.
    EXPECT_EQ(g_enables, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);

    // A program that never shows its window: 25 seconds, then on.
    zw::test::use_test_clock();
    WritePrivateProfileString("PlateScan", "NeverShow", "1", "ZWPLATE.INI");
    owner = CreateWindow("VsOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), HMENU(),
                         GetModuleHandle(nullptr), nullptr);
    // On the test clock this wait passes without costing its real length.
    const DWORD start = GetTickCount();
    RunVistaScanConfig(owner);
    EXPECT_GE(GetTickCount() - start, kVistaScanWindowWaitMs) << "the program still ran";
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(logged_by_scanner("started without a window"));
    DestroyWindow(owner);
    UnregisterClass("VsOwner", GetModuleHandle(nullptr));
    EXPECT_TRUE(boxes().empty());
}

// The whole scan: the scanner program started from a folder with blanks,
// its window found by the job's name, two plates scanned, the program
// closing itself, both images taken and their results removed.
TEST_F(VistaScanTest, AScanThroughTheScannersProgram) {
    install();
    // Real time again, as the scanner runs as a process of its own; the consumer's 300 ms timer
    // then runs in real time too.
    zw::clock::use_real();
    CurrentPatient.patient.number = 42;
    FakeConsumer consumer(true);
    std::atomic<int> scanned{-1};
    // RunVistaScanJob() holds the test's thread until the scan is over, so the plates are fed from
    // a second one. It waits for the window titled with the job's name, for up to a minute, before
    // it sends the scan command.
    std::thread plates([&] {
        for (int i = 0; i < 6000 && !FindWindow(nullptr, kVistaScanJobName); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        scanned = zwplatescan::RunControlCommand({"scan", "--count", "2"});
    });
    EXPECT_EQ(RunVistaScanJob(main), 1);
    // Joined before scanned is read, so that the command's answer is in.
    plates.join();
    EXPECT_EQ(scanned, zwplatescan::kControlDone);
    EXPECT_EQ(consumer.taken.size(), 2u);
    EXPECT_TRUE(names_in(kImages).empty());
    EXPECT_TRUE(names_in(kJobs).empty());
    // Compares the texts rather than the number of boxes, so that a failure prints what the boxes
    // said.
    EXPECT_EQ(box_texts(), std::vector<std::string>{});
    EXPECT_FALSE(FindWindow(nullptr, kVistaScanJobName));
}

} // namespace
} // namespace acq_test
