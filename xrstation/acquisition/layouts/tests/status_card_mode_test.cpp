// The Status window in card mode, over the fake sensor plug-in bound as a
// card sensor (type 2, "trophy32klink.DLL") and the fake video printer
// ("sonyprintlink.DLL"), both logging every call to "C:\FAKEPLUG.LOG": the
// sheet prepared, filled slot by slot, refreshed and put on the monitor,
// the patient's name sent back on closing, and the series printed on the
// video printer's sheet.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "print_options_ids.h"
#include "sensor_binding.h"
#include "status_window_fixture.h"
#include "win/controls.h"
#include "win/system_info.h"

namespace store_test {
namespace {

namespace fs = std::filesystem;

// The test program runs from its own folder "C:\STOREPRG", which links
// every library of the build, the fake plug-ins among them.
constexpr char kProgramFolder[] = "C:\\STOREPRG\\";

class StatusCardModeTest : public StatusWindowTest {
  protected:
    void SetUp() override {
        StatusWindowTest::SetUp();
        install("trophy32klink.DLL", "ACQFAKES.DLL");
        install("sonyprintlink.DLL", "ACQFAKEP.DLL");
        zw::set_windows_family(zw::WindowsFamily::Win9x);
        SensorType = 2;
        ASSERT_EQ(BindSensorDriver(), 1);
        CardModeOn = 1;
        VideoPrinterPort = 1;
        ASSERT_EQ(BindVideoPrinter(), 1);
        std::memcpy(CurrentPatient.patient.name, "DUPONT              ", 20);
        std::memcpy(CurrentPatient.patient.first_name, "Jean                ", 20);
        clear_log();
    }
    void TearDown() override {
        if (window()) OpenStatusWindow(0, HWND());
        UnloadSensorDriver();
        UnloadVideoPrinter();
        CardModeOn = 0;
        VideoPrinterPort = 0;
        for (const char* name : {"trophy32klink.DLL", "sonyprintlink.DLL"})
            fs::remove(linux_of(std::string(kProgramFolder) + name));
        StatusWindowTest::TearDown();
    }

    static void install(const std::string& as, const std::string& build_file) {
        const fs::path folder = linux_of(kProgramFolder);
        fs::remove(folder / as);
        fs::create_symlink(fs::read_symlink(folder / build_file), folder / as);
    }
    static void clear_log() { fs::remove(linux_of("C:\\FAKEPLUG.LOG")); }
    // The plug-ins' calls since the last clear, without attach and detach.
    static std::vector<std::string> calls() {
        std::vector<std::string> out;
        std::ifstream in(linux_of("C:\\FAKEPLUG.LOG"));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.ends_with(" attach") || line.ends_with(" detach")) continue;
            out.push_back(line);
        }
        return out;
    }
    // The image block as the fake plug-ins log it: its size, depth and the
    // darkest and brightest grey of an 8-bit one.
    static std::string block(HGLOBAL image) {
        if (!image) return "0";
        const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
        std::string text = "img " + std::to_string(h->biWidth) + "x" + std::to_string(h->biHeight) + "x" +
                           std::to_string(h->biBitCount);
        if (h->biBitCount == 8) {
            const DWORD colours = h->biClrUsed ? h->biClrUsed : 256;
            const auto* bits = reinterpret_cast<const BYTE*>(h) + h->biSize + colours * 4;
            const LONG stride = (h->biWidth + 3) & ~3;
            int low = 255, high = 0;
            for (LONG y = 0; y < h->biHeight; ++y)
                for (LONG x = 0; x < h->biWidth; ++x) {
                    low = std::min<int>(low, bits[y * stride + x]);
                    high = std::max<int>(high, bits[y * stride + x]);
                }
            text += ":" + std::to_string(low) + "-" + std::to_string(high);
        }
        GlobalUnlock(image);
        return text;
    }
    // A radiograph dark in its first `dark` columns, bright elsewhere (the
    // thumbnails stretch the greys, so they differ by the mark's width);
    // its file number.
    int store_marked(int dark, int width = 48, int height = 64) {
        HGLOBAL dib = grey_dib(width, height);
        BYTE* bits = LockDibBits(dib);
        const int stride = (width + 3) & ~3;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) bits[y * stride + x] = BYTE(x < dark ? 20 : 220);
        UnlockDib(dib);
        hand_over(dib);
        EXPECT_EQ(SaveNewRadiograph(radio_info::kKindIntraOral), 1);
        return number_of(context_->currentRecordList, context_->currentRecordIndex);
    }
    // The sheet's entry for a slot, as the sensor logs it: the thumbnail's
    // block and the FNV-1a hash of its pixel rows.
    static std::string sheet_cell(int slot, HGLOBAL thumbnail) {
        std::ostringstream text;
        text << "SENSOR 42 " << block(thumbnail);
        if (thumbnail) {
            const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(thumbnail));
            const DWORD colours = h->biClrUsed ? h->biClrUsed : 256;
            const auto* bits = reinterpret_cast<const BYTE*>(h) + h->biSize + colours * 4;
            const std::size_t size = std::size_t((h->biWidth + 3) & ~3) * std::size_t(h->biHeight);
            std::uint32_t hash = 2166136261u;
            for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bits[i]) * 16777619u;
            GlobalUnlock(thumbnail);
            text << " #" << std::hex << hash;
        }
        text << ' ' << std::hex << slot - 101;
        return text.str();
    }
    // The print options dialog answered with the video printer.
    static void answer_video_printer() {
        zw::test::on_dialog_shown([](HWND dialog) {
            if (!GetDlgItem(dialog, IDC_PRINT_VIDEO_PRINTER)) return false;
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_VIDEO_PRINTER)));
            SendMessage(GetDlgItem(dialog, IDC_PRINT_VIDEO_PRINTER), BM_CLICK, 0, 0);
            PostMessage(dialog, WM_COMMAND, IDOK, 0);
            return true;
        });
    }
};

// Opening: the sheet prepared, the assigned slots sent in slot order with
// their thumbnails, then refreshed.
TEST_F(StatusCardModeTest, OpeningSendsTheAssignedSlotsToTheSheet) {
    const int a = store_marked(8);
    const int b = store_marked(30, 60, 90);
    CurrentPatient.full_mouth[4] = std::int16_t(b); // 105
    CurrentPatient.full_mouth[0] = std::int16_t(a); // 101
    clear_log();
    open();
    ASSERT_TRUE(StatusThumbnail(101));
    ASSERT_TRUE(StatusThumbnail(105));
    EXPECT_NE(sheet_cell(101, StatusThumbnail(101)).substr(0, 40), sheet_cell(105, StatusThumbnail(105)).substr(0, 40));
    EXPECT_EQ(calls(), (std::vector<std::string>{"SENSOR 16", sheet_cell(101, StatusThumbnail(101)),
                                                       sheet_cell(105, StatusThumbnail(105)), "SENSOR 20"}));
}

// An exposure into slot 102: the whole sheet sent again with the new
// thumbnail, refreshed, the monitor switched to the sheet (source 0), and
// the sensor armed again (StartRVGAcquiry, 5).
TEST_F(StatusCardModeTest, AnExposureRefreshesTheSheetAndShowsIt) {
    const int a = store(0, 48, 64);
    CurrentPatient.full_mouth[0] = std::int16_t(a);
    open();
    SelectStatusSlot(window(), 102);
    context_->monitorLive = 1;
    clear_log();
    acquire(48, 64);
    ASSERT_NE(assignment(102), 0);
    ASSERT_TRUE(StatusThumbnail(102));
    const std::vector<std::string> log = calls();
    const std::vector<std::string> sheet{"SENSOR 16", sheet_cell(101, StatusThumbnail(101)),
                                         sheet_cell(102, StatusThumbnail(102)), "SENSOR 20", "SENSOR 8 0",
                                         "SENSOR 5"}; // the sensor armed again for the next slot
    ASSERT_GE(log.size(), sheet.size());
    EXPECT_EQ(std::vector<std::string>(log.end() - std::ptrdiff_t(sheet.size()), log.end()), sheet)
        << "the sheet comes last";
    EXPECT_EQ(int(context_->monitorLive), 0);
    EXPECT_EQ(SelectedStatusSlot(window()), 103);
}

// The list's image chosen for slot 110 while slot 105 shows it: slot 105
// emptied on the sheet (not left showing an image it no longer holds), 110
// filled, each change refreshed; emptying a slot
// clears its cell; closing sends the patient's name back.
TEST_F(StatusCardModeTest, MovesAndEmptyingUpdateTheirCells) {
    const int a = store(0, 48, 64);
    CurrentPatient.full_mouth[4] = std::int16_t(a);
    open();
    SelectStatusSlot(window(), 110);
    clear_log();
    choose_in_list(a);
    ASSERT_EQ(shown(110), a);
    EXPECT_EQ(calls(), (std::vector<std::string>{sheet_cell(105, HGLOBAL()), "SENSOR 20",
                                                 sheet_cell(110, StatusThumbnail(110)), "SENSOR 20"}));

    clear_log();
    command(kStatusEmptySlot); // 110 is still selected
    EXPECT_EQ(calls(), (std::vector<std::string>{sheet_cell(110, HGLOBAL()), "SENSOR 20"}));

    clear_log();
    OpenStatusWindow(0, HWND());
    EXPECT_EQ(calls(), (std::vector<std::string>{"SENSOR 9 \"DUPONT Jean\"", "SENSOR 20"}));
}

// The series on the video printer: the page size asked, then one sheet of
// 20 cells in print order (the slots' thumbnails, empty cells as 0) with
// the sheet's caption.
TEST_F(StatusCardModeTest, TheSeriesPrintsOnTheVideoPrintersSheet) {
    const int a = store_marked(8);
    const int b = store_marked(30, 60, 90);
    const int c = store_marked(18, 36, 48);
    CurrentPatient.full_mouth[0] = std::int16_t(a);  // 101
    CurrentPatient.full_mouth[9] = std::int16_t(b);  // 110
    CurrentPatient.full_mouth[19] = std::int16_t(c); // 120
    open();
    std::vector<std::string> cells(20, "0");
    for (int id : {101, 110, 120}) cells[std::size_t(StatusPrintIndex(id, false))] = block(StatusThumbnail(id));
    std::string expected = "PRINTER 15 ";
    for (std::size_t i = 0; i < cells.size(); ++i) expected += (i ? "," : "") + cells[i];
    clear_log();
    answer_video_printer();
    EXPECT_EQ(PrintStatus(window()), 1);
    zw::test::on_dialog_shown({});
    const std::vector<std::string> log = calls();
    ASSERT_EQ(log.size(), 2u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[0], "PRINTER 12");
    ASSERT_TRUE(log[1].starts_with(expected + " cap ")) << log[1] << "\n" << expected;

    // The 12-slot variant: 12 cells in its order, the hidden slots left out.
    CurrentPatient.full_mouth[1] = std::int16_t(b); // 102, hidden
    CheckDlgButton(window(), kStatusTwelveButton, 1);
    command(kStatusTwelveButton);
    std::vector<std::string> twelve(20, "0");
    for (int id : {101, 110, 120}) twelve[std::size_t(StatusPrintIndex(id, true))] = block(StatusThumbnail(id));
    expected = "PRINTER 15 ";
    for (std::size_t i = 0; i < twelve.size(); ++i) expected += (i ? "," : "") + twelve[i];
    clear_log();
    answer_video_printer();
    EXPECT_EQ(PrintStatus(window()), 1);
    zw::test::on_dialog_shown({});
    const std::vector<std::string> again = calls();
    ASSERT_EQ(again.size(), 2u) << ::testing::PrintToString(again);
    EXPECT_TRUE(again[1].starts_with(expected + " cap ")) << again[1] << "\n" << expected;
}

} // namespace
} // namespace store_test
