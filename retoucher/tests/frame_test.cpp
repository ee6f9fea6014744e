// The frame's arithmetic as tables: the start client size and its fallback,
// WM_SIZING per edge and corner, WM_WINDOWPOSCHANGING per edge and for a
// maximise (unsigned truncation, screen clamp); and the language rule.
#include <gtest/gtest.h>

#include <string>

#include "frame_geometry.h"
#include "language.h"
#include "retouch_state.h"
#include "run_test_support.h"
#include "win/locale.h"
#include "win/profile.h"
#include "zw/locale_table.h"

namespace retoucher {
namespace {

TEST(FrameGeometry, ClientSizeIsTheRectangleLessTheFrameElseTheImagesOwn) {
    struct Case {
        RECT rect;
        SIZE expected;
    } cases[] = {
        {{10, 20, 410, 339}, {392, 292}}, // 400 - 2*4, 319 - 2*4 - 19
        {{0, 0, 9, 339}, {1, 312}},       // one column left
        {{0, 0, 8, 339}, {64, 48}},       // nothing left
        {{0, 0, 400, 27}, {64, 48}},      // nothing below the caption
        {{0, 0, 400, 28}, {392, 1}},      // one row
        {{0, 0, 9, 28}, {1, 1}},
    };
    for (const Case& c : cases) {
        const SIZE got = FrameClientSize(c.rect, 64, 48, 4, 4, 19);
        EXPECT_EQ(got.cx, c.expected.cx) << c.rect.right << "x" << c.rect.bottom;
        EXPECT_EQ(got.cy, c.expected.cy) << c.rect.right << "x" << c.rect.bottom;
    }
}

TEST(FrameGeometry, RatioFallsBackToSixFortyByFourEighty) {
    EXPECT_EQ(FrameRatio(400, 300).width, 400u);
    EXPECT_EQ(FrameRatio(0, 300).width, 640u);
    EXPECT_EQ(FrameRatio(400, 0).height, 480u);
}

// Client 400 x 300 in an outer frame of 408 x 327 (non-client 8 x 27).
constexpr SIZE kOuter{408, 327};
constexpr SIZE kNonClient{8, 27};
constexpr Ratio kRatio{400, 300};

TEST(FrameGeometry, SizingKeepsTheRatioByTheDraggedEdge) {
    struct Case {
        const char* what;
        bool fromTopOrBottom;
        RECT proposed;
        RECT expected;
    } cases[] = {
        // Side edges: the width leads, the bottom follows.
        {"right edge", false, {100, 50, 608, 377}, {100, 50, 608, 452}},
        {"left edge", false, {0, 50, 608, 377}, {0, 50, 608, 527}},
        // Top and bottom edges: the height leads, the right follows.
        {"bottom edge", true, {100, 50, 508, 477}, {100, 50, 641, 477}},
        {"top edge", true, {100, 0, 508, 377}, {100, 0, 574, 377}},
        {"top edge down", true, {100, 70, 508, 377}, {100, 70, 481, 377}},
        // Corners count as top or bottom: the height leads.
        {"bottom-right corner", true, {100, 50, 700, 427}, {100, 50, 574, 427}},
        // A corner drag that only widened: the bottom follows the width.
        {"corner, width only", true, {100, 50, 608, 377}, {100, 50, 608, 452}},
        // Nothing changed: nothing moves.
        {"no change", false, {100, 50, 508, 377}, {100, 50, 508, 377}},
        // Truncation: 101 client pixels wide give 75.75 rows, so 75.
        {"truncated", false, {0, 0, 109, 327}, {0, 0, 109, 102}},
    };
    for (const Case& c : cases) {
        RECT r = c.proposed;
        KeepRatioWhileSizing(r, kOuter, kNonClient, kRatio, c.fromTopOrBottom);
        EXPECT_EQ(r.left, c.expected.left) << c.what;
        EXPECT_EQ(r.top, c.expected.top) << c.what;
        EXPECT_EQ(r.right, c.expected.right) << c.what;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
    }
}

TEST(FrameGeometry, PositionChangesKeepTheRatioAndStayOnTheScreen) {
    struct Case {
        const char* what;
        bool fromTopOrBottom;
        int cx, cy;
        SIZE screen;
        int expected_cx, expected_cy;
    } cases[] = {
        {"wider, side", false, 608, 327, {1024, 768}, 608, 477},
        {"taller, side", false, 408, 477, {1024, 768}, 608, 477},
        {"both, side: height wins", false, 808, 477, {1024, 768}, 608, 477},
        {"both, top: width wins", true, 808, 477, {1024, 768}, 808, 627},
        // A maximise after a press on the caption button (flag clear): the
        // height leads, then the width is cut to the screen.
        {"maximised", false, 1024, 768, {1024, 768}, 996, 768},
        {"maximised, narrow screen", false, 1024, 768, {640, 768}, 640, 501},
        {"maximised, low screen", true, 2000, 768, {1600, 600}, 772, 600},
        // Below the non-client size the unsigned arithmetic wraps and the
        // screen clamp brings the size back.
        {"tiny", false, 408, 20, {1024, 768}, 996, 768},
    };
    for (const Case& c : cases) {
        int cx = c.cx, cy = c.cy;
        KeepRatioOnPosChange(cx, cy, kOuter, kNonClient, kRatio, c.fromTopOrBottom, c.screen);
        EXPECT_EQ(cx, c.expected_cx) << c.what;
        EXPECT_EQ(cy, c.expected_cy) << c.what;
    }
}

class Language : public rtest::RunTest {
  protected:
    void TearDown() override {
        zw::set_user_locale(LCID{0});
        WriteProfileString("Intl", "sLanguage", nullptr);
        RunTest::TearDown();
    }
};

TEST_F(Language, TemplatesAndStringOffsetsFollowTheUserLocale) {
    struct Case {
        const char* locale;
        const char* code;
        const char* templ;
        int offset;
    } cases[] = {{"FRA", "FR", "FRDLGRTCH_CMD", 0},     {"ENU", "EN", "ENDLGRTCH_CMD", 1000},
                 {"DEU", "DE", "ENDLGRTCH_CMD", 9000},  {"UKR", "RU", "ENDLGRTCH_CMD", 5000},
                 {"RUS", "RU", "ENDLGRTCH_CMD", 5000},  {"SVE", "SV", "ENDLGRTCH_CMD", 1000},
                 {"KOR", "KO", "ENDLGRTCH_CMD", 16000}, {"FRC", "FR", "FRDLGRTCH_CMD", 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(zw::set_user_locale(c.locale)) << c.locale;
        library().language[0] = '\0';
        EXPECT_EQ(LanguageTemplateName(module_, "DLGRTCH_CMD"), c.templ) << c.locale;
        EXPECT_EQ(DialogLanguageCode(), c.code) << c.locale;
        EXPECT_EQ(LanguageStringOffset(), c.offset) << c.locale;
    }
}

TEST_F(Language, TheLoadReadsTheIntlLanguageUntilADialogReadsTheLocale) {
    zw::set_user_locale("FRA");
    struct Case {
        const char* written;
        const char* kept;
        int offset;
    } cases[] = {{"ita", "ITA", 4000}, {"es", "es", 1000}, {"PTGX", "PTG", 3000}, {"", "", 0}};
    for (const Case& c : cases) {
        WriteProfileString("Intl", "sLanguage", c.written);
        ReadLanguageAtLoad();
        EXPECT_STREQ(library().language, c.kept) << c.written;
        // An empty buffer reads the locale (French) for the offset.
        EXPECT_EQ(LanguageStringOffset(), c.offset) << c.written;
    }
}

} // namespace
} // namespace retoucher
