// The calibration dialog on a pane of the viewer's template: the measured
// segment and the image's size shown, a typed length rescaling the record,
// the global box storing the table entry and rescaling every loaded image of
// the same pixel size; and the scaling itself at the ends of its range.
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "amounts.h"
#include "calibration.h"
#include "pane_fixture.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "settings_store.h"
#include "viewer_fixture.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

TEST(CalibrationScale, TypedLengthOverMeasuredLengthScalesBothSides) {
    const struct {
        DWORD x, y;
        long typed, measured;
        bool changes;
        DWORD nx, ny;
    } cases[] = {
        {200, 300, 2540, 24, true, 211, 317}, // 25.40 mm typed for 24 mm measured
        {200, 300, 2400, 24, true, 200, 300}, // the same length leaves the size
        {200, 300, 0, 24, false, 0, 0},       // empty or unreadable text
        {200, 300, 2540, 0, false, 0, 0},     // under half a millimetre measured
        {200, 300, -500, 24, false, 0, 0},    // a negative length is no length
        // A stray ten-character length overflows 32-bit products.
        {300, 200, 999999999, 1, true, 2999999997u, 1999999998u},
        {4000000000u, 10, 999999999, 1, true, 0xffffffffu, 99999999u}, // saturates
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        DWORD nx = 0, ny = 0;
        EXPECT_EQ(ScaleCalibration(c.x, c.y, c.typed, c.measured, &nx, &ny), c.changes);
        EXPECT_EQ(nx, c.nx);
        EXPECT_EQ(ny, c.ny);
    }
}

using Size = std::pair<int, int>;
// The physical size of the list's first record (fields copied out of the
// packed record).
Size size_of(HGLOBAL list) {
    const RadioInfo r = read_record(list, 0);
    const std::int32_t w = r.physical_width, h = r.physical_height;
    return {w, h};
}

class Calibration : public ViewerTest {
  protected:
    void SetUp() override { start(32); }
    void TearDown() override {
        zw::test::on_dialog_shown(nullptr);
        if (Context) {
            for (int i = 0; i < 32; ++i) {
                Context->xrayLists[i] = HGLOBAL();
                Context->xrayCounts[i] = 0;
            }
            Context->xrayUntoothedList = HGLOBAL();
            Context->xrayUntoothedCount = 0;
            if (IsWindow(Context->viewerWindow)) DestroyWindow(Context->viewerWindow);
        }
        for (HGLOBAL list : lists) GlobalFree(list);
        for (HGLOBAL image : images) GlobalFree(image);
        ViewerTest::TearDown();
    }
    HGLOBAL image(int width, int height) {
        images.push_back(grey_image(width, height, [](int, int) { return 128; }));
        return images.back();
    }
    // A list of one record holding a loaded image of that size.
    HGLOBAL loaded(int width, int height, std::int32_t pw, std::int32_t ph) {
        HGLOBAL dib = image(width, height);
        lists.push_back(record_list(1, [&](RadioInfo& r, int) {
            r.working_image = dib.value;
            r.physical_width = pw;
            r.physical_height = ph;
        }));
        return lists.back();
    }
    // The single pane, without scroll bars, showing a width x height image
    // of physical size pw x ph; `client` is its client rectangle.
    HWND pane_showing(int width, int height, std::int32_t pw, std::int32_t ph, RECT& client) {
        open_viewer(400, 300);
        HWND single = pane(200);
        ShowScrollBar(single, SB_BOTH, FALSE);
        GetClientRect(single, &client);
        HGLOBAL list = loaded(width, height, pw, ph);
        SetPaneRecord(single, list, 0);
        shown_list = list;
        return single;
    }
    // Opens the dialog on a horizontal segment across the whole displayed
    // extent (the client width and the horizontal scroll span) and answers it: the length typed,
    // the global box set, then `button`.
    std::map<int, std::string> run(HWND single, const RECT& client, const char* typed, bool global,
                                   int button) {
        std::map<int, std::string> seen;
        zw::test::on_dialog_shown([&](HWND dialog) {
            char text[64];
            for (int id : {101, 103, 104, 105, 123}) {
                GetDlgItemText(dialog, id, text, sizeof text);
                seen[id] = text;
            }
            seen[-1] = IsWindow(GetDlgItem(dialog, 123)) &&
                               SendMessage(GetDlgItem(dialog, 123), BM_GETCHECK, 0, 0)
                           ? "checked"
                           : "unchecked";
            SetDlgItemText(dialog, 101, typed);
            SendMessage(GetDlgItem(dialog, 123), BM_SETCHECK, global ? 1 : 0, 0);
            PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
            return true;
        });
        const int extent = client.right + GetScrollSpan(single, SB_HORZ);
        EXPECT_EQ(ShowCalibrateDialog(single, &client, 0, 10, extent, 10), 1);
        zw::test::on_dialog_shown(nullptr);
        return seen;
    }
    static std::string amount(long hundredths) { return FormatAmount(hundredths, 6); }
    static std::string stored(const char* key) {
        char value[64] = "";
        ReadSettingString("CCD", key, value, sizeof value);
        return value;
    }
    std::vector<HGLOBAL> lists, images;
    HGLOBAL shown_list{};
};

TEST_F(Calibration, TheDialogShowsTheSegmentAndATypedLengthRescalesOnlyTheRecord) {
    WriteSetting("CCD", "512X768", nullptr);
    RECT client{};
    HWND single = pane_showing(512, 768, 200, 300, client);
    // Another loaded image of the same size, in the patient's lists.
    HGLOBAL other = loaded(512, 768, 200, 300);
    Context->xrayLists[3] = other;
    Context->xrayCounts[3] = 1;

    // Across the whole client width: 512 image pixels, 20.0 mm.
    const auto seen = run(single, client, "25", false, IDOK);
    EXPECT_EQ(seen.at(103), "512");
    EXPECT_EQ(seen.at(101), amount(2000));
    EXPECT_EQ(seen.at(104), amount(2000));
    EXPECT_EQ(seen.at(105), amount(3000));
    EXPECT_EQ(seen.at(-1), "checked"); // the global box starts checked
    EXPECT_NE(seen.at(123).find("alibration"), std::string::npos);

    EXPECT_EQ(size_of(shown_list), Size(250, 375));
    EXPECT_EQ(size_of(other), Size(200, 300));
    EXPECT_EQ(stored("512X768"), "");
}

TEST_F(Calibration, WithTheGlobalBoxTheKeyIsStoredAndEveryLoadedImageOfThatSizeFollows) {
    WriteSetting("CCD", "512X768", nullptr);
    RECT client{};
    // A landscape image: its record keeps the larger value on its width.
    HWND single = pane_showing(768, 512, 300, 200, client);
    HGLOBAL same = loaded(768, 512, 300, 200);
    HGLOBAL turned = loaded(512, 768, 200, 300); // same key, other orientation
    HGLOBAL other = loaded(600, 800, 200, 300);
    Context->xrayLists[0] = same;
    Context->xrayCounts[0] = 1;
    Context->xrayLists[31] = turned;
    Context->xrayCounts[31] = 1;
    Context->xrayUntoothedList = other;
    Context->xrayUntoothedCount = 1;

    // 768 pixels across are 30.0 mm; 36 mm typed scales by 1.2.
    const auto seen = run(single, client, "36", true, IDOK);
    EXPECT_EQ(seen.at(103), "768");
    EXPECT_EQ(seen.at(101), amount(3000));

    EXPECT_EQ(stored("512X768"), "240,360");
    EXPECT_EQ(size_of(shown_list), Size(360, 240));
    EXPECT_EQ(size_of(same), Size(360, 240));
    EXPECT_EQ(size_of(turned), Size(200, 300)); // not exactly 768 x 512
    EXPECT_EQ(size_of(other), Size(200, 300));
}

TEST_F(Calibration, CancelAnEmptyLengthOrARecordWithoutSizeChangeNothingUnwanted) {
    RECT client{};
    HWND single = pane_showing(512, 768, 200, 300, client);
    run(single, client, "25", true, IDCANCEL);
    run(single, client, "", true, IDOK);
    run(single, client, "abc", true, IDOK);
    EXPECT_EQ(size_of(shown_list), Size(200, 300));

    // A record without a size takes the table's, oriented as its image.
    WriteSetting("CCD", "412X672", nullptr);
    edit_record(shown_list, 0, [](RadioInfo& r) { r.physical_width = r.physical_height = 0; });
    RECT client2{};
    HWND wide = pane_showing(672, 412, 0, 0, client2);
    const auto seen = run(wide, client2, "", false, IDOK);
    EXPECT_EQ(seen.at(104), amount(3020));
    EXPECT_EQ(seen.at(105), amount(1850));
    EXPECT_EQ(seen.at(101), amount(3000)); // 302 tenths round to 30 mm
}

} // namespace
