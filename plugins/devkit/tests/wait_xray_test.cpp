// The wait dialog from a bridge's own resources (the test sensor's), its
// progress bar and its waiting loop on the test clock.
#include "devkit/wait_xray.h"

#include <gtest/gtest.h>

#include "control_classes.h"
#include "devkit/wait_xray_ids.h"
#include "server_fixture.h"
#include "win/modules.h"
#include "win/time.h"
#include "win/user.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"

namespace {

using namespace devkit;

constexpr char kCaption[] = ".......... ATTENTE DES RAYONS X ..........";

// The edge is done * frame width / total in whole pixels: 45 * 176 / 90 = 88, and 89 * 176 / 90 =
// 174 after the fraction is dropped. One second gives 1, which is raised to 8. A total of 0 gives
// the full width instead of a division by zero. The filling variant differs only at the end, where
// it stops one pixel short at 175. The bar's own width of 114 does not show in the results.
TEST(WaitProgress, BarEdgeFollowsTheSecondsWithAnEightPixelMinimum) {
    const RECT frame{0, 0, 176, 30};
    const RECT bar{0, 0, 114, 27};
    const struct {
        const char* what;
        int done, total;
        bool fill_frame;
        int right;
    } cases[] = {
        {"at 0 seconds", 0, 90, false, 8},
        {"1 second is under the minimum", 1, 90, false, 8},
        {"half way", 45, 90, false, 88},
        {"89 of 90, integer division", 89, 90, false, 174},
        {"90 of 90", 90, 90, false, 176},
        {"a total of 0 counts as done", 0, 0, false, 176},
        {"filling variant at the end", 90, 90, true, 175},
        {"filling variant before the end", 45, 90, true, 88},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            WaitProgressRight(bar, frame, c.done, c.total, {.fill_frame_when_done = c.fill_frame}),
            c.right)
            << c.what;
}

// The control classes must be registered before a dialog is shown, since a template whose item
// class is unknown cannot create that item. The clock is put back to real time because some of
// these tests set it by hand.
class WaitXrayDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureControlClasses();
        module = LoadLibrary("QRNBRIDGE3.DLL");
        ASSERT_TRUE(module);
    }
    void TearDown() override {
        FreeLibrary(module);
        zw::clock::use_real();
    }
    static int client_width(HWND item) {
        RECT r;
        GetClientRect(item, &r);
        return r.right - r.left;
    }
    HMODULE module{};
};

TEST_F(WaitXrayDialogTest, ShowsTheTemplateWithItsItemsAndTheBarAtTheMinimum) {
    // The flag is shared by all the dialogs, so it is set beforehand to prove that showing one
    // clears an old cancel.
    WaitXrayAbortFlag() = true;
    HWND dialog = ShowWaitXrayDialog(module, HWND{});
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(WaitXrayAbortFlag()); // cleared when the dialog starts
    char text[64];
    GetWindowText(dialog, text, sizeof text);
    EXPECT_STREQ(text, kCaption);
    EXPECT_TRUE(IsWindowVisible(dialog));
    HWND frame = GetDlgItem(dialog, IDC_WAITXRAY_FRAME);
    HWND bar = GetDlgItem(dialog, IDC_WAITXRAY_BAR);
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    ASSERT_TRUE(frame && bar && cancel);
    GetWindowText(cancel, text, sizeof text);
    EXPECT_STREQ(text, "Interrompre");
    GetClassName(cancel, text, sizeof text);
    EXPECT_STRCASEEQ(text, "Bouton");

    // The bar's client area is 4 pixels narrower than the edge computed for it, so the minimum of
    // 8 leaves 4.
    EXPECT_EQ(client_width(bar), 8 - 4);
    UpdateWaitProgress(dialog, 45, 90);
    EXPECT_EQ(client_width(bar), client_width(frame) / 2 - 4);
    UpdateWaitProgress(dialog, 90, 90);
    EXPECT_EQ(client_width(bar), client_width(frame) - 4);

    // SendMessage returns after the dialog has handled the command, so the flag can be read at
    // once.
    SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitXrayAbortFlag());
    DestroyWindow(dialog);
}

TEST_F(WaitXrayDialogTest, PictureAtThirtySecondsUnderTheTestFont) {
    // Switched on before the dialog is made, so that its text does not depend on the fonts of the
    // machine.
    zw::gdi::use_test_font(true);
    HWND dialog = ShowWaitXrayDialog(module, HWND{});
    ASSERT_TRUE(dialog);
    UpdateWaitProgress(dialog, 30, 90);
    // Paints what is still pending, so the picture shows the bar at 30 of 90, a third of the
    // frame.
    UpdateWindow(dialog);
    EXPECT_TRUE(zw::test::window_matches(dialog, std::filesystem::path(DEVKIT_EXPECTED_DIR) /
                                                     "waitxray.png"));
    DestroyWindow(dialog);
    zw::gdi::use_test_font(false);
}

// GetTickCount follows the manual clock, so the 90 seconds pass without a real wait. The start
// value of -1 would fail the lower bound if the device were never asked.
TEST_F(WaitXrayDialogTest, TheLoopEndsAfterNinetySecondsOnTheTestClock) {
    zw::clock::use_manual(0);
    int seconds_seen = -1;
    const auto end = GrabWithWaitDialog(module, HWND{}, [&] {
        seconds_seen = static_cast<int>(GetTickCount() / 1000);
        return false;
    });
    EXPECT_EQ(end, WaitEnd::TimedOut);
    EXPECT_GE(seconds_seen, 89); // the device was asked until the end
    EXPECT_LE(seconds_seen, 90);
    EXPECT_GE(GetTickCount(), 90000u);
    EXPECT_LT(GetTickCount(), 91000u);
    EXPECT_FALSE(FindWindow(nullptr, kCaption)); // destroyed at the end
}

TEST_F(WaitXrayDialogTest, TheLoopEndsWhenTheDeviceIsReadyOrTheUserCancels) {
    zw::clock::use_manual(0);
    int calls = 0;
    // The third call answers true, and the count shows that the device is not asked again after
    // that.
    EXPECT_EQ(GrabWithWaitDialog(module, HWND{}, [&] { return ++calls == 3; }),
              WaitEnd::DeviceReady);
    EXPECT_EQ(calls, 3);

    calls = 0;
    const auto end = GrabWithWaitDialog(module, HWND{}, [&] {
        // The dialog's handle is not handed to the callback, so it is found by its caption. The
        // cancel is posted and takes effect when the loop handles its messages, hence a bound of
        // 10 calls rather than exactly 5.
        if (++calls == 5) PostMessage(FindWindow(nullptr, kCaption), WM_COMMAND, IDCANCEL, 0);
        return false;
    });
    EXPECT_EQ(end, WaitEnd::Aborted);
    EXPECT_LT(calls, 10);
    // The clock is set once for both waits, so the bound allows for two full waits of 90 seconds.
    EXPECT_LT(GetTickCount(), 90000u * 2);
    EXPECT_FALSE(FindWindow(nullptr, kCaption));
}

} // namespace
