// The chart's painting paths beside what the chart library draws itself:
// the realistic chart without "Schema", the patient card's chart that shows
// a flagged tooth as absent; the patient's name in a caption and the strip's
// refresh of the chart.
#include <cstring>
#include <string>
#include <vector>

#include "call_log.h"
#include "chart_fixture.h"
#include "chart_library_calls.h"
#include "chart_state.h"
#include "mouth_chart.h"
#include "patient_store.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace {

constexpr char kCardChartClass[] = "ChartTestCardChart";

// WM_PAINT does not go on to DefWindowProc, so what the card shows comes from
// PaintToothChartDirect alone.
LRESULT CALLBACK card_chart_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PaintToothChartDirect(w);
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

class ChartPainting : public ChartFixture {
  protected:
    // Pixels of a window's client area inside a rectangle.
    static std::vector<COLORREF> pixels(HWND w, RECT r) {
        // Collected row by row, with the right and bottom edges left out. Two results are equal
        // only if the areas hold the same number of pixels and the same colours in the same order.
        std::vector<COLORREF> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) out.push_back(zw::test::window_pixel(w, x, y));
        return out;
    }
};

TEST_F(ChartPainting, WithoutSchemaTheLibrarysGumsAndRealisticTeeth) {
    // Dropping the schematic flag does not touch a picture already buffered, so the back buffers
    // are deleted before the repaint.
    ChartSettings.flags = 0;
    DeleteChartBackBuffers();
    InvalidateRect(chart_, nullptr, TRUE);
    zw::test::paint_all();

    // The same drawn straight by the library on a surface of the chart's size.
    const ChartLibraryCalls* chart = ChartLibrary();
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would yield
    // one without colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 589, 321);
    ReleaseDC(HWND(), screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT client{0, 0, 589, 321};
    chart->setDCMapping(dc, &client);
    chart->drawBackground(dc, FALSE);
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t)
            chart->drawToothStateRealistic(dc, q, t, 0, 0, ChartSettings.toothColour, 2, TRUE);
    SelectObject(dc, pen);
    // GetPixel takes logical coordinates. Back in MM_TEXT with both origins at zero, x and y are
    // plain pixels, as in window_pixel.
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    int differing = 0, compared = 0;
    // Every second pixel is compared and a border of three is left out: 158 rows by 292 columns,
    // 46136 samples.
    for (int y = 3; y < 318; y += 2)
        for (int x = 3; x < 586; x += 2, ++compared)
            differing += GetPixel(dc, x, y) != zw::test::window_pixel(chart_, x, y);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EXPECT_EQ(differing, 0) << "of " << compared;
}

TEST_F(ChartPainting, PatientCardChartShowsAFlaggedToothAbsentWithItsGumLine) {
    ChartSettings.flags = kChartSchematic | kChartNoAlveolus;
    WNDCLASS wc{};
    // With its own DC the window keeps the mapping set on it from one GetDC to the next.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = card_chart_proc;
    wc.hInstance = Modules.program;
    wc.lpszClassName = kCardChartClass;
    RegisterClass(&wc);
    // The card's chart is a window without control identifier.
    HWND card = CreateWindowEx(0, kCardChartClass, "", WS_POPUP | WS_VISIBLE, 0, 420, 589, 321,
                               HWND(), HMENU(), Modules.program, nullptr);
    SetToothSelected(0, 0, 1);
    InvalidateRect(card, nullptr, TRUE);
    InvalidateRect(chart_, nullptr, TRUE);
    zw::test::paint_all();
    const RECT tooth = tooth_rect(0, 0);
    const std::vector<COLORREF> flagged = pixels(card, tooth);
    EXPECT_EQ(pixels(card, tooth_rect(0, 1)), pixels(chart_, tooth_rect(0, 1)))
        << "an unflagged tooth looks as on the mouth chart";
    EXPECT_NE(flagged, pixels(chart_, tooth)) << "the mouth chart ignores the flag";

    // The same as an absent tooth (state 2) drawn with the gum line.
    SetToothSelected(0, 0, 0);
    // The flag is cleared first, so the absent look can now come from state 2 alone. The picture
    // must equal the one the flag gave.
    auto* element = static_cast<ChartElement*>(GlobalLock(ChartElements[0].block));
    element->state = 2;
    GlobalUnlock(ChartElements[0].block);
    InvalidateRect(card, nullptr, TRUE);
    zw::test::paint_all();
    EXPECT_EQ(pixels(card, tooth), flagged);
    DestroyWindow(card);
    UnregisterClass(kCardChartClass, Modules.program);
}

TEST_F(ChartPainting, PatientNameJoinsTheCaptionAndTheStripRefreshesTheChart) {
    // Blank padding without terminators, as the names are copied in by length.
    std::memset(&CurrentPatient, ' ', sizeof CurrentPatient);
    std::memcpy(CurrentPatient.patient.name, "DUPONT", 6);
    std::memcpy(CurrentPatient.patient.first_name, "Jean", 4);
    HWND w = CreateWindowEx(0, "STATIC", "Radiographs of: MARTIN Paul", WS_POPUP, 0, 0, 10, 10,
                            HWND(), HMENU(), Modules.program, nullptr);
    SetPatientCaption(w);
    char caption[64] = "";
    GetWindowText(w, caption, sizeof caption);
    // The old name and the " of" before the colon both go, and the blank padding shrinks to one
    // space between the names.
    EXPECT_STREQ(caption, "Radiographs: DUPONT Jean");
    DestroyWindow(w);

    std::vector<std::string> calls;
    SetCallObserver([&](std::string_view name) { calls.emplace_back(name); });
    // Empties any pending update while the observer listens. The update rectangle found later can
    // then only come from the strip's refresh, and painting itself must log no call.
    zw::test::paint_all();
    RefreshPanoramicStrip();
    SetCallObserver(nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"SetPanoStripRange"});
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(chart_, &update, FALSE));
    // The fixture does not reset the patient, so the test does.
    std::memset(&CurrentPatient, 0, sizeof CurrentPatient);
}

} // namespace
