// What the Status window's tests share: the window opened through its own
// procedure on the headless screen over a store of drive C:, radiographs
// stored for teeth, acquisitions handed to its timer, the slots and the
// patient record's assignments read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../tests/store_fixture.h"
#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_session.h"
#include "app_palette.h"
#include "dibkit/dib_toolkit.h"
#include "layout_image_list.h"
#include "list_item_refs.h"
#include "new_radiograph.h"
#include "patient_store.h"
#include "preferences.h"
#include "program_state.h"
#include "radio_images.h"
#include "radio_records.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "status_slots.h"
#include "status_window.h"
#include "store_globals.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/resources.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace store_test {

// Drives the Status window by messages and reads back the two places where an image's slot is
// held: the slot window itself, through shown(), and the patient record, through assignment(). A
// test first stores radiographs and fills CurrentPatient, then calls open(), because the window
// takes its contents from them while opening. After that, acquire(), command() and
// choose_in_list() send what the timer, the buttons and the list would send. SetUp clears the
// globals that the window reads, so one test's patient, preferences or sensor does not reach the
// next.
class StatusWindowTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        zw::test::use_test_clock();
        zw::test::set_screen(1024, 768, 32);
        zw::gdi::use_test_font(true);
        controls_ = LoadLibrary("uikit32.dll");
        ASSERT_TRUE(controls_);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = Modules.program;
        wc.lpszClassName = "StatusTestMain";
        RegisterClass(&wc);
        WNDCLASS slot{};
        // Without this style Windows would send a slot no double-click messages.
        slot.style = CS_DBLCLKS;
        slot.lpfnWndProc = StatusSlotProc;
        slot.hInstance = Modules.program;
        slot.lpszClassName = "XSTATUSLOT";
        RegisterClass(&slot);
        main_ = CreateWindow("StatusTestMain", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, HWND(), HMENU(),
                             Modules.program, nullptr);
        CreateSharedGdiObjects(main_);
        BuildAppPalette();
        Prefs = {};
        Prefs.upper_arch = false;
        CurrentPatient = {};
        SensorType = 0;
        PanoType = 0;
        CardModeOn = 0;
        // -1 stands for no selected tooth; store() puts the same value back after saving.
        SelectedTooth = {-1, 0};
        WriteSetting("Status", "Position", nullptr);
        WriteSetting("Radios", "Infos", nullptr);
    }
    void TearDown() override {
        // The window goes first if the test left it open: its slots must be gone before their
        // class can be unregistered, and main_ is its owner.
        if (window()) OpenStatusWindow(0, HWND());
        DestroyWindow(main_);
        UnregisterClass("XSTATUSLOT", Modules.program);
        DeleteSharedGdiObjects();
        RestoreSystemPalette();
        FreeLibrary(controls_);
        CurrentPatient = {};
        StoreTest::TearDown();
    }

    HWND window() const { return context_->statusWindow; }
    HWND slot(int id) const { return GetDlgItem(window(), id); }
    void open() {
        // A failed ASSERT leaves this helper but not the calling test, which runs on.
        ASSERT_TRUE(OpenStatusWindow(1, main_));
        ASSERT_TRUE(window());
        zw::test::pump();
    }
    void command(int id) { SendMessage(window(), WM_COMMAND, id, 0); }
    // A radiograph stored for an FDI tooth (0: none); its file number.
    int store(int fdi, int width = 64, int height = 48) {
        // The tens digit gives the quadrant and the units digit the tooth, both counted from 0: 16
        // becomes {0, 5} and 38 becomes {2, 7}.
        SelectedTooth = fdi ? ToothSelection{fdi / 10 - 1, fdi % 10 - 1} : ToothSelection{-1, 0};
        hand_over(grey_dib(width, height));
        EXPECT_EQ(SaveNewRadiograph(radio_info::kKindIntraOral), 1);
        SelectedTooth = {-1, 0};
        // Read from the context's current record, which saving has left on the new radiograph.
        return number_of(context_->currentRecordList, context_->currentRecordIndex);
    }
    static int number_of(HGLOBAL list, int index) {
        RadioInfo* r = radio_records::LockRecord(list, index);
        // A record that cannot be locked counts as number 0, which the tests read as no image.
        if (!r) return 0;
        // The field is a signed 16-bit number; the cast keeps values above 32767 from coming out
        // negative.
        const int n = std::uint16_t(r->file_number);
        GlobalUnlock(list);
        return n;
    }
    int shown(int id) const {
        HGLOBAL list{};
        int index = 0;
        if (!StatusSlotImage(slot(id), &list, &index)) return 0;
        return number_of(list, index);
    }
    // Slot 101 is entry 0 and slot 120 entry 19. High bits are not masked off here, so the raw
    // entry is returned.
    int assignment(int id) const { return std::uint16_t(CurrentPatient.full_mouth[id - 101]); }
    void acquire(int width, int height) {
        hand_over(grey_dib(width, height));
        AcquiredImagePending = 1;
        const int open = AcquisitionSessionOpen;
        // SendMessage returns after the timer handler has run, so the session needs to be open
        // just for this call; the former value is then put back.
        AcquisitionSessionOpen = 1;
        SendMessage(window(), WM_TIMER, kStatusTimer, 0);
        AcquisitionSessionOpen = open;
    }
    // The list item showing a file number; -1 when none.
    int list_item(int number) const {
        const HWND box = GetDlgItem(window(), kStatusImageList);
        for (LRESULT i = 0; i < SendMessage(box, LB_GETCOUNT, 0, 0); ++i) {
            const LRESULT data = SendMessage(box, LB_GETITEMDATA, WPARAM(i), 0);
            HGLOBAL list{};
            int index = 0;
            // The item data is a 32-bit handle to a reference, which gives the record list and the
            // index in it.
            GetListItemRef(HGLOBAL(std::uint32_t(data)), &list, &index);
            if (number_of(list, index) == number) return int(i);
        }
        return -1;
    }
    void choose_in_list(int number) {
        const HWND box = GetDlgItem(window(), kStatusImageList);
        // Setting the selection from code sends no LBN_SELCHANGE, so the notification is sent by
        // hand below. An unlisted number gives -1, which clears the list's selection.
        SendMessage(box, LB_SETCURSEL, WPARAM(list_item(number)), 0);
        SendMessage(window(), WM_COMMAND, MAKEWPARAM(kStatusImageList, LBN_SELCHANGE), LPARAM(box.value));
    }

    HINSTANCE controls_{};
    HWND main_{};
};

} // namespace store_test
