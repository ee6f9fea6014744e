// The panoramic and TWAIN sources with a fake panoramic library installed
// under each library's name in the program folder.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "acquisition.h"
#include "acquisition_session.h"
#include "acquisition_sources.h"
#include "call_log.h"
#include "dibkit/dib_toolkit.h"
#include "packed_dib.h"
#include "panel_fixture.h"
#include "hand_over.h"
#include "twain_images.h"
#include "file_checks.h"
#include "patient_store.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/dialog.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/paths.h"
#include "zw/ui_script.h"

// SANE and its "test" back-end, which the TWAIN bridge reaches here, keep
// memory of their own after sane_exit; they stay loaded for the whole run
// so that the leak checker of the sanitizer builds can name them.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its name and reads one suppression per line of the returned
    // text.
    return "leak:libsane\n";
}

namespace acq_test {
namespace {

// Runs before main. RTLD_NODELETE keeps a library mapped after its last dlclose, and the results
// of dlopen are ignored, so the run goes on where a library can't be loaded. The flag exists just
// for this side effect.
[[maybe_unused]] const bool g_sane_kept = [] {
    dlopen("libsane.so.1", RTLD_NOW | RTLD_NODELETE);
    dlopen(ZW_SANE_BACKEND_DIR "/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
    return true;
}();

constexpr char kFakePano[] = "PANOFAKE.DLL";
constexpr char kFakeWithoutAcquire[] = "PANOFAKN.DLL";
// The command that arrives in the middle of an acquisition; the handler set in SetUp answers it by
// sampling the state.
constexpr int kAcquireSeen = 9100;

// The fake library writes its calls to C:\FAKEPANO.LOG and is steered through FAKEPANO.INI. Both
// files outlast a load of the library, so SetUp clears the log and the Pano section, and tests
// with several acquisitions delete the log in between.
class PanoSources : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        DeleteFile("C:\\FAKEPANO.LOG");
        // A null key deletes the whole section, so that Image=0 from another test doesn't carry
        // over.
        WritePrivateProfileString("Pano", nullptr, nullptr, "FAKEPANO.INI");
        // Runs while the acquiring call is still in progress. The session flag and the panel's
        // enabled state are put back before that call returns, so they have to be recorded here.
        on_command = [this](int id) {
            if (id != kAcquireSeen) return;
            during.session = AcquisitionSessionOpen;
            during.panelEnabled = IsWindowEnabled(Context->acquisitionPanelWindow) != FALSE;
        };
    }
    // Splits the log at CR LF: "100\r\ndetach\r\n" gives two lines. A last line without an ending
    // is kept too, because the search then yields npos and the position jumps to the end of the
    // text.
    static std::vector<std::string> pano_log() {
        std::vector<std::string> lines;
        std::string text = read_file("C:\\FAKEPANO.LOG");
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 2;
        }
        return lines;
    }
    // A session of -1 is neither of the values a test expects, so a case in which the command
    // never arrived fails instead of passing by chance.
    struct {
        int session = -1;
        bool panelEnabled = true;
    } during;
};

TEST_F(PanoSources, EachLibraryTypeGetsItsCallsAndHandsBackTheImage) {
    // The flags tell what differs by library: folder means that call 102 comes first with the
    // patient's folder, pauses that the session flag reads 0 during the acquisition, and locks
    // that the panel is disabled meanwhile. The size is the number of exposure bytes asked for.
    const struct {
        int type;
        const char* library;
        bool folder, pauses, locks;
        int size;
    } cases[] = {{1, "trophypanolink.DLL", false, false, false, 60},
                 {3, "sidexispanolink.DLL", false, true, true, 60},
                 {4, "planmecapanolink.DLL", false, true, false, 60},
                 {5, "KVEX32.DLL", true, false, true, 104},
                 {7, "PANOVEL.DLL", true, false, true, 104}};
    const std::string folder = Context->patientXrayFolder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        install(c.library, kFakePano);
        HWND panel = open_panel();
        ASSERT_TRUE(panel);
        DeleteFile("C:\\FAKEPANO.LOG");
        // The filler proves that the whole area is rewritten: with a size of 60, bytes 0 to 59
        // must read 1 to 60 and bytes 60 to 103 must read 0.
        std::memset(Context->panoExpoData, 0xEE, sizeof Context->panoExpoData);
        AcquisitionSessionOpen = 1;
        // A marker, not allocated memory. A source that pauses the session must replace it with
        // null, and the others must leave it alone.
        Context->currentRecordList = HGLOBAL(0x1234);
        during = {};
        HGLOBAL dib = AcquirePanoramic(c.type, panel);
        ASSERT_TRUE(dib);
        EXPECT_EQ(GetDibWidth(dib), 6);
        GlobalFree(dib);

        std::vector<std::string> expected;
        if (c.folder) expected.push_back("102 " + folder);
        expected.push_back("100");
        expected.push_back("101 " + std::to_string(c.size));
        expected.push_back("detach");
        EXPECT_EQ(pano_log(), expected) << "the library is freed after the acquisition";
        for (int i = 0; i < 104; ++i)
            ASSERT_EQ(Context->panoExpoData[i], i < c.size ? i + 1 : 0) << i;
        EXPECT_EQ(during.session, c.pauses ? 0 : 1);
        EXPECT_EQ(during.panelEnabled, !c.locks);
        EXPECT_EQ(AcquisitionSessionOpen, 1) << "restored";
        // Unlike the session flag, the record list isn't put back after a pause: it stays null
        // once the call has returned.
        EXPECT_EQ(HGLOBAL(Context->currentRecordList), c.pauses ? HGLOBAL() : HGLOBAL(0x1234));
        EXPECT_TRUE(IsWindowEnabled(panel)) << "unlocked";
        // The marker must not stay in the context, where later code could take it for a real
        // block.
        Context->currentRecordList = HGLOBAL();
        AcquisitionSessionOpen = 0;
    }
}

TEST_F(PanoSources, NoImageMeansNoExposureDataAndNoLibraryOrAcquireMeansNothing) {
    install("trophypanolink.DLL", kFakePano);
    // With Image set to 0 the fake returns no picture. Call 101 for the exposure data is then left
    // out, and the area is cleared rather than left at 0xEE.
    WritePrivateProfileString("Pano", "Image", "0", "FAKEPANO.INI");
    std::memset(Context->panoExpoData, 0xEE, sizeof Context->panoExpoData);
    EXPECT_FALSE(AcquirePanoDigiPan(main));
    EXPECT_EQ(pano_log(), (std::vector<std::string>{"100", "detach"}));
    for (std::uint8_t b : Context->panoExpoData) ASSERT_EQ(b, 0);

    DeleteFile("C:\\FAKEPANO.LOG");
    // This fake has no acquire function. The library is loaded and freed again without a call, not
    // even the folder call that normally comes first for this type.
    install("KVEX32.DLL", kFakeWithoutAcquire);
    EXPECT_FALSE(AcquirePanoKvex(main));
    EXPECT_EQ(pano_log(), (std::vector<std::string>{"detach"})) << "neither 102 nor 101";

    // A library that isn't there and the type number 6 both end without an image and without a
    // message box.
    remove_program_file("sidexispanolink.DLL");
    EXPECT_FALSE(AcquirePanoSidexis(main));
    EXPECT_FALSE(AcquirePanoramic(6, main));
    EXPECT_TRUE(boxes().empty());
}

// Puts a fake TWAIN library in place of the bridge and collects the observed call names in logged,
// which shows whether a scan ended as a still.
class TwainSources : public PanoSources {
  protected:
    void SetUp() override {
        PanoSources::SetUp();
        install("ztwain32.dll", "TWAINFAK.DLL");
        // With 101, ReadTwainType gives 1 and a grey scan is kept as a radiograph. Tests of the
        // other path overwrite or delete the key.
        WritePrivateProfileString("Radios", "TwType", "101", "zwtwain.ini");
        SetCallObserver([this](std::string_view name) { logged.emplace_back(name); });
    }
    void TearDown() override {
        // The observer captures this fixture, so it has to be removed before the object is
        // destroyed.
        SetCallObserver(nullptr);
        WritePrivateProfileString("Radios", nullptr, nullptr, "zwtwain.ini");
        PanoSources::TearDown();
    }
    static void scan(int width, int height, int bits) {
        WritePrivateProfileString("Twain", "Width", std::to_string(width).c_str(), "FAKEPANO.INI");
        WritePrivateProfileString("Twain", "Height", std::to_string(height).c_str(), "FAKEPANO.INI");
        WritePrivateProfileString("Twain", "Bits", std::to_string(bits).c_str(), "FAKEPANO.INI");
    }
    // Frees the last image and clears the flags, so a result can't come from the case before. The
    // exposure data and SelectedTooth are left as they are; tests that check them set them first.
    void reset() {
        if (Context->acquiredDib) GlobalFree(Context->acquiredDib);
        Context->acquiredDib = HGLOBAL();
        AcquiredImagePending = 0;
        Context->acquiredExtraOral = 0;
        logged.clear();
        DeleteFile("C:\\FAKEPANO.LOG");
    }
    std::vector<std::string> logged;
};

TEST_F(TwainSources, GreyRadiographsAreExtraOralAboveTwoMegapixels) {
    // The middle case sits just under the limit: 1500 x 1398 is 2,097,000 pixels, while 2 * 1024 *
    // 1024 is 2,097,152. It also shows that the limit isn't a plain two million.
    const struct {
        int width, height, extraOral;
    } cases[] = {{1600, 1400, 1}, {1500, 1398, 0}, {64, 32, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        reset();
        std::memset(Context->panoExpoData, 0, sizeof Context->panoExpoData);
        SelectedTooth = {2, 3};
        scan(c.width, c.height, 8);
        EXPECT_EQ(AcquireTwainRadiograph(main, main), 1);
        EXPECT_EQ(pano_log(), (std::vector<std::string>{"twain Radios 1", "detach"}));
        ASSERT_EQ(AcquiredImagePending, 1);
        EXPECT_EQ(+Context->acquiredWidth, c.width);
        EXPECT_EQ(+Context->acquiredHeight, c.height);
        EXPECT_EQ(+Context->keepAdjustments, 1);
        EXPECT_EQ(+Context->acquiredExtraOral, c.extraOral);
        // An extra-oral picture belongs to no tooth, so the selection is dropped and the
        // workstation's exposure bytes are written: 255, 'S' and a 1 at offset 18. A smaller
        // picture keeps the selection and leaves the bytes alone.
        EXPECT_EQ(SelectedTooth.quadrant, c.extraOral ? -1 : 2);
        EXPECT_EQ(Context->panoExpoData[0], c.extraOral ? 255 : 0);
        EXPECT_EQ(Context->panoExpoData[1], c.extraOral ? 'S' : 0);
        EXPECT_EQ(Context->panoExpoData[18], c.extraOral ? 1 : 0);
    }
    // An empty log means that no scan was passed on to SaveVideoStill.
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(ReadTwainType(), 1);
}

TEST_F(TwainSources, WithoutTwType101GreyBecomesAStillAsColourDoes) {
    // Three ways to a still: another TwType, a key deleted by the null, and a colour scan in spite
    // of 101. The 8-bit scans are logged with a depth of 24 because grey is widened to RGB first.
    const struct {
        const char* twType;
        int bits;
        const char* still;
    } cases[] = {{"100", 8, "SaveVideoStill 40x30x24 1"},
                 {nullptr, 8, "SaveVideoStill 40x30x24 1"},
                 {"101", 24, "SaveVideoStill 40x30x24 1"}};
    for (const auto& c : cases) {
        reset();
        WritePrivateProfileString("Radios", "TwType", c.twType, "zwtwain.ini");
        EXPECT_EQ(ReadTwainType(), c.twType && std::string(c.twType) == "101" ? 1 : 0);
        scan(40, 30, c.bits);
        // The still's properties are asked: cancelled.
        zw::ui::push_answer({.result = IDCANCEL, .kind = zw::ui::Kind::Dialog, .match = "#765"});
        // The result is 1 although the dialog is cancelled, and it stays 1 below without an image
        // or a library. Only AcquiredImagePending tells whether a radiograph was handed over.
        EXPECT_EQ(AcquireTwainRadiograph(main, main), 1);
        EXPECT_EQ(logged, (std::vector<std::string>{c.still}));
        EXPECT_EQ(AcquiredImagePending, 0);
        EXPECT_FALSE(HGLOBAL(Context->acquiredDib));
    }
    reset();
    // A size of 0 x 0 makes the fake deliver no picture.
    scan(0, 0, 8);
    EXPECT_EQ(AcquireTwainRadiograph(main, main), 1) << "no image";
    EXPECT_EQ(AcquiredImagePending, 0);
    remove_program_file("ztwain32.dll");
    scan(40, 30, 8);
    EXPECT_EQ(AcquireTwainRadiograph(main, main), 1) << "no library";
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_TRUE(logged.empty());
}

TEST_F(TwainSources, PanoramicFromTwainRoundsAGreyWidthAndKeepsAColourOne) {
    const struct {
        // 1021 goes up to the next multiple of four, 1024, for 8 bits only.
        int width, bits, stored;
    } cases[] = {{1021, 8, 1024}, {1021, 24, 1021}};
    for (const auto& c : cases) {
        reset();
        std::memset(Context->panoExpoData, 0xEE, sizeof Context->panoExpoData);
        scan(c.width, 5, c.bits);
        HGLOBAL dib = AcquirePanoramic(9, main);
        ASSERT_TRUE(dib);
        EXPECT_EQ(GetDibWidth(dib), c.stored);
        EXPECT_EQ(pano_log(), (std::vector<std::string>{"twain Panoram 1", "detach"}));
        // This source brings no exposure data, so the filler must have been cleared to zero.
        for (std::uint8_t b : Context->panoExpoData) ASSERT_EQ(b, 0);
        GlobalFree(dib);
    }
}

// The real bridge scanning from SANE's "test" back-end (a private
// configuration): a grey radiograph is handed over at the scanner's size, a
// colour panoramic keeps its width.
TEST_F(TwainSources, TheBridgeScansFromASaneDevice) {
    namespace fs = std::filesystem;
    const fs::path sane = fs::path(std::getenv("ZENLA_ROOT")) / "sane";
    fs::create_directories(sane);
    std::FILE* f = std::fopen((sane / "dll.conf").c_str(), "w");
    // dll.conf names the back-ends SANE may load. Listing just the test one keeps scanners
    // attached to the machine out of the run.
    std::fputs("test\n", f);
    std::fclose(f);
    f = std::fopen((sane / "test.conf").c_str(), "w");
    std::fputs("number_of_devices 1\ntest-picture \"Color pattern\"\n", f);
    std::fclose(f);
    // Has to be set before the first scan, because SANE looks for its configuration when it starts
    // up.
    setenv("SANE_CONFIG_DIR", sane.c_str(), 1);
    // The installed fake is a symbolic link, so the folder of its target is the build folder,
    // where the real bridge lies too.
    const fs::path build =
        fs::read_symlink(*zw::to_linux_path(std::string(kProgramFolder) + "TWAINFAK.DLL")).parent_path();
    // The fake must go first: create_symlink throws when the name is already taken.
    remove_program_file("ztwain32.dll");
    fs::create_symlink(build / "ztwain32.dll", *zw::to_linux_path(std::string(kProgramFolder) + "ztwain32.dll"));
    for (const char* source : {"Radios", "Panoram"}) {
        WritePrivateProfileString(source, "Device", "test:0", "zwtwain.ini");
        WritePrivateProfileString(source, "Resolution", "40", "zwtwain.ini");
    }
    WritePrivateProfileString("Radios", "Mode", "Gray", "zwtwain.ini");
    WritePrivateProfileString("Panoram", "Mode", "Color", "zwtwain.ini");

    reset();
    EXPECT_EQ(AcquireTwainRadiograph(main, main), 1);
    ASSERT_EQ(AcquiredImagePending, 1);
    EXPECT_EQ(sources::DibDepth(Context->acquiredDib), 8);
    // 80 / 25.4 * 40 is 125.98, cut down to 125.
    EXPECT_EQ(+Context->acquiredWidth, 125) << "80 mm at 40 dpi";
    EXPECT_EQ(+Context->acquiredHeight, 157);
    EXPECT_TRUE(IsWindowEnabled(main));

    HGLOBAL dib = AcquirePanoramic(9, main);
    ASSERT_TRUE(dib);
    EXPECT_EQ(sources::DibDepth(dib), 24);
    // 125 isn't a multiple of four; rounding would have made it 128.
    EXPECT_EQ(GetDibWidth(dib), 125) << "a colour panoramic keeps its width";
    GlobalFree(dib);
    EXPECT_TRUE(boxes().empty());
    unsetenv("SANE_CONFIG_DIR");
}

// The outside panoramic program answers as its test setting says.
class DxisSource : public PanoSources {
  protected:
    void SetUp() override {
        PanoSources::SetUp();
        namespace fs = std::filesystem;
        const fs::path folder = *zw::to_linux_path("C:\\DXIS95");
        // Removes the picture, settings and log of an earlier test along with the folder.
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path build =
            fs::read_symlink(*zw::to_linux_path(std::string(kProgramFolder) + kFakePano)).parent_path();
        fs::create_symlink(build / "DXIS.EXE", folder / "DXIS.EXE");
        // The name fields are 20 characters padded with blanks, and no terminating zero is copied.
        // The log line checked later shows that the padding is cut off while blanks inside a name
        // are kept.
        std::memcpy(CurrentPatient.patient.name, "DE LA TOUR          ", 20);
        std::memcpy(CurrentPatient.patient.first_name, "Anne                ", 20);
    }
    HGLOBAL run(const char* answer) {
        WritePrivateProfileString("Test", "Answer", answer, "C:\\DXIS95\\DXIS.INI");
        return AcquirePanoramic(2, main);
    }
    static bool picture_there() { return FileExists("C:\\DXIS95\\DXIS.BMP"); }
};

TEST_F(DxisSource, TheProgramsPictureIsReadAndDeletedAndALeftoverNeverUsed) {
    // A leftover of an earlier run, then a cancel: no image.
    {
        std::FILE* f = std::fopen(zw::to_linux_path("C:\\DXIS95\\DXIS.BMP")->c_str(), "wb");
        std::fputs("leftover", f);
        std::fclose(f);
    }
    std::memset(Context->panoExpoData, 0xEE, sizeof Context->panoExpoData);
    // The program writes no picture on a cancel, so an old file still lying there would be taken
    // for the result.
    EXPECT_FALSE(run("cancel"));
    EXPECT_FALSE(picture_there()) << "the leftover went before the start";
    for (std::uint8_t b : Context->panoExpoData) ASSERT_EQ(b, 0);

    HGLOBAL dib = run("expose");
    ASSERT_TRUE(dib);
    EXPECT_EQ(GetDibWidth(dib), 800);
    GlobalFree(dib);
    EXPECT_FALSE(picture_there()) << "read, then deleted";
    const std::string log = read_file("C:\\DXIS95\\DXIS.LOG");
    EXPECT_NE(log.find("patient DE LA TOUR Anne\r\n"), std::string::npos) << log;
    EXPECT_TRUE(IsWindowEnabled(main)) << "unlocked";

    DeleteFile("C:\\DXIS95\\DXIS.EXE");
    EXPECT_FALSE(AcquirePanoramic(2, main)) << "no program";
}

// A bitmap of the given size and depth whose bytes are all `value`.
HGLOBAL filled_dib(int width, int height, int bits, std::uint8_t value) {
    // The caller frees the bitmap. GHND gives zeroed memory, so whatever lies between the header
    // and the pixels stays zero.
    const BITMAPINFOHEADER header = packed_dib::make_header(width, height, static_cast<unsigned>(bits));
    HGLOBAL dib = GlobalAlloc(GHND, packed_dib::total_size(header));
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    *h = header;
    std::memset(packed_dib::bits(h), value, packed_dib::image_size(header));
    GlobalUnlock(dib);
    return dib;
}

TEST(TwainImages, OnlyEightBitPanoramicWidthsAreRounded) {
    const struct {
        int width, bits, rounded;
    } cases[] = {{1021, 8, 1024}, {1024, 8, 1024}, {1, 8, 4}, {1021, 24, 1021}, {7, 24, 7}};
    for (const auto& c : cases) {
        HGLOBAL dib = filled_dib(c.width, 3, c.bits, 9);
        // Changes the width in place. That works for 8 bits because a row of 1021 already takes
        // 1024 bytes with its padding; a 24-bit row of 1021 takes 3064 bytes, too few for the 3072
        // of 1024 pixels.
        sources::RoundPanoramicWidth(dib);
        EXPECT_EQ(GetDibWidth(dib), c.rounded) << c.width << "x" << c.bits;
        const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
        EXPECT_TRUE(packed_dib::is_valid(*h, GlobalSize(dib))) << "the rows still fit the block";
        GlobalUnlock(dib);
        GlobalFree(dib);
    }
}

TEST(TwainImages, GreyWidenedToThreeEqualBytesWithPaddedRows) {
    // Five pixels take 8 bytes per row in grey and 16 in RGB (15, padded). Pixel 2 of stored row 1
    // is therefore byte 10 in the grey bitmap and must recur in bytes 22, 23 and 24 of the other.
    HGLOBAL grey = marked_dib(5, 3);
    HGLOBAL rgb = sources::WidenGreyToRgb(grey);
    ASSERT_TRUE(rgb);
    const auto* g = static_cast<const BITMAPINFOHEADER*>(GlobalLock(grey));
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(rgb));
    EXPECT_EQ(h->biBitCount, 24);
    EXPECT_EQ(h->biWidth, 5);
    EXPECT_EQ(h->biHeight, g->biHeight);
    EXPECT_EQ(GlobalSize(rgb), packed_dib::total_size(*h));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(packed_dib::bits(h)[y * 16 + 3 * x + k], packed_dib::bits(g)[y * 8 + x]);
    GlobalUnlock(rgb);
    GlobalUnlock(grey);
    GlobalFree(rgb);
    GlobalFree(grey);
    // A bitmap that is already colour gives no new one, and neither does a null handle. The input
    // still belongs to the caller, who frees it.
    HGLOBAL colour = filled_dib(4, 4, 24, 1);
    EXPECT_FALSE(sources::WidenGreyToRgb(colour));
    GlobalFree(colour);
    EXPECT_FALSE(sources::WidenGreyToRgb(HGLOBAL()));
}

} // namespace
} // namespace acq_test
