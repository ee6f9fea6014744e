// The contrast dialog opened from the panel during a run, driven inside its
// modal loop: its place beside the Contrast button and on a small screen,
// the preview following the bars (live for contrast and brightness, at the
// end of scrolling for saturation and hue), the reset buttons, and what OK
// and Cancel do to the image and the kept copy.
#include <functional>
#include <vector>

#include "colour_model.h"
#include "contrast_dialog.h"
#include "dib_test_support.h"
#include "dib_utils.h"
#include "run_test_support.h"
#include "tool_settings.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace rtest {
namespace {

using namespace retoucher;

class ContrastDialogTest : public RunTest {
  protected:
    // Opens the dialog with the Contrast button; `inside` runs in its modal
    // loop, then `closeWith` (IDOK or IDCANCEL) ends it. The answer is the
    // dialog's window rectangle as it was inside.
    RECT open(const std::function<void(HWND)>& inside, int closeWith) {
        RECT placed{};
        zw::test::on_dialog_shown([&](HWND dialog) {
            GetWindowRect(dialog, &placed);
            inside(dialog);
            PostMessage(dialog, WM_COMMAND, closeWith, 0);
            return true;
        });
        click_item(kToolContrast);
        zw::test::on_dialog_shown({});
        return placed;
    }

    static void scroll(HWND dialog, int bar, int code, int thumb = 0) {
        SendMessage(dialog, WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(thumb)),
                    static_cast<LPARAM>(GetDlgItem(dialog, bar).value));
    }
    static int position(HWND dialog, int bar) {
        return GetScrollPos(GetDlgItem(dialog, bar), SB_CTL);
    }

    // The preview that the four settings should show now.
    std::vector<std::uint8_t> expected_preview(int c, int b, int s, int h) const {
        Block out(DibDuplicate(state().contrastSourceDib, TRUE));
        AdjustDibColours(state().contrastSourceDib, out.get(), c, b, s, h);
        return bytes(out.get());
    }
    std::vector<std::uint8_t> preview() const { return bytes(state().contrastWorkDib); }
};

TEST_F(ContrastDialogTest, PlacedRightOfTheButtonWithRoomForThePreview) {
    ASSERT_TRUE(begin_numbered(80, 60));
    RECT button{};
    GetWindowRect(GetDlgItem(panel(), kToolContrast), &button);
    RECT hue{}, client{};
    LONG pw = 0, ph = 0;
    const RECT placed = open(
        [&](HWND dialog) {
            GetWindowRect(GetDlgItem(dialog, kHueBar), &hue);
            MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT*>(&hue), 2);
            GetClientRect(dialog, &client);
            DibInfo(state().contrastWorkDib, &pw, &ph, nullptr);
            EXPECT_EQ(position(dialog, kContrastBar), 0);
            EXPECT_EQ(position(dialog, kSaturationBar), 50);
            int lo = 0, hi = 0;
            GetScrollRange(GetDlgItem(dialog, kHueBar), SB_CTL, &lo, &hi);
            EXPECT_EQ(lo, -127);
            EXPECT_EQ(hi, 127);
            EXPECT_FALSE(IsWindowEnabled(frame()));
        },
        IDCANCEL);
    EXPECT_EQ(placed.left, button.right);
    EXPECT_EQ(placed.top, button.top);
    const LONG wh = placed.bottom - placed.top;
    EXPECT_EQ(placed.right - placed.left, hue.right + wh * 80 / 60);
    // The preview keeps the image's proportions at the client's height.
    EXPECT_EQ(ph, client.bottom);
    EXPECT_EQ(pw, 80 * client.bottom / 60);
    EXPECT_TRUE(IsWindowEnabled(frame()));
    EXPECT_EQ(state().contrastWorkDib, nullptr);
    EXPECT_EQ(state().contrastSourceDib, nullptr);
}

TEST_F(ContrastDialogTest, KeptOnASmallScreen) {
    zw::test::set_screen(640, 480, 24);
    // A wide image makes the dialog wider than the room right of the panel.
    ASSERT_TRUE(begin_numbered(100, 60));
    const RECT placed = open([](HWND) {}, IDCANCEL);
    EXPECT_EQ(placed.right, 640);
    EXPECT_GT(placed.left, 0);
    EXPECT_LE(placed.bottom, 480);
}

TEST_F(ContrastDialogTest, PreviewFollowsTheBars) {
    ASSERT_TRUE(begin_numbered(80, 60));
    open(
        [&](HWND dialog) {
            const auto neutral = preview();
            // Contrast follows the thumb while it moves.
            scroll(dialog, kContrastBar, SB_THUMBTRACK, -60);
            EXPECT_EQ(position(dialog, kContrastBar), -60);
            EXPECT_EQ(preview(), expected_preview(-60, 0, 50, 0));
            scroll(dialog, kBrightnessBar, SB_PAGEDOWN);
            EXPECT_EQ(preview(), expected_preview(-60, 10, 50, 0));
            // Saturation waits for the end of scrolling, and so does
            // brightness while saturation is off neutral.
            const auto before = preview();
            scroll(dialog, kSaturationBar, SB_THUMBTRACK, 10);
            scroll(dialog, kBrightnessBar, SB_LINEDOWN);
            EXPECT_EQ(preview(), before);
            scroll(dialog, kSaturationBar, SB_ENDSCROLL);
            EXPECT_EQ(preview(), expected_preview(-60, 11, 10, 0));
            // Hue, clamped to its range.
            scroll(dialog, kHueBar, SB_THUMBTRACK, 300);
            scroll(dialog, kHueBar, SB_ENDSCROLL);
            EXPECT_EQ(position(dialog, kHueBar), 127);
            EXPECT_EQ(preview(), expected_preview(-60, 11, 10, 127));
            EXPECT_NE(preview(), neutral);
        },
        IDCANCEL);
}

TEST_F(ContrastDialogTest, ResetButtonsRecomputeEvenAtNeutral) {
    ASSERT_TRUE(begin_numbered(80, 60));
    open(
        [&](HWND dialog) {
            scroll(dialog, kSaturationBar, SB_THUMBTRACK, 90);
            scroll(dialog, kSaturationBar, SB_ENDSCROLL);
            SendMessage(dialog, WM_COMMAND, kResetSaturation, 0);
            EXPECT_EQ(position(dialog, kSaturationBar), 50);
            zw::test::pump();
            EXPECT_EQ(preview(), expected_preview(0, 0, 50, 0));
            // A spoilt preview comes back though contrast is already neutral.
            std::vector<std::uint8_t> spoilt = preview();
            {
                auto* p = static_cast<std::uint8_t*>(GlobalLock(state().contrastWorkDib));
                p[40] ^= 0xFF;
                GlobalUnlock(state().contrastWorkDib);
            }
            SendMessage(dialog, WM_COMMAND, kResetContrast, 0);
            zw::test::pump();
            EXPECT_EQ(preview(), expected_preview(0, 0, 50, 0));
        },
        IDCANCEL);
}

TEST_F(ContrastDialogTest, OkAdjustsImageAndKeptCopyCancelNeither) {
    ASSERT_TRUE(begin_numbered(80, 60));
    const auto original = bytes(image());
    ASSERT_EQ(bytes(state().keptOriginal), original);
    auto set_all = [&](HWND dialog) {
        scroll(dialog, kContrastBar, SB_THUMBTRACK, -30);
        scroll(dialog, kHueBar, SB_THUMBTRACK, 40);
        scroll(dialog, kHueBar, SB_ENDSCROLL);
    };
    open(set_all, IDCANCEL);
    EXPECT_EQ(bytes(image()), original);
    EXPECT_EQ(bytes(state().keptOriginal), original);

    open(set_all, IDOK);
    Block expected(numbered(80, 60));
    AdjustDibColours(expected.get(), nullptr, -30, 0, 50, 40);
    const auto adjusted = bytes(expected.get());
    EXPECT_EQ(bytes(image()), adjusted);
    EXPECT_EQ(bytes(state().keptOriginal), adjusted);
    // Close brings back the kept copy: the adjustment stays.
    queue_click_item(2);
    finish();
    EXPECT_EQ(bytes(image()), adjusted);
}

} // namespace
} // namespace rtest
