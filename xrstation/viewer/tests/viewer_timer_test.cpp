// The viewer's acquired-image timer on the real window: the turns and the
// mirror per jaw and settings, the landscape box, extra-oral images, the
// record kind per sensor, the bitewing panes in turn, a store that adds no
// record, and a tick during a store.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "acquisition.h"
#include "pane_props.h"
#include "radio_info.h"
#include "settings_store.h"
#include "store_globals.h"
#include "viewer.h"
#include "viewer_modes.h"
#include "win/memory.h"
#include "win/user.h"
#include "window_fixture.h"
#include "workstation_context.h"
#include "zw/module.h"
#include "zw/paths.h"
#include "zw/ui_script.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

// A snapshot of what a pane shows. The handles are borrowed and never freed through it; a null
// list stands for a pane without a record.
struct Shown {
    HGLOBAL list{};
    int index = -1;
    HGLOBAL dib{};
};

// Makes an empty file. The store tests put one where a folder is expected, so that nothing can be
// created beneath that path.
void touch(const fs::path& file) {
    if (std::FILE* f = std::fopen(file.c_str(), "w")) std::fclose(f);
}

Shown shown_in(HWND pane) {
    Shown s;
    if (GetPaneRecord(pane, &s.list, &s.index)) s.dib = GetPaneDib(pane);
    return s;
}

class ViewerTimer : public ViewerWindowTest {
  protected:
    void SetUp() override { open(32); }
};

// One acquisition: the tooth, settings, panel box and sensor before it, then the size, marker
// corner, record kind and file expected after it. A negative quadrant means that no tooth is
// selected, and a setting that isn't listed is missing from the store.
struct TimerCase {
    const char* name;
    int quadrant;
    std::vector<std::pair<const char*, const char*>> settings;
    bool landscape_box;
    bool extra_oral;
    int sensor;
    int width, height;
    const char* stored_size;
    const char* corner;
    int kind;
    const char* file;
};

// All cases run in one viewer and store into one folder, so the file numbers follow the order of
// the table: a case inserted in the middle shifts every later name. The marker starts at the top
// left. In the fourth case a half turn takes it to the bottom right and the left-right mirror then
// to the bottom left; in the seventh a quarter turn makes 300 x 200 into 200 x 300 and moves it
// from the top left to the bottom left.
TEST_F(ViewerTimer, TakesTurnsStoresAndShowsEachImageAsItsCaseAsks) {
    using namespace radio_info;
    // clang-format off
    const TimerCase cases[] = {
        {"upper jaw, arcsup missing: half turn", 0, {}, false, false, 0, 200, 300, "200x300", "BR", kKindIntraOral, "001.TIF"},
        {"upper jaw, arcsup 0", 0, {{"arcsup", "0"}}, false, false, 0, 200, 300, "200x300", "TL", kKindIntraOral, "002.TIF"},
        {"lower jaw, arcinf missing", 2, {}, false, false, 0, 200, 300, "200x300", "TL", kKindIntraOral, "003.TIF"},
        {"lower left, arcinf and left mirror", 2, {{"arcinf", "1"}, {"MesDDisGauche", "1"}}, false, false, 0, 200, 300, "200x300", "BL", kKindIntraOral, "004.TIF"},
        {"lower right, right mirror", 3, {{"MesDDisDroite", "1"}}, false, false, 0, 200, 300, "200x300", "TR", kKindIntraOral, "005.TIF"},
        {"no tooth: as it came", -1, {{"MesDDisDroite", "1"}}, false, false, 0, 200, 300, "200x300", "TL", kKindIntraOral, "006.TIF"},
        {"portrait panel turns a landscape image", -1, {}, false, false, 0, 300, 200, "200x300", "BL", kKindIntraOral, "007.TIF"},
        {"landscape box turns a portrait image", -1, {}, true, false, 0, 200, 300, "300x200", "BL", kKindIntraOral, "008.TIF"},
        {"extra-oral: no turn, no mirror", 0, {{"MesDDisDroite", "1"}}, true, true, 0, 300, 200, "300x200", "TL", kKindPanoramic, "009.JPG"},
        {"sensor type 4", -1, {}, false, false, 4, 200, 300, "200x300", "TL", kKindOtherWidth, "010.TIF"},
        {"sensor type 6", -1, {}, false, false, 6, 200, 300, "200x300", "TL", kKindWidth512, "011.TIF"},
        {"sensor type 1", -1, {}, false, false, 1, 200, 300, "200x300", "TL", kKindWidth160, "012.TIF"},
    };
    // clang-format on
    HWND pane = GetDlgItem(viewer, pane_ids::kSingle);
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings outlast a case, so all four are removed first; otherwise the mirror of one case
        // would act on the next.
        for (const char* key : {"arcsup", "arcinf", "MesDDisGauche", "MesDDisDroite"})
            WriteSetting("Radios", key, nullptr);
        for (const auto& [key, value] : c.settings) WriteSetting("Radios", key, value);
        SelectedTooth = {c.quadrant, c.quadrant < 0 ? -1 : 3};
        set_landscape(c.landscape_box);
        SensorType = c.sensor;
        SetPaneRecord(pane, HGLOBAL(1), 0); // no shown image whose shape would turn it
        // The tick runs inside acquire(), so the results can be checked at once without pumping
        // messages.
        acquire(marked_image(c.width, c.height), c.extra_oral);

        EXPECT_EQ(AcquiredImagePending, 0);
        EXPECT_FALSE(Context->acquiredDib) << "the pane took the image";
        EXPECT_EQ(int{Context->acquiredWidth}, 0);
        const Shown s = shown_in(pane);
        ASSERT_TRUE(s.list);
        EXPECT_EQ(s.list, HGLOBAL(Context->currentRecordList)) << "the new record is shown";
        EXPECT_EQ(size_text(s.dib), c.stored_size);
        EXPECT_EQ(marker_corner(s.dib), c.corner);
        EXPECT_EQ(GetRecordKind(s.list, s.index), c.kind);
        EXPECT_TRUE(fs::exists(folder() / c.file));
    }
    // Checked once after the loop, so it covers all the cases together; open() emptied the records
    // and removed Bip.
    EXPECT_TRUE(zw::ui::records().empty()) << "no message and no beep without Bip";
}

TEST_F(ViewerTimer, BeepsWhenBipIsSet) {
    WriteSetting("Radios", "Bip", "1");
    acquire(marked_image(200, 300));
    const auto shown = zw::ui::records();
    // Fatal, because the next lines read the first element. The count also proves that the beep
    // came without a message box.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, zw::ui::Kind::Beep);
    EXPECT_EQ(shown[0].flags, static_cast<std::uint32_t>(MB_ICONASTERISK));
}

TEST_F(ViewerTimer, BitewingPanesTakeTheImagesInTurnAndPortraitsAreTurned) {
    SetViewerMode(viewer, 2);
    // The fifth image goes to 801 again, which shows that the turn wraps round after the fourth
    // pane.
    const int order[] = {801, 802, 803, 804, 801};
    std::vector<HGLOBAL> lists;
    for (int id : order) {
        SCOPED_TRACE(id);
        // Portrait images, turned a quarter for the bitewing panes.
        acquire(marked_image(200, 300));
        const Shown s = shown_in(GetDlgItem(viewer, id));
        ASSERT_TRUE(s.list);
        EXPECT_EQ(s.list, HGLOBAL(Context->currentRecordList));
        EXPECT_EQ(size_text(s.dib), "300x200");
        EXPECT_EQ(marker_corner(s.dib), "BL");
    }

    // A panoramic image is stored but no bitewing pane shows it.
    HWND active = GetActivePane();
    // Taken before the panoramic image arrives, to prove below that the active pane still has the
    // same list.
    const Shown before = shown_in(active);
    acquire(marked_image(600, 200), true);
    // The number is 006 because the five bitewing images took 001 to 005; the panoramic image
    // shares their count and differs in its extension.
    EXPECT_TRUE(fs::exists(folder() / "006.JPG"));
    EXPECT_FALSE(Context->acquiredDib) << "its copy freed";
    for (int id : {801, 802, 803, 804}) {
        const Shown s = shown_in(GetDlgItem(viewer, id));
        EXPECT_NE(GetRecordKind(s.list, s.index), radio_info::kKindPanoramic) << id;
    }
    EXPECT_EQ(shown_in(active).list, before.list);
}

TEST_F(ViewerTimer, ImageOfAnotherShapeThanTheShownOneIsTurnedToIt) {
    acquire(marked_image(300, 200)); // shown 200 x 300 on the portrait panel
    set_landscape(true);
    acquire(marked_image(300, 200)); // kept landscape by the panel, turned for the pane
    const Shown s = shown_in(GetDlgItem(viewer, pane_ids::kSingle));
    // The landscape panel alone would leave 300x200. The portrait size shows that the image
    // already in the pane has the last word.
    EXPECT_EQ(size_text(s.dib), "200x300");
}

// A store whose file went to the pending folder adds no record: the pane
// and the current record stay as they were and the image is not kept.
TEST_F(ViewerTimer, StoreThatAddsNoRecordLeavesThePaneAndTheCurrentRecord) {
    acquire(marked_image(200, 300));
    HWND pane = GetDlgItem(viewer, pane_ids::kSingle);
    const Shown before = shown_in(pane);
    ASSERT_TRUE(before.list);
    // Kept as text now, since an equal handle afterwards would not show that the pixels behind it
    // are the same. The second image is 320 x 400, so an overwritten record would change this.
    const std::string before_size = size_text(before.dib);

    // A file where the patient's folder should be: the store falls back to
    // the pending folder of the program.
    const fs::path root = *zw::to_linux_path("C:\\VIEWSTORE");
    fs::remove_all(root);
    touch(root);
    // Counted before the second image is allocated, so an equal count at the end means that the
    // image and everything the store allocated for it are gone.
    const std::size_t blocks = zw::global_block_count();
    acquire(marked_image(320, 400));
    // The blocking file must go, or it would stand in the way of the folders that the next test
    // creates.
    fs::remove(root);
    const fs::path pending = *zw::to_linux_path(zw::program_folder()) / "XRAYTMP";
    EXPECT_TRUE(fs::exists(pending)) << "the image went to the pending folder";
    fs::remove_all(pending);

    const Shown after = shown_in(pane);
    EXPECT_EQ(after.list, before.list);
    EXPECT_EQ(after.index, before.index);
    EXPECT_EQ(after.dib, before.dib);
    EXPECT_EQ(size_text(after.dib), before_size) << "the previous record keeps its pixels";
    EXPECT_EQ(HGLOBAL(Context->currentRecordList), before.list);
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_FALSE(Context->acquiredDib);
    EXPECT_EQ(zw::global_block_count(), blocks) << "the handed-over image was freed";
}

// The store's message pumps: a tick meanwhile does nothing.
TEST_F(ViewerTimer, TickDuringAStoresMessageDoesNothing) {
    const fs::path root = *zw::to_linux_path("C:\\VIEWSTORE");
    fs::remove_all(root);
    touch(root);
    // Neither the patient's folder nor the pending folder can be written.
    const fs::path pending = *zw::to_linux_path(zw::program_folder()) / "XRAYTMP";
    fs::remove_all(pending);
    touch(pending);
    int ticks = 0;
    // The hook runs while the store's message is up, that is, inside the outer tick. The busy flag
    // is already 1 there and the image still pending, so the nested tick has work it could wrongly
    // take up. Pending must still be 1 after it.
    zw::ui::set_script_hooks({[&] {
                                  ++ticks;
                                  EXPECT_EQ(ViewerTimerBusy, 1);
                                  EXPECT_EQ(AcquiredImagePending, 1);
                                  tick();
                                  EXPECT_EQ(AcquiredImagePending, 1)
                                      << "the inner tick did nothing";
                              },
                              {}});
    // Queued before the acquisition, because the message appears during that call and needs its
    // answer then.
    zw::ui::push_answer({IDOK});
    acquire(marked_image(200, 300));
    // The hook refers to the local counter, so it is removed before the test returns.
    zw::ui::set_script_hooks({});
    fs::remove(root);
    fs::remove(pending);
    EXPECT_EQ(ticks, 1) << "one message of the store";
    EXPECT_EQ(ViewerTimerBusy, 0);
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_FALSE(shown_in(GetDlgItem(viewer, pane_ids::kSingle)).list);
}

} // namespace
