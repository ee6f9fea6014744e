/*
 * Sets up a real viewer window on a known patient, an emptied image folder and default settings,
 * and takes it all down again after each test. open() builds that state in order, with the viewer
 * last, and TearDown() closes the viewer before the records it shows are freed. An acquisition is
 * imitated by placing an image in the shared context, marking it pending and sending the viewer
 * its timer message. The image helpers put one white pixel in a corner and find it again, which
 * tells how an image was turned or mirrored.
 */
#include "window_fixture.h"

#include <cstring>

#include "acquisition.h"
#include "dibkit/dib_toolkit.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "patient_folders.h"
#include "patient_store.h"
#include "preferences.h"
#include "program_state.h"
#include "radio_records.h"
#include "settings_store.h"
#include "store_globals.h"
#include "tooth_index.h"
#include "viewer.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/module.h"
#include "zw/paths.h"
#include "zw/ui_script.h"

namespace viewer_test {

namespace fs = std::filesystem;

namespace {

class AttachModules : public ::testing::Environment {
  public:
    void SetUp() override { zw::attach_linked_modules(); }
};
// The initialiser registers the environment before main runs, so the modules are attached before
// the first test. GoogleTest owns the object and deletes it.
const auto* const kAttach = ::testing::AddGlobalTestEnvironment(new AttachModules);

constexpr char kRoot[] = "C:\\VIEWSTORE\\";
constexpr int kLandscapeBox = 121;

// Records keep their handles as 32-bit numbers, with 0 for none.
void free_handle(std::uint32_t handle) {
    if (handle) GlobalFree(HGLOBAL(handle));
}

LRESULT CALLBACK panel_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

} // namespace

void ViewerWindowTest::open(int bits) {
    start(bits);
    zw::ui::clear();
    // Cleared before the viewer opens, because it takes settings such as Taille at opening; a
    // value left by an earlier test would change its start.
    for (const char* key : {"arcsup", "arcinf", "MesDDisGauche", "MesDDisDroite", "Bip", "Taille",
                            "CmpTailleEquiv", "Mode", "Glble_gamma_Intra", "Glble_co_Intra",
                            "Glble_br_Intra", "Glble_gamma_Pano", "Glble_co_Pano", "Glble_br_Pano"})
        WriteSetting("Radios", key, nullptr);
    for (const char* s :
         {"Radios", "RadiosH", "PanoPos", "PanoPoV", "CompPos", "CompPosPano", "BitWPos"})
        WriteSetting(s, nullptr, nullptr);
    fs::remove_all(zw::to_linux_path("C:\\VIEWSTORE").value_or(fs::path()));
    ImageRoots roots{};
    std::strcpy(roots.xrays, kRoot);
    std::strcpy(roots.stills, kRoot);
    std::strcpy(roots.xrayArchive, kRoot);
    std::strcpy(roots.stillArchive, kRoot);
    ImageRootFolders = roots;
    // The number must agree with the last part of the path in folder(), where the tests look for
    // stored files.
    CurrentPatient.patient.number = 42;
    SetPatientXrayFolders(42);
    fs::create_directories(folder());
    SelectedTooth = {-1, -1};
    SensorType = 0;
    Prefs = Preferences{};
    panel = make_window("ViewerTestPanel", panel_proc, 0, 500, 100, 60);
    // Stands for the panel's landscape box; set_landscape() finds it by this id.
    CreateWindowEx(0, "BUTTON", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, panel,
                   HMENU(kLandscapeBox), GetModuleHandle(nullptr), nullptr);
    Context->acquisitionPanelWindow = panel;
    MainWindows.mouth = make_window("ViewerTestMouth", panel_proc, 100, 500, 100, 60);
    CreateWindowEx(0, "EDIT", "", WS_CHILD, 0, 0, 10, 10, MainWindows.mouth, HMENU(101),
                   GetModuleHandle(nullptr), nullptr);
    ToolWindowParent = MainWindows.mouth;
    viewer = OpenViewer(1, ToolWindowParent, 0);
    ASSERT_TRUE(viewer);
}

void ViewerWindowTest::TearDown() {
    if (Context) {
        // The viewer closes first, while the lists its panes refer to still exist.
        if (IsWindow(Context->viewerWindow)) OpenViewer(0, ToolWindowParent, 0);
        release_index();
        if (Context->acquiredDib) GlobalFree(Context->acquiredDib);
        Context->acquiredDib = HGLOBAL();
    }
    AcquiredImagePending = 0;
    ViewerTimerBusy = 0;
    AnnotationMode = 0;
    // A test that stopped early may leave hooks that refer to its own locals.
    zw::ui::set_script_hooks({});
    if (IsWindow(panel)) DestroyWindow(panel);
    if (IsWindow(MainWindows.mouth)) DestroyWindow(MainWindows.mouth);
    MainWindows.mouth = HWND();
    ToolWindowParent = HWND();
    CurrentPatient.patient.number = 0;
    ViewerTest::TearDown();
}

// Frees the handles inside each record before the list that holds them, then zeroes the tables so
// that nothing freed can be reached or freed twice.
void ViewerWindowTest::release_index() {
    for (const RecordList& l : XrayLists(*Context)) {
        if (!l.list) continue;
        for (int i = 0; i < l.count; ++i)
            if (RadioInfo* r = radio_records::LockRecord(l.list, i)) {
                free_handle(r->thumbnail);
                free_handle(r->working_image);
                free_handle(r->unfiltered_copy);
                free_handle(r->segments);
                GlobalUnlock(l.list);
            }
        GlobalFree(l.list);
    }
    std::memset(Context->xrayLists, 0, sizeof Context->xrayLists);
    std::memset(Context->xrayCounts, 0, sizeof Context->xrayCounts);
    Context->xrayUntoothedList = HGLOBAL();
    Context->xrayUntoothedCount = 0;
    if (HGLOBAL strip = Context->panoramicStrip) GlobalFree(strip);
    Context->panoramicStrip = HGLOBAL();
    Context->panoramicStripCount = 0;
    // Only cleared: it refers to a list the context holds elsewhere and owns no memory of its own.
    Context->currentRecordList = HGLOBAL();
}

void ViewerWindowTest::acquire(HGLOBAL dib, bool extraOral) {
    Context->acquiredDib = dib;
    Context->acquiredExtraOral = extraOral ? 1 : 0;
    // Set last, once the image and its kind are in place for the tick that takes them. The image
    // is handed over, and the caller must not free it.
    AcquiredImagePending = 1;
    tick();
}

void ViewerWindowTest::tick() {
    // Sent rather than posted, so the handler has finished when this returns.
    SendMessage(viewer, WM_TIMER, 1, 0);
}

void ViewerWindowTest::set_landscape(bool on) {
    CheckDlgButton(panel, kLandscapeBox, on ? BST_CHECKED : BST_UNCHECKED);
}

fs::path ViewerWindowTest::folder() const {
    return zw::to_linux_path("C:\\VIEWSTORE\\XRAY\\42").value_or(fs::path());
}

HGLOBAL marked_image(int width, int height) {
    // Rows count from the bottom, so the last one is the top row shown and the marker starts at
    // the top left.
    return grey_image(width, height,
                      [=](int x, int y) { return x == 0 && y == height - 1 ? 255 : 40; });
}

std::string marker_corner(HGLOBAL dib) {
    const long w = GetDibWidth(dib);
    const long h = GetDibHeight(dib);
    if (w <= 0 || h <= 0) return "";
    const BYTE* rows = LockDibBits(dib);
    // Rows of one byte per pixel are padded to a multiple of four: a width of 200 stays 200, and
    // 201 becomes 204.
    const long stride = (w + 3) & ~3L;
    // Row 0 of the block is the bottom row shown.
    auto at = [&](long x, long y_from_top) { return rows[(h - 1 - y_from_top) * stride + x]; };
    // Stays empty if no corner is white, so a lost marker fails the comparison instead of passing
    // as some corner.
    std::string corner;
    if (at(0, 0) == 255)
        corner = "TL";
    else if (at(w - 1, 0) == 255)
        corner = "TR";
    else if (at(0, h - 1) == 255)
        corner = "BL";
    else if (at(w - 1, h - 1) == 255)
        corner = "BR";
    UnlockDib(dib);
    return corner;
}

std::string size_text(HGLOBAL dib) {
    return std::to_string(GetDibWidth(dib)) + "x" + std::to_string(GetDibHeight(dib));
}

} // namespace viewer_test
