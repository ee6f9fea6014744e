// The print options dialog on the headless screen, driven by messages and
// the scripted settings sheet: opening with and without a stored placement,
// the printer radios and their forcing, the trackbars, the texts, what is
// written at close (also on Cancel), a printer change measuring again, and
// OK's flags and rectangles.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "acquisition_config.h"
#include "amounts.h"
#include "language_code.h"
#include "page_geometry.h"
#include "pane_geometry.h"
#include "print_fixture.h"
#include "print_options.h"
#include "print_options_ids.h"
#include "settings_store.h"
#include "win/combo_box.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/profile.h"
#include "win/system_info.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/test_input.h"
#include "zw/picture_test.h"
#include "zw/test_printing.h"

using namespace print_test;

namespace {

// An entry that is not stored comes back as an empty text, which is how the tests below see that
// nothing was written.
std::string setting(const char* section, const char* key) {
    char value[128] = "";
    ReadSettingString(section, key, value, sizeof value);
    return value;
}

std::string text_of(HWND dialog, int item) {
    char text[64] = "";
    GetDlgItemText(dialog, item, text, sizeof text);
    return text;
}

// Opens the dialog on a test workstation where both printer kinds can be chosen. The dialog works
// on page() and on the caller's rectangle given_; a test fills both, drives the dialog through
// run() and then looks at the page, the rectangle and the stored settings.
class PrintOptions : public PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        Context->printPage = {};
        Context->displayMode = 0;
        Context->layoutMode = 0;
        Context->printAnnotations = 0;
        std::strcpy(LanguageCode, "FRA");
        VideoPrinterPort = 1;
        // The Win9x family and a video printer port other than 0 are both needed for the video
        // printer to be offered; RadiosAndTheirForcing takes them away one by one.
        zw::set_windows_family(zw::WindowsFamily::Win9x);
        // A placement left by an earlier test would replace the default box. Which key is used
        // depends on what is printed, for example "Pos ImpBitewing" for four images.
        for (const char* key : {"Pos Imp", "Pos ImpComp", "Pos ImpBitewing", "Pos ImpStatus", "Pos ImpStatusFree", "ImpWin"})
            WriteSetting("RVG", key, nullptr);
        choose_rvg_printer("Laser");
        WriteSetting("RVG", "ImpWin", "1");
        scope_.emplace();
    }
    void TearDown() override {
        zw::test::on_dialog_shown(nullptr);
        VideoPrinterPort = 0;
        std::strcpy(LanguageCode, "FRA");
        scope_.reset();
        PrintTest::TearDown();
    }
    std::optional<PrintPageScope> scope_; // page() is its aligned copy
    // One radiograph of w x h as the viewer asks for it.
    void one_image(int w, int h) {
        page().imageCount = 1;
        page().imageRects[0] = {0, 0, w, h};
        // Slot 0 and the caller's rectangle start out equal, with the image size in right and
        // bottom.
        given_ = {0, 0, w, h};
    }
    // Opens the dialog; `drive` sees it shown and ends it (IDOK unless it
    // posts its own ending).
    INT_PTR run(const std::function<void(HWND)>& drive, int ending = IDOK) {
        bool driven = false; // the settings sheet is a dialog of its own
        zw::test::on_dialog_shown([&, ending](HWND dialog) {
            // std::exchange answers the old value: false for the first dialog, which is driven,
            // and true for any later one, which this hook then leaves alone.
            if (std::exchange(driven, true)) return false;
            drive(dialog);
            // Posted, so the dialog ends through its own message loop after this hook has
            // returned.
            if (ending) PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(ending), 0);
            return true;
        });
        const INT_PTR answer = AskPrintOptions(HWND(), &given_);
        // The hook refers to locals of this call and must not outlive it.
        zw::test::on_dialog_shown(nullptr);
        return answer;
    }
    // Sends the dialog the notice a trackbar would send; the top bar is the vertical one. The bar
    // itself does not move, so a thumb found in the new place was set by the dialog. `thumb`
    // counts only with the TB_THUMB codes.
    static void scroll(HWND dialog, int item, int code, int thumb = 0) {
        HWND bar = GetDlgItem(dialog, item);
        SendMessage(dialog, item == IDC_PRINT_BOX_TOP_BAR ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, thumb),
                    static_cast<LPARAM>(bar.value));
    }
    static int thumb(HWND dialog, int item) {
        return static_cast<int>(SendDlgItemMessage(dialog, item, TBM_GETPOS, 0, 0));
    }
    PrintPage& page() { return WorkingPrintPage(); }
    RECT given_{};
};

TEST_F(PrintOptions, OpensWithTheDefaultBoxOrTheStoredPlacement) {
    one_image(640, 480);
    std::string width_text;
    int size_thumb = 0;
    const INT_PTR flags = run([&](HWND dialog) {
        width_text = text_of(dialog, IDC_PRINT_BOX_WIDTH);
        size_thumb = thumb(dialog, IDC_PRINT_BOX_SIZE_BAR);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PRINT_PAGE_PRINTER), BST_CHECKED);
        EXPECT_TRUE(IsWindow(GetDlgItem(dialog, IDC_PRINT_UNPROCESSED_BESIDE)));
    });
    EXPECT_EQ(flags, print_output::kPagePrinter);
    const PrintPage& p = page();
    ASSERT_GT(p.pageWidth, 0);
    EXPECT_EQ(p.resolutionAcross, 300);
    EXPECT_EQ(p.boxWidth, 680);
    // In tenths of a millimetre: 680 * 480 / 640 gives 510, and with the caption band of 64 at 300
    // dpi the box is 574 high.
    EXPECT_EQ(p.boxHeight, 680 * 480 / 640 + p.captionBand);
    EXPECT_EQ(p.boxLeft, (p.pageWidth - 680) / 2);
    EXPECT_EQ(width_text, FormatAmount(680, 6));
    EXPECT_EQ(size_thumb, 680);
    // OK: the box in device pixels, into the caller's rectangle and slot 0.
    EXPECT_EQ(given_.left, TenthsMmToPixels(p.boxLeft, 300));
    // The right edge is converted from the sum, not by adding two converted lengths, which could
    // round differently. 680 tenths come to about 803 pixels.
    EXPECT_EQ(given_.right, TenthsMmToPixels(p.boxLeft + 680, 300));
    EXPECT_EQ(given_.bottom, TenthsMmToPixels(p.boxTop + p.boxHeight, 300));
    EXPECT_EQ(p.imageRects[0].right, given_.right);
    EXPECT_EQ(setting("RVG", "Pos Imp"), std::to_string(p.boxLeft) + ", " + std::to_string(p.boxTop) + ", 680, " +
                                             std::to_string(p.boxHeight));

    // A stored placement comes back; one too small (missing values count 0)
    // gives the default box.
    struct Case {
        const char* stored;
        int left, top, width;
    };
    // A left of -1 means that the position is not checked. "100, 200, 1000" lacks the height,
    // which counts as 0 and is too small, so the width falls back to 680.
    const Case cases[] = {{"100, 200, 1000, 826", 100, 200, 1000}, {"100, 200, 1000", -1, -1, 680}, {"", -1, -1, 680}};
    for (const Case& c : cases) {
        WriteSetting("RVG", "Pos Imp", c.stored);
        // OK has put device pixels into slot 0 and given_, so both are set to the image size again
        // before the next opening.
        one_image(640, 480);
        run([](HWND) {});
        EXPECT_EQ(page().boxWidth, c.width) << c.stored;
        if (c.left >= 0) {
            EXPECT_EQ(page().boxLeft, c.left) << c.stored;
            EXPECT_EQ(page().boxTop, c.top) << c.stored;
        }
    }
}

TEST_F(PrintOptions, RadiosAndTheirForcing) {
    struct Case {
        const char* what;
        int port, mode;
        bool nt;
        const char* kind;
        bool page, video_enabled;
    };
    // `page` and `video_enabled` are what the dialog must show on opening. A stored "0" picks the
    // video printer in the first row alone; without a port, in mode 7 or under NT the page printer
    // is forced.
    const Case cases[] = {
        {"video printer stored", 1, 0, false, "0", false, true},
        {"page printer stored", 1, 0, false, "1", true, true},
        {"no video printer", 0, 0, false, "0", true, false},
        {"free layout", 1, 7, false, "0", true, false},
        {"NT family", 1, 0, true, "0", true, false},
    };
    for (const Case& c : cases) {
        VideoPrinterPort = static_cast<std::uint16_t>(c.port);
        Context->displayMode = static_cast<std::uint16_t>(c.mode);
        zw::set_windows_family(c.nt ? zw::WindowsFamily::Nt : zw::WindowsFamily::Win9x);
        WriteSetting("RVG", "ImpWin", c.kind);
        one_image(640, 480);
        given_ = {0, 0, 1000, 800};
        // These keep the dialog's state, since its controls are gone once run() returns. The local
        // `page` hides the page() of the fixture.
        bool page = false, video_enabled = false, top_enabled = false;
        int height = 0, full_height = 0;
        const INT_PTR flags = run([&](HWND dialog) {
            page = IsDlgButtonChecked(dialog, IDC_PRINT_PAGE_PRINTER) == BST_CHECKED;
            video_enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_VIDEO_PRINTER));
            top_enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_BOX_TOP));
            RECT r{};
            GetWindowRect(dialog, &r);
            height = r.bottom - r.top;
            if (!page) { // choosing the page printer lengthens the dialog
                SendMessage(GetDlgItem(dialog, IDC_PRINT_PAGE_PRINTER), BM_CLICK, 0, 0);
                GetWindowRect(dialog, &r);
                full_height = r.bottom - r.top;
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_BOX_TOP)));
            }
        });
        EXPECT_EQ(page, c.page) << c.what;
        EXPECT_EQ(video_enabled, c.video_enabled) << c.what;
        EXPECT_EQ(top_enabled, c.page) << c.what;
        // Every row ends on the page printer: four open with it and the first is switched by the
        // click.
        EXPECT_EQ(flags, print_output::kPagePrinter) << c.what;
        if (!c.page) {
            EXPECT_LT(height, full_height) << c.what;
        }
        EXPECT_EQ(setting("RVG", "ImpWin"), "1") << c.what;
    }
    Context->displayMode = 0;
}

TEST_F(PrintOptions, TrackbarCodes) {
    // The stored height fits the width: 1000 * 480 / 640 + 64 = 814.
    WriteSetting("RVG", "Pos Imp", "15, 300, 1000, 814"); // the caption band is 64 at 300 dpi
    // Each row starts where the row before it left the box. A line step is 10: left goes from 15
    // to 5, and then stops at 0 instead of -5. The size bar changes the width, and its TB_TOP
    // gives 100.
    struct Case {
        int item, code, thumb;
        int left, top, width;
    };
    // Page about 2000 x 2870 at 300 dpi; the box 1000 wide.
    const Case cases[] = {
        {IDC_PRINT_BOX_LEFT_BAR, TB_LINEUP, 0, 5, 300, 1000},
        {IDC_PRINT_BOX_LEFT_BAR, TB_LINEUP, 0, 0, 300, 1000}, // never below 0
        {IDC_PRINT_BOX_LEFT_BAR, TB_LINEDOWN, 0, 10, 300, 1000},
        {IDC_PRINT_BOX_LEFT_BAR, TB_THUMBTRACK, 333, 333, 300, 1000},
        {IDC_PRINT_BOX_LEFT_BAR, 8, 0, 333, 300, 1000}, // TB_ENDTRACK changes nothing
        {IDC_PRINT_BOX_TOP_BAR, TB_TOP, 0, 333, 0, 1000},
        {IDC_PRINT_BOX_TOP_BAR, TB_LINEDOWN, 0, 333, 10, 1000},
        {IDC_PRINT_BOX_SIZE_BAR, TB_LINEUP, 0, 333, 10, 990},
        {IDC_PRINT_BOX_SIZE_BAR, TB_TOP, 0, 333, 10, 100},
        {IDC_PRINT_BOX_SIZE_BAR, TB_THUMBPOSITION, 700, 333, 10, 700},
    };
    one_image(640, 480);
    int page_width = 0, page_height = 0;
    run([&](HWND dialog) {
        page_width = page().pageWidth;
        page_height = page().pageHeight;
        for (const Case& c : cases) {
            scroll(dialog, c.item, c.code, c.thumb);
            EXPECT_EQ(page().boxLeft, c.left) << c.item << " " << c.code;
            EXPECT_EQ(page().boxTop, c.top) << c.item << " " << c.code;
            EXPECT_EQ(page().boxWidth, c.width) << c.item << " " << c.code;
            // The height follows the width, with the division cut to a whole number: 990 gives 742
            // + 64 = 806.
            EXPECT_EQ(page().boxHeight, c.width * 480 / 640 + page().captionBand);
            if (c.item != IDC_PRINT_BOX_SIZE_BAR) {
                EXPECT_EQ(thumb(dialog, c.item), c.item == IDC_PRINT_BOX_LEFT_BAR ? c.left : c.top);
            }
        }
        EXPECT_EQ(text_of(dialog, IDC_PRINT_BOX_LEFT), FormatAmount(333, 6));
        // Pages, bottom: a fifth of the maximum, then the maximum.
        const int max_left = page_width - page().boxWidth;
        scroll(dialog, IDC_PRINT_BOX_LEFT_BAR, TB_TOP);
        scroll(dialog, IDC_PRINT_BOX_LEFT_BAR, TB_PAGEDOWN);
        // The bar was at 0, so this is one page step: with a page of about 2000 and a box of 700,
        // 1300 / 5 = 260.
        EXPECT_EQ(page().boxLeft, max_left / 5);
        scroll(dialog, IDC_PRINT_BOX_LEFT_BAR, TB_BOTTOM);
        EXPECT_EQ(page().boxLeft, max_left);
        scroll(dialog, IDC_PRINT_BOX_SIZE_BAR, TB_BOTTOM);
        // The box already touches the right edge, so growing to the maximum may not push it over.
        EXPECT_LE(page().boxLeft + page().boxWidth, page_width);
        scroll(dialog, IDC_PRINT_BOX_TOP_BAR, TB_BOTTOM);
        EXPECT_EQ(page().boxTop, page_height - page().boxHeight);
    });
}

// With "CHS" on a portrait page the box is kept out of the outer ninths of the width and the last
// quarter of the height. On a page of about 2000 x 2870 left stays at 222 or more, the right edge
// at 1777 or less and the bottom at 2152 or less.
TEST_F(PrintOptions, HeaderLimitsOnAChinesePortraitPage) {
    std::strcpy(LanguageCode, "CHS");
    WriteSetting("RVG", "Pos Imp", "300, 300, 1000, 826");
    one_image(640, 480);
    run([&](HWND dialog) {
        scroll(dialog, IDC_PRINT_BOX_LEFT_BAR, TB_TOP);
        EXPECT_EQ(page().boxLeft, page().pageWidth / 9);
        scroll(dialog, IDC_PRINT_BOX_LEFT_BAR, TB_LINEUP);
        EXPECT_EQ(page().boxLeft, page().pageWidth / 9);
        scroll(dialog, IDC_PRINT_BOX_TOP_BAR, TB_BOTTOM);
        EXPECT_LE(page().boxTop + page().boxHeight, page().pageHeight * 3 / 4);
        scroll(dialog, IDC_PRINT_BOX_LEFT_BAR, TB_BOTTOM);
        EXPECT_LE(page().boxLeft + page().boxWidth, page().pageWidth * 8 / 9);
        scroll(dialog, IDC_PRINT_BOX_SIZE_BAR, TB_BOTTOM);
        EXPECT_LE(page().boxWidth, std::min(page().pageWidth, page().pageHeight * 3 / 4));
        EXPECT_LE(page().boxTop + page().boxHeight, page().pageHeight * 3 / 4);
    });
}

TEST_F(PrintOptions, CentimetresWithTheLocalesSeparator) {
    WriteProfileString("Intl", "sDecimal", ",");
    // The separator is remembered once read, so it has to be forgotten after each change of the
    // profile, here and when the entry is removed.
    ForgetDecimalSeparator();
    WriteSetting("RVG", "Pos Imp", "150, 275, 1000, 826");
    one_image(640, 480);
    std::string left, top, width;
    run([&](HWND dialog) {
        left = text_of(dialog, IDC_PRINT_BOX_LEFT);
        top = text_of(dialog, IDC_PRINT_BOX_TOP);
        width = text_of(dialog, IDC_PRINT_BOX_WIDTH);
    });
    WriteProfileString("Intl", "sDecimal", nullptr);
    ForgetDecimalSeparator();
    // 150 tenths of a millimetre are 1.50 cm, padded with blanks to six characters.
    EXPECT_EQ(left, "  1,50");
    EXPECT_EQ(top, "  2,75");
    EXPECT_EQ(width, " 10,00");
}

TEST_F(PrintOptions, UnprocessedBesideAndDrawingsAreKept) {
    one_image(640, 480);
    bool labels_shown = false;
    const INT_PTR flags = run([&](HWND dialog) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_PRINT_UNPROCESSED_LABEL)));
        SendMessage(GetDlgItem(dialog, IDC_PRINT_UNPROCESSED_BESIDE), BM_CLICK, 0, 0);
        labels_shown = IsWindowVisible(GetDlgItem(dialog, IDC_PRINT_UNPROCESSED_LABEL)) &&
                       IsWindowVisible(GetDlgItem(dialog, IDC_PRINT_PROCESSED_LABEL)) &&
                       IsWindowVisible(GetDlgItem(dialog, IDC_PRINT_PREVIEW_IMAGE + 1));
        // Ticking the box doubles the content: 2 * 640.
        EXPECT_EQ(page().contentWidth, 1280);
        SendMessage(GetDlgItem(dialog, IDC_PRINT_DRAWINGS), BM_CLICK, 0, 0);
        EXPECT_EQ(+Context->printAnnotations, 1); // at once (read by value: a packed field)
    });
    EXPECT_TRUE(labels_shown);
    EXPECT_EQ(flags, print_output::kPagePrinter | print_output::kUnprocessedBeside);
    EXPECT_EQ(page().unprocessedBesideProcessed, 1);
    EXPECT_FALSE(setting("RVG", "Pos ImpComp").empty());
    // The placement goes under the key of the arrangement shown at the end; the one for a single
    // image is not touched.
    EXPECT_TRUE(setting("RVG", "Pos Imp").empty());
    // Side by side: slot 1 one pixel right of slot 0.
    EXPECT_EQ(page().imageRects[1].left, page().imageRects[0].right + 1);

    // Opened again: checked from the page, two images from the start.
    one_image(640, 480);
    run([&](HWND dialog) {
        // one_image() resets the count to 1 but not the page's unprocessedBesideProcessed flag,
        // and that flag makes the dialog open with two images.
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PRINT_UNPROCESSED_BESIDE), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PRINT_DRAWINGS), BST_CHECKED);
        EXPECT_EQ(page().imageCount, 2);
    });
    // More than one image: no such boxes.
    page().imageCount = 4;
    for (int i = 0; i < 4; ++i) page().imageRects[i] = {0, 0, 100, 80};
    run([&](HWND dialog) {
        // A null window: the control does not exist here, it is not merely hidden.
        EXPECT_FALSE(GetDlgItem(dialog, IDC_PRINT_UNPROCESSED_BESIDE));
        EXPECT_FALSE(GetDlgItem(dialog, IDC_PRINT_DRAWINGS));
    });
    EXPECT_FALSE(setting("RVG", "Pos ImpBitewing").empty());
}

TEST_F(PrintOptions, APrinterChangeMeasuresAgain) {
    WriteSetting("RVG", "Pos Imp", "100, 100, 1000, 826");
    one_image(640, 480);
    int resolution = 0, landscape_thumb = 0;
    run([&](HWND dialog) {
        EXPECT_EQ(page().resolutionAcross, 300);
        HWND combo = GetDlgItem(dialog, IDC_PRINT_PRINTERS);
        // Searching after -1 starts at the first entry, and CB_FINDSTRING matches the beginning of
        // the text, so the entry may go on after the name.
        const auto index = SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>("Recorder"));
        // A failed ASSERT leaves only this lambda; run() still posts OK and the dialog ends.
        ASSERT_NE(index, CB_ERR);
        // CB_SETCURSEL sends the parent no notification, so CBN_SELCHANGE is sent by hand below.
        SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // Properties first: the sheet answers 600 dpi, landscape.
        zw::test::answer_printer_properties({"dpi=600", "orientation=landscape"});
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_PRINT_PRINTERS, CBN_SELCHANGE),
                    static_cast<LPARAM>(combo.value));
        EXPECT_EQ(setting("RVG", "Imprimante"), "Recorder, C:\\PRINTS"); // at once
        SendMessage(dialog, WM_COMMAND, IDC_PRINT_PROPERTIES, 0);
        resolution = page().resolutionAcross;
        EXPECT_GT(page().pageWidth, page().pageHeight);
        landscape_thumb = thumb(dialog, IDC_PRINT_BOX_SIZE_BAR);
    });
    EXPECT_EQ(resolution, 600);
    // In landscape the size bar follows the box height; on the portrait page it follows the width,
    // 680 in the first test.
    EXPECT_EQ(landscape_thumb, page().boxHeight);
    // OK's rectangles use the new printer's resolution.
    EXPECT_EQ(given_.left, TenthsMmToPixels(page().boxLeft, 600));
}

TEST_F(PrintOptions, CancelReturnsZeroYetWritesPrinterAndPlacement) {
    WriteSetting("RVG", "Imprimante", nullptr);
    WriteSetting("RVG", "ImpWin", "0");
    one_image(640, 480);
    const INT_PTR flags = run(
        [&](HWND dialog) {
            // No printer chosen: the default printer (Laser) is measured.
            EXPECT_GT(page().pageWidth, 0);
            HWND combo = GetDlgItem(dialog, IDC_PRINT_PRINTERS);
            // The dialog is not told of this choice, so the entry found below does not come from a
            // change notice.
            SendMessage(combo, CB_SETCURSEL, 0, 0);
            SendMessage(GetDlgItem(dialog, IDC_PRINT_PAGE_PRINTER), BM_CLICK, 0, 0);
            scroll(dialog, IDC_PRINT_BOX_LEFT_BAR, TB_TOP);
        },
        IDCANCEL);
    EXPECT_EQ(flags, 0);
    EXPECT_FALSE(setting("RVG", "Imprimante").empty());
    EXPECT_EQ(setting("RVG", "ImpWin"), "1");
    // rfind with position 0 tests only the start: left must be 0, where TB_TOP put it.
    EXPECT_EQ(setting("RVG", "Pos Imp").rfind("0, ", 0), 0u) << setting("RVG", "Pos Imp");
    EXPECT_EQ(given_.right, 640); // the caller's rectangle untouched
}

TEST_F(PrintOptions, FreeLayoutTilesKeepTheirPlaces) {
    WriteSetting("RVG", "Pos ImpStatusFree", "50, 254, 2000, 1700");
    Context->displayMode = 7;
    page().imageCount = 3;
    // On entry a tile holds its position in left and top and its size in right and bottom: the
    // third one is 80 wide and 100 high and starts at 80, so the layout is 80 + 100 = 180 high.
    // After OK the slots hold real edges.
    page().imageRects[0] = {0, 0, 100, 80};
    page().imageRects[1] = {100, 0, 100, 80};
    page().imageRects[2] = {0, 80, 80, 100};
    given_ = {0, 0, 200, 180};
    EXPECT_EQ(run([](HWND dialog) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_VIDEO_PRINTER))); }),
              print_output::kPagePrinter);
    Context->displayMode = 0;
    EXPECT_EQ(page().imageCount, 3);
    const RECT* r = page().imageRects;
    // Tiles side by side in the layout print side by side (within rounding).
    EXPECT_NEAR(r[1].left, r[0].right + 1, 1);
    EXPECT_EQ(r[1].top, r[0].top);
    EXPECT_NEAR(r[2].top, r[0].bottom + 1, 1);
    EXPECT_EQ(r[2].left, r[0].left);
    EXPECT_FALSE(setting("RVG", "Pos ImpStatusFree").empty());
}

TEST_F(PrintOptions, WithoutARectangleTheDialogEndsAtOnce) {
    // Posts no ending, so the answer 0 has to come from the dialog itself.
    zw::test::on_dialog_shown([](HWND) { return true; });
    EXPECT_EQ(AskPrintOptions(HWND(), nullptr), 0);
}

TEST_F(PrintOptions, StillDialogAndPentagon) {
    // This dialog is given its printer, kind and placement under "STV", apart from the "RVG"
    // entries of SetUp.
    WriteSetting("STV", "Imprimante", "Laser, C:\\PRINTS");
    WriteSetting("STV", "ImpWin", "1");
    WriteSetting("STV", "Pos ImpPentagon", nullptr);
    Context->displayMode = 8;
    for (int i = 0; i < 5; ++i) page().imageRects[i] = {0, 0, 320, 240};
    RECT still{0, 0, 320, 240};
    zw::test::on_dialog_shown([](HWND dialog) {
        EXPECT_FALSE(GetDlgItem(dialog, IDC_PRINT_UNPROCESSED_BESIDE));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_VIDEO_PRINTER)));
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
        return true;
    });
    EXPECT_EQ(AskPentagonPrintOptions(HWND(), &still), print_output::kPagePrinter);
    zw::test::on_dialog_shown(nullptr);
    Context->displayMode = 0;
    // Three images across with two gaps of 3: 3 * 320 + 6 = 966.
    EXPECT_EQ(page().contentWidth, 966);
    EXPECT_FALSE(setting("STV", "Pos ImpPentagon").empty());
    // The cross: the centre under the top one, 3 pixels apart.
    EXPECT_EQ(page().imageRects[1].top, page().imageRects[0].bottom + 3);
    EXPECT_EQ(page().imageRects[4].left, page().imageRects[1].right + 3);
}

} // namespace

namespace {

// The dialog as it shows on the headless screen at 8 and 32 bits under the
// test font: one radiograph, the bitewings and the 20-image Status sheet.
class PrintOptionsPictures : public viewer_test::ViewerTest, public ::testing::WithParamInterface<int> {
  protected:
    // The colour depth comes from the test parameter, while PrintTest starts at 32; hence the
    // printer set-up is repeated here instead of inherited.
    void SetUp() override {
        start(GetParam());
        zw::printing::testing::reset();
        printing_test::install_printers();
        Context->printPage = {};
        VideoPrinterPort = 1;
        zw::set_windows_family(zw::WindowsFamily::Win9x);
        std::strcpy(LanguageCode, "FRA");
        // The pictures show the default box, so no stored placement may be left.
        for (const char* key : {"Pos Imp", "Pos ImpBitewing", "Pos ImpStatus"}) WriteSetting("RVG", key, nullptr);
        choose_rvg_printer("Laser");
        WriteSetting("RVG", "ImpWin", "1");
        scope_.emplace();
    }
    void TearDown() override {
        zw::test::on_dialog_shown(nullptr);
        scope_.reset();
        VideoPrinterPort = 0;
        Context->displayMode = 0;
        zw::printing::testing::reset();
        ViewerTest::TearDown();
    }
    void shows(const std::string& scene, RECT given) {
        zw::test::on_dialog_shown([&](HWND dialog) {
            // RDW_INVALIDATE only marks the windows; the paint messages are delivered by pump(),
            // which has to run before the picture is compared.
            RedrawWindow(dialog, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            zw::test::pump();
            const std::string name = scene + "_" + std::to_string(GetParam()) + "bits.png";
            EXPECT_TRUE(zw::test::window_matches(dialog, std::string(ZW_PRINTING_TEST_DIR) + "/expected/" + name));
            PostMessage(dialog, WM_COMMAND, IDOK, 0);
            return true;
        });
        AskPrintOptions(HWND(), &given);
        zw::test::on_dialog_shown(nullptr);
    }
    std::optional<PrintPageScope> scope_;
};

TEST_P(PrintOptionsPictures, OneRadiographBitewingsAndTheStatusSheet) {
    WorkingPrintPage().imageCount = 1;
    WorkingPrintPage().imageRects[0] = {0, 0, 640, 480};
    shows("print_options_one", {0, 0, 640, 480});

    // The dialog before has left its box and device pixels in the page; the next scene must not
    // start from them.
    WorkingPrintPage() = {};
    WorkingPrintPage().imageCount = 4;
    const RECT bitewings[4] = {{0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 600, 480}, {0, 0, 640, 440}};
    for (int i = 0; i < 4; ++i) WorkingPrintPage().imageRects[i] = bitewings[i];
    shows("print_options_bitewings", {0, 0, 640, 480});

    WorkingPrintPage() = {};
    Context->displayMode = 4;
    WorkingPrintPage().imageCount = 20;
    for (int i = 0; i < 20; ++i) WorkingPrintPage().imageRects[i] = {0, 0, 80, 100};
    shows("print_options_status", {0, 0, 80, 100});
}

// The suffix in the test's name, such as 8bits, is also the one in the picture files.
INSTANTIATE_TEST_SUITE_P(Depths, PrintOptionsPictures, ::testing::Values(8, 32),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

} // namespace
