// The device configuration dialog over the real language library: the
// lists built from the files of the program folder, what the dialog reads
// back, the configuration file and "System.ini" it writes, and the
// procedure driven by messages and scripted answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_fixture.h"
#include "acquisition_session.h"
#include "call_log.h"
#include "configparser_view.h"
#include "device_config.h"
#include "dialog_items.h"
#include "help_context.h"
#include "message_boxes.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "sensor_binding.h"
#include "settings_store.h"
#include "store_globals.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/files.h"
#include "win/paint.h"
#include "win/profile.h"
#include "win/system_info.h"
#include "win/user.h"
#include "win/window.h"
#include "xrres_ids.h"
#include "zw/drive_control.h"
#include "zw/gdi_surface.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zwplatescan/plate_setup.h"
#include <algorithm>
#include <sstream>

namespace fs = std::filesystem;
using namespace acq_test;

namespace {

// The numbers in these texts are labels and not the values of SensorType: Visualix goes with type
// 7, QRN540 with 12, Planmeca with 13 and the scanner with 16. The tests compare whole texts, so
// they must match the dialog's letter for letter.
constexpr char kNone[] = "(none)";
constexpr char kTrophy[] = "1 - Trophy RVG";
constexpr char kVisualix[] = "2 - Visualix";
constexpr char kDexis[] = "3 - Dexis";
constexpr char kSidexis[] = "4 - Sirona Sidexis";
constexpr char kQrn[] = "7 - QRN540 & Vantor-X/Panorel-X";
constexpr char kPlanmeca[] = "5 - Planmeca";
constexpr char kVist[] = "6 - Vista sensor";
constexpr char kScanner[] = "A - Durr Dental VISTASCAN";
constexpr char kScannerProgram[] = "C:\\VSDEV\\VistaScan.exe";
// Files whose presence the lists and the set-up buttons look for.
constexpr const char* kListedFiles[] = {
    "trophy32klink.DLL", "trophypcilink.DLL",     "trophypclink.DLL",
    "trophythdlink.DLL", "visualixlink.DLL",      "DSI.DLL",
    "DSDRUN.EXE",        "planmecaintralink.DLL", "ZWVIST32.DLL",
    "QRNBRIDGE2.DLL",    "trophypanolink.DLL",    "planmecapanolink.DLL",
    "KVEX32.DLL",        "sidexispanolink.DLL",   "PANOVEL.DLL"};

// The result is dereferenced unchecked, so the path must be one that to_linux_path can translate.
fs::path linux_of(const std::string& windows_path) {
    return *zw::to_linux_path(windows_path);
}

std::string system_ini() {
    char folder[MAX_PATH] = "";
    GetWindowsDirectory(folder, sizeof folder);
    return std::string(folder) + "\\System.ini";
}

// An empty name gives the system folder with a closing backslash, which present() uses to create
// that folder.
std::string system_file(const char* name) {
    char folder[MAX_PATH] = "";
    GetSystemDirectory(folder, sizeof folder);
    return std::string(folder) + "\\" + name;
}

std::vector<std::string> entries(HWND dialog, int item) {
    std::vector<std::string> texts;
    const int n = static_cast<int>(SendDlgItemMessage(dialog, item, CB_GETCOUNT, 0, 0));
    // CB_GETLBTEXT is not told the buffer's size, so an entry must stay below 128 characters.
    for (int i = 0; i < n; ++i) {
        char text[128] = "";
        SendDlgItemMessage(dialog, item, CB_GETLBTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(text));
        texts.emplace_back(text);
    }
    return texts;
}

std::string selected(HWND dialog, int item) {
    const LRESULT i = SendDlgItemMessage(dialog, item, CB_GETCURSEL, 0, 0);
    if (i < 0) return "<none>";
    return entries(dialog, item)[static_cast<std::size_t>(i)];
}

// Selects an entry by its exact text and adds it first if it is missing, so a test can also choose
// a value the dialog does not offer. CB_SETCURSEL sends no notification to the dialog; a test that
// needs the reaction sends CBN_CLOSEUP itself.
void choose(HWND dialog, int item, const std::string& text) {
    LRESULT i = SendDlgItemMessage(dialog, item, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(text.c_str()));
    if (i < 0)
        i = SendDlgItemMessage(dialog, item, CB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(text.c_str()));
    SendDlgItemMessage(dialog, item, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

// Gives the first checked item in the order of the list, or 0 if none is checked.
int checked_radio(HWND dialog, std::initializer_list<int> items) {
    for (int item : items)
        if (IsDlgButtonChecked(dialog, item) == BST_CHECKED) return item;
    return 0;
}

int device_radio(HWND dialog) {
    return checked_radio(dialog, {IDC_DEVICE_FROM_LIST, IDC_DEVICE_TYPE_11, IDC_DEVICE_TYPE_6,
                                  IDC_DEVICE_TYPE_5, IDC_DEVICE_TYPE_4, IDC_DEVICE_TYPE_2,
                                  IDC_DEVICE_TYPE_2_INTERLACED, IDC_DEVICE_TYPE_1});
}

// Where the dialog must end: one pixel and the frame below the item.
int bottom_below(HWND dialog, int item) {
    // In screen coordinates, like window_bottom, so the two can be compared. An item ending at 300
    // with a dialog frame of 3 gives 304.
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, item), &r);
    return r.bottom + 1 + GetSystemMetrics(SM_CYDLGFRAME);
}

int window_bottom(HWND dialog) {
    RECT r{};
    GetWindowRect(dialog, &r);
    return r.bottom;
}

class DeviceDialog : public AcquisitionTest {
  protected:
    void SetUp() override {
        AcquisitionTest::SetUp();
        // An assertion that fails in the base class leaves only that function. Without this check
        // the set-up would go on and rename files in a half-built environment.
        if (HasFatalFailure()) return;
        // The panoramic presence tests look in the current folder.
        SetCurrentDirectory(kProgramFolder);
        // The order is radiographs, their archive, stills, their archive. The first folder is
        // given without its closing backslash, a form the dialog has to accept.
        ImageRootFolders = {"C:\\ZENLAW", "C:\\ZENLAW\\", "C:\\ZENLAW\\", "C:\\ZENLAW\\"};
        fs::remove(linux_of(system_ini()));
        fs::remove(linux_of(system_file("XRAY.DLL")));
        zwplatescan::Uninstall();
        zw::clear_exit_windows_requests();
        // The observer holds this fixture's address, so TearDown removes it before anything else.
        SetCallObserver([this](std::string_view name) { calls.emplace_back(name); });
        // The build's libraries under the names the lists look for (the test
        // sensor, plug-ins) are put aside: each test says what is present.
        for (const char* name : kListedFiles) {
            const fs::path p = linux_of(kProgramFolder + std::string(name));
            // Build libraries appear as symbolic links and are moved aside; ordinary files stay.
            // The original path is remembered, since TearDown derives the ".hidden" name from it
            // again.
            if (!fs::is_symlink(p)) continue;
            fs::rename(p, fs::path(p) += ".hidden");
            hidden.push_back(p);
        }
    }
    void TearDown() override {
        SetCallObserver({});
        // Files the tests wrote go before the hidden links come back at the end, because both can
        // use the same name.
        for (const std::string& name : written) remove_program_file(name);
        fs::remove(linux_of(system_ini()));
        fs::remove(linux_of(system_file("XRAY.DLL")));
        fs::remove_all(linux_of("C:\\SIDEXIS"));
        zwplatescan::Uninstall();
        zw::clear_exit_windows_requests();
        AcquisitionTest::TearDown(); // takes the plug-ins installed away first
        for (const fs::path& p : hidden) fs::rename(fs::path(p) += ".hidden", p);
    }

    // Presence-only files of the program folder.
    void present(std::initializer_list<std::string> names) {
        // Three names are special: "XRAY.DLL" goes to the system folder, "SIDEXIS" into its own
        // folder, and "SCANNER" runs a real installation. They are not entered in written, so
        // TearDown and the case loop remove them by separate steps.
        for (const std::string& name : names) {
            if (name == "XRAY.DLL") {
                fs::create_directories(linux_of(system_file("")).parent_path());
                std::ofstream(linux_of(system_file("XRAY.DLL"))) << "x";
            } else if (name == "SIDEXIS") {
                fs::create_directories(linux_of("C:\\SIDEXIS"));
                std::ofstream(linux_of("C:\\SIDEXIS\\SIDEXIS.EXE")) << "x";
            } else if (name == "SCANNER") {
                fs::create_directories(linux_of("C:\\VSDEV"));
                // The installation accepts this text file as its program, but it cannot be
                // started. The set-up button's test counts on the message that follows.
                std::ofstream(linux_of(kScannerProgram)) << "not a program";
                zwplatescan::InstallOptions o;
                o.program = kScannerProgram;
                o.jobs = "C:\\VSDEV\\Jobs";
                o.images = "C:\\VSDEV\\Images";
                o.settings = "C:\\VSDEV\\VistaScan.ini";
                std::string error;
                ASSERT_TRUE(zwplatescan::Install(o, error)) << error;
            } else {
                ASSERT_FALSE(fs::is_symlink(linux_of(kProgramFolder + name)))
                    << name << ": writing would write through the link";
                // The dialog looks for the name alone in these tests, so the content does not
                // matter. Loading such a file as a library fails, which one test uses.
                write_program_file(name, "present");
                written.push_back(name);
            }
        }
    }

    HWND open() {
        // Creates the dialog without a modal loop, so the test sends its messages itself and has
        // to destroy the window. A failed creation is reported but still returns the null handle.
        HWND dialog = ResCreateDialogParam(Modules.program, MAKEINTRESOURCE(IDD_DEVICE_CONFIG),
                                           main, DeviceConfigDialogProc, 0);
        EXPECT_TRUE(dialog);
        return dialog;
    }

    // Counts the calls recorded under exactly this name since the last calls.clear().
    int count(std::string_view call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    std::vector<std::string> written;
    std::vector<fs::path> hidden;
    std::vector<std::string> calls;
};

// --- What the dialog shows -------------------------------------------------

struct FillCase {
    // One opening of the dialog: the files, Windows family and configured type that go in, and
    // what must be shown. The fields setup and card tell whether the set-up button and the PC card
    // controls are enabled.
    const char* name;
    std::vector<std::string> files;
    bool nt;
    int type;
    int interlace;
    std::vector<std::string> list;
    const char* chosen;
    int radio;
    bool setup;
    bool card;
};

TEST_F(DeviceDialog, ListsFollowTheFilesPresentAndTheConfiguredType) {
    const std::string trophy = "trophypclink.DLL";
    // The order here is the order of creation only. The scanner is created before QRNBRIDGE2.DLL
    // and still ends the expected list, so the dialog's own order is what is tested.
    const std::vector<std::string> all_files = {
        trophy,         "visualixlink.DLL", "DSI.DLL",
        "DSDRUN.EXE",   "SIDEXIS",          "planmecaintralink.DLL",
        "ZWVIST32.DLL", "SCANNER",          "QRNBRIDGE2.DLL"};
    // The QRN540 entry is expected in each list, even with no file present. Type 12 selects it
    // only where the Trophy entry is listed and QRNBRIDGE2.DLL exists: without that file the
    // Trophy entry is chosen, and without the Trophy entry "(none)". Under Windows NT the first
    // three entries are missing although their files are there.
    const FillCase cases[] = {
        {"nothing installed",
         {},
         false,
         0,
         0,
         {kNone, kQrn},
         kNone,
         IDC_DEVICE_FROM_LIST,
         false,
         false},
        {"no Trophy plug-in: type 5 shown as none",
         {},
         false,
         5,
         0,
         {kNone, kQrn},
         kNone,
         IDC_DEVICE_FROM_LIST,
         false,
         false},
        {"no Trophy plug-in: type 12 shown as none",
         {"QRNBRIDGE2.DLL"},
         false,
         12,
         0,
         {kNone, kQrn},
         kNone,
         IDC_DEVICE_FROM_LIST,
         false,
         false},
        {"PC card",
         {trophy},
         false,
         5,
         0,
         {kNone, kTrophy, kQrn},
         kTrophy,
         IDC_DEVICE_TYPE_5,
         false,
         true},
        {"card 2 interlaced",
         {trophy},
         false,
         2,
         1,
         {kNone, kTrophy, kQrn},
         kTrophy,
         IDC_DEVICE_TYPE_2_INTERLACED,
         false,
         true},
        {"card 2",
         {trophy},
         false,
         2,
         0,
         {kNone, kTrophy, kQrn},
         kTrophy,
         IDC_DEVICE_TYPE_2,
         false,
         true},
        {"type 11 with XRAY.DLL",
         {trophy, "XRAY.DLL"},
         false,
         11,
         0,
         {kNone, kTrophy, kQrn},
         kTrophy,
         IDC_DEVICE_TYPE_11,
         false,
         true},
        {"type 3: the first entry",
         {trophy},
         false,
         3,
         0,
         {kNone, kTrophy, kQrn},
         kNone,
         IDC_DEVICE_FROM_LIST,
         false,
         true},
        {"type 12 with QRNBRIDGE2.DLL",
         {trophy, "QRNBRIDGE2.DLL"},
         false,
         12,
         0,
         {kNone, kTrophy, kQrn},
         kQrn,
         IDC_DEVICE_FROM_LIST,
         true,
         false},
        {"type 12 without QRNBRIDGE2.DLL",
         {trophy},
         false,
         12,
         0,
         {kNone, kTrophy, kQrn},
         kTrophy,
         IDC_DEVICE_FROM_LIST,
         true,
         false},
        {"type 15 has no entry",
         {trophy},
         false,
         15,
         0,
         {kNone, kTrophy, kQrn},
         kTrophy,
         IDC_DEVICE_FROM_LIST,
         true,
         false},
        {"type 17 out of range",
         {trophy},
         false,
         17,
         0,
         {kNone, kTrophy, kQrn},
         kNone,
         IDC_DEVICE_FROM_LIST,
         true,
         false},
        {"everything, in order",
         all_files,
         false,
         13,
         0,
         {kNone, kTrophy, kVisualix, kDexis, kSidexis, kQrn, kPlanmeca, kVist, kScanner},
         kPlanmeca,
         IDC_DEVICE_FROM_LIST,
         true,
         false},
        {"the scanner",
         {"SCANNER"},
         false,
         16,
         0,
         {kNone, kQrn, kScanner},
         kScanner,
         IDC_DEVICE_FROM_LIST,
         true,
         false},
        {"Windows NT: no 1, 2, 3, so type 12 shown as none",
         all_files,
         true,
         12,
         0,
         {kNone, kSidexis, kQrn, kPlanmeca, kVist, kScanner},
         kNone,
         IDC_DEVICE_FROM_LIST,
         false,
         false},
        {"Windows NT: type 5 set to none",
         all_files,
         true,
         5,
         0,
         {kNone, kSidexis, kQrn, kPlanmeca, kVist, kScanner},
         kNone,
         IDC_DEVICE_FROM_LIST,
         false,
         false},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& f : c.files) present({f});
        // Family, type and interlace are globals that must be set before the dialog opens, because
        // it fills its lists and removes controls while it is created.
        zw::set_windows_family(c.nt ? zw::WindowsFamily::Nt : zw::WindowsFamily::Win9x);
        SensorType = c.type;
        CardInterlace = static_cast<std::int16_t>(c.interlace);
        HWND d = open();
        EXPECT_EQ(entries(d, IDC_DEVICE_LIST), c.list);
        EXPECT_EQ(selected(d, IDC_DEVICE_LIST), c.chosen);
        EXPECT_EQ(device_radio(d), c.radio);
        // IsWindowEnabled answers with a BOOL, which may be any nonzero value; the comparison with
        // FALSE makes it a real bool.
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDC_DEVICE_SETUP)) != FALSE, c.setup);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDC_DEVICE_IORVGPC)) != FALSE, c.card);
        // The dialog's height follows the card controls: it ends below IDC_DEVICE_BOTTOM when they
        // are in use and is cut off below IDC_DEVICE_NONE when they are not.
        EXPECT_EQ(window_bottom(d), bottom_below(d, c.card ? IDC_DEVICE_BOTTOM : IDC_DEVICE_NONE));
        // Here a control must exist or be gone altogether, not merely be disabled: the type 11
        // button depends on XRAY.DLL, the printer list on the Windows family.
        const bool xray = std::find(c.files.begin(), c.files.end(), "XRAY.DLL") != c.files.end();
        EXPECT_EQ(GetDlgItem(d, IDC_DEVICE_TYPE_11) != HWND(), xray);
        EXPECT_EQ(GetDlgItem(d, IDC_DEVICE_PRINTER) != HWND(), !c.nt);
        EXPECT_EQ(GetDlgItem(d, IDC_DEVICE_PRINTER_LABEL) != HWND(), !c.nt);
        EXPECT_FALSE(GetDlgItem(d, IDC_DEVICE_LABEL_117)) << "removed";
        EXPECT_FALSE(GetDlgItem(d, IDC_DEVICE_LABEL_118)) << "removed";
        EXPECT_EQ(AcquisitionSessionOpen, 0) << "the poll pauses";
        DestroyWindow(d);
        // Each case starts from an empty program folder, so the files go at the end of the round.
        // The list is emptied too, since present() adds to it.
        for (const std::string& name : written) remove_program_file(name);
        written.clear();
        fs::remove(linux_of(system_file("XRAY.DLL")));
        fs::remove_all(linux_of("C:\\SIDEXIS"));
        zwplatescan::Uninstall();
    }
}

TEST_F(DeviceDialog, PanoramicListAndTheCardValues) {
    present({"trophypanolink.DLL", "planmecapanolink.DLL", "KVEX32.DLL", "SIDEXIS", "SCANNER"});
    struct Case {
        int pano;
        const char* chosen;
        bool setup;
    } cases[] = {{0, kNone, false},
                 {1, "1 - Trophy DIGIPAN", true},
                 {4, "4 - Planmeca", false},
                 {6, "6 - Durr Dental VISTASCAN", false},
                 {9, kNone, true}};
    // The entries are not sorted by number, as 5 comes last. Type 9 matches no entry and is shown
    // as "(none)", yet the set-up button is enabled for it, unlike for type 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pano);
        PanoType = c.pano;
        HWND d = open();
        EXPECT_EQ(entries(d, IDC_DEVICE_PANO_LIST),
                  (std::vector<std::string>{kNone, "1 - Trophy DIGIPAN", "3 - Sirona Sidexis",
                                            "4 - Planmeca", "6 - Durr Dental VISTASCAN",
                                            "5 - Pelvar K-VEX"}));
        EXPECT_EQ(selected(d, IDC_DEVICE_PANO_LIST), c.chosen);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDC_DEVICE_PANO_SETUP)) != FALSE, c.setup);
        DestroyWindow(d);
    }

    // One value for each control, chosen to differ from the first entry where there is a list.
    // Ports are kept as numbers and shown in hexadecimal without a prefix, so 0x320 must read
    // "320".
    SensorType = 5;
    CardIrq = 3;
    CardIoPort = 0x320;
    RvgPcPort = 0x378;
    VideoPrinterPort = 2;
    ParallelPort = 2;
    TriggerCable = 0;
    CaptureCard = 4;
    ImageRootFolders = {"C:\\ZENLAW", "C:\\ARCH", "C:\\VIDEO\\", "C:\\VARCH"};
    HWND d = open();
    EXPECT_EQ(entries(d, IDC_DEVICE_IRQ), (std::vector<std::string>{"2", "3", "4", "5"}));
    EXPECT_EQ(selected(d, IDC_DEVICE_IRQ), "3");
    EXPECT_EQ(entries(d, IDC_DEVICE_IO).size(), 16u);
    EXPECT_EQ(selected(d, IDC_DEVICE_IO), "320");
    const auto pc = entries(d, IDC_DEVICE_IORVGPC);
    std::vector<std::string> ports{"278"};
    // Steps of 16 from 280 to 3F0 make 24 ports. With 278 in front and 378 put in after 370 the
    // list has 26 entries, and 270 is not among them.
    for (int p = 0x280; p <= 0x3F0; p += 16) {
        char t[8];
        std::snprintf(t, sizeof t, "%X", p);
        ports.emplace_back(t);
        if (p == 0x370) ports.emplace_back("378");
    }
    EXPECT_EQ(pc, ports) << "only the ports the reader and the loader keep";
    EXPECT_EQ(selected(d, IDC_DEVICE_IORVGPC), "378");
    EXPECT_EQ(entries(d, IDC_DEVICE_PRINTER),
              (std::vector<std::string>{kNone, "1 - LPT1", "2 - LPT2", "3 - RVG"}));
    EXPECT_EQ(selected(d, IDC_DEVICE_PRINTER), "2 - LPT2");
    EXPECT_EQ(checked_radio(d, {IDC_DEVICE_PARALLEL_1, IDC_DEVICE_PARALLEL_2}),
              IDC_DEVICE_PARALLEL_2);
    EXPECT_EQ(checked_radio(d, {IDC_DEVICE_CABLE, IDC_DEVICE_NO_CABLE}), IDC_DEVICE_NO_CABLE);
    EXPECT_EQ(checked_radio(d, {IDC_DEVICE_CARD_0, IDC_DEVICE_CARD_1, IDC_DEVICE_CARD_2,
                                IDC_DEVICE_CARD_3, IDC_DEVICE_CARD_4}),
              IDC_DEVICE_CARD_4);
    // Two of the four folders were set without a closing backslash and two already had it; each
    // must be shown with exactly one.
    EXPECT_EQ(ItemText(d, IDC_DEVICE_PATH), "C:\\ZENLAW\\");
    EXPECT_EQ(ItemText(d, IDC_DEVICE_ARCHIVE_PATH), "C:\\ARCH\\");
    EXPECT_EQ(ItemText(d, IDC_DEVICE_STV_PATH), "C:\\VIDEO\\");
    EXPECT_EQ(ItemText(d, IDC_DEVICE_STV_ARCHIVE_PATH), "C:\\VARCH\\");

    // A folder field gets its backslash when it loses the focus.
    SetDlgItemText(d, IDC_DEVICE_PATH, "C:\\OTHER");
    // Setting the text does not move the focus, so the notification that an edit field sends when
    // it loses it is sent by hand.
    SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_DEVICE_PATH, EN_KILLFOCUS),
                static_cast<LPARAM>(GetDlgItem(d, IDC_DEVICE_PATH).value));
    EXPECT_EQ(ItemText(d, IDC_DEVICE_PATH), "C:\\OTHER\\");

    // Closing the device list up on a listed device shows the card controls
    // only for the Trophy entry.
    present({"trophypclink.DLL"});
    // The device list is filled when the dialog is created, so the new file shows up only in a
    // dialog opened after it was written.
    DestroyWindow(d);
    d = open();
    // Trophy stands in the middle so that the controls are first hidden, then shown, then hidden
    // again within the same dialog.
    for (const char* entry : {kQrn, kTrophy, kNone}) {
        SCOPED_TRACE(entry);
        choose(d, IDC_DEVICE_LIST, entry);
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_DEVICE_LIST, CBN_CLOSEUP),
                    static_cast<LPARAM>(GetDlgItem(d, IDC_DEVICE_LIST).value));
        const bool trophy = std::string(entry) == kTrophy;
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDC_DEVICE_IORVGPC)) != FALSE, trophy);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDC_DEVICE_SETUP)) != FALSE,
                  std::string(entry) == kQrn);
        EXPECT_EQ(window_bottom(d), bottom_below(d, trophy ? IDC_DEVICE_BOTTOM : IDC_DEVICE_NONE));
        // For the Trophy entry the selected radio button is left open; any other entry must put it
        // back on the list choice.
        if (!trophy) EXPECT_EQ(device_radio(d), IDC_DEVICE_FROM_LIST);
    }
    DestroyWindow(d);
}

// --- What the dialog reads back --------------------------------------------

struct ReadCase {
    // One reading of the dialog: the radio button, list entry and printer that are chosen, then
    // the sensor type, interlace, driver mode and printer port that must result.
    int radio;
    const char* entry; // of the device list, with radio 303
    const char* printer;
    int type;
    int interlace;
    int driver;
    int printer_port;
};

TEST_F(DeviceDialog, ReadingTurnsTheChoicesIntoTheConfiguration) {
    present({"trophypclink.DLL", "visualixlink.DLL", "SCANNER", "planmecapanolink.DLL"});
    // The device entry counts only with the first radio button; with the others the button itself
    // gives the type. Trophy from the list without a card button therefore reads as type 0. Types
    // 5 and 6 with no printer chosen turn the printer port into 3, the "RVG" entry, while a chosen
    // "1 - LPT1" stays 1. Driver mode is on for types 5, 6, 7, 11 and 12 and off for the rest, the
    // scanner's 16 included.
    const ReadCase cases[] = {
        {IDC_DEVICE_FROM_LIST, kQrn, kNone, 12, 0, 1, 0},
        {IDC_DEVICE_FROM_LIST, kNone, "2 - LPT2", 0, 0, 0, 2},
        {IDC_DEVICE_FROM_LIST, kTrophy, kNone, 0, 0, 0, 0},
        {IDC_DEVICE_FROM_LIST, kVisualix, kNone, 7, 0, 1, 0},
        {IDC_DEVICE_FROM_LIST, kScanner, kNone, 16, 0, 0, 0},
        {IDC_DEVICE_TYPE_11, kTrophy, kNone, 11, 0, 1, 0},
        {IDC_DEVICE_TYPE_6, kTrophy, kNone, 6, 0, 1, 3},
        {IDC_DEVICE_TYPE_5, kTrophy, kNone, 5, 0, 1, 3},
        {IDC_DEVICE_TYPE_5, kTrophy, "1 - LPT1", 5, 0, 1, 1},
        {IDC_DEVICE_TYPE_4, kTrophy, kNone, 4, 0, 0, 0},
        {IDC_DEVICE_TYPE_1, kTrophy, kNone, 1, 0, 0, 0},
        {IDC_DEVICE_TYPE_2, kTrophy, kNone, 2, 0, 0, 0},
        {IDC_DEVICE_TYPE_2_INTERLACED, kTrophy, kNone, 2, 1, 0, 0},
    };
    present({"XRAY.DLL"});
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.radio) + " " + c.entry);
        // Neither 0 nor 1, so a value of 7 afterwards proves that reading left the field alone.
        // Only type 2 may write it.
        CardInterlace = 7;
        HWND d = open();
        choose(d, IDC_DEVICE_LIST, c.entry);
        choose(d, IDC_DEVICE_PRINTER, c.printer);
        // Checks one button and clears the others whose identifiers lie between the two ends, so
        // it also overrides what the dialog had selected on opening.
        CheckRadioButton(d, IDC_DEVICE_FROM_LIST, IDC_DEVICE_TYPE_1, c.radio);
        // Called directly, without the confirm button, so no file is written and no plug-in is
        // bound in between.
        ReadDeviceConfigDialog(d);
        EXPECT_EQ(SensorType, c.type);
        if (c.type == 2)
            EXPECT_EQ(CardInterlace, c.interlace);
        else
            EXPECT_EQ(CardInterlace, 7) << "kept";
        EXPECT_EQ(DriverModeOn, c.driver);
        EXPECT_EQ(VideoPrinterPort, c.printer_port);
        // One sum stands for three checks: it is zero when none of these modes was turned on.
        EXPECT_EQ(CardModeOn + ParallelModeOn + AcqPifProgram, 0);
        DestroyWindow(d);
    }

    // Ports, interrupt, card, parallel port, cable and folders; values out
    // of their range keep the former ones.
    HWND d = open();
    choose(d, IDC_DEVICE_IORVGPC, "278");
    choose(d, IDC_DEVICE_IO, "3F0");
    choose(d, IDC_DEVICE_IRQ, "5");
    CheckRadioButton(d, IDC_DEVICE_CARD_0, IDC_DEVICE_CARD_4, IDC_DEVICE_CARD_2);
    CheckRadioButton(d, IDC_DEVICE_PARALLEL_1, IDC_DEVICE_PARALLEL_2, IDC_DEVICE_PARALLEL_2);
    CheckRadioButton(d, IDC_DEVICE_CABLE, IDC_DEVICE_NO_CABLE, IDC_DEVICE_NO_CABLE);
    SetDlgItemText(d, IDC_DEVICE_STV_PATH, "C:\\VIDEO\\");
    choose(d, IDC_DEVICE_PANO_LIST, "4 - Planmeca");
    ReadDeviceConfigDialog(d);
    // The entry's text is read as hexadecimal: "278" becomes 0x278, which is 632.
    EXPECT_EQ(RvgPcPort, 0x278);
    EXPECT_EQ(CardIoPort, 0x3F0);
    EXPECT_EQ(CardIrq, 5);
    EXPECT_EQ(CaptureCard, 2);
    EXPECT_EQ(ParallelPort, 2);
    EXPECT_EQ(TriggerCable, 0);
    EXPECT_STREQ(ImageRootFolders.stills, "C:\\VIDEO\\");
    EXPECT_EQ(PanoType, 4);
    // The panoramic choice also goes to the settings store during the reading, not when the
    // configuration file is saved.
    EXPECT_EQ(ReadSettingInt("Radios", "DigiPan"), 4);
    for (const char* refused : {"200", "270", "1000"}) choose(d, IDC_DEVICE_IORVGPC, refused);
    // The interrupt list ends at 5, so choose() has to add "7". Both this port and the interrupt
    // are refused on reading, and 0x3F0 and 5 from the first reading stay.
    choose(d, IDC_DEVICE_IO, "2F0");
    choose(d, IDC_DEVICE_IRQ, "7");
    CheckRadioButton(d, IDC_DEVICE_CARD_0, IDC_DEVICE_CARD_4, IDC_DEVICE_CARD_0);
    CheckRadioButton(d, IDC_DEVICE_PARALLEL_1, IDC_DEVICE_PARALLEL_2, IDC_DEVICE_PARALLEL_1);
    // Its entry is still selected in the open dialog. Reading looks for the library again, so the
    // choice falls back to 0 in the global and in the settings store.
    remove_program_file("planmecapanolink.DLL");
    ReadDeviceConfigDialog(d);
    EXPECT_EQ(RvgPcPort, 0x278);
    EXPECT_EQ(CardIoPort, 0x3F0);
    EXPECT_EQ(CardIrq, 5);
    EXPECT_EQ(CaptureCard, 0);
    EXPECT_EQ(ParallelPort, 1);
    EXPECT_EQ(PanoType, 0) << "its library is gone";
    EXPECT_EQ(ReadSettingInt("Radios", "DigiPan"), 0);
    DestroyWindow(d);
}

// --- The configuration file ------------------------------------------------

TEST_F(DeviceDialog, TheFileHoldsTheKeysInOrderAndReadsBackTheSame) {
    // More than eight characters, so the file name is cut: LONGCOMPUTER gives LONGCOMP.cfg.
    zw::set_computer_name("LONGCOMPUTER");
    SensorType = 12;
    DriverModeOn = 1;
    TriggerCable = 0;
    CaptureCard = 2;
    CardIrq = 5;
    CardInterlace = 1;
    ParallelPort = 2;
    CardHertz = 60;
    VideoPrinterPort = 1;
    CardIoPort = 0x3a0;
    RvgPcPort = 0x278;
    ImageRootFolders = {"C:\\ZENLAW\\", "C:\\ARCH\\", "C:\\VIDEO\\", "C:\\VARCH\\"};
    // A value other than "0" is put in beforehand, so that the "0" found below must come from the
    // saving.
    WriteSetting("Radios", "Module", "3");
    ASSERT_EQ(SaveAcquisitionConfig(), 1);
    written.push_back("LONGCOMP.cfg");
    const std::string file = std::string(kProgramFolder) + "LONGCOMP.cfg";
    // Compared byte for byte, so the order of the keys and the line ends count too. NOCABLECCX is
    // the reverse of TriggerCable: 0 there is written as 1. Ports are written in lower-case
    // hexadecimal without a prefix, the other numbers in decimal.
    EXPECT_EQ(read_file(file), "[Radios]\r\nIO=3a0\r\nIORVGPC=278\r\nRVGMODEL=12\r\nRVGPC=1\r\n"
                               "NOCABLECCX=1\r\nCARD=2\r\nIRQ=5\r\nINTERLACE=1\r\nPARALLEL=2\r\n"
                               "HERTZ=60\r\nVIDEOPRINTER=1\r\nPATH=C:\\ZENLAW\\\r\n"
                               "ARCHIVEPATH=C:\\ARCH\\\r\nSTVPATH=C:\\VIDEO\\\r\n"
                               "STVARCHIVEPATH=C:\\VARCH\\\r\n");
    // The new content is prepared in a file beside the old one; after a successful save that file
    // must be gone.
    EXPECT_FALSE(fs::exists(linux_of(file + ".new")));
    char module[8] = "";
    ReadSettingString("Radios", "Module", module, sizeof module);
    EXPECT_STREQ(module, "0");

    // A second, independent reader checks that the file is well formed: eleven values and four
    // folders make fifteen keys.
    const auto keys = test_support::configparser_section(linux_of(file), "Radios");
    EXPECT_EQ(keys.size(), 15u);
    EXPECT_EQ(keys.at("IO"), "3a0");
    EXPECT_EQ(keys.at("RVGMODEL"), "12");
    EXPECT_EQ(keys.at("STVARCHIVEPATH"), "C:\\VARCH\\");

    // State and folders are emptied first, so whatever matches below was really read from the
    // file.
    ResetAcquisitionState();
    ImageRootFolders = {};
    ASSERT_EQ(AcquisitionConfigPath(), file);
    ReadAcquisitionValues(file.c_str());
    EXPECT_EQ(SensorType, 12);
    EXPECT_EQ(DriverModeOn, 1);
    EXPECT_EQ(TriggerCable, 0);
    EXPECT_EQ(CaptureCard, 2);
    EXPECT_EQ(CardIrq, 5);
    EXPECT_EQ(CardInterlace, 1);
    EXPECT_EQ(ParallelPort, 2);
    EXPECT_EQ(CardHertz, 60);
    EXPECT_EQ(VideoPrinterPort, 1);
    EXPECT_EQ(CardIoPort, 0x3a0);
    EXPECT_EQ(RvgPcPort, 0x278);
    EXPECT_STREQ(ImageRootFolders.xrayArchive, "C:\\ARCH\\");
    EXPECT_STREQ(ImageRootFolders.stillArchive, "C:\\VARCH\\");
}

TEST_F(DeviceDialog, TheFileIsNamedAfterTheComputer) {
    struct Case {
        const char* computer;
        const char* file;
    } cases[] = {{"LONGCOMPUTER", "LONGCOMP.cfg"},
                 {" AB", "AB.cfg"},
                 {"WS1     X", "WS1.cfg"},
                 {"   ", "xray.cfg"}};
    // The first eight characters of "WS1     X" are WS1 and five blanks, which leaves WS1 once the
    // blanks are gone. A leading blank is dropped as well, and a name made of blanks alone falls
    // back to xray.cfg.
    for (const Case& c : cases) {
        zw::set_computer_name(c.computer);
        EXPECT_EQ(DeviceConfigFileName(), std::string(kProgramFolder) + c.file) << c.computer;
    }
}

// A configuration that cannot be written leaves the former one whole and
// says so; the reload then takes the former values.
TEST_F(DeviceDialog, ARefusedWriteLeavesTheFormerFileWhole) {
    zw::set_computer_name("ACQTEST");
    install("visualixlink.DLL", kFakeSensor);
    const std::string before = "[Radios]\r\nRVGMODEL=7\r\nRVGPC=1\r\nPATH=C:\\ZENLAW\\\r\n";
    const std::string file = write_program_file("ACQTEST.cfg", before);
    written.push_back("ACQTEST.cfg");
    // The read-only attribute makes the replacement fail while the file can still be read and
    // compared.
    ASSERT_TRUE(SetFileAttributes(file.c_str(), FILE_ATTRIBUTE_READONLY));
    // Differs from the 7 in the file, so a 7 at the end can only come from the reload.
    SensorType = 12;
    EXPECT_EQ(SaveAcquisitionConfig(), 0);
    EXPECT_EQ(read_file(file), before);
    EXPECT_FALSE(fs::exists(linux_of(file + ".new")));

    // Through the dialog: the message names the file, then the reload.
    zw::ui::push_answer({.result = IDOK, .kind = zw::ui::Kind::MessageBox});
    HWND d = open();
    choose(d, IDC_DEVICE_LIST, kQrn);
    SendMessage(d, WM_COMMAND, IDC_DEVICE_CONFIRM, 0);
    ASSERT_EQ(boxes().size(), 1u);
    // The expected text is the language library's own message with the file path filled in, so the
    // test does not depend on the wording.
    EXPECT_EQ(boxes()[0].text,
              FormatWithText(LanguageString(IDS_DEVICE_CONFIG_NOT_WRITTEN, 255), file));
    EXPECT_EQ(read_file(file), before);
    EXPECT_EQ(count("LoadAcquisitionConfig"), 1);
    EXPECT_EQ(SensorType, 7) << "the former configuration loaded";
    // Made writable again so that TearDown can remove it.
    SetFileAttributes(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (IsWindow(d)) DestroyWindow(d);

    // A write-protected drive: nothing written, nothing left beside.
    zw::drives::DriveSettings e;
    // The folder behind drive E lies on the test's drive C. The former file is put there through
    // the plain file system, before the drive is declared protected.
    e.folder = linux_of("C:\\") / "PROTECTED";
    fs::create_directories(e.folder);
    std::ofstream(e.folder / "x.cfg", std::ios::binary) << before;
    e.write_protected = true;
    zw::drives::set('E', e);
    EXPECT_EQ(WriteAcquisitionConfig("E:\\x.cfg"), 0);
    EXPECT_EQ(read_file("E:\\x.cfg"), before);
    EXPECT_FALSE(fs::exists(e.folder / "x.cfg.new"));
    zw::drives::remove('E');
}

// --- "System.ini" ------------------------------------------------------------

struct SystemIniCase {
    // The field answer is what InstallRvgPcDriver must return: 1 when it changed the file, 0 when
    // the file was already right.
    const char* name;
    std::string before;
    std::string after; // "" : unchanged
    int answer;
};

TEST_F(DeviceDialog, ThePcCardDriverLineGoesAfterThe386EnhSection) {
    const std::string driver = "DEVICE=C:\\ACQPROG\\VRVGPC.386";
    const std::string line = "device=C:\\ACQPROG\\VRVGPC.386";
    const std::string long_line = "; " + std::string(300, 'x');
    // Two changes are tested together. The driver line goes directly below the section header
    // unless it is already there in any case, and DMABUFFERSIZE is raised to 192 when it is lower:
    // 64 and 32 become 192, while 200 and 256 stay. The section name matches in any case, and
    // other lines, even one of 302 characters, must come through unaltered.
    const SystemIniCase cases[] = {
        {"DMA buffer raised, line inserted",
         "[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\nDMABUFFERSIZE=64\r\n",
         "[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\n" + line + "\r\nDMABUFFERSIZE=192\r\n", 1},
        {"DMA buffer kept above 192, mixed case and a long line kept",
         "[Boot]\r\nShell=Explorer.exe\r\n" + long_line + "\r\n[386enh]\r\nDMABUFFERSIZE=256\r\n",
         "[Boot]\r\nShell=Explorer.exe\r\n" + long_line + "\r\n[386enh]\r\n" + line +
             "\r\nDMABUFFERSIZE=256\r\n",
         1},
        {"already installed, in another case",
         "[386Enh]\r\n" + std::string("device=c:\\acqprog\\vrvgpc.386") +
             "\r\nDMABUFFERSIZE=200\r\n",
         "", 0},
        {"already installed, DMA buffer raised",
         "[386Enh]\r\ndevice=c:\\acqprog\\vrvgpc.386\r\nDMABUFFERSIZE=32\r\n",
         "[386Enh]\r\ndevice=c:\\acqprog\\vrvgpc.386\r\nDMABUFFERSIZE=192\r\n", 1},
    };
    (void)driver;
    for (const SystemIniCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(linux_of(system_ini()), std::ios::binary) << c.before;
        EXPECT_EQ(InstallRvgPcDriver(), c.answer);
        EXPECT_EQ(read_file(system_ini()), c.after.empty() ? c.before : c.after);
        // The change goes through a copy named System.in~, which must not be left behind, whatever
        // the answer.
        EXPECT_FALSE(fs::exists(linux_of(system_ini()).replace_filename("System.in~")));
    }

    // A file that refuses the change (the DMA buffer, then the copy's
    // rename) is left as it was and not said to be changed.
    for (const char* before :
         {"[386Enh]\r\nDMABUFFERSIZE=192\r\n", "[386Enh]\r\nDMABUFFERSIZE=16\r\n"}) {
        SCOPED_TRACE(before);
        std::ofstream(linux_of(system_ini()), std::ios::binary) << before;
        ASSERT_TRUE(SetFileAttributes(system_ini().c_str(), FILE_ATTRIBUTE_READONLY));
        // With 192 the buffer needs no change, so inserting the line is the step that is refused;
        // with 16 the raise is due as well. Either way the answer is 0 and the file keeps its
        // content.
        EXPECT_EQ(InstallRvgPcDriver(), 0);
        EXPECT_EQ(read_file(system_ini()), before);
        EXPECT_FALSE(fs::exists(linux_of(system_ini()).replace_filename("System.in~")));
        // Has to be lifted before the next round writes the file again.
        SetFileAttributes(system_ini().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(DeviceDialog, SavingSetsTheDriverSectionOfSystemIni) {
    zw::set_computer_name("ACQTEST");
    written.push_back("ACQTEST.cfg");
    struct Case {
        int type;
        int driver;
        const char* install;
        bool line;
    } cases[] = {{5, 1, "1", true}, {5, 0, "0", true}, {12, 1, "0", false}};
    // Type 5 gets the driver line even when driver mode is off, and Install then follows the mode.
    // Type 12 gets no line and Install=0, although its driver mode is on. The port is written in
    // each case, 0x2a0 as "2a0".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.driver);
        // Written afresh in each round, since a line left by the round before would hide whether
        // this one added it.
        std::ofstream(linux_of(system_ini()), std::ios::binary) << "[386Enh]\r\n";
        SensorType = c.type;
        DriverModeOn = c.driver;
        RvgPcPort = 0x2a0;
        ASSERT_EQ(SaveAcquisitionConfig(), 1);
        const auto section =
            test_support::configparser_section(linux_of(system_ini()), "rvgpc.drv");
        // The key is looked for first because at() throws on a missing one; an absent key then
        // fails as a plain mismatch of texts.
        EXPECT_EQ(section.count("Install") ? section.at("Install") : "", c.install);
        EXPECT_EQ(section.count("port") ? section.at("port") : "", "2a0");
        EXPECT_EQ(read_file(system_ini()).find("VRVGPC.386") != std::string::npos, c.line);
    }
}

// --- The procedure -----------------------------------------------------------

TEST_F(DeviceDialog, AMissingFolderIsSaidAndTakesTheFocus) {
    HWND d = open();
    // This folder is never created. The other three point to the root folder set in SetUp, so the
    // complaint must concern the stills.
    SetDlgItemText(d, IDC_DEVICE_STV_PATH, "C:\\NONE\\");
    zw::ui::push_answer({.result = IDOK, .kind = zw::ui::Kind::MessageBox});
    SendMessage(d, WM_COMMAND, IDC_DEVICE_CONFIRM, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, LanguageString(IDS_DEVICE_FOLDER_MISSING, 255));
    EXPECT_EQ(boxes()[0].owner, d.value);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_DEVICE_STV_PATH));
    EXPECT_TRUE(IsWindow(d)) << "the dialog stays";
    // The folders are checked before anything is stored, so neither a reload nor a configuration
    // file may have come about.
    EXPECT_EQ(count("LoadAcquisitionConfig"), 0);
    EXPECT_FALSE(fs::exists(linux_of(DeviceConfigFileName())));
    DestroyWindow(d);
}

// The PC card in driver mode asks to restart before anything is reloaded:
// yes restarts (only recorded here), no turns every mode off.
TEST_F(DeviceDialog, ThePcCardAsksToRestartWindows) {
    zw::set_computer_name("ACQTEST");
    written.push_back("ACQTEST.cfg");
    present({"trophypclink.DLL"});
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        // Both rounds share these records, so calls, boxes and restart requests are emptied before
        // each one.
        calls.clear();
        zw::ui::clear();
        zw::clear_exit_windows_requests();
        SensorType = 5;
        std::ofstream(linux_of(system_ini()), std::ios::binary) << "[386Enh]\r\n";
        // The answer for the dialog sets item 306 to 1 and then presses the confirm button. The
        // second answer is for the question that the confirm handler asks while it runs, so it has
        // to be queued now as well.
        zw::ui::push_answer({.result = IDC_DEVICE_CONFIRM,
                             .texts = {"306=1"},
                             .kind = zw::ui::Kind::Dialog,
                             .match = "#143"});
        zw::ui::push_answer({.result = answer, .kind = zw::ui::Kind::MessageBox});
        EXPECT_EQ(OpenDeviceConfigDialog(main), 1);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, LanguageString(IDS_DEVICE_RESTART_QUESTION, 255));
        EXPECT_EQ(count("LoadAcquisitionConfig"), 0) << "nothing reloaded";
        const auto restarts = zw::exit_windows_requests();
        EXPECT_EQ(restarts.size(), answer == IDYES ? 1u : 0u);
        if (!restarts.empty()) EXPECT_EQ(restarts[0].flags, UINT(EWX_REBOOT));
        // Answering no clears the modes in memory only; the file checked below still says RVGPC=1,
        // because it is written before the question.
        if (answer == IDNO) EXPECT_EQ(DriverModeOn + CardModeOn + ParallelModeOn, 0);
        EXPECT_NE(read_file(DeviceConfigFileName()).find("RVGMODEL=5\r\nRVGPC=1\r\n"),
                  std::string::npos);
        // The driver line must be in place whatever the answer, as it was added along with the
        // configuration.
        EXPECT_NE(read_file(system_ini()).find("VRVGPC.386"), std::string::npos);
    }
}

// Cancel reloads the configuration as it was and reopens the session; OK
// writes the new one and binds its plug-in.
TEST_F(DeviceDialog, CancelReloadsAndConfirmBindsTheNewPlugIn) {
    zw::set_computer_name("ACQTEST");
    written.push_back("ACQTEST.cfg");
    install("visualixlink.DLL", kFakeSensor);
    install("planmecaintralink.DLL", kFakeSensor);
    // No ACQTEST.cfg exists yet, so loading falls back on this file. It must still do so after the
    // cancel, as the check that no file was written shows.
    write_program_file("xray.cfg", "[Radios]\r\nRVGMODEL=7\r\nRVGPC=1\r\nPATH=C:\\ZENLAW\\\r\n");
    written.push_back("xray.cfg");
    LoadAcquisitionConfig();
    OpenAcquisitionSession();
    ASSERT_TRUE(SensorLibrary());
    // Drops what the first binding logged, so the detach and attach found below come from the
    // dialog.
    clear_fake_log();
    calls.clear();

    // A different device is chosen before the cancel. The type must still be 7 afterwards, which
    // shows that the choice was dropped and the file read again.
    zw::ui::push_answer({.result = IDCANCEL,
                         .texts = {std::string("114=") + kPlanmeca},
                         .kind = zw::ui::Kind::Dialog,
                         .match = "#143"});
    ResetHelpContext();
    OpenDeviceConfigDialog(main);
    EXPECT_EQ(HelpContext.file, 2);
    EXPECT_EQ(HelpContext.command, HELP_CONTEXT);
    EXPECT_EQ(HelpContext.data, 48);
    EXPECT_EQ(count("LoadAcquisitionConfig"), 1);
    EXPECT_EQ(SensorType, 7);
    EXPECT_EQ(AcquisitionSessionOpen, 1);
    EXPECT_FALSE(fs::exists(linux_of(DeviceConfigFileName())));
    const auto log = fake_log();
    // Both events are looked for without regard to order or to the other lines of the log.
    EXPECT_NE(std::find(log.begin(), log.end(), "SENSOR detach"), log.end()) << "released";
    EXPECT_NE(std::find(log.begin(), log.end(), "SENSOR attach"), log.end()) << "bound again";

    calls.clear();
    zw::ui::push_answer({.result = IDC_DEVICE_CONFIRM,
                         .texts = {std::string("114=") + kPlanmeca},
                         .kind = zw::ui::Kind::Dialog,
                         .match = "#143"});
    OpenDeviceConfigDialog(main);
    // The same choice as in the cancelled round, this time kept: the list's fifth label stands for
    // type 13, and the reload finds it in the file just written.
    EXPECT_EQ(SensorType, 13);
    EXPECT_EQ(DriverModeOn, 1);
    EXPECT_EQ(AcquisitionSessionOpen, 1);
    EXPECT_NE(read_file(DeviceConfigFileName()).find("RVGMODEL=13\r\n"), std::string::npos);
    // Confirming reloads exactly once, just as cancelling did.
    EXPECT_EQ(count("LoadAcquisitionConfig"), 1);
}

// The set-up buttons call ordinal 30 of the chosen device's library with
// the dialog as owner, and free it; without the library or the ordinal
// nothing happens.
TEST_F(DeviceDialog, SetUpButtonsCallTheLibrarysOwnSetUp) {
    present({"trophypclink.DLL", "SCANNER"});
    install("visualixlink.DLL", kFakeSensor);
    install("planmecapanolink.DLL", kFakeSensor);
    present({"planmecaintralink.DLL"}); // present, but no library
    HWND d = open();
    // Built once, on the spot: the line the fake library is expected to log for ordinal 30, with
    // the owner window as a hexadecimal number. The dialog stays open for the whole test, so the
    // handle does not change.
    const auto owner_line = [&] {
        std::ostringstream s;
        s << "SENSOR 30 " << std::hex << d.value;
        return s.str();
    }();

    choose(d, IDC_DEVICE_LIST, kVisualix);
    SendMessage(d, WM_COMMAND, IDC_DEVICE_SETUP, 0);
    // The library is loaded for this one call and freed right after it, so the log holds nothing
    // else.
    EXPECT_EQ(fake_log(), (std::vector<std::string>{"SENSOR attach", owner_line, "SENSOR detach"}));

    clear_fake_log();
    choose(d, IDC_DEVICE_PANO_LIST, "4 - Planmeca");
    SendMessage(d, WM_COMMAND, IDC_DEVICE_PANO_SETUP, 0);
    EXPECT_EQ(fake_log(), (std::vector<std::string>{"SENSOR attach", owner_line, "SENSOR detach"}));

    clear_fake_log();
    // The fake library now offers ordinals 2, 3 and 4 only. This takes effect because the button
    // loads the library anew at each press.
    fake_setting("SENSOR", "Exports", "2 3 4");
    // Three presses, but one pair of log lines. The panoramic library loads, lacks the ordinal and
    // is freed; the Planmeca file is plain text and cannot be loaded; "(none)" has no library at
    // all.
    SendMessage(d, WM_COMMAND, IDC_DEVICE_PANO_SETUP, 0);
    choose(d, IDC_DEVICE_LIST, kPlanmeca);
    SendMessage(d, WM_COMMAND, IDC_DEVICE_SETUP, 0);
    choose(d, IDC_DEVICE_LIST, kNone);
    SendMessage(d, WM_COMMAND, IDC_DEVICE_SETUP, 0);
    EXPECT_EQ(fake_log(), (std::vector<std::string>{"SENSOR attach", "SENSOR detach"}))
        << "no ordinal 30: loaded and freed; no library: nothing";

    // The scanner's entries start its configuration program.
    zw::ui::push_answer({.result = IDOK, .kind = zw::ui::Kind::MessageBox});
    choose(d, IDC_DEVICE_LIST, kScanner);
    SendMessage(d, WM_COMMAND, IDC_DEVICE_SETUP, 0);
    ASSERT_EQ(boxes().size(), 1u);
    // The scanner's file is not a real program, so starting it fails and the message has to name
    // it.
    EXPECT_NE(boxes()[0].text.find("VistaScan.exe"), std::string::npos) << boxes()[0].text;
    EXPECT_EQ(boxes()[0].owner, d.value);
    // A dialog left disabled after the failed start could no longer be used, hence this check.
    EXPECT_TRUE(IsWindowEnabled(d));
    DestroyWindow(d);
}

// --- Pictures ------------------------------------------------------------------

TEST_F(DeviceDialog, Pictures) {
    // Set before the dialogs are created, and turned off at the end, so the pictures do not depend
    // on installed fonts.
    zw::gdi::use_test_font(true);
    present({"trophypclink.DLL", "XRAY.DLL", "QRNBRIDGE2.DLL", "trophypanolink.DLL"});
    PanoType = 1;
    // Four pictures: types 5 and 12 stand for the dialog with and without the card controls, each
    // at both colour depths. The trace shows depth and type as one number, such as 3205 for type 5
    // at 32 bits or 812 for type 12 at 8 bits.
    for (int depth : {32, 8}) {
        for (int type : {5, 12}) {
            SCOPED_TRACE(depth * 100 + type);
            // The depth is changed before the dialog opens, so that the window is created and
            // painted on the new screen.
            zw::test::set_screen(1024, 768, depth);
            SensorType = type;
            HWND d = open();
            ShowWindow(d, SW_SHOW);
            zw::test::paint_all();
            const std::string name = std::string("device_dialog_") + (type == 5 ? "card" : "list") +
                                     "_" + std::to_string(depth) + ".png";
            EXPECT_TRUE(
                zw::test::window_matches(d, fs::path(XRACQUISITION_TEST_DIR) / "expected" / name));
            DestroyWindow(d);
        }
    }
    zw::gdi::use_test_font(false);
}

} // namespace
