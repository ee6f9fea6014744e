/*
 * Stands up the real mouth window for each test and takes it down again. SetUp puts the program's
 * globals into a known state and makes the main window. open() then loads the language library,
 * creates the workstation context and shows the mouth window under it, in that order. Calls
 * reported to the observer collect in calls_, which logged() searches. TearDown undoes all this
 * from the window outward and resets the globals, since they outlive the fixture.
 */
#include "mouth_window_fixture.h"

#include <cstring>

#include "acquisition.h"
#include "call_log.h"
#include "chart_fixture.h"
#include "chart_library_calls.h"
#include "chart_state.h"
#include "language_code.h"
#include "mouth_chart.h"
#include "mouth_window.h"
#include "patient_store.h"
#include "program_state.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "win/characters.h"
#include "win/keyboard_state.h"
#include "win/modules.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/gdi_surface.h"
#include "zw/test_input.h"

namespace {

constexpr char kMainClass[] = "MouthTestMain";

} // namespace

void MouthWindowFixture::SetUp() {
    StartChartTestScreen();
    Modules.bitmaps = LoadLibrary("zwbmp32.dll");
    ASSERT_TRUE(Modules.bitmaps);
    ASSERT_TRUE(ChartLibrary()) << "DENTCHART.DLL and its ordinals";
    RegisterPlainClass(kMainClass);
    main_ = CreateWindowEx(0, kMainClass, "main", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                           1024, 768, HWND(), HMENU(), Modules.program, nullptr);
    MainWindows.main = main_;
    CreateSharedGdiObjects(main_);
    ChartSettings = ChartSettingsValues{};
    ChartSettings.flags = kChartSchematic;
    AcquisitionModeOn = 0;
    SelectedTooth = {-1, -1};
    ChartAnchor = {-1, -1};
    CurrentPatient = {};
    CurrentPatient.patient.number = 7;
    // The name fields are filled to their full width with blanks and get no terminating zero, so a
    // reader has to go by the field's size.
    std::memset(CurrentPatient.patient.name, ' ', sizeof CurrentPatient.patient.name);
    std::memcpy(CurrentPatient.patient.name, "DUPONT", 6);
    std::memset(CurrentPatient.patient.first_name, ' ', sizeof CurrentPatient.patient.first_name);
    std::memcpy(CurrentPatient.patient.first_name, "Marie", 5);
    WriteSetting("BoucheMain", "Position", nullptr);
    // The observer holds this fixture's address, so TearDown has to remove it before the fixture
    // is destroyed.
    SetCallObserver([this](std::string_view name) { calls_.emplace_back(name); });
}

bool MouthWindowFixture::load(const char* language_library) {
    Modules.language = LoadLibrary(language_library);
    return Modules.language && InitWorkstationContext() == 1;
}

bool MouthWindowFixture::open(const char* language_library) {
    if (!load(language_library)) return false;
    if (ShowMouthWindow(1) != 1) return false;
    mouth_ = MainWindows.mouth;
    // Painting everything now lets a test take a later update region as the result of its own
    // action.
    zw::test::paint_all();
    return mouth_ && IsWindow(mouth_);
}

void MouthWindowFixture::TearDown() {
    // The window goes first, while the context, the shared drawing objects and the libraries are
    // still there. A test that has closed it already leaves MainWindows.mouth null and skips this.
    if (MainWindows.mouth) ShowMouthWindow(0);
    FreeWorkstationContext();
    SetCallObserver(nullptr);
    DeleteChartBackBuffers();
    ReleaseChartLists();
    DeleteSharedGdiObjects();
    if (IsWindow(main_)) DestroyWindow(main_);
    MainWindows = {};
    ToolWindowParent = HWND();
    // A window class can be unregistered only once its last window is gone, hence after main_ is
    // destroyed.
    UnregisterClass(kMainClass, Modules.program);
    if (Modules.language) FreeLibrary(Modules.language);
    FreeLibrary(Modules.bitmaps);
    Modules.language = Modules.bitmaps = HINSTANCE();
    CurrentPatient = {};
    SelectedTooth = {-1, -1};
    ChartAnchor = {-1, -1};
    AcquisitionModeOn = 0;
    std::strcpy(LanguageCode, "");
    zw::gdi::use_test_font(false);
    zw::reset_keyboard_state();
    zw::test::reset();
}

std::string MouthWindowFixture::text(HWND window, int item) const {
    char buffer[256] = "";
    GetDlgItemText(window, item, buffer, sizeof buffer);
    return buffer;
}

// Window class names ignore case, so the name is raised to capitals and tests compare against
// "BOUTON" or "MSCTLS_TRACKBAR32".
std::string MouthWindowFixture::class_of(HWND window) const {
    char name[64] = "";
    GetClassName(window, name, sizeof name);
    CharUpper(name);
    return name;
}

// The whole entry has to match, arguments included: "ShowAcquisitionPanel" does not find
// "ShowAcquisitionPanel 1".
bool MouthWindowFixture::logged(const std::string& call) const {
    for (const std::string& c : calls_)
        if (c == call) return true;
    return false;
}

POINT MouthWindowFixture::tooth_point(HWND chart, int quadrant, int tooth) {
    RECT r{};
    ChartLibrary()->getToothRect(quadrant, tooth, &r);
    HDC dc = GetDC(chart);
    // The rectangle is converted as two points through the chart's own mapping. The middle taken
    // afterwards is right even if the mapping swaps top and bottom.
    LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
    ReleaseDC(chart, dc);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(chart, &p);
    return p;
}
