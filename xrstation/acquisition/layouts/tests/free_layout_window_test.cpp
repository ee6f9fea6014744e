// The free layout window through its own procedure on the headless screen:
// templates designed by clicks and saved, patient layouts made, mounted and
// saved, the dialogs answered by script, acquisition into the selected
// tile, the images' turns and drops, and closing. Files on drive D: (the
// templates) and C: (the patient's radiographs and layouts).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/store_fixture.h"
#include "acquisition.h"
#include "acquisition_config.h"
#include "app_palette.h"
#include "dibkit/dib_toolkit.h"
#include "free_layout_dialogs.h"
#include "free_layout_images.h"
#include "free_layout_state.h"
#include "free_layout_window.h"
#include "layout_files.h"
#include "layout_image_list.h"
#include "new_radiograph.h"
#include "orientation.h"
#include "pane_props.h"
#include "patient_folders.h"
#include "preferences.h"
#include "program_state.h"
#include "radio_images.h"
#include "radio_records.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "startup_config.h"
#include "store_globals.h"
#include "tile_images.h"
#include "tile_windows.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/files.h"
#include "win/input.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/profile.h"
#include "win/resources.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/drive_control.h"
#include "zw/picture_test.h"
#include "zw/printing.h"
#include "zw/gdi_surface.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace store_test {
namespace {

namespace fs = std::filesystem;

// The ids serve both as commands and as the buttons whose check mark shows the current mode.
constexpr int kTemplateMode = 170, kPatientMode = 171;

// Drives the real window procedure with commands, timer messages and simulated clicks. Dialogs and
// message boxes run inside those calls, so their answers are queued, or a dialog hook is set,
// before the call that shows them. The layout state lives in the globals FreeLayout,
// CurrentStatusLayout and Prefs and in context_, which the tests read and sometimes set directly.
// Layout files that a test needs are written before open(), because opening reads the patient's
// layouts.
class FreeLayoutWindow : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Time moves only as the tests advance it, which lets them keep clicks apart.
        zw::test::use_test_clock();
        zw::test::set_screen(1024, 768, 32);
        zw::gdi::use_test_font(true);
        drive_ = roots_ / "D";
        zw::drives::DriveSettings d;
        d.folder = drive_;
        zw::drives::set('D', d);
        std::snprintf(DataFolder, sizeof DataFolder, "D:\\DATA\\");
        fs::create_directories(drive_ / "DATA");
        ASSERT_EQ(SetPatientXrayFolders(42), 1);
        controls_ = LoadLibrary("uikit32.dll");
        ASSERT_TRUE(controls_);
        Modules.bitmaps = LoadLibrary("zwbmp32.dll");
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = Modules.program;
        wc.lpszClassName = "FreeLayoutTestMain";
        RegisterClass(&wc);
        main_ = CreateWindow("FreeLayoutTestMain", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, HWND(), HMENU(),
                             Modules.program, nullptr);
        CreateSharedGdiObjects(main_);
        BuildAppPalette(); // the grey bands radiographs are drawn in on an 8-bit screen
        // These are process-wide, so whatever an earlier test left in them would show up in the
        // next window.
        FreeLayout = {};
        CurrentStatusLayout = {};
        Prefs = {};
        SensorType = 0;
        PanoType = 0;
        WriteSetting("FreeStatus", "Position", nullptr);
        WriteSetting("Radios", "AcqOrienCtrl", nullptr);
        WriteSetting("Radios", "Infos", nullptr);
    }
    void TearDown() override {
        // Removes a hook that a failed test may have left, before closing can show a dialog.
        zw::test::on_dialog_shown({});
        if (window()) {
            // Closing a modified layout asks a question, and no answer is queued here; with the
            // flag cleared the window closes at once.
            FreeLayout.modified = 0;
            OpenFreeLayoutWindow(0, HWND());
        }
        FreeLayout = {};
        DestroyWindow(main_);
        DeleteSharedGdiObjects();
        RestoreSystemPalette();
        FreeLibrary(Modules.bitmaps);
        Modules.bitmaps = HINSTANCE();
        FreeLibrary(controls_);
        DataFolder[0] = '\0';
        StoreTest::TearDown();
    }

    HWND window() const { return context_->freeLayoutWindow; }
    HWND item(int id) const { return GetDlgItem(window(), id); }
    fs::path templates_dir() const { return drive_ / "DATA" / "STATUS"; }
    fs::path patients_dir() const { return xray_folder() / "STATUSP"; }

    // Opens the window, the templates dialog it offers answered with `button`.
    void open(int offered = IDCANCEL) {
        // Queued before the call, because the offer is made while the window opens. With 21
        // instead of IDCANCEL the dialog's template is loaded.
        zw::test::answer_dialog("1002", offered);
        ASSERT_EQ(OpenFreeLayoutWindow(1, main_), 1);
        ASSERT_TRUE(window());
        zw::test::pump();
        zw::ui::replace_answers({}); // an offer not made leaves its answer unused
    }
    // SendMessage returns only when the command is finished, including the dialogs it opened.
    void command(int id) { SendMessage(window(), WM_COMMAND, id, 0); }
    void pump() { zw::test::pump(); }

    // Matches part of the name, among the records gathered since they were last cleared.
    bool shown(const std::string& name) const {
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::Dialog && r.name.find(name) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::MessageBox) out.push_back(r.text);
        return out;
    }
    // Reads the text from the loaded language library, so the expectations hold whatever language
    // it carries.
    static std::string language_string(int id) {
        char text[256] = {};
        LoadString(Modules.language, id, text, sizeof text);
        return text;
    }
    POINT area_point(int x, int y) const {
        // Takes a point in the tile area's client coordinates and gives the screen point that a
        // simulated click needs.
        POINT p{x, y};
        MapWindowPoints(FreeLayout.tileArea, HWND(), &p, 1);
        return p;
    }
    // Template mode, a new template of `count` tiles placed by clicks
    // (landscape first), kept or not.
    void design(int count, bool keep = true) {
        command(kTemplateMode);
        zw::test::answer_dialog("1001", IDOK, {{201, "Bitewings"}, {202, std::to_string(count)}});
        command(130);
        ASSERT_TRUE(FreeLayout.placing);
        // A real click would check the button before its command arrives; SendMessage does not, so
        // the check is set by hand.
        CheckDlgButton(window(), 140, 1);
        command(140);
        // The question whether to keep the template comes with the last tile's click, so its
        // answer has to wait in the queue before the loop.
        zw::test::answer_dialog("1016", keep ? IDOK : IDCANCEL);
        zw::test::answer_dialog("1002", IDCANCEL); // the templates dialog after the save
        for (int i = 0; i < count; ++i) {
            // Four tiles to a row, 130 apart across and 100 apart down: the fifth, i = 4, is
            // clicked at 20, 120.
            const POINT p = area_point(20 + 130 * (i % 4), 20 + 100 * (i / 4));
            // A second between clicks keeps two of them from counting as a double click.
            zw::test::advance(1000);
            zw::test::click(p.x, p.y);
        }
        pump();
    }
    // Gives the lowest tile index that carries the selected property, or -1 when no tile does.
    int selected() const {
        for (int i = 0; i < kMaxLayoutTiles; ++i)
            if (FreeLayout.tiles[i] && GetProp(FreeLayout.tiles[i], MAKEINTATOM(kTileSelectedProperty))) return i;
        return -1;
    }
    void select(int tile) {
        // The property is taken off the other tiles first, since selected() reports the first one
        // found and the code expects a single selection. No click or notification is involved.
        for (HWND t : FreeLayout.tiles)
            if (t) RemoveProp(t, MAKEINTATOM(kTileSelectedProperty));
        SetProp(FreeLayout.tiles[tile], MAKEINTATOM(kTileSelectedProperty), 1);
    }
    // Stores a radiograph of the given size as the patient's next one.
    void store_radiograph(int width, int height) {
        // The image takes the same way as an acquired one, and file numbers follow the order of
        // storing: the first call of a test gives 1, the next 2.
        hand_over(grey_dib(width, height));
        ASSERT_EQ(SaveNewRadiograph(radio_info::kKindIntraOral), 1);
    }
    // The tile's radiograph by value; file number 0 when it shows none.
    RadioInfo tile_record(int tile) const {
        HGLOBAL list{};
        int index = 0;
        if (!TileImageOf(FreeLayout.tiles[tile], &list, &index)) return RadioInfo{};
        // The record is copied while its list is locked. The image handles in the copy still
        // belong to the record, so callers must not free them.
        RadioInfo r = *radio_records::LockRecord(list, index);
        GlobalUnlock(list);
        return r;
    }
    void acquire(int width, int height) {
        hand_over(grey_dib(width, height));
        // The window's timer looks for this flag. Sending WM_TIMER directly handles the image
        // before the call returns, without waiting for the clock.
        AcquiredImagePending = 1;
        SendMessage(window(), WM_TIMER, kFreeLayoutTimer, 0);
    }
    // A layout file written directly.
    static void write(const fs::path& file, const StatusLayoutRecord& r) {
        fs::create_directories(file.parent_path());
        // The file is the bare record, byte for byte, so tests read it back the same way.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    StatusLayoutRecord three_tiles(const char* name) const {
        StatusLayoutRecord r{};
        std::snprintf(r.name, sizeof r.name, "%s", name);
        std::memcpy(r.date, "05/03/2024", 10);
        r.tileCount = 3;
        // Saved on an area of 600 x 400, scaled to the window's.
        r.areaWidth = 600;
        r.areaHeight = 400;
        // Places the tiles in one row at x = 20, 160 and 300 and y = 30, all landscape. The file
        // numbers stay 0, which means no radiograph.
        for (int i = 0; i < 3; ++i) r.tiles[i] = {std::int16_t(i), std::int16_t(20 + 140 * i), 30, 1};
        return r;
    }

    fs::path drive_;
    HINSTANCE controls_{};
    HWND main_{};
};

TEST_F(FreeLayoutWindow, APatientWithoutLayoutsIsOfferedTheTemplatesInPatientMode) {
    open();
    EXPECT_TRUE(shown("1002"));
    // Layout mode 1 is patient mode and 0 is template mode, here and in the tests below.
    EXPECT_EQ(int(context_->layoutMode), 1);
    EXPECT_EQ(int(context_->displayMode), 7);
    EXPECT_TRUE(IsDlgButtonChecked(window(), kPatientMode));
    // The image list belongs to patient mode. Control 185, which deletes a tile, is hidden there.
    EXPECT_TRUE(IsWindowVisible(item(200)));
    EXPECT_FALSE(IsWindowVisible(item(185)));
    EXPECT_TRUE(Prefs.radio_info_flags & 0x2000);
    // The bit must be in the stored setting as well as in Prefs, or the two would disagree at the
    // next start.
    EXPECT_EQ(ReadFlagList("Radios", "Infos") & 0x2000, 0x2000);
    // A window of its own owned by the parent, not a child clipped to it:
    // the image list and buttons beyond the parent's edge stay reachable.
    EXPECT_FALSE(GetWindowLong(window(), GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(GetWindow(window(), GW_OWNER), main_);
}

TEST_F(FreeLayoutWindow, ATemplatePlacedByClicksIsKeptAndSavedAsTheNextFile) {
    open();
    design(3);
    ASSERT_EQ(int(CurrentStatusLayout.tileCount), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(FreeLayout.tiles[i]) << i;
    EXPECT_EQ(int(CurrentStatusLayout.tiles[0].landscape), 1);
    EXPECT_TRUE(shown("1016"));
    // With an empty templates folder the numbering starts at 001.
    EXPECT_TRUE(fs::exists(templates_dir() / "001std.sta"));
    // Saving ends both states, so a following mode switch or close asks nothing.
    EXPECT_FALSE(FreeLayout.newTemplate);
    EXPECT_FALSE(FreeLayout.modified);
    EXPECT_EQ(selected(), 0);
    char count[8] = {};
    GetDlgItemText(window(), 152, count, sizeof count);
    EXPECT_STREQ(count, "3");
    EXPECT_NE(std::string(zw::test::cursor() ? "x" : ""), "") << "a cursor is shown";
}

TEST_F(FreeLayoutWindow, ClicksOnTheFramesRightAndBottomEdgesPlaceNothing) {
    open();
    command(kTemplateMode);
    zw::test::answer_dialog("1001", IDOK, {{202, "2"}});
    command(130);
    // Button 141 chooses portrait, which the state holds as orientation 0; button 140 is
    // landscape.
    CheckDlgButton(window(), 141, 1);
    command(141);
    EXPECT_EQ(FreeLayout.nextOrientation, 0);
    RECT frame{};
    GetWindowRect(window(), &frame);
    // Each point lies two pixels inside the frame: the click reaches the window, but on its border
    // and not in the tile area.
    const POINT edges[] = {{frame.right - 2, (frame.top + frame.bottom) / 2},
                           {(frame.left + frame.right) / 2, frame.bottom - 2},
                           {frame.right - 2, frame.bottom - 2}};
    for (POINT p : edges) {
        zw::test::advance(1000);
        zw::test::click(p.x, p.y);
    }
    // Placing is still in progress after the three clicks, so a wrongly accepted one would show in
    // this count.
    EXPECT_EQ(FreeLayout.placedCount, 0);
    // The placing cursor follows the orientation button.
    SendMessage(window(), WM_SETCURSOR, WPARAM(window().value), HTCLIENT);
    EXPECT_EQ(zw::test::cursor(), LoadCursor(Modules.bitmaps, MAKEINTRESOURCE(15101)));
}

TEST_F(FreeLayoutWindow, ADiscardedTemplateLeavesNoFileAndNoTiles) {
    open();
    // Dialog 1016 is answered with IDCANCEL after the second click. The tiles are already placed
    // by then and have to be taken away again.
    design(2, false);
    EXPECT_FALSE(FreeLayout.tiles[0]);
    EXPECT_EQ(int(CurrentStatusLayout.tileCount), 0);
    EXPECT_FALSE(fs::exists(templates_dir() / "001std.sta"));
}

TEST_F(FreeLayoutWindow, DeletingTileOneOfThreeRenumbersAndSelectsTheFormerTileTwo) {
    open();
    design(3);
    // The handle shows that the same window moves down from index 2 to 1 and is not made anew.
    const HWND former_two = FreeLayout.tiles[2];
    select(1);
    zw::test::answer_dialog("1017", IDOK);
    command(185);
    EXPECT_EQ(int(CurrentStatusLayout.tileCount), 2);
    EXPECT_EQ(FreeLayout.tiles[1], former_two);
    // The number stored in the layout has to follow the array index, so both are checked after the
    // shift.
    EXPECT_EQ(int(CurrentStatusLayout.tiles[1].number), 1);
    EXPECT_FALSE(FreeLayout.tiles[2]);
    EXPECT_EQ(selected(), 1);
    // Only the layout in memory has changed; the template's file still holds three tiles until the
    // next save.
    EXPECT_TRUE(FreeLayout.modified);
}

TEST_F(FreeLayoutWindow, ThePlacedTilesOrientationChangesAndStaysInside) {
    open();
    design(1);
    RECT before{}, after{};
    GetWindowRect(FreeLayout.tiles[0], &before);
    // With a placed tile selected and no placing under way, the button turns that tile instead of
    // choosing the next one's orientation.
    CheckDlgButton(window(), 141, 1);
    command(141);
    GetWindowRect(FreeLayout.tiles[0], &after);
    EXPECT_EQ(int(CurrentStatusLayout.tiles[0].landscape), 0);
    // A turn exchanges the two sides, so the new width is the old height and the other way round.
    EXPECT_EQ(after.right - after.left, before.bottom - before.top);
    EXPECT_EQ(after.bottom - after.top, before.right - before.left);
    RECT area{};
    GetWindowRect(FreeLayout.tileArea, &area);
    // The turned tile keeps a margin of at least five pixels to the area's left and top edges.
    EXPECT_GE(after.left, area.left + 5);
    EXPECT_GE(after.top, area.top + 5);
    // The button goes back to unchecked, since here it acts once on a tile and holds no choice.
    EXPECT_FALSE(IsDlgButtonChecked(window(), 141));
    EXPECT_TRUE(FreeLayout.modified);
}

TEST_F(FreeLayoutWindow, ModeSwitchesAskBeforeDroppingChanges) {
    open();
    design(2);
    // design() has just saved, so the flag is set by hand to stand for a later change.
    FreeLayout.modified = 1;
    zw::test::answer_message_box(IDNO);
    command(kPatientMode);
    EXPECT_EQ(int(context_->layoutMode), 0);
    // The refused switch must also put the check mark back, or the buttons would show a mode that
    // is not in force.
    EXPECT_TRUE(IsDlgButtonChecked(window(), kTemplateMode));
    EXPECT_TRUE(FreeLayout.tiles[0]);
    zw::test::answer_message_box(IDYES);
    command(kPatientMode);
    EXPECT_EQ(int(context_->layoutMode), 1);
    // After the yes, the tiles are removed and the flag is cleared, so the next switch has nothing
    // to ask about.
    EXPECT_FALSE(FreeLayout.tiles[0]);
    EXPECT_FALSE(FreeLayout.modified);
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], language_string(31006));
    // Unchanged: no question.
    command(kTemplateMode);
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(int(context_->layoutMode), 0);
}

TEST_F(FreeLayoutWindow, TheNewTemplateDialogRefusesBadCounts) {
    open();
    command(kTemplateMode);
    // 33 is one above the limit, and its message has to name 32. Zero and an empty field share one
    // message.
    const struct {
        const char* count;
        std::string message;
    } cases[] = {{"33", "32"}, {"0", language_string(31005)}, {"", language_string(31005)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Clears the records of the previous case, so that exactly one message box can be expected
        // for this one.
        zw::ui::clear();
        // IDOK with a bad count leaves the dialog open; the IDCANCEL at the end of the answer
        // closes it after the refusal.
        zw::ui::Answer a{IDOK, {std::string("202=") + c.count}, zw::ui::Kind::Dialog, "1001", {IDCANCEL}};
        zw::ui::push_answer(a);
        zw::test::answer_message_box(IDOK);
        command(130);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_NE(messages()[0].find(c.message), std::string::npos) << messages()[0];
        EXPECT_FALSE(FreeLayout.placing);
    }
}

TEST_F(FreeLayoutWindow, ATemplateLoadedInPatientModeIsSavedAsTheNextPatientFile) {
    write(templates_dir() / "004std.sta", three_tiles("Status"));
    // Size and time are noted before the window opens, to prove later that saving for the patient
    // does not write to the template.
    const auto template_bytes = fs::file_size(templates_dir() / "004std.sta");
    const auto template_time = fs::last_write_time(templates_dir() / "004std.sta");
    // With 002 present and 001 absent, the next file must be 003: numbering goes on after the
    // highest and does not fill the gap.
    write(patients_dir() / "002pat.sta", three_tiles("Older"));
    open();
    zw::test::answer_message_box(IDYES); // no change, but the question may come
    zw::test::answer_dialog("1002", 21);
    command(135);
    ASSERT_EQ(int(CurrentStatusLayout.tileCount), 3);
    EXPECT_TRUE(FreeLayout.newPatientLayout);
    // Cancelling dialog 1003 does not stop the save; the file is there afterwards and the layout
    // no longer counts as new.
    zw::test::answer_dialog("1003", IDCANCEL);
    command(134);
    EXPECT_TRUE(fs::exists(patients_dir() / "003pat.sta"));
    EXPECT_FALSE(FreeLayout.newPatientLayout);
    EXPECT_FALSE(FreeLayout.modified);
    EXPECT_EQ(fs::file_size(templates_dir() / "004std.sta"), template_bytes);
    EXPECT_EQ(fs::last_write_time(templates_dir() / "004std.sta"), template_time);
}

TEST_F(FreeLayoutWindow, AFailedSaveSaysSoAndKeepsTheLayoutToSaveAgain) {
    write(templates_dir() / "001std.sta", three_tiles("Status"));
    open(21);
    ASSERT_TRUE(FreeLayout.newPatientLayout);
    // A file where the layouts' folder should be: nothing can be saved.
    std::ofstream(patients_dir()) << "x";
    zw::test::answer_message_box(IDOK);
    command(134);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], language_string(31795));
    // Both flags must survive the failure. Clearing them would let the window close without a
    // question and lose the layout.
    EXPECT_TRUE(FreeLayout.newPatientLayout);
    EXPECT_TRUE(FreeLayout.modified);
    // Closing asks.
    zw::test::answer_message_box(IDNO);
    // The return value 0 means that the window stayed open because the question was answered with
    // no.
    EXPECT_EQ(OpenFreeLayoutWindow(0, HWND()), 0);
    EXPECT_TRUE(window());
    fs::remove(patients_dir());
    zw::test::answer_dialog("1003", IDCANCEL);
    command(134);
    // The failed attempt used up no number, so the retry still gets 001.
    EXPECT_TRUE(fs::exists(patients_dir() / "001pat.sta"));
    EXPECT_FALSE(FreeLayout.modified);
}

TEST_F(FreeLayoutWindow, APatientLayoutMountsItsRadiographsByFileNumber) {
    store_radiograph(80, 60);
    store_radiograph(60, 80);
    StatusLayoutRecord r = three_tiles("Mounted");
    r.tiles[0].fileNumber = 2;
    // 0x1001 masked with 0xFFF gives 1, so tile 2 shows the first radiograph.
    r.tiles[2].fileNumber = 0x1000 | 1; // only the low 12 bits count
    write(patients_dir() / "001pat.sta", r);
    open();
    EXPECT_EQ(int(tile_record(0).file_number), 2);
    EXPECT_EQ(int(tile_record(1).file_number), 0);
    EXPECT_EQ(int(tile_record(2).file_number), 1);
    // Mounting also makes the tile's own thumbnail, which the window keeps apart from the
    // record's.
    EXPECT_TRUE(context_->tileThumbs[0]);
    EXPECT_EQ(selected(), 0);
    // Filling the tiles from the file is not a change by the user, so closing straight away asks
    // nothing.
    EXPECT_FALSE(FreeLayout.modified);
}

TEST_F(FreeLayoutWindow, AnUnchangedCommentLeavesTheFileUntouched) {
    write(patients_dir() / "001pat.sta", three_tiles("Commented"));
    open();
    const auto before = fs::last_write_time(patients_dir() / "001pat.sta");
    // The dialog is accepted without typing. The file's time must stay the same, so IDOK alone
    // does not cause a write.
    zw::test::answer_dialog("1005", IDOK);
    command(145);
    EXPECT_EQ(fs::last_write_time(patients_dir() / "001pat.sta"), before);
    // Typed: the edit knows it was changed.
    zw::test::on_dialog_shown([](HWND dialog) {
        SetDlgItemText(dialog, 50, "Caries on 36");
        // Text set by a program does not count as typed, so the edit's modified flag is set
        // explicitly; without it the dialog would see no change.
        SendDlgItemMessage(dialog, 50, EM_SETMODIFY, TRUE, 0);
        // Posted and not sent, so the dialog handles it after this hook has returned.
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
        return true;
    });
    command(145);
    zw::test::on_dialog_shown({});
    StatusLayoutRecord back{};
    std::ifstream(patients_dir() / "001pat.sta", std::ios::binary).read(reinterpret_cast<char*>(&back), sizeof back);
    EXPECT_STREQ(back.comment, "Caries on 36");
    char shown_text[64] = {};
    // The window's own comment field has to follow the saved text as well.
    GetDlgItemText(window(), 132, shown_text, sizeof shown_text);
    EXPECT_STREQ(shown_text, "Caries on 36");
}

TEST_F(FreeLayoutWindow, ClosingAsksOnlyWhenModified) {
    open();
    FreeLayout.modified = 1;
    zw::test::answer_message_box(IDNO);
    // Zero reports a refused close and 1, below, a completed one; the caller has to look at the
    // result before going on.
    EXPECT_EQ(OpenFreeLayoutWindow(0, HWND()), 0);
    EXPECT_TRUE(IsWindow(window()));
    zw::test::answer_message_box(IDYES);
    EXPECT_EQ(OpenFreeLayoutWindow(0, HWND()), 1);
    EXPECT_FALSE(window());
    // Closing also takes back what the window had set up outside itself: the list's saved
    // procedure and the orientation control's setting.
    EXPECT_EQ(context_->imageListProc, 0u);
    EXPECT_EQ(ReadSettingInt("Radios", "AcqOrienCtrl"), 0);
    EXPECT_EQ(messages().size(), 2u);
}

// Acquisition into the selected tile.
TEST_F(FreeLayoutWindow, ThreeImagesFromTileTwoFillTilesTwoZeroAndOne) {
    write(patients_dir() / "001pat.sta", three_tiles("Acquired"));
    open();
    select(2);
    Prefs.beep = true;
    // Each stored image moves the selection on to the next tile, and after the last tile it wraps
    // to 0: the order is 2, 0, 1, and the selection ends on 2 again.
    for (int i = 0; i < 3; ++i) acquire(64, 48);
    EXPECT_EQ(int(tile_record(2).file_number), 1);
    EXPECT_EQ(int(tile_record(0).file_number), 2);
    EXPECT_EQ(int(tile_record(1).file_number), 3);
    // The number is also written to the layout record, since that is what a save puts into the
    // file.
    EXPECT_EQ(int(CurrentStatusLayout.tiles[2].fileNumber), 1);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_TRUE(FreeLayout.modified);
    int beeps = 0;
    for (const auto& r : zw::ui::records()) beeps += r.kind == zw::ui::Kind::Beep;
    // One beep for each image taken, as Prefs.beep is on.
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(SendMessage(item(200), LB_GETCOUNT, 0, 0), 3);
}

TEST_F(FreeLayoutWindow, ImagesAcquiredIntoANewLayoutAreSavedWithIt) {
    write(templates_dir() / "001std.sta", three_tiles("Status"));
    open(21);
    ASSERT_EQ(selected(), 0);
    // No tile is chosen between the two calls: the first image goes to tile 0, which opening
    // selected, and moves the selection on to tile 1.
    acquire(64, 48);
    acquire(64, 48);
    zw::test::answer_dialog("1003", IDCANCEL);
    command(134);
    StatusLayoutRecord back{};
    std::ifstream(patients_dir() / "001pat.sta", std::ios::binary).read(reinterpret_cast<char*>(&back), sizeof back);
    EXPECT_EQ(int(back.tiles[0].fileNumber), 1);
    EXPECT_EQ(int(back.tiles[1].fileNumber), 2);
    // The tile that received nothing is saved with 0 and stays empty when the layout is opened
    // again.
    EXPECT_EQ(int(back.tiles[2].fileNumber), 0);
}

TEST_F(FreeLayoutWindow, AnImageIsTurnedToItsTileAndByTheTilesFlags) {
    StatusLayoutRecord r = three_tiles("Turned");
    // The flags sit on tile 1 only, so the first image, for tile 0, shows the quarter turn alone.
    r.tiles[1].halfTurn = 1;
    r.tiles[1].mirror = 1;
    write(patients_dir() / "001pat.sta", r);
    open();
    // A portrait image into a landscape tile: a quarter turn.
    select(0);
    acquire(48, 64);
    // The 48 x 64 image must be stored as 64 x 48: it is the record that is turned, not just its
    // display.
    EXPECT_EQ(int(tile_record(0).width), 64);
    EXPECT_EQ(int(tile_record(0).height), 48);
    // With the control on, the half turn and the mirror too: the stored
    // image is the quarter-turned one turned half round and mirrored.
    context_->acquisitionOrientation = 1;
    const HGLOBAL portrait = grey_dib(48, 64);
    // This gives a new image, so the source is freed separately; the half turn and the mirror work
    // in place. The quarter turn has to come before the mirror, because swapped they would turn
    // the image the other way.
    HGLOBAL expected = RotateDibCounterClockwise(portrait);
    GlobalFree(portrait);
    RotateDibHalf(expected);
    MirrorDib(expected);
    // Goes to tile 1, where the selection moved after the first image.
    acquire(48, 64);
    const RadioInfo stored = tile_record(1);
    ASSERT_EQ(int(stored.file_number), 2);
    HGLOBAL back = HGLOBAL(stored.working_image);
    // The record may hold no image in memory. Then a copy of the record loads it from the file,
    // and that image belongs to the test.
    if (!back) {
        RadioInfo copy = stored;
        ASSERT_EQ(LoadRadioImage(&copy), 1);
        back = HGLOBAL(copy.working_image);
    }
    EXPECT_EQ(GetDibWidth(back), GetDibWidth(expected));
    // At one byte per pixel a row of 64 needs no padding to a multiple of four, so 64 * 48 bytes
    // cover the whole picture.
    EXPECT_EQ(std::memcmp(LockDibBits(back), LockDibBits(expected), 64 * 48), 0);
    UnlockDib(back);
    UnlockDib(expected);
    // Only an image loaded here is freed; the record's own working image stays with the record.
    if (back != HGLOBAL(stored.working_image)) GlobalFree(back);
    GlobalFree(expected);
}

TEST_F(FreeLayoutWindow, ImagesThatCannotBeMountedAreStoredNotMounted) {
    write(patients_dir() / "001pat.sta", three_tiles("Stored"));
    open();
    select(0);
    // An extra-oral image under sensor type 16 (and panoramic type 6).
    for (auto [sensor, pano] : {std::pair{16, 0}, std::pair{0, 6}}) {
        SensorType = sensor;
        PanoType = pano;
        hand_over(grey_dib(120, 60));
        context_->acquiredExtraOral = 1;
        AcquiredImagePending = 1;
        SendMessage(window(), WM_TIMER, kFreeLayoutTimer, 0);
        // Reset by hand, so that the later images in this test count as intra-oral again.
        context_->acquiredExtraOral = 0;
    }
    SensorType = PanoType = 0;
    EXPECT_EQ(int(tile_record(0).file_number), 0);
    auto all = all_xrays();
    ASSERT_EQ(all.size(), 2u);
    // They are filed as panoramic, although they came in while an intra-oral layout was open.
    for (const auto& x : all) EXPECT_EQ(int(x.kind), radio_info::kKindPanoramic);
    // No selected tile, then template mode.
    for (HWND t : FreeLayout.tiles)
        if (t) RemoveProp(t, MAKEINTATOM(kTileSelectedProperty));
    acquire(64, 48);
    command(kTemplateMode);
    acquire(64, 48);
    // Two refused images, one with no tile selected and one in template mode: an image is stored
    // even when no tile can take it.
    EXPECT_EQ(all_xrays().size(), 4u);
    EXPECT_EQ(AcquiredImagePending, 0);
    // The waiting image has been taken over, so the next timer message finds nothing to store
    // twice.
    EXPECT_FALSE(context_->acquiredDib);
}

TEST_F(FreeLayoutWindow, ThePanoramicDropIsRefusedButSelectsTheTile) {
    store_radiograph(80, 60);
    write(patients_dir() / "001pat.sta", three_tiles("Dropped"));
    open();
    const HGLOBAL list = context_->currentRecordList;
    const int index = context_->currentRecordIndex;
    RadioInfo* r = radio_records::LockRecord(list, index);
    // Marks the stored record itself, since the drop looks at the record and not at the image's
    // shape.
    r->panoramic = 1;
    GlobalUnlock(list);
    DropRadioOnTile(FreeLayout.tiles[1], list, index);
    pump();
    EXPECT_EQ(int(tile_record(1).file_number), 0);
    EXPECT_EQ(selected(), 1);
    // The flag is set although nothing was mounted, so closing after a refused drop still asks.
    EXPECT_TRUE(FreeLayout.modified);
    r = radio_records::LockRecord(list, index);
    r->panoramic = 0;
    GlobalUnlock(list);
    DropRadioOnTile(FreeLayout.tiles[2], list, index);
    pump();
    EXPECT_EQ(int(tile_record(2).file_number), 1);
    EXPECT_EQ(selected(), 2);
    // Outside patient mode nothing happens.
    context_->layoutMode = 0;
    FreeLayout.modified = 0;
    DropRadioOnTile(FreeLayout.tiles[0], list, index);
    EXPECT_FALSE(FreeLayout.modified);
    context_->layoutMode = 1;
}

TEST_F(FreeLayoutWindow, MirrorAndHalfTurnComposeAndKeepTheOrientation) {
    store_radiograph(80, 60);
    write(patients_dir() / "001pat.sta", three_tiles("Turns"));
    open();
    const HGLOBAL list = context_->currentRecordList;
    const int index = context_->currentRecordIndex;
    // The drop finds its tile from a screen point, here three pixels inside tile 0's corner.
    DropListImageOnTile(window(), [&] {
        RECT t{};
        GetWindowRect(FreeLayout.tiles[0], &t);
        return POINT{t.left + 3, t.top + 3};
    }(), list, index);
    zw::test::paint_all();
    ASSERT_TRUE(context_->tileThumbs[0]);
    // With this preference on, the turns are kept in the record's orientation, which is checked
    // below.
    Prefs.keep_adjustments = true;
    command(127);
    command(302);
    // Built in the same order as the two commands, the mirror first and then the half turn,
    // starting from an unturned image.
    const int expected = ComposeOrientation(ComposeOrientation(0, orientation::kMirror), orientation::kHalfTurn);
    EXPECT_EQ(int(tile_record(0).orientation), expected);
    // Kept in the file: read again.
    RadioInfo again = tile_record(0);
    again.thumbnail = again.working_image = again.unfiltered_copy = 0;
    EXPECT_EQ(int(again.orientation), expected);
    Prefs.keep_adjustments = false;
}

// Command 1 opens the selected tile's radiograph in the viewer, a double
// click on the image list the clicked one; an archived stub opens nothing.
TEST_F(FreeLayoutWindow, CommandOneAndTheListsDoubleClickOpenTheViewerButNotOnAnArchivedStub) {
    store_radiograph(80, 60);
    store_radiograph(60, 80);
    StatusLayoutRecord r = three_tiles("Viewed");
    r.tiles[0].fileNumber = 1;
    r.tiles[1].fileNumber = 2;
    write(patients_dir() / "001pat.sta", r);
    { // the viewer's window classes under the names a new context gives them
        auto fresh = std::make_unique<WorkstationContext>();
        FillNewContext(*fresh, Modules.language, Modules.bitmaps);
        // Copies one class name array, given as a pointer to member, so the test's context uses
        // the names that a new context would have.
        const auto copy = [&](auto field) { std::memcpy((*context_).*field, (*fresh).*field, sizeof((*fresh).*field)); };
        copy(&WorkstationContext::toothWindowClass);
        copy(&WorkstationContext::paneClass);
        copy(&WorkstationContext::reliefClass);
        copy(&WorkstationContext::greyWedgeClass);
        copy(&WorkstationContext::statusSlotClass);
        copy(&WorkstationContext::toothPickerClass);
    }
    ASSERT_EQ(RegisterWorkstationClasses(1), 1);
    open();
    const auto close_viewer = [&] {
        if (context_->viewerWindow && IsWindow(context_->viewerWindow)) OpenViewer(0, ToolWindowParent, 0);
        // Without this the layout window would stay hidden, and the clicks that follow would miss
        // it.
        ShowWindow(window(), SW_SHOW); // the viewer hid the window over which it opened
        pump();
    };
    const auto index_of = [&](int tile) {
        HGLOBAL list{};
        int index = -1;
        TileImageOf(FreeLayout.tiles[tile], &list, &index);
        return std::pair{list, index};
    };
    // Changes the record in its list, so the tile and the image list both see the stub.
    const auto set_archived = [](HGLOBAL list, int index, int archived) {
        radio_records::LockRecord(list, index)->archived = std::uint8_t(archived);
        GlobalUnlock(list);
    };

    // Command 1 on tile 1, then on tile 0 once its radiograph is an archived stub.
    select(1);
    command(IDOK);
    pump();
    ASSERT_TRUE(context_->viewerWindow && IsWindow(context_->viewerWindow)) << "the viewer opened";
    // The viewer must open on the radiograph of the selected tile, not on the patient's latest
    // one.
    EXPECT_EQ(int{context_->viewerInitIndex}, index_of(1).second);
    close_viewer();
    const auto [list0, index0] = index_of(0);
    ASSERT_TRUE(list0);
    set_archived(list0, index0, 1);
    select(0);
    command(IDOK);
    pump();
    EXPECT_FALSE(context_->viewerWindow && IsWindow(context_->viewerWindow)) << "not on an archived stub";

    // A real double click on each item of the image list.
    const HWND box = item(200);
    const int items = int(SendMessage(box, LB_GETCOUNT, 0, 0));
    ASSERT_EQ(items, 2);
    int stubs = 0;
    for (int i = 0; i < items; ++i) {
        SCOPED_TRACE(i);
        // Scrolls the item into view first; the rectangle of an item outside the box would put the
        // click somewhere else.
        SendMessage(box, LB_SETTOPINDEX, WPARAM(i), 0);
        pump();
        RECT at{};
        SendMessage(box, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&at));
        POINT p{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
        MapWindowPoints(box, HWND(), &p, 1);
        zw::test::double_click(p.x, p.y);
        pump();
        ASSERT_EQ(SendMessage(box, LB_GETCURSEL, 0, 0), i);
        HGLOBAL list{};
        int index = -1;
        // The item's data is a handle that leads to the record list and index, so the test does
        // not rely on the order of the list.
        GetListItemRef(HGLOBAL(std::uint32_t(SendMessage(box, LB_GETITEMDATA, WPARAM(i), 0))), &list, &index);
        const bool archived = IsRecordArchived(list, index);
        stubs += archived;
        // Compares both ways: the viewer opens for a normal record and must stay closed for the
        // stub.
        EXPECT_EQ(context_->viewerWindow && IsWindow(context_->viewerWindow), !archived);
        if (!archived) EXPECT_EQ(int{context_->viewerInitIndex}, index);
        close_viewer();
    }
    // Guards the loop: had both items been of one kind, one half of the comparison would never
    // have been tried.
    EXPECT_EQ(stubs, 1) << "one item of each kind";
    set_archived(list0, index0, 0);
    RegisterWorkstationClasses(0);
}

// Counts the placements a tile window is given.
int tile_placements = 0;
// One variable is enough for all tiles, because they share a window class and so the same original
// procedure.
WNDPROC tile_procedure = nullptr;
LRESULT CALLBACK counting_tile(HWND tile, UINT message, WPARAM wParam, LPARAM lParam) {
    // Counts finished placements and passes every message on, so the tiles behave as before.
    if (message == WM_WINDOWPOSCHANGED) ++tile_placements;
    return CallWindowProc(tile_procedure, tile, message, wParam, lParam);
}

TEST_F(FreeLayoutWindow, MovingTheWindowUnderTheCursorSetsEveryTileAgainAndRepaintsIt) {
    write(patients_dir() / "001pat.sta", three_tiles("Moved"));
    open();
    ASSERT_TRUE(FreeLayout.tiles[2]);
    std::vector<RECT> before;
    for (int i = 0; i < 3; ++i) {
        RECT r{};
        GetWindowRect(FreeLayout.tiles[i], &r);
        // Kept relative to the window, so that moving the window itself does not show up as a
        // difference.
        MapWindowPoints(HWND(), window(), reinterpret_cast<POINT*>(&r), 2);
        before.push_back(r);
        tile_procedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(FreeLayout.tiles[i], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&counting_tile)));
    }
    RECT frame{};
    GetWindowRect(window(), &frame);
    const struct {
        POINT cursor;
        int placements;
    } cases[] = {{{frame.right + 20, frame.bottom + 20}, 0}, // elsewhere: nothing
                 {{(frame.left + frame.right) / 2, frame.top + 12}, 3}}; // the title bar
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placements);
        pump();
        zw::test::mouse_move(c.cursor.x, c.cursor.y);
        pump();
        // Set to zero after the pump, so only the placements caused by the move below are counted.
        tile_placements = 0;
        // The same move is made in both cases and only the cursor's place differs: with the cursor
        // outside nothing is placed, with it on the title bar each of the three tiles is placed
        // once.
        SetWindowPos(window(), HWND(), frame.left + 7, frame.top + 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_EQ(tile_placements, c.placements);
        for (int i = 0; i < 3; ++i) {
            RECT now{};
            GetWindowRect(FreeLayout.tiles[i], &now);
            MapWindowPoints(HWND(), window(), reinterpret_cast<POINT*>(&now), 2);
            EXPECT_TRUE(EqualRect(&now, &before[i])) << "tile " << i << " stays where it stood in the window";
            // Read before messages are pumped, while the area still waits to be painted.
            if (c.placements) EXPECT_TRUE(GetUpdateRect(FreeLayout.tiles[i], nullptr, FALSE)) << "tile " << i;
        }
        // Back to the starting place, so the second case's cursor point, worked out from the first
        // frame, is still on the title bar.
        SetWindowPos(window(), HWND(), frame.left, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        pump();
    }
    // The original procedure is put back before the fixture closes the window, so the counter is
    // not called during the close.
    for (HWND t : FreeLayout.tiles)
        if (t) SetWindowLongPtr(t, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(tile_procedure));
}

// Pictures under the test font at 32 and 8 bits per pixel.
std::filesystem::path expected(const std::string& name, int bits) {
    // The depth is part of the file name: "free_layout_placing" at 8 bits is compared with
    // free_layout_placing_8.png.
    return fs::path(XRACQ_LAYOUT_TEST_DIR) / "expected" / (name + "_" + std::to_string(bits) + ".png");
}

TEST_F(FreeLayoutWindow, PicturesOfPlacingAndOfAMountedPatientLayout) {
    open();
    command(kTemplateMode);
    zw::test::answer_dialog("1001", IDOK, {{201, "Bitewings"}, {202, "3"}});
    command(130);
    CheckDlgButton(window(), 140, 1);
    command(140);
    // Two of the three tiles are placed, so the picture shows the window in the middle of placing.
    for (int i = 0; i < 2; ++i) {
        const POINT p = area_point(30 + 150 * i, 40);
        zw::test::advance(1000);
        zw::test::click(p.x, p.y);
    }
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        // Changing the depth does not redraw the window by itself here, so everything is
        // invalidated, children included, before the comparison.
        RedrawWindow(window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        EXPECT_TRUE(zw::test::window_matches(window(), expected("free_layout_placing", bits)));
    }
    zw::test::set_screen(1024, 768, 32);
    // The unfinished template would bring up the question on closing, and no answer is queued for
    // it.
    FreeLayout.modified = 0;
    OpenFreeLayoutWindow(0, HWND());

    store_radiograph(120, 90);
    store_radiograph(90, 120);
    StatusLayoutRecord r = three_tiles("Mounted");
    // Makes the second tile portrait, to suit the 90 x 120 radiograph, so both orientations appear
    // in one picture.
    r.tiles[1].landscape = 0;
    r.tiles[0].fileNumber = 1;
    r.tiles[1].fileNumber = 2;
    std::snprintf(r.comment, sizeof r.comment, "Control after treatment");
    write(patients_dir() / "001pat.sta", r);
    open();
    SendMessage(item(200), LB_SETCURSEL, 0, 0);
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        RedrawWindow(window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        EXPECT_TRUE(zw::test::window_matches(window(), expected("free_layout_mounted", bits)));
    }
}

TEST_F(FreeLayoutWindow, PicturesOfTheTemplatesAndPatientLayoutsDialogs) {
    // A template saved on a wider area is previewed at its scaled places.
    StatusLayoutRecord wide = three_tiles("Wide area");
    // The places were set on a width of 900 where the other template has 600, so the preview has
    // to scale them differently.
    wide.areaWidth = 900;
    write(templates_dir() / "001std.sta", wide);
    write(templates_dir() / "002std.sta", three_tiles("Bitewings"));
    write(patients_dir() / "001pat.sta", three_tiles("Older"));
    StatusLayoutRecord newer = three_tiles("Newer");
    std::memcpy(newer.date, "06/03/2024", 10);
    std::snprintf(newer.comment, sizeof newer.comment, "After the crown");
    write(patients_dir() / "002pat.sta", newer);
    open();
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        for (auto [id, name] : {std::pair{135, "free_layout_templates"}, std::pair{131, "free_layout_patient_layouts"}}) {
            bool matched = false;
            // The name is copied into the hook as a string of its own, which the comparison inside
            // the hook can use directly.
            zw::test::on_dialog_shown([&, name = std::string(name)](HWND dialog) {
                if (name == "free_layout_templates") { // the wider area's template previewed
                    SendDlgItemMessage(dialog, 20, LB_SETCURSEL, 1, 0);
                    // Setting the selection by message sends no notification, so the preview would
                    // not change without this one.
                    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(20, LBN_SELCHANGE), 0);
                }
                RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
                zw::test::paint_all();
                // The result is carried out through the captured flag. It stays false if the
                // dialog never appears, so that fails the test too.
                matched = zw::test::window_matches(dialog, expected(name, bits));
                PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
                return true;
            });
            FreeLayout.modified = 0;
            command(id);
            zw::test::on_dialog_shown({});
            EXPECT_TRUE(matched) << name;
        }
    }
}

TEST(LayoutImageList, TheDragStartsPastTheDoubleClickBoxOnBothAxes) {
    const int w = GetSystemMetrics(SM_CXDOUBLECLK), h = GetSystemMetrics(SM_CYDOUBLECLK);
    const struct {
        POINT to;
        bool drags;
    } cases[] = {{{w + 30, 0}, false}, // straight to the right
                 {{0, h + 30}, false},
                 {{w, h}, true},
                 {{-w, -h}, true},
                 {{w - 1, h + 5}, false}};
    // Both distances must reach the limits: w and h together start a drag, in either direction,
    // while w - 1 does not, however far the other axis has moved.
    for (const auto& c : cases) EXPECT_EQ(PassesDragThreshold({0, 0}, c.to), c.drags) << c.to.x << "," << c.to.y;
    // The picture shrinks with its proportions kept: 160 x 120 is halved to 80 x 60, and 90 x 300
    // is cut to a third, 30 x 100.
    const SIZE wide = DragPictureSize(160, 120), tall = DragPictureSize(90, 300), small = DragPictureSize(40, 30);
    EXPECT_EQ(wide.cx, 80);
    EXPECT_EQ(wide.cy, 60);
    EXPECT_EQ(tall.cy, 100);
    EXPECT_EQ(tall.cx, 30);
    EXPECT_EQ(small.cx, 40) << "a small thumbnail is not enlarged";
    EXPECT_EQ(small.cy, 30);
}

TEST_F(FreeLayoutWindow, RefreshedThumbnailsFollowTheirRecords) {
    store_radiograph(80, 60);
    StatusLayoutRecord r = three_tiles("Refreshed");
    r.tiles[0].fileNumber = 1;
    write(patients_dir() / "001pat.sta", r);
    open();
    ASSERT_TRUE(context_->tileThumbs[0]);
    const HGLOBAL before = context_->tileThumbs[0];
    HGLOBAL list{};
    int index = 0;
    ASSERT_TRUE(TileImageOf(FreeLayout.tiles[0], &list, &index));
    RadioInfo* rec = radio_records::LockRecord(list, index);
    // The record's thumbnail is changed in place, so the tile's own copy is out of date until the
    // refresh.
    MirrorDib(HGLOBAL(rec->thumbnail));
    // The handle is read before the list is unlocked, because the record pointer may not be used
    // afterwards.
    const HGLOBAL thumb(rec->thumbnail);
    GlobalUnlock(list);
    RefreshTileThumbnails();
    const HGLOBAL after = context_->tileThumbs[0];
    ASSERT_TRUE(after);
    // The refresh makes a new copy, so a handle to a tile's thumbnail kept from before must not be
    // used after it.
    EXPECT_NE(after, before);
    EXPECT_EQ(std::memcmp(LockDibBits(after), LockDibBits(thumb), 4), 0);
    UnlockDib(after);
    UnlockDib(thumb);
    EXPECT_FALSE(context_->tileThumbs[1]) << "an empty tile stays empty";
}

// Sheet geometry and fitting.
TEST(FreeLayoutPrinting, TheSheetFollowsTileZerosShapeAndTheTilesPlaces) {
    const RECT portrait[2] = {{100, 100, 140, 150}, {200, 100, 250, 140}};
    const LayoutSheet p = ComputeLayoutSheet(portrait, 2, false);
    // The tiles span 100 to 250, a width of 150, and tile 0 is 40 wide and counts as 80, so the
    // sheet is 300 wide. The height is 50 * 100 / 50 = 100.
    EXPECT_EQ(p.width, 150 * 80 / 40);
    EXPECT_EQ(p.height, 50 * 100 / 50);
    // Tile 1 starts 100 from the left bound, which gives 100 * 300 / 150 = 200 on the sheet.
    EXPECT_EQ(p.positions[1].x, 100 * p.width / 150);
    const RECT landscape[2] = {{0, 0, 50, 40}, {60, 50, 100, 100}};
    const LayoutSheet l = ComputeLayoutSheet(landscape, 2, true);
    // For a landscape sheet tile 0 counts as 100 x 80, so the span of 100 x 100 gives 200 x 200,
    // and tile 1 stands at 50 * 200 / 100 = 100 down.
    EXPECT_EQ(l.width, 100 * 100 / 50);
    EXPECT_EQ(l.height, 100 * 80 / 40);
    EXPECT_EQ(l.positions[1].y, 50 * l.height / 100);
    // A square image in an 80 x 100 box keeps the width of 80 and cuts the height to 80; in a 100
    // x 80 box it is the width that is cut.
    const SIZE taller = FitBoxToImage(80, 100, 60, 60); // box taller than the image: width kept
    EXPECT_EQ(taller.cx, 80);
    EXPECT_EQ(taller.cy, 80);
    const SIZE wider = FitBoxToImage(100, 80, 60, 60);
    EXPECT_EQ(wider.cx, 80);
    EXPECT_EQ(wider.cy, 80);
}

// The window's print: tile 1's radiograph shown in false colour prints in
// colour, tile 0's stays grey.
TEST_F(FreeLayoutWindow, OneFalseColourTilePrintsInColourBesideAGreyOne) {
    store_radiograph(120, 90);
    store_radiograph(120, 90);
    StatusLayoutRecord r = three_tiles("Coloured");
    r.tiles[0].fileNumber = 1;
    r.tiles[1].fileNumber = 2;
    write(patients_dir() / "001pat.sta", r);
    open();
    {
        HGLOBAL list{};
        int index = 0;
        ASSERT_TRUE(TileImageOf(FreeLayout.tiles[1], &list, &index));
        // Set on the record before printing, so the colour must come from the print code reading
        // the flag.
        radio_records::LockRecord(list, index)->display_flags |= radio_info::kFlagFalseColour;
        GlobalUnlock(list);
    }
    std::snprintf(context_->radiographSection, sizeof context_->radiographSection, "RVG");
    WriteProfileString("devices", "Recorder", "zwrecord,C:\\PRINTS"); // the recording test printer
    // The printer is looked up under the section named just above, so the two must agree.
    WriteSetting("RVG", "Imprimante", "Recorder, C:\\PRINTS");
    CreateDirectory("C:\\PRINTS", nullptr);
    zw::printing::testing::Behaviour b;
    // The recorded calls give the places of the radiographs and the kept pages give their pixels;
    // the checks below need both.
    b.record = true;
    b.keep_pages = true;
    zw::printing::testing::set_behaviour("Recorder", b);
    // Sets the options and accepts them by a posted command, since PrintFreeLayout returns only
    // after the dialog is closed.
    zw::test::on_dialog_shown([](HWND options) { // the page printer
        CheckDlgButton(options, 100, 0);
        CheckDlgButton(options, 101, 1);
        PostMessage(options, WM_COMMAND, IDOK, 0);
        return true;
    });
    EXPECT_EQ(PrintFreeLayout(window()), 1);
    zw::test::on_dialog_shown({});

    // Each radiograph goes out in pieces: their bounds, tile 0's the leftmost.
    std::vector<RECT> pieces;
    for (const auto& c : zw::printing::testing::calls("Recorder"))
        if (c.name == "SetDIBitsToDevice" || c.name == "StretchDIBits")
            pieces.push_back({std::stoi(c.args[0]), std::stoi(c.args[1]), std::stoi(c.args[2]), std::stoi(c.args[3])});
    ASSERT_FALSE(pieces.empty());
    int leftmost = pieces[0].left, rightmost = pieces[0].left;
    for (const RECT& p : pieces) {
        leftmost = std::min<int>(leftmost, p.left);
        rightmost = std::max<int>(rightmost, p.left);
    }
    // A piece whose left edge lies right of the middle between the outermost left edges belongs to
    // tile 1, the others to tile 0.
    const int split = (leftmost + rightmost) / 2;
    // Starts with the bounds turned inside out, so the first piece of each tile replaces all four
    // values.
    RECT tiles[2] = {{INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}};
    for (const RECT& p : pieces) {
        RECT& t = tiles[p.left > split ? 1 : 0];
        t = {std::min(t.left, p.left), std::min(t.top, p.top), std::max(t.right, p.right), std::max(t.bottom, p.bottom)};
    }
    // Overlapping bounds would mix the two radiographs and make the colour counts meaningless.
    ASSERT_LT(tiles[0].right, tiles[1].left) << "two radiographs side by side";
    const auto pages = zw::printing::testing::pages("Recorder");
    ASSERT_EQ(pages.size(), 1u);
    const auto coloured_inside = [&](const RECT& t) {
        int coloured = 0, all = 0;
        // Every third pixel in both directions is enough for a share, and reads about a ninth of
        // the page area.
        for (int y = t.top; y < t.bottom; y += 3)
            for (int x = t.left; x < t.right; x += 3) {
                const COLORREF c = pages[0].pixel(x, y);
                ++all;
                // A pixel counts as coloured when its red, green and blue values are not all
                // equal.
                coloured += GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c);
            }
        return std::pair{coloured, all};
    };
    const auto [grey_coloured, grey_all] = coloured_inside(tiles[0]);
    const auto [false_coloured, false_all] = coloured_inside(tiles[1]);
    EXPECT_GT(grey_all, 0);
    EXPECT_EQ(grey_coloured, 0) << "tile 0 prints grey";
    // More than half is asked for and not all, because a false-colour image may also contain
    // black, white or grey.
    EXPECT_GT(false_coloured, false_all / 2) << "tile 1 prints in false colour";
    // The recorder and the printer entry are shared by the whole process, so both are taken back
    // for later tests.
    zw::printing::testing::reset();
    WriteProfileString("devices", "Recorder", nullptr);
}

TEST_F(FreeLayoutWindow, NothingPrintsWithoutThumbnails) {
    write(patients_dir() / "001pat.sta", three_tiles("Empty"));
    open();
    // Zero is returned before the printer dialog comes up, so the user is not asked to choose a
    // printer for an empty sheet.
    EXPECT_EQ(PrintFreeLayout(window()), 0);
    // The count covers the layout's three tiles, mounted or not, so it cannot serve as a test for
    // something to print.
    EXPECT_EQ(int(context_->printPage.imageCount), 3);
    EXPECT_FALSE(shown("PrintDlg"));
}

} // namespace
} // namespace store_test
