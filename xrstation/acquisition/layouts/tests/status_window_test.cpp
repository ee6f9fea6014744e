// The full-mouth Status window through its own procedure on the headless
// screen: the slots restored from the patient record or the teeth, the
// acquisition into the selected slot, the list and slot moves, the
// variants and the series list's drop. Files on drive C: of the store.
#include "status_window_fixture.h"

namespace store_test {
namespace {

// Checks that the slots, the patient record's assignments and the selection stay in step through
// opening, acquiring, choosing, dropping, emptying and changing the variant. The tests prepare the
// store and CurrentPatient before open(), act through the window's messages or its exported
// functions, and then compare shown() with assignment(). Preferences that must take effect during
// opening are likewise set beforehand. The last tests cover the page handed to printing and
// compare the painted window with stored pictures.
TEST_F(StatusWindowTest, OpensWithSlot101SelectedAndDisplayModeFour) {
    open();
    EXPECT_EQ(SelectedStatusSlot(window()), 101);
    EXPECT_EQ(int(context_->displayMode), 4);
    for (int id = 101; id <= 120; ++id) EXPECT_TRUE(IsWindowVisible(slot(id))) << id;
    EXPECT_EQ(int(GetProp(window(), MAKEINTATOM(kStatusVariantProperty))), 128);
}

// Teeth 18 and 16 go to slots 101 and 103. No radiograph of tooth 17 is stored, and slot 102
// between them stays empty.
TEST_F(StatusWindowTest, TeethFillTheSlotsWhenNoAssignmentIsFound) {
    store(15);
    const int sixteen = store(16);
    const int eighteen = store(18);
    open();
    EXPECT_EQ(shown(103), sixteen);
    EXPECT_EQ(assignment(103), sixteen);
    EXPECT_EQ(shown(101), eighteen);
    EXPECT_EQ(shown(102), 0);
    // Filling from the teeth writes the numbers into the patient record as well, so the record
    // counts as changed although the user did nothing.
    EXPECT_TRUE(context_->statusAssignmentsChanged);
}

TEST_F(StatusWindowTest, AssignmentsComeFirstAndSelectTheListItem) {
    const int a = store(16);
    const int b = store(0);
    // With b = 2 the entry holds 0x3002, or 12290, and the slot must still find number 2.
    CurrentPatient.full_mouth[0] = std::int16_t(b | 0x3000); // high bits ignored
    CurrentPatient.full_mouth[5] = 999;                       // not listed: slot stays empty
    open();
    EXPECT_EQ(shown(101), b);
    EXPECT_EQ(shown(103), 0); // teeth are not used once an assignment found its image
    EXPECT_EQ(shown(106), 0);
    // A number without a listed image is kept in the record; opening the window must not erase it.
    EXPECT_EQ(assignment(106), 999);
    // Slot 101 is selected on opening, so the list selects the image shown there.
    EXPECT_EQ(SendMessage(GetDlgItem(window(), kStatusImageList), LB_GETCURSEL, 0, 0), list_item(b));
    (void)a;
}

TEST_F(StatusWindowTest, AcquisitionsFillTheSelectedSlotAndMoveOn) {
    open();
    Prefs.beep = true;
    // Starting at the last slot tests the wrap: the first acquisition moves the selection from 120
    // to 101, the second from 101 to 102.
    SelectStatusSlot(window(), 120);
    acquire(64, 48);
    const int first = assignment(120);
    EXPECT_NE(first, 0);
    EXPECT_EQ(shown(120), first);
    EXPECT_EQ(SelectedStatusSlot(window()), 101);
    EXPECT_TRUE(context_->statusAssignmentsChanged);
    // The timer handler clears the flag; left set, the next tick would find an image pending
    // again.
    EXPECT_EQ(AcquiredImagePending, 0);
    acquire(64, 48);
    EXPECT_EQ(SelectedStatusSlot(window()), 102);
    EXPECT_NE(assignment(101), 0);
    int beeps = 0;
    // One beep per stored image, so two acquisitions must leave exactly two beep records.
    for (const auto& r : zw::ui::records()) beeps += r.kind == zw::ui::Kind::Beep;
    EXPECT_EQ(beeps, 2);
}

// Each row sets the four orientation preferences and names the slot and the change expected in the
// stored file. Slot 113 expects no change although two preferences are on, and slot 118 expects a
// mirror with all four off, so the result depends on slot and preference together.
TEST_F(StatusWindowTest, TheSlotTurnsAndMirrorsTheAcquiredImage) {
    open();
    struct Case {
        int slot;
        bool arcsup, arcinf, left, right;
        bool halfTurn, mirror;
    } cases[] = {
        {111, false, true, false, true, true, true},
        {106, true, false, false, false, true, false},
        {113, true, false, true, false, false, false},
        {118, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        Prefs.upper_arch = c.arcsup;
        Prefs.lower_arch = c.arcinf;
        Prefs.left_orientation = c.left;
        Prefs.right_orientation = c.right;
        SelectStatusSlot(window(), c.slot);
        // The expected image is built from the same grey picture that acquire() hands over. A half
        // turn and a mirror give the same result in either order, so the order here does not
        // matter.
        HGLOBAL expected = grey_dib(64, 48);
        if (c.halfTurn) RotateDibHalf(expected);
        if (c.mirror) MirrorDib(expected);
        acquire(64, 48);
        HGLOBAL list{};
        int index = 0;
        ASSERT_TRUE(StatusSlotImage(slot(c.slot), &list, &index)) << c.slot;
        RadioInfo stored = *radio_records::LockRecord(list, index);
        GlobalUnlock(list);
        // The record was copied by value, so clearing the handle leaves the list's own record
        // alone. LoadRadioImage then has to supply the image to compare, and the test frees it
        // below.
        stored.working_image = 0;
        ASSERT_EQ(LoadRadioImage(&stored), 1);
        const HGLOBAL back = HGLOBAL(stored.working_image);
        // A width of 64 is a multiple of four, so the 8-bit rows have no padding and 64 * 48 =
        // 3072 bytes cover the whole picture.
        EXPECT_EQ(std::memcmp(LockDibBits(back), LockDibBits(expected), 64 * 48), 0) << c.slot;
        UnlockDib(back);
        UnlockDib(expected);
        GlobalFree(back);
        GlobalFree(expected);
        // The selection has already moved on, which is why the image was read from c.slot and not
        // from the selected slot.
        EXPECT_EQ(SelectedStatusSlot(window()), c.slot + 1);
    }
}

TEST_F(StatusWindowTest, WithoutSelectedSlotTheImageIsStoredInNoSlot) {
    open();
    // 0 means that no slot is selected.
    SelectStatusSlot(window(), 0);
    acquire(64, 48);
    EXPECT_EQ(all_xrays().size(), 1u);
    for (int id = 101; id <= 120; ++id) EXPECT_EQ(assignment(id), 0);
    // With no slot to start from, the selection does not move on to a first slot either.
    EXPECT_EQ(SelectedStatusSlot(window()), 0);
}

TEST_F(StatusWindowTest, AnExtraOralImageOfThePlateLinkIsStoredNotDiscarded) {
    SensorType = 16;
    open();
    SelectStatusSlot(window(), 104);
    // acquire() does not touch this flag, so the test raises it before the timer message and
    // lowers it afterwards.
    context_->acquiredExtraOral = 1;
    acquire(64, 48);
    context_->acquiredExtraOral = 0;
    const std::vector<RadioInfo> all = all_xrays();
    // An ASSERT, because all[0] is read next and an empty vector has no such element.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(int(all[0].kind), 6);
    EXPECT_EQ(assignment(104), 0);
    EXPECT_EQ(AcquiredImagePending, 0);
    // The handler must also let go of the acquired image's handle, or the same image could be
    // taken up again.
    EXPECT_FALSE(context_->acquiredDib);
}

TEST_F(StatusWindowTest, ChoosingAnImageShownElsewhereMovesIt) {
    const int a = store(0);
    // Entry 4 belongs to slot 105.
    CurrentPatient.full_mouth[4] = std::int16_t(a);
    open();
    ASSERT_EQ(shown(105), a);
    SelectStatusSlot(window(), 110);
    // The image may stand in one slot at a time: choosing it for slot 110 has to clear both the
    // picture and the record entry of 105.
    choose_in_list(a);
    EXPECT_EQ(shown(105), 0);
    EXPECT_EQ(assignment(105), 0);
    EXPECT_EQ(shown(110), a);
    EXPECT_EQ(assignment(110), a);
}

// A list item dragged onto slot 110: its press put it into the selected
// slot 101, the drop moves it on.
TEST_F(StatusWindowTest, AListImageDroppedOnASlotLandsThere) {
    const int a = store(0);
    open();
    choose_in_list(a);
    ASSERT_EQ(shown(101), a);
    RECT r{};
    GetWindowRect(slot(110), &r);
    // The point is in screen coordinates, as GetWindowRect gives them. No record is passed with
    // the drop, so the image has to come from the window's own state.
    DropListImageOnStatusSlot(window(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2}, HGLOBAL(), 0);
    EXPECT_EQ(SelectedStatusSlot(window()), 110);
    EXPECT_EQ(shown(110), a);
    EXPECT_EQ(assignment(110), a);
    EXPECT_EQ(shown(101), 0);
    EXPECT_EQ(assignment(101), 0);
    // Outside every slot nothing changes.
    DropListImageOnStatusSlot(window(), {r.left - 2000, r.top}, HGLOBAL(), 0);
    EXPECT_EQ(SelectedStatusSlot(window()), 110);
}

TEST_F(StatusWindowTest, EmptyingAndDetaching) {
    const int a = store(0);
    const int b = store(0);
    CurrentPatient.full_mouth[0] = std::int16_t(a);
    CurrentPatient.full_mouth[1] = std::int16_t(b);
    open();
    SelectStatusSlot(window(), 101);
    command(kStatusEmptySlot);
    EXPECT_EQ(shown(101), 0);
    EXPECT_EQ(assignment(101), 0);
    HGLOBAL list{};
    int index = 0;
    // The list and index are fetched while slot 102 still shows the image, as the detach call
    // names the record and not the slot.
    ASSERT_TRUE(StatusSlotImage(slot(102), &list, &index));
    EXPECT_EQ(DetachRadioFromStatus(list, index), 1);
    EXPECT_EQ(shown(102), 0);
    EXPECT_EQ(assignment(102), 0);
    OpenStatusWindow(0, HWND());
    // With the window closed there is nothing to detach from, and the same record now gives 0.
    EXPECT_EQ(DetachRadioFromStatus(list, index), 0);
}

TEST_F(StatusWindowTest, TheSeriesDropRefusesAPanoramicButSelectsTheSlot) {
    store(0);
    open();
    // store() leaves the new radiograph as the context's current record, so this pair names it for
    // both drops.
    const HGLOBAL list = context_->currentRecordList;
    const int index = context_->currentRecordIndex;
    RadioInfo* r = radio_records::LockRecord(list, index);
    r->panoramic = 1;
    GlobalUnlock(list);
    DropRadioOnStatusSlot(slot(107), list, index);
    // Anything the drop has queued is handled before the slot is read.
    zw::test::pump();
    EXPECT_EQ(shown(107), 0);
    // The refusal concerns the image alone; the slot dropped on is selected all the same.
    EXPECT_EQ(SelectedStatusSlot(window()), 107);
    r = radio_records::LockRecord(list, index);
    // The same record without the flag is accepted by slot 108, which shows that the flag alone
    // caused the refusal.
    r->panoramic = 0;
    GlobalUnlock(list);
    DropRadioOnStatusSlot(slot(108), list, index);
    zw::test::pump();
    EXPECT_EQ(shown(108), number_of(list, index));
    EXPECT_EQ(assignment(108), number_of(list, index));
    EXPECT_EQ(SelectedStatusSlot(window()), 108);
}

TEST_F(StatusWindowTest, TwelveSlotsHideEightAndAreRemembered) {
    open();
    // CheckDlgButton changes the mark without notifying the window, so the command follows by
    // hand. The handler goes by the mark: checked gives layout mode 1, unchecked gives 0.
    CheckDlgButton(window(), kStatusTwelveButton, 1);
    command(kStatusTwelveButton);
    EXPECT_EQ(int(context_->layoutMode), 1);
    EXPECT_TRUE(Prefs.radio_info_flags & kStatusTwelveBit);
    // IsWindowVisible returns an integer; comparing it with 0 makes it a bool that can be matched
    // with the expected value.
    for (int id = 101; id <= 120; ++id) EXPECT_EQ(IsWindowVisible(slot(id)) != 0, !HiddenInTwelveSlots(id)) << id;
    RECT big{}, small{};
    GetWindowRect(slot(101), &big);
    // A hidden window still has a rectangle, so slot 102 can be measured here.
    GetWindowRect(slot(102), &small);
    EXPECT_GT(big.right - big.left, small.right - small.left);
    // The selection moves into a hidden slot after 101.
    SelectStatusSlot(window(), 101);
    acquire(64, 48);
    EXPECT_EQ(SelectedStatusSlot(window()), 102);
    CheckDlgButton(window(), kStatusTwelveButton, 0);
    command(kStatusTwelveButton);
    EXPECT_EQ(int(context_->layoutMode), 0);
    EXPECT_FALSE(Prefs.radio_info_flags & kStatusTwelveBit);
    for (int id = 101; id <= 120; ++id) EXPECT_TRUE(IsWindowVisible(slot(id))) << id;
    // Reopened: the variant comes back from the bits.
    CheckDlgButton(window(), kStatusTwelveButton, 1);
    command(kStatusTwelveButton);
    // Closing and opening again builds the window anew; the variant can come back because Prefs
    // outlives it.
    OpenStatusWindow(0, HWND());
    open();
    EXPECT_EQ(int(context_->layoutMode), 1);
    EXPECT_TRUE(IsDlgButtonChecked(window(), kStatusTwelveButton));
    EXPECT_FALSE(IsWindowVisible(slot(102)));
}

TEST_F(StatusWindowTest, TheAlternateBitIsIgnoredOutsideNorthAmerica) {
    // Set before opening, since the window chooses its arrangement from the bits at that time.
    Prefs.radio_info_flags = kStatusAlternateBit;
    open();
    EXPECT_EQ(int(context_->layoutMode), 0);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window(), kStatusAlternateButton)));
}

TEST_F(StatusWindowTest, NorthAmericanRadiosChooseTheAlternateArrangement) {
    // The language has to be in place before the window opens and decides whether to show the
    // alternate button.
    set_language("ENU");
    open();
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window(), kStatusAlternateButton)));
    EXPECT_TRUE(IsDlgButtonChecked(window(), kStatusTwentyButton));
    // CheckDlgButton does not clear the other radio buttons of a group as a mouse click would, so
    // the old one is cleared by hand before the new one is set.
    CheckDlgButton(window(), kStatusTwentyButton, 0);
    CheckDlgButton(window(), kStatusAlternateButton, 1);
    command(kStatusAlternateButton);
    EXPECT_EQ(int(context_->layoutMode), 2);
    EXPECT_TRUE(Prefs.radio_info_flags & kStatusAlternateBit);
    EXPECT_FALSE(Prefs.radio_info_flags & kStatusTwelveBit);
    // Slot 102 is landscape in the alternate table.
    RECT r{};
    GetWindowRect(slot(102), &r);
    EXPECT_GT(r.right - r.left, r.bottom - r.top);
    CheckDlgButton(window(), kStatusAlternateButton, 0);
    CheckDlgButton(window(), kStatusTwelveButton, 1);
    command(kStatusTwelveButton);
    EXPECT_EQ(int(context_->layoutMode), 1);
    // The two variant bits exclude each other: choosing twelve slots clears the alternate bit as
    // well as setting its own.
    EXPECT_FALSE(Prefs.radio_info_flags & kStatusAlternateBit);
    EXPECT_TRUE(Prefs.radio_info_flags & kStatusTwelveBit);
    EXPECT_FALSE(IsWindowVisible(slot(102)));
    // TearDown of this class does not reset the language, so the test puts it back.
    set_language("FRA");
}

// The options dialog is cancelled: the page's rectangles stay as the
// series set them.
TEST_F(StatusWindowTest, PrintingTheTwelveSlotVariantSetsItsRectanglesInOrder) {
    const int a = store(0, 64, 48);
    const int b = store(0, 48, 64);
    CurrentPatient.full_mouth[0] = std::int16_t(a);  // 101 -> 0
    CurrentPatient.full_mouth[5] = std::int16_t(b);  // 106 -> 3
    CurrentPatient.full_mouth[1] = std::int16_t(b);  // 102: hidden, not printed
    open();
    CheckDlgButton(window(), kStatusTwelveButton, 1);
    command(kStatusTwelveButton);
    // The page as the options dialog finds it.
    RECT rects[32] = {};
    int count = 0;
    // The hook runs while the options dialog is up, when the page is filled in. It copies the
    // values out first and then posts the cancel, which the dialog handles after the hook has
    // returned.
    zw::test::on_dialog_shown([&](HWND dialog) {
        // Copied as bytes: 32 rectangles of 16 bytes, 512 in all.
        std::memcpy(rects, reinterpret_cast<const char*>(&context_->printPage.imageRects), sizeof rects);
        count = context_->printPage.imageCount;
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    // The result is 1 although the dialog was cancelled, so it does not tell whether anything was
    // printed.
    EXPECT_EQ(PrintStatus(window()), 1);
    zw::test::on_dialog_shown({});
    // Twenty slots less the eight hidden ones; empty places among the twelve are counted too.
    EXPECT_EQ(count, 12);
    const HGLOBAL t101 = StatusThumbnail(101), t106 = StatusThumbnail(106);
    ASSERT_TRUE(t101);
    ASSERT_TRUE(t106);
    // (The options dialog lays out the first box itself.)
    EXPECT_EQ(rects[3].left, 0);
    // A filled place takes its thumbnail's size, starting at 0, instead of the nominal box.
    EXPECT_EQ(rects[3].right, GetDibWidth(t106));
    EXPECT_EQ(rects[3].bottom, GetDibHeight(t106));
    // Empty places keep their nominal portrait box.
    EXPECT_EQ(rects[1].right, 80);
    EXPECT_EQ(rects[1].bottom, 100);
    // An empty series asks nothing.
    command(kStatusEmptySlot); // 101 selected
    // Slots 101 and 106 held the images among the twelve places, so emptying both leaves nothing
    // to print.
    SelectStatusSlot(window(), 106);
    command(kStatusEmptySlot);
    bool asked = false;
    zw::test::on_dialog_shown([&](HWND dialog) {
        asked = true;
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    EXPECT_EQ(PrintStatus(window()), 0);
    zw::test::on_dialog_shown({});
    // The return value of 0 alone would not show that the dialog stayed away; the flag does.
    EXPECT_FALSE(asked);
}

// The bit depth is part of the file name: "status_twenty" at 8 bits is read from
// status_twenty_8.png.
std::filesystem::path status_picture(const std::string& name, int bits) {
    return std::filesystem::path(XRACQ_LAYOUT_TEST_DIR) / "expected" / (name + "_" + std::to_string(bits) + ".png");
}

// Pictures under the test font at 32 and 8 bits per pixel: 20 slots with
// thumbnails (portrait and landscape) and the list, slot 103 selected; the
// 12-slot variant.
TEST_F(StatusWindowTest, PicturesOfTheTwentyAndTwelveSlotVariants) {
    store(18, 90, 120);
    store(16, 120, 90);
    store(21, 90, 120);
    store(38, 120, 90);
    SetCursorPos(1000, 740); // no button under the cursor (earlier tests leave it anywhere)
    open();
    SelectStatusSlot(window(), 103);
    // Selecting from code sends no notification, so the item is highlighted without its image
    // being moved into slot 103.
    SendMessage(GetDlgItem(window(), kStatusImageList), LB_SETCURSEL, 0, 0);
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        // Children are included so that slots and list are drawn again at the new depth and not
        // left as painted at the old one.
        RedrawWindow(window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        EXPECT_TRUE(zw::test::window_matches(window(), status_picture("status_twenty", bits)));
    }
    // The loop ended at 8 bits; the variant is switched at 32 bits, as in the first round.
    zw::test::set_screen(1024, 768, 32);
    CheckDlgButton(window(), kStatusTwelveButton, 1);
    command(kStatusTwelveButton);
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        RedrawWindow(window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        EXPECT_TRUE(zw::test::window_matches(window(), status_picture("status_twelve", bits)));
    }
}

} // namespace
} // namespace store_test
