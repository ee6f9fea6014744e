// The manual grab from the panel with a cable-less sensor and the hand-over
// of a sensor image on the test clock: the exposure on the simulator made in
// this process, the panel's grab or the main window's poll, the stand-in
// viewer's timer storing "XRAY\<n>\001.TIF", read back through the
// radiograph file library.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_session.h"
#include "main_window.h"
#include "panel_fixture.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_info.h"
#include "radio_records.h"
#include "settings_store.h"
#include "store_globals.h"
#include "viewer.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/time.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"
#include "zwsensorsim/radiograph.h"
#include "zwsensorsim/simulator_window.h"

namespace {

using acq_test::PanelTest;
using zwsensorsim::SensorSimulator;

constexpr int kWidth = 40;
constexpr int kHeight = 60; // higher than wide: no quarter turn in portrait
// The polled tests advance the clock by this plus 900 ms, 1200 ms in all, which has to cover the
// readout, the poll and the viewer's timer.
constexpr int kReadoutMs = 300;
constexpr char kWaitCaption[] = ".......... ATTENTE DES RAYONS X ..........";
constexpr char kMouthDate[] = "05/03/2024";

// Timer callbacks carry no user data, so they reach the simulator through this pointer. The
// fixture owns the object; start_simulator sets the pointer and TearDown clears it.
SensorSimulator* g_simulator = nullptr;
bool g_wait_seen = false;

// What happens two seconds into the wait.
void expose_during_wait(HWND, UINT, UINT_PTR id, DWORD) {
    // Makes the timer fire once. It was set without a window, so the id passed in is the one the
    // system chose.
    KillTimer(HWND(), id);
    // Looked up before the exposure, because the exposure ends the wait and with it the dialog.
    g_wait_seen = static_cast<bool>(FindWindow(nullptr, kWaitCaption));
    g_simulator->Run("sim expose --level 200");
}
void interrupt_wait(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(HWND(), id);
    HWND wait = FindWindow(nullptr, kWaitCaption);
    g_wait_seen = static_cast<bool>(wait);
    // The same command the dialog's cancel button sends. If no dialog is found nothing is sent,
    // and g_wait_seen stays false for the test to report.
    if (wait) SendMessage(wait, WM_COMMAND, IDCANCEL, 0);
}

// The record and pixels of a stored radiograph.
struct Stored {
    RadioInfo record{};
    acq_test::Pixels pixels;
};

// Reads the record and the picture separately. Failures use EXPECT so that the function still
// frees its blocks and returns; a file without a readable picture gives empty pixels.
Stored read_back(const std::string& path) {
    Stored s;
    HGLOBAL block = NewRadioInfo();
    EXPECT_EQ(TIFFGetInfoRadios(path.c_str(), block), 1) << path;
    {
        // Copied while the block is locked, since the pointer is not valid after GlobalUnlock.
        s.record = *static_cast<RadioInfo*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    GlobalFree(block);
    if (HGLOBAL dib = TIFFReadToDIB(path.c_str())) {
        s.pixels = acq_test::pixels_of(dib);
        GlobalFree(dib);
    }
    return s;
}

// The main window's real timer handler, as the main window runs it.
void main_window_timer(HWND window, UINT, UINT_PTR id, DWORD) {
    // A timer callback gets the tick count as its last argument, whereas WM_TIMER carries a
    // callback address or 0 there, so 0 is passed on.
    MainWndProc(window, WM_TIMER, id, 0);
}

// Counts since the last zw::ui::clear, so a test that wants the beeps of one exposure clears
// first.
int beeps() {
    int n = 0;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::Beep) ++n;
    return n;
}

// Carries an image from the simulator to the file. A sensor is opened by one of the two open_
// helpers, the image then waits in Context->acquiredDib with AcquiredImagePending at 1, and the
// viewer's timer stores it and clears both.
class HandOver : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        g_wait_seen = false;
        // The mouth window's date field gives the record its date.
        mouth = CreateWindow("Static", "mouth", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, main, HMENU(),
                             Modules.program, nullptr);
        // For a child window the menu argument is the control id, here 101. The text becomes the
        // date that the first test finds in the indexed record.
        CreateWindow("Edit", kMouthDate, WS_CHILD, 0, 0, 100, 20, mouth, HMENU(101),
                     Modules.program, nullptr);
        MainWindows.mouth = mouth;
    }
    void TearDown() override {
        // The session is closed while the simulator it talks to still exists; the base class then
        // tears down the windows and the driver.
        CloseAcquisitionSession();
        simulator.reset();
        g_simulator = nullptr;
        PanelTest::TearDown();
    }

    void start_simulator() {
        zwsensorsim::SimSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.readout_ms = kReadoutMs;
        settings.pitch_um = 20;
        simulator = SensorSimulator::Create(GetModuleHandle(nullptr), settings);
        ASSERT_TRUE(simulator);
        g_simulator = simulator.get();
    }
    // Type 14 through "ZWVIST32.DLL" without trigger cable.
    void open_cableless_sensor() {
        start_simulator();
        // NOCABLECCX=1 is what turns TriggerCable to 0, and with type 14 that keeps the grab
        // button on the panel.
        write_program_file("xray.cfg", "[Radios]\r\nRVGMODEL=14\r\nRVGPC=1\r\nNOCABLECCX=1\r\n");
        LoadAcquisitionConfig();
        ASSERT_EQ(DriverModeOn, 1);
        ASSERT_EQ(TriggerCable, 0);
        ASSERT_EQ(OpenAcquisitionSession(), 1);
    }
    // Type 15 through "QRNBRIDGE3.DLL", polled on the main window's timer.
    void open_polled_sensor() {
        start_simulator();
        write_program_file("xray.cfg", "[Radios]\r\nRVGMODEL=15\r\nRVGPC=1\r\n");
        LoadAcquisitionConfig();
        ASSERT_EQ(OpenAcquisitionSession(), 1);
        // With a callback given, the timer message goes to main_window_timer and not to the
        // fixture's own window procedure, which knows nothing of polling.
        SetTimer(main, kMainTimer, kMainTimerPeriod, main_window_timer);
    }
    int sent(const std::string& command) const {
        int n = 0;
        // Commands appear in the simulator's log with "> " in front; the whole line must match, so
        // a command with arguments is not counted.
        for (const auto& line : simulator->log())
            if (line == "> " + command) ++n;
        return n;
    }
    // The simulator's synthetic picture, top down.
    static acq_test::Pixels exposed_pixels() {
        // Must use the same width and height as start_simulator, or the comparison with the stored
        // file fails.
        const zwsensorsim::PackedDib dib = zwsensorsim::SyntheticRadiograph(kWidth, kHeight, 20);
        acq_test::Pixels p(kHeight, std::vector<int>(kWidth));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) p[y][x] = zwsensorsim::PixelAt(dib, x, y);
        return p;
    }

    HWND mouth{};
    std::unique_ptr<SensorSimulator> simulator;
};

// Follows one grab through its two stages: the button's message returns with the image pending and
// nothing on disk, and only the viewer's timer writes the file.
TEST_F(HandOver, GrabButtonWaitsForTheExposureAndTheViewerStoresTheImage) {
    open_cableless_sensor();
    // An upper tooth is turned by half when "arcsup" is missing; 0 keeps the picture as exposed,
    // so it can be compared directly.
    WriteSetting("Radios", "arcsup", "0");
    // Both numbers count from 0, so the digits are 0 + 1 and 5 + 1.
    SelectedTooth = {0, 5}; // tooth 16
    HWND panel = open_panel();
    ASSERT_TRUE(GetDlgItem(panel, IDC_ACQ_GRAB)) << "kept without trigger cable";
    // Set before the message is sent, because SendMessage does not return until the wait is over.
    SetTimer(HWND(), 0, 2000, expose_during_wait);
    SendMessage(panel, WM_COMMAND, IDC_ACQ_GRAB, 0);
    EXPECT_TRUE(g_wait_seen) << "the plug-in's wait dialog was up";
    EXPECT_EQ(AcquiredImagePending, 1);
    EXPECT_TRUE(IsWindowEnabled(panel));
    HWND viewer = Context->viewerWindow;
    ASSERT_TRUE(viewer && IsWindow(viewer)) << "opened for the image";
    EXPECT_FALSE(xray_file_exists("001.TIF"));

    zw::test::advance(300); // the viewer's timer
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_FALSE(Context->acquiredDib);
    ASSERT_TRUE(xray_file_exists("001.TIF"));
    // The index holds the new record as the one stored last.
    const RadioInfo* indexed =
        radio_records::LockRecord(Context->currentRecordList, Context->currentRecordIndex);
    // LockRecord leaves the list locked, so the fields are read first and the list is unlocked
    // after the last of them.
    ASSERT_TRUE(indexed);
    EXPECT_EQ(indexed->kind, radio_info::kKindIntraOral);
    EXPECT_EQ(std::string(indexed->date), kMouthDate);
    GlobalUnlock(Context->currentRecordList);
    // The file holds the tooth, the level and the picture as taken.
    Stored s = read_back(xray_file("001.TIF"));
    // The length is given so that exactly two characters are taken, whatever follows them in the
    // field.
    EXPECT_EQ(std::string(s.record.tooth, 2), "16");
    EXPECT_EQ(s.record.level, 72);
    EXPECT_EQ(s.pixels, exposed_pixels());
}

// The first grab is cancelled after one second and the second runs into its time limit. Both must
// leave the panel usable and nothing pending.
TEST_F(HandOver, InterruptedOrUnexposedGrabStoresNothing) {
    open_cableless_sensor();
    HWND panel = open_panel();
    SetTimer(HWND(), 0, 1000, interrupt_wait);
    DWORD start = GetTickCount();
    SendMessage(panel, WM_COMMAND, IDC_ACQ_GRAB, 0);
    EXPECT_TRUE(g_wait_seen);
    // The bound is far below the 90 second limit, so a wait that ran out cannot pass for an
    // interrupted one.
    EXPECT_LT(GetTickCount() - start, 5000u) << "\"Interrompre\" ends the wait";
    EXPECT_EQ(AcquiredImagePending, 0);

    start = GetTickCount();
    // No timer is set this time, so nothing exposes or cancels.
    SendMessage(panel, WM_COMMAND, IDC_ACQ_GRAB, 0);
    EXPECT_GE(GetTickCount() - start, 90000u) << "the wait ends after 90 seconds";
    EXPECT_LT(GetTickCount() - start, 95000u);
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_TRUE(IsWindowEnabled(panel));
    // Gives a viewer's timer the time to store something, so the missing file means something.
    zw::test::advance(900);
    EXPECT_FALSE(xray_file_exists("001.TIF"));
    EXPECT_FALSE(Context->acquiredDib);
}

// One session serves all the rows, so each also shows that the sensor was armed again after the
// row before it.
TEST_F(HandOver, PolledImageIsStoredTurnedAsTheJawAsksAndTheSensorArmedAgain) {
    enum Expect { AsIs, Half, Mirror };
    const struct Case {
        const char* what;
        ToothSelection tooth;
        const char* key;
        const char* value;
        Expect turn;
        const char* digits;
    } cases[] = {
        {"upper right, arcsup missing", {0, 0}, nullptr, nullptr, Half, "11"},
        {"upper right, arcsup=0", {0, 0}, "arcsup", "0", AsIs, "11"},
        {"lower left with MesDDisGauche", {2, 3}, "MesDDisGauche", "1", Mirror, "34"},
        {"lower right, MesDDisGauche only", {3, 3}, "MesDDisGauche", "1", AsIs, "44"},
        {"lower right with arcinf", {3, 0}, "arcinf", "1", Half, "41"},
    };
    open_polled_sensor();
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Null puts the four keys back to missing, so a setting from one row does not turn the
        // picture of the next.
        for (const char* key : {"arcsup", "arcinf", "MesDDisGauche", "MesDDisDroite"})
            WriteSetting("Radios", key, nullptr);
        if (c.key) WriteSetting("Radios", c.key, c.value);
        SelectedTooth = c.tooth;
        // The log keeps growing over the rows, so the count before the exposure is the base for
        // the check at the end.
        const int arms = sent("StartRVGAcquiry");
        ASSERT_EQ(simulator->Run("sim expose"), 1);
        // Read out, then the poll opens the viewer, whose timer stores it.
        zw::test::advance(kReadoutMs + 900);
        ASSERT_EQ(AcquiredImagePending, 0);
        const acq_test::Pixels exposed = exposed_pixels();
        char name[16];
        // Files are numbered in the order stored: the five rows give 001.TIF to 005.TIF.
        std::snprintf(name, sizeof name, "%03d.TIF", ++stored);
        ASSERT_TRUE(xray_file_exists(name));
        Stored s = read_back(xray_file(name));
        EXPECT_EQ(std::string(s.record.tooth, 2), c.digits);
        // Two empty pictures would compare equal, so an empty reference has to fail first.
        ASSERT_FALSE(exposed.empty());
        EXPECT_EQ(s.pixels, c.turn == Half     ? acq_test::half_turned(exposed)
                            : c.turn == Mirror ? acq_test::mirrored(exposed)
                                               : exposed);
        // Armed by the poll and again by the viewer.
        EXPECT_EQ(sent("StartRVGAcquiry"), arms + 2);
    }
}

TEST_F(HandOver, TheBeepSoundsOnlyWhenBipIsSet) {
    open_polled_sensor();
    for (const char* bip : {"0", "1"}) {
        WriteSetting("Radios", "Bip", bip);
        // Drops the records of the previous round; otherwise its beeps would be counted again.
        zw::ui::clear();
        ASSERT_EQ(simulator->Run("sim expose"), 1);
        zw::test::advance(kReadoutMs + 900);
        EXPECT_EQ(AcquiredImagePending, 0);
        EXPECT_EQ(beeps(), bip[0] == '1' ? 1 : 0) << bip;
    }
}

TEST_F(HandOver, AnImageThatIsNoBitmapIsRefusedAndThePollGoesOn) {
    open_polled_sensor();
    // Opened by hand, as no exposure has made the poll open a viewer yet.
    HWND viewer = OpenViewer(1, main, 0);
    ASSERT_TRUE(viewer);
    // Blocks the plug-in handed over that are no packed bitmap: shorter than
    // a bitmap header, and a zeroed header.
    for (std::size_t size : {std::size_t{16}, std::size_t{40}}) {
        zw::ui::clear();
        // The block is handed over with the pending flag: the viewer's side frees it, so the test
        // must not.
        Context->acquiredDib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        AcquiredImagePending = 1;
        // The same 300 ms that suffice for storing a good image.
        zw::test::advance(300);
        EXPECT_EQ(AcquiredImagePending, 0) << size;
        EXPECT_FALSE(Context->acquiredDib) << "freed";
        EXPECT_FALSE(xray_file_exists("001.TIF"));
        EXPECT_EQ(boxes().size(), 1u) << "the store says why";
    }
    // The next exposure is polled and stored as usual.
    ASSERT_EQ(simulator->Run("sim expose"), 1);
    zw::test::advance(kReadoutMs + 900);
    // The number is still 001, so the refused blocks used up none.
    EXPECT_TRUE(xray_file_exists("001.TIF"));
}

// Needs no sensor: the image and its flag are set directly, and only the viewer's timer is at
// work.
TEST_F(HandOver, ABusyViewerTickLeavesTheImagePending) {
    HWND viewer = OpenViewer(1, main, 0);
    ASSERT_TRUE(viewer);
    Context->acquiredDib = acq_test::marked_dib(6, 4);
    AcquiredImagePending = 1;
    ViewerTimerBusy = 1;
    // Three times the 300 ms that suffice below, so the image stays because of the busy flag and
    // not for want of a tick.
    zw::test::advance(900);
    EXPECT_EQ(AcquiredImagePending, 1);
    ViewerTimerBusy = 0;
    zw::test::advance(300);
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_TRUE(xray_file_exists("001.TIF"));
}

} // namespace
