// The video command panel with the real picture library under each level of
// the control library's skin: which buttons stay, where they lie and how tall
// the panel is, beside the card-0 camera window or the stored-still window,
// on a 32-bit and an 8-bit screen; which buttons carry faces; and pictures of
// the skinned panel.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "control_library_calls.h"
#include "dialog_items.h"
#include "library_state.h" // the control library's skin switches
#include "mouth_window.h"
#include "mouth_window_fixture.h"
#include "preferences.h"
#include "program_state.h"
#include "radio_records.h"
#include "settings_store.h"
#include "store_globals.h"
#include "video_binding.h"
#include "video_stills.h"
#include "win/gdi.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/video_control.h"

namespace {

namespace fs = std::filesystem;

constexpr char kCardZero[] = "ZWSTV32.DLL";
// Window words of a BOUTON holding its faces.
constexpr int kNormalFace = 8;
constexpr int kDisabledFace = 12;
constexpr int kPushedFace = 16;

// The control library's skin switches as its skin file sets them when it
// loads: the level it answers (ordinal 56) is -1 with the backgrounds off,
// else the icon theme.
struct SkinLevel {
    const char* name;
    int backgrounds;
    int theme;
    int answered; // what ControlLibrarySkinLevel() then answers
    bool faces;
};
constexpr SkinLevel kLevels[] = {{"backgrounds off", 0, 1, -1, true},
                                 {"default skin", 1, 1, 1, false},
                                 {"second icon theme", 1, 2, 2, true}};

class VideoPanelSkin : public MouthWindowFixture {
  protected:
    void SetUp() override {
        MouthWindowFixture::SetUp();
        saved_backgrounds_ = uikit32::BackgroundsOn;
        saved_theme_ = uikit32::IconTheme;
        zw::video::reset();
        WriteSetting(kVideoSection, "Card", "0");
        WriteSetting(kVideoSection, "Position", nullptr);
        WriteSetting("STV Commandes", "Position", nullptr);
        Prefs.radio_info_flags = 0;
        VideoEnabled = 1;
        VideoLive = 0;
        ASSERT_TRUE(open());
        if (!ToolWindowParent) ToolWindowParent = main_;
    }
    void TearDown() override {
        close_panel();
        CloseVideoDriver(main_);
        VideoCardType0 = 0;
        VideoLive = 0;
        uikit32::BackgroundsOn = saved_backgrounds_;
        uikit32::IconTheme = saved_theme_;
        MouthWindowFixture::TearDown();
    }
    static void set_level(const SkinLevel& level) {
        uikit32::BackgroundsOn = level.backgrounds;
        uikit32::IconTheme = level.theme;
    }
    // The panel beside the card-0 camera window, or beside the stored-still
    // window of a still whose file is not there (the frame alone).
    HWND open_panel(bool camera) {
        if (camera) {
            zw::video::set_value(kCardZero, "Installed", "1");
            if (!LoadVideoDriver(main_) || !OpenVideoWindow(mouth_)) return HWND();
        } else {
            RadioInfo record{};
            record.kind = radio_info::kKindVideoStill;
            std::memcpy(record.tooth, "36", 2);
            std::strcpy(record.base_name, "999");
            ShowStillWithoutCamera(record);
        }
        return HWND(Context->videoPanelWindow);
    }
    void close_panel() {
        if (Context && HWND(Context->storedStillWindow)) ShowStoredStillWindow(0, ToolWindowParent);
        ShowVideoPanel(0, HWND(), 0);
        CloseVideoDriver(main_);
    }

    int saved_backgrounds_ = 0;
    int saved_theme_ = 1;
};

RECT rect_of(HWND panel, int item) {
    RECT r{};
    GetItemRectInParent(panel, item, &r);
    return r;
}

int height_of(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r.bottom - r.top;
}

LONG face(HWND panel, int item, int word) {
    const HWND button = GetDlgItem(panel, item);
    return button ? GetWindowLong(button, word) : 0;
}

// Where a kept button lies: at a button's place in the full panel (beside
// the camera on a deep screen), or stacked n buttons below save's place,
// one pixel apart.
struct Place {
    int item;
    int at = 0;       // the full panel's button whose place it takes
    int stacked = -1; // or its row in the stack under save's place
};

// What shrinks the full panel, in its buttons' heights and frames.
enum Shrink { kNone = 0, kRetouch = 1, kTwoRows = 2 };

TEST_F(VideoPanelSkin, LayoutAtEachScreenDepthAndSkinLevel) {
    // The full panel, the reference of places and height.
    zw::test::set_screen(1024, 768, 32);
    set_level(kLevels[1]);
    HWND full = open_panel(true);
    ASSERT_TRUE(IsWindow(full));
    std::map<int, RECT> places;
    for (int item : {IDC_VIDEO_SAVE, IDC_VIDEO_PROPERTIES, IDC_VIDEO_PRINT, IDC_VIDEO_RETOUCH,
                     IDC_VIDEO_FLIP, IDC_VIDEO_MIRROR, IDC_VIDEO_LIVE, IDC_VIDEO_CAPTIONS,
                     IDCANCEL}) {
        ASSERT_TRUE(GetDlgItem(full, item)) << item;
        places[item] = rect_of(full, item);
    }
    const int full_height = height_of(full);
    const RECT save = places[IDC_VIDEO_SAVE];
    const int row = save.bottom - save.top;
    const int retouch_height = places[IDC_VIDEO_RETOUCH].bottom - places[IDC_VIDEO_RETOUCH].top;
    close_panel();

    const struct {
        const char* what;
        bool camera;
        int bits;
        std::vector<Place> kept;
        std::vector<int> gone;
        int shrink;
    } cases[] = {
        {"camera, 32 bits",
         true,
         32,
         {{IDC_VIDEO_SAVE, IDC_VIDEO_SAVE},
          {IDC_VIDEO_PROPERTIES, IDC_VIDEO_PROPERTIES},
          {IDC_VIDEO_PRINT, IDC_VIDEO_PRINT},
          {IDC_VIDEO_RETOUCH, IDC_VIDEO_RETOUCH},
          {IDC_VIDEO_FLIP, IDC_VIDEO_FLIP},
          {IDC_VIDEO_MIRROR, IDC_VIDEO_MIRROR},
          {IDC_VIDEO_LIVE, IDC_VIDEO_LIVE},
          {IDC_VIDEO_CAPTIONS, IDC_VIDEO_CAPTIONS},
          {IDCANCEL, IDCANCEL}},
         {},
         kNone},
        {"camera, 8 bits: mirror in retouch's place, live in mirror's",
         true,
         8,
         {{IDC_VIDEO_SAVE, IDC_VIDEO_SAVE},
          {IDC_VIDEO_PROPERTIES, IDC_VIDEO_PROPERTIES},
          {IDC_VIDEO_PRINT, IDC_VIDEO_PRINT},
          {IDC_VIDEO_FLIP, IDC_VIDEO_FLIP},
          {IDC_VIDEO_MIRROR, IDC_VIDEO_RETOUCH},
          {IDC_VIDEO_LIVE, IDC_VIDEO_MIRROR},
          {IDC_VIDEO_CAPTIONS, IDC_VIDEO_CAPTIONS},
          {IDCANCEL, IDCANCEL}},
         {IDC_VIDEO_RETOUCH},
         kRetouch},
        {"stored still, 32 bits: properties, print, retouch stacked at save's place",
         false,
         32,
         {{IDC_VIDEO_PROPERTIES, 0, 0},
          {IDC_VIDEO_PRINT, 0, 1},
          {IDC_VIDEO_RETOUCH, 0, 2},
          {IDC_VIDEO_CAPTIONS, IDC_VIDEO_CAPTIONS},
          {IDCANCEL, IDCANCEL}},
         {IDC_VIDEO_SAVE, IDC_VIDEO_LIVE, IDC_VIDEO_MIRROR, IDC_VIDEO_FLIP},
         kTwoRows},
        {"stored still, 8 bits: no retouch either",
         false,
         8,
         {{IDC_VIDEO_PROPERTIES, 0, 0},
          {IDC_VIDEO_PRINT, 0, 1},
          {IDC_VIDEO_CAPTIONS, IDC_VIDEO_CAPTIONS},
          {IDCANCEL, IDCANCEL}},
         {IDC_VIDEO_SAVE, IDC_VIDEO_LIVE, IDC_VIDEO_MIRROR, IDC_VIDEO_FLIP, IDC_VIDEO_RETOUCH},
         kTwoRows | kRetouch},
    };
    for (const auto& c : cases) {
        for (const auto& level : kLevels) {
            SCOPED_TRACE(std::string(c.what) + ", " + level.name);
            zw::test::set_screen(1024, 768, c.bits);
            set_level(level);
            ASSERT_EQ(ControlLibrarySkinLevel(), level.answered);
            const HWND panel = open_panel(c.camera);
            ASSERT_TRUE(IsWindow(panel));
            for (int item : c.gone) EXPECT_FALSE(GetDlgItem(panel, item)) << item << " gone";
            for (const auto& p : c.kept) {
                ASSERT_TRUE(GetDlgItem(panel, p.item)) << p.item << " kept";
                const RECT got = rect_of(panel, p.item);
                if (p.stacked >= 0) {
                    EXPECT_EQ(got.left, save.left) << p.item;
                    EXPECT_EQ(got.top, save.top + p.stacked * (row + 1)) << p.item;
                } else {
                    EXPECT_EQ(got.left, places[p.at].left) << p.item;
                    EXPECT_EQ(got.top, places[p.at].top) << p.item;
                }
            }
            int height = full_height;
            if (c.shrink & kTwoRows) height -= 2 * row + GetSystemMetrics(SM_CYDLGFRAME);
            if (c.shrink & kRetouch) height -= retouch_height;
            EXPECT_EQ(height_of(panel), height);

            // Faces: list 900 of the picture library on the properties, print
            // and flip buttons (save and close carry the control library's
            // own faces under any skin); the live button's two states and
            // the mirror's greyed face; the retoucher's own face.
            for (int item : {IDC_VIDEO_PROPERTIES, IDC_VIDEO_PRINT, IDC_VIDEO_FLIP})
                if (GetDlgItem(panel, item))
                    EXPECT_EQ(face(panel, item, kNormalFace) != 0, level.faces) << item;
            for (int item : {IDC_VIDEO_SAVE, IDCANCEL})
                if (GetDlgItem(panel, item)) EXPECT_NE(face(panel, item, kNormalFace), 0) << item;
            if (c.camera) {
                EXPECT_EQ(face(panel, IDC_VIDEO_LIVE, kNormalFace) != 0, level.faces);
                EXPECT_EQ(face(panel, IDC_VIDEO_LIVE, kPushedFace) != 0, level.faces);
                EXPECT_EQ(face(panel, IDC_VIDEO_MIRROR, kDisabledFace) != 0, level.faces);
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, IDC_VIDEO_MIRROR)))
                    << "card 0 mirrors not";
            }
            if (GetDlgItem(panel, IDC_VIDEO_RETOUCH))
                EXPECT_EQ(face(panel, IDC_VIDEO_RETOUCH, kNormalFace) != 0, level.faces);
            close_panel();
        }
    }
}

// The skinned panel beside the camera: the second icon theme on a 32-bit
// screen, and an 8-bit screen, where the skin file is not read and the
// backgrounds stay off.
TEST_F(VideoPanelSkin, PicturesOfTheSkinnedPanel) {
    zw::gdi::use_test_font(true);
    const struct {
        int bits;
        const SkinLevel& level;
        const char* picture;
    } cases[] = {{32, kLevels[2], "video_panel_skinned.png"},
                 {8, kLevels[0], "video_panel_skinned_8.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        zw::test::set_screen(1024, 768, c.bits);
        set_level(c.level);
        const HWND panel = open_panel(true);
        ASSERT_TRUE(IsWindow(panel));
        // No blinking focus in the picture.
        SetFocus(mouth_);
        zw::test::paint_all();
        EXPECT_TRUE(zw::test::window_matches(
            panel, fs::path(XRCHART_TEST_DIR) / "expected" / c.picture));
        close_panel();
    }
}

} // namespace
