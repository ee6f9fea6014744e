/*
 * Builds and takes down the headless chart window that the chart and browser tests run on, and
 * adds test records to the tooth index. SetUp starts the screen first because the classes and
 * windows need Modules.program, then sets the chart's global state, creates the windows and
 * finally the workstation context. TearDown undoes this and puts the shared globals back, since
 * they outlive a single test. The tooth helpers turn chart library rectangles into client or
 * screen coordinates, so injected mouse input and pixel checks aim at the same place.
 */
#include "chart_fixture.h"

#include <cstdio>
#include <cstring>

#include "chart_library_calls.h"
#include "chart_state.h"
#include "language_code.h"
#include "mouth_chart.h"
#include "program_state.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "tooth_history.h"
#include "tooth_index.h"
#include "win/keyboard_state.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/gdi_surface.h"
#include "zw/test_input.h"

namespace {

constexpr char kMouthClass[] = "ChartTestMouth";

} // namespace

void StartChartTestScreen() {
    zw::test::reset();
    zw::reset_keyboard_state();
    zw::test::use_test_clock();
    zw::test::set_screen(1024, 768, 32);
    zw::gdi::use_test_font(true);
    std::strcpy(LanguageCode, "FRA");
    Modules.program = GetModuleHandle(nullptr);
}

void RegisterPlainClass(const char* name) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = Modules.program;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

void ChartFixture::SetUp() {
    StartChartTestScreen();
    Modules.language = LoadLibrary("XRRESEN.DLL");
    // A failed assertion leaves SetUp here and skips the test body, but TearDown still runs. That
    // is why TearDown checks its windows before destroying them.
    ASSERT_TRUE(Modules.language);
    ASSERT_TRUE(ChartLibrary()) << "DENTCHART.DLL and its ordinals";
    RegisterPlainClass(kMouthClass);
    ASSERT_EQ(RegisterMouthChartClass(1), 1);
    host_ = CreateWindowEx(0, kMouthClass, "main", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                           Modules.program, nullptr);
    MainWindows.main = host_;
    CreateSharedGdiObjects(host_);
    // Tests change flags and colours in these settings, so each one starts again from the default
    // values with the schematic chart.
    ChartSettings = ChartSettingsValues{};
    ChartSettings.flags = kChartSchematic;
    ChartViewWord = 2;
    AcquisitionModeOn = 0;
    UserSizingHeight = 0;
    HistoryThumbSize = VideoHistoryThumbSize = SIZE{0, 0};
    ResetChartState();

    mouth_ = CreateWindowEx(0, kMouthClass, "BoucheMain", WS_POPUP | WS_VISIBLE, 0, 0, 640, 420,
                            HWND(), HMENU(), Modules.program, nullptr);
    MainWindows.mouth = mouth_;
    ToolWindowParent = mouth_;
    // The top edge is computed from left to right in integers: item 101 gives 1010 / 50 = 20, item
    // 119 gives 23 and item 150 gives 30. The labels overlap, which does no harm as tests read
    // just their text.
    for (int item : {101, 119, 150})
        CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10 * item / 50, 200, 14, mouth_,
                       HMENU(static_cast<std::uint32_t>(item)), Modules.program, nullptr);
    chart_ =
        CreateWindowEx(0, kMouthChartClass, "", WS_CHILD | WS_VISIBLE, 20, 60, 589, 321, mouth_,
                       HMENU(static_cast<std::uint32_t>(kMouthChartId)), Modules.program, nullptr);
    ASSERT_TRUE(chart_);
    ASSERT_EQ(InitWorkstationContext(), 1);
    // The first paint also creates the back buffer, whose size is checked by a test before it
    // paints anything itself.
    zw::test::paint_all();
}

void ChartFixture::TearDown() {
    FreeWorkstationContext();
    // Destroying the mouth window takes its child chart and labels along. It and the host must be
    // gone before their class is unregistered.
    if (IsWindow(mouth_)) DestroyWindow(mouth_);
    DeleteChartBackBuffers();
    ReleaseChartLists();
    DeleteSharedGdiObjects();
    if (IsWindow(host_)) DestroyWindow(host_);
    MainWindows = {};
    ToolWindowParent = HWND();
    RegisterMouthChartClass(0);
    UnregisterClass(kMouthClass, Modules.program);
    FreeLibrary(Modules.language);
    Modules.language = HINSTANCE();
    SelectedTooth = {-1, -1};
    ChartAnchor = {-1, -1};
    AcquisitionModeOn = 0;
    std::strcpy(LanguageCode, "");
    zw::gdi::use_test_font(false);
    zw::reset_keyboard_state();
    zw::test::reset();
}

RECT ChartFixture::tooth_rect(int quadrant, int tooth) const {
    RECT r{};
    ChartLibrary()->getToothRect(quadrant, tooth, &r);
    HDC dc = GetDC(chart_);
    // A RECT has the layout of two POINTs, so one call converts both corners. No mapping is set
    // here: the result follows the one the chart's DC carries.
    LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
    ReleaseDC(chart_, dc);
    return r;
}

POINT ChartFixture::tooth_point(int quadrant, int tooth) const {
    RECT r = tooth_rect(quadrant, tooth);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(chart_, &p);
    return p;
}

std::string ChartFixture::item_text(HWND window, int item) const {
    char text[256] = "";
    GetDlgItemText(window, item, text, sizeof text);
    return text;
}

HGLOBAL ChartFixture::add(int quadrant, int tooth, const Record& r, bool video) {
    HGLOBAL block = NewRadioInfo();
    auto* record = static_cast<RadioInfo*>(GlobalLock(block));
    record->kind = static_cast<std::uint8_t>(video ? radio_info::kKindVideoStill : r.kind);
    // Copies exactly two characters without a terminator, so the tooth text must have at least
    // two.
    std::memcpy(record->tooth, r.tooth, 2);
    std::snprintf(record->base_name, sizeof record->base_name, "%s", r.name);
    record->file_number = static_cast<std::int16_t>(r.number);
    std::snprintf(record->date, sizeof record->date, "%s", r.date);
    // The text fields are padded with blanks and hold no terminator; the text copied over them
    // must fit the field.
    std::memset(record->text1, ' ', sizeof record->text1);
    std::memset(record->text2, ' ', sizeof record->text2);
    std::memcpy(record->text1, r.text1, std::strlen(r.text1));
    std::memcpy(record->text2, r.text2, std::strlen(r.text2));
    record->panoramic = r.panoramic;
    record->delete_mark = r.deleteMark;
    record->archived = static_cast<std::uint32_t>(r.archived);
    record->exposure_data[0] = static_cast<std::uint8_t>(r.exposureSource);
    record->thumbnail = static_cast<std::uint32_t>(r.thumbnail);
    GlobalUnlock(block);
    HGLOBAL list =
        video ? AddToImageIndex(quadrant, tooth, block) : AddToToothIndex(quadrant, tooth, block);
    // The local block is freed once the index call has taken the record, so callers work with the
    // returned list.
    GlobalFree(block);
    return list;
}
