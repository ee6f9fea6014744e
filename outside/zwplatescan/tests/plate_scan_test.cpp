// The scanner's stand-in: what its installer leaves, the job it takes, the
// result pairs it writes, and the program driven as the workstation and a
// test script drive it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <tuple>
#include <thread>

#include "packed_dib.h"
#include "peer_process.h"
#include "win/files.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/user.h"
#include "zw/bmp_file.h"
#include "zw/module.h"
#include "zw/paths.h"
#include "zwplatescan/plate_control.h"
#include "zwplatescan/plate_job.h"
#include "zwplatescan/plate_results.h"
#include "zwplatescan/plate_setup.h"
#include "zwplatescan/plate_window.h"

namespace {

namespace fs = std::filesystem;
using namespace zwplatescan;
using zw::desktop::test::PeerProcess;

// The default "(missing)" lets a test tell an absent key from one that holds an empty text.
std::string profile(const std::string& file, const char* section, const char* key) {
    char buffer[261] = {};
    GetPrivateProfileString(section, key, "(missing)", buffer, sizeof buffer, file.c_str());
    return buffer;
}

// A missing key reads as "(no key)", while a missing value leaves the zeroed buffer and reads as
// an empty string.
std::string registry(const char* value) {
    HKEY key{};
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "(no key)";
    char buffer[261] = {};
    DWORD size = sizeof buffer;
    RegQueryValueEx(key, value, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    return buffer;
}

// A path that cannot be translated becomes an empty path, on which the existence checks fail.
fs::path linux_of(const std::string& windows_path) {
    return zw::to_linux_path(windows_path).value_or(fs::path());
}

// The folder must already exist, so tests call Install before writing a job. AutoClose is on
// unless the caller passes "0".
void write_job(const std::string& file, const std::string& name, const std::string& ident,
               const char* auto_close = "1") {
    WritePrivateProfileString("Parameter", "Scanmode", "-2", file.c_str());
    WritePrivateProfileString("Parameter", "IdentifierString", ident.c_str(), file.c_str());
    WritePrivateProfileString("Parameter", "JobName", name.c_str(), file.c_str());
    WritePrivateProfileString("Parameter", "AutoClose", auto_close, file.c_str());
}

// Polls every 20 ms for up to 60 seconds, because the window belongs to another process that may
// still be starting. A null class or title matches any; on timeout the result is a null handle.
HWND wait_for_window(const char* window_class, const char* title) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        if (HWND w = FindWindow(window_class, title)) return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return HWND{};
}

// Collects the output until there are no more lines and only then asks for the exit code. Lines
// are joined with "\n", which the log comparison below relies on.
std::pair<int, std::string> run(std::vector<std::string> args) {
    PeerProcess p(std::move(args), {}, "zwplatescan");
    std::string out;
    while (auto line = p.line()) out += *line + "\n";
    return {p.wait(std::chrono::seconds(60)), out};
}

class PlateScanTest : public ::testing::Test {
  protected:
    // Clears what an earlier, perhaps aborted, run left behind. The folder tree has to go as well,
    // since several tests expect their first result pair to be VS000001.
    void SetUp() override {
        zw::attach_linked_modules();
        Uninstall();
        fs::remove_all(linux_of("C:\\VSTEST"));
        options.jobs = "C:\\VSTEST\\Jobs";
        options.images = "C:\\VSTEST\\Images";
        options.settings = "C:\\VSTEST\\Ini\\VistaScan.ini";
        options.program = "C:\\Program Files\\Duerr\\VistaScan.exe /x";
        // Small sizes that the image test finds again as 64 by 80. They go through the profile
        // because the program under test also runs as a separate process.
        WritePrivateProfileString("PlateScan", "Width", "64", "ZWPLATE.INI");
        WritePrivateProfileString("PlateScan", "Height", "80", "ZWPLATE.INI");
    }
    void TearDown() override {
        Uninstall();
        // A null key name deletes the whole PlateScan section, so the sizes do not leak into other
        // tests.
        WritePrivateProfileString("PlateScan", nullptr, nullptr, "ZWPLATE.INI");
    }
    InstallOptions options;
};

TEST_F(PlateScanTest, InstallLeavesTheKeyTheSettingsAndTheFolders) {
    options.types = {"intra", "pano"};
    options.last = 1;
    std::string error;
    ASSERT_TRUE(Install(options, error)) << error;
    // The program text is stored word for word, blanks and switch included.
    EXPECT_EQ(registry(kProgramValue), "C:\\Program Files\\Duerr\\VistaScan.exe /x");
    // The jobs folder gains its closing backslash at installation, whereas ImagePath below keeps
    // the form given and gets its backslash only when ReadScannerPaths reads it.
    EXPECT_EQ(registry(kJobsValue), "C:\\VSTEST\\Jobs\\");
    EXPECT_EQ(registry(kSettingsValue), "C:\\VSTEST\\Ini\\VistaScan.ini");
    EXPECT_EQ(profile(options.settings, "Scanner", "ImagePath"), "C:\\VSTEST\\Images");
    EXPECT_EQ(profile(options.settings, "Param_#1", "ImgTypes"), "intra");
    EXPECT_EQ(profile(options.settings, "Param_#2", "ImgTypes"), "pano");
    // This second INI file lands in the folder of the settings file, although no option names it.
    EXPECT_EQ(profile("C:\\VSTEST\\Ini\\VistaScanConfig.ini", "VSESettings", "LastParamSet"), "1");
    EXPECT_TRUE(fs::is_directory(linux_of("C:\\VSTEST\\Jobs")));
    EXPECT_TRUE(fs::is_directory(linux_of("C:\\VSTEST\\Images")));
    const auto paths = ReadScannerPaths();
    ASSERT_TRUE(paths);
    EXPECT_EQ(paths->images, "C:\\VSTEST\\Images\\");

    EXPECT_TRUE(Uninstall());
    EXPECT_EQ(registry(kProgramValue), "(no key)");
    // With the key gone there is no settings path to follow, even though the INI files are still
    // on disk.
    EXPECT_FALSE(ReadScannerPaths());
}

TEST_F(PlateScanTest, OptionsAndRequestsRefuseWhatTheyDoNotKnow) {
    // Passes without --settings, so the default settings path must contain a backslash.
    EXPECT_TRUE(ReadInstallOptions({"--types", "intra,pano", "--last", "none"}));
    // The number itself parses; it is refused for being negative. The next two lines cover an
    // option without a value and an unknown option.
    EXPECT_FALSE(ReadInstallOptions({"--last", "-1"}));
    EXPECT_FALSE(ReadInstallOptions({"--jobs"}));
    EXPECT_FALSE(ReadInstallOptions({"--colour", "red"}));
    const auto request = ReadScanRequest({"--count", "3", "--bits", "24", "--no-bitmap"});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->count, 3);
    EXPECT_EQ(request->bits, 24);
    EXPECT_FALSE(request->bitmap);
    // Each list breaks one rule: a count below one, a depth that is not offered, a missing value
    // and an unknown option.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--count", "0"}, {"--bits", "16"}, {"--count"}, {"--fast"}})
        EXPECT_FALSE(ReadScanRequest(bad)) << bad[0];
}

TEST_F(PlateScanTest, TheLatestJobIsTheHighestThreeDigitNumber) {
    std::string error;
    ASSERT_TRUE(Install(options, error)) << error;
    // An installed scanner with an empty jobs folder has no latest job, which is not an error.
    EXPECT_FALSE(LatestJob("C:\\VSTEST\\Jobs\\"));
    write_job("C:\\VSTEST\\Jobs\\VSJob007.ini", "Seven", "ZW_ZENLA007;00001;A");
    // AutoClose is "0" here and "1" in job 007, so the last check also proves that the fields come
    // from the chosen file.
    write_job("C:\\VSTEST\\Jobs\\VSJob012.ini", "Twelve", "ZW_ZENLA012;00001;A", "0");
    // Numbers with two or four digits do not count: 9999 is higher than 12, yet VSJob012.ini must
    // win.
    write_job("C:\\VSTEST\\Jobs\\VSJob99.ini", "Short", "x");
    write_job("C:\\VSTEST\\Jobs\\VSJob9999.ini", "Long", "x");
    const auto job = LatestJob("C:\\VSTEST\\Jobs\\");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->file, "C:\\VSTEST\\Jobs\\VSJob012.ini");
    EXPECT_EQ(job->name, "Twelve");
    EXPECT_EQ(job->identifier, "ZW_ZENLA012;00001;A");
    EXPECT_FALSE(job->auto_close);
}

TEST_F(PlateScanTest, AScanWritesNumberedPairsWithTheJobsIdentifier) {
    std::string error;
    ASSERT_TRUE(Install(options, error)) << error;
    const std::string images = "C:\\VSTEST\\Images\\";
    // A default request writes one pair with an 8-bit image and takes the identifier of the job.
    auto names = WriteResults({}, images, "ZW_ZENLA001;00002;B", error);
    ASSERT_TRUE(names) << error;
    ScanRequest two;
    two.count = 2;
    two.bits = 24;
    // An identifier in the request replaces the one passed for the job, as VS000003.DAT shows
    // below.
    two.identifier = "OTHER";
    const auto more = WriteResults(two, images, "ZW_ZENLA001;00002;B", error);
    ASSERT_TRUE(more) << error;
    EXPECT_EQ(*names, std::vector<std::string>{"VS000001"});
    // Numbering goes on across calls: the first call used 1, so two more images become 2 and 3.
    EXPECT_EQ(*more, (std::vector<std::string>{"VS000002", "VS000003"}));
    EXPECT_EQ(profile(images + "VS000001.DAT", "imageinfo", "Identifierstring"),
              "ZW_ZENLA001;00002;B");
    EXPECT_EQ(profile(images + "VS000003.DAT", "imageinfo", "Identifierstring"), "OTHER");

    // Reads an image back as width, height and bits per pixel. If the file is missing or
    // unreadable the header stays zeroed, and the comparison fails with 0, 0, 0.
    auto bits_of = [&](const char* name) {
        std::ifstream in(linux_of(images + name), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        const auto read = zw::gdi::bmp::read_bmp(bytes);
        BITMAPINFOHEADER h{};
        if (read.ok()) std::memcpy(&h, read.dib.data(), sizeof h);
        return std::tuple<int, int, int>{h.biWidth, h.biHeight, h.biBitCount};
    };
    EXPECT_EQ(bits_of("VS000001.BMP"), (std::tuple<int, int, int>{64, 80, 8}));
    EXPECT_EQ(bits_of("VS000002.BMP"), (std::tuple<int, int, int>{64, 80, 24}));

    // Without a bitmap the pair shrinks to its DAT file, but the scan still uses up the next
    // number, 4.
    ScanRequest bare;
    bare.bitmap = false;
    names = WriteResults(bare, images, "ZW", error);
    ASSERT_TRUE(names);
    EXPECT_TRUE(fs::exists(linux_of(images + "VS000004.DAT")));
    EXPECT_FALSE(fs::exists(linux_of(images + "VS000004.BMP")));
}

TEST_F(PlateScanTest, TheJobWindowScansThenClosesWhenTheJobSaysSo) {
    std::string error;
    ASSERT_TRUE(Install(options, error)) << error;
    Job job{"C:\\VSTEST\\Jobs\\VSJob001.ini", "Tessaline - VistaScan", "ZW_ZENLA001;00002;B", true};
    auto scanner = PlateScanner::Create(GetModuleHandle(nullptr), job);
    ASSERT_TRUE(scanner);
    EXPECT_EQ(FindWindow(nullptr, "Tessaline - VistaScan"), scanner->window());
    // 12 bits is no accepted depth, so the scan is refused. A refusal posts no close, and the
    // window is still there for the next command.
    EXPECT_EQ(scanner->Run("plate scan --bits 12"), 0);
    EXPECT_EQ(scanner->Run("plate scan --count 2"), 2);
    // The commands did not replace the title, by which the workstation finds the window.
    EXPECT_EQ(FindWindow(nullptr, "Tessaline - VistaScan"), scanner->window()) << "title kept";
    // The successful scan only posted WM_CLOSE. Dispatching it leads through DefWindowProc to
    // WM_DESTROY, which clears window() and ends this loop.
    MSG msg;
    while (scanner->window() && PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_FALSE(scanner->window()) << "closed by the job's AutoClose";
    EXPECT_EQ(scanner->written(), (std::vector<std::string>{"VS000001", "VS000002"}));
}

// The program as the workstation starts it (its command line, possibly
// cut at blanks, then the switch), and a test script's commands.
TEST_F(PlateScanTest, TheProgramScansForItsJobAndAnswersTheControlCommands) {
    ASSERT_EQ(run({"install", "--jobs", "C:\\VSTEST\\Jobs", "--images", "C:\\VSTEST\\Images",
                   "--settings", "C:\\VSTEST\\Ini\\VistaScan.ini"})
                  .first,
              kControlDone);
    // No --program was given, so the installer must have registered its own executable.
    EXPECT_NE(registry(kProgramValue).find("zwplatescan"), std::string::npos);
    EXPECT_EQ(run({"scan"}).first, kControlNoScanner);
    // Bad arguments are reported as such even though no scanner is running, so usage is judged
    // before the window is looked for.
    EXPECT_EQ(run({"scan", "--count", "x"}).first, kControlUsage);
    EXPECT_EQ(run({"dance"}).first, kControlUsage);
    {
        // The jobs folder is still empty, so the program must end by itself instead of waiting
        // with a window.
        PeerProcess nojob({"C:\\Program", "Files\\VS.exe", "/CloseOnCloseScan"}, {}, "zwplatescan");
        EXPECT_EQ(nojob.wait(std::chrono::seconds(60)), kControlNoScanner);
    }

    // The job file has to be there before the program starts, since the program looks for its job
    // on its own.
    write_job("C:\\VSTEST\\Jobs\\VSJob003.ini", "Tessaline - VistaScan", "ZW_ZENLA003;00009;C");
    PeerProcess scanner({"C:\\Program", "Files\\VS.exe", "/CloseOnCloseScan"}, {}, "zwplatescan");
    // A scan command sent before this window exists would answer kControlNoScanner.
    ASSERT_TRUE(wait_for_window(nullptr, "Tessaline - VistaScan"));
    EXPECT_EQ(run({"scan", "--count", "2"}).first, kControlDone);
    EXPECT_EQ(scanner.wait(std::chrono::seconds(60)), 0) << "AutoClose ended the program";
    EXPECT_EQ(profile("C:\\VSTEST\\Images\\VS000002.DAT", "imageinfo", "Identifierstring"),
              "ZW_ZENLA003;00009;C");
    const auto [code, log] = run({"log"});
    EXPECT_EQ(code, kControlDone);
    // Searching for both lines as one text proves that the scan was logged directly after its job,
    // whatever other lines the log holds.
    EXPECT_NE(log.find("job C:\\VSTEST\\Jobs\\VSJob003.ini\nscan VS000001 VS000002\n"),
              std::string::npos)
        << log;

    // Started without arguments, the program opens its configuration window, recognised here by
    // class.
    PeerProcess config({}, {}, "zwplatescan");
    ASSERT_TRUE(wait_for_window(kConfigClass, nullptr));
    EXPECT_EQ(run({"scan"}).first, kControlNoScanner) << "the configuration does not scan";
    EXPECT_EQ(run({"quit"}).first, kControlDone);
    EXPECT_EQ(config.wait(std::chrono::seconds(60)), 0);
}

} // namespace
