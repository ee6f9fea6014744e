// The implant window and implant placing on a headless viewer, driven by
// injected input: the lists on opening and after a model change, closing,
// clicks that add, drags that move and turn, the cursors, quarter turns;
// and pictures of implants at 32 and 8 bits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "annotation_blocks.h"
#include "annotation_list.h"
#include "annotation_paint.h"
#include "annotation_state.h"
#include "annotation_tools.h"
#include "implant_models.h"
#include "implant_object.h"
#include "implant_placing.h"
#include "implant_test_support.h"
#include "implant_window.h"
#include "pane_fixture.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "viewer_fixture.h"
#include "win/combo_box.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

using namespace viewer_test;
using namespace implant_test;
using namespace annotation_item;
using namespace implant_item;

namespace {

// The implants of a record: their states, in list order.
std::vector<ImplantBytes> implants_of(const RadioInfo& r) {
    std::vector<ImplantBytes> out;
    if (!r.annotations) return out;
    const auto* list = static_cast<const std::uint8_t*>(GlobalLock(HGLOBAL(r.annotations)));
    std::int32_t n;
    std::memcpy(&n, list, 4);
    for (int i = 1; i <= n; ++i) {
        // The list block is a 32-bit count followed by 32-bit handles, so with i counted from 1
        // handle i lies at byte 4 * i.
        std::uint32_t h;
        std::memcpy(&h, list + 4 * i, 4);
        const auto* o = static_cast<const std::uint8_t*>(GlobalLock(HGLOBAL(h)));
        AnnotationHeader head;
        std::memcpy(&head, o, sizeof head);
        if (head.type == annotation::kImplant) {
            EXPECT_EQ(GlobalSize(HGLOBAL(h)) >= head.size, true);
            // The header's size counts the header itself, so the state is what lies between the
            // end of the header and head.size. The bytes are copied because the block is unlocked
            // next.
            out.emplace_back(o + sizeof head, o + head.size);
        }
        GlobalUnlock(HGLOBAL(h));
    }
    GlobalUnlock(HGLOBAL(r.annotations));
    return out;
}

// Counts objects of every type, so a test can catch an object left in the list that implants_of
// would pass over.
int object_count(const RadioInfo& r) {
    if (!r.annotations) return 0;
    std::int32_t n;
    std::memcpy(&n, GlobalLock(HGLOBAL(r.annotations)), 4);
    GlobalUnlock(HGLOBAL(r.annotations));
    return n;
}

// A 400 x 300 image of 40.0 x 30.0 mm on a 400 x 300 pane: one pixel a
// tenth of a millimetre, one window pixel an image pixel.
class ImplantWindow_ : public ViewerTest {
  protected:
    void SetUp() override {
        start(32);
        CreateSharedGdiObjects(MainWindows.main);
        AnnotationTools = {};
        viewer = open_viewer(400, 300);
        single = pane(200);
        Context->fitToPane = 1;
        list = show_image(single, grey_image(400, 300, [](int, int) { return 128; }));
        edit_record(list, 0, [](RadioInfo& r) {
            // In tenths of a millimetre, so 400 stands for 40.0 mm.
            r.physical_width = 400;
            r.physical_height = 300;
        });
        ActivatePane(single);
        ASSERT_EQ(ShowAnnotationPalette(viewer, 1), 1);
        palette = AnnotationTools.palette;
        SetWindowPos(palette, HWND(), 650, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        AnnotationMode = 1;
        zw::test::pump();
    }
    void TearDown() override {
        // Leaving the mode closes the implant window and frees the models while the palette that
        // owns the window still exists. Further down, the record is read before its list is freed,
        // because it holds the handles of the annotations and the working image.
        CancelAnnotationMode();
        if (IsWindow(viewer)) DestroyWindow(viewer);
        const RadioInfo r = read_record(list, 0);
        FreeAnnotationList(HGLOBAL(r.annotations));
        GlobalFree(HGLOBAL(r.working_image));
        GlobalFree(list);
        AnnotationTools = {};
        AnnotationMode = 0;
        ViewerTest::TearDown();
    }
    // Presses the palette's own button, so the window opens the way a user opens it. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    void open_implants() {
        SendMessage(GetDlgItem(palette, kImplants), BM_CLICK, 0, 0);
        zw::test::pump();
        ASSERT_TRUE(IsImplantWindowOpen());
    }
    POINT screen(int x, int y) const {
        POINT p{x, y};
        ClientToScreen(single, &p);
        return p;
    }
    void click(int x, int y) {
        zw::test::advance(1000);
        const POINT p = screen(x, y);
        zw::test::click(p.x, p.y);
        zw::test::pump();
    }
    void drag(POINT a, POINT b) {
        zw::test::advance(1000);
        const POINT s = screen(a.x, a.y), e = screen(b.x, b.y);
        zw::test::drag(s.x, s.y, e.x, e.y, 4);
        zw::test::pump();
    }
    HCURSOR cursor_at(int x, int y) {
        const POINT p = screen(x, y);
        // Arriving from one pixel to the right makes the last move a real change of place even if
        // the pointer already stood on the point.
        zw::test::mouse_move(p.x + 1, p.y);
        zw::test::mouse_move(p.x, p.y);
        return zw::test::cursor();
    }
    int selection(int id) const { return int(SendDlgItemMessage(ImplantWindow(), id, CB_GETCURSEL, 0, 0)); }
    int entries(int id) const { return int(SendDlgItemMessage(ImplantWindow(), id, CB_GETCOUNT, 0, 0)); }
    std::string selected_text(int id) const {
        char text[64] = "";
        SendDlgItemMessage(ImplantWindow(), id, CB_GETLBTEXT, WPARAM(selection(id)), LPARAM(text));
        return text;
    }
    std::vector<ImplantBytes> implants() const { return implants_of(read_record(list, 0)); }

    ModelFolder folder; // empty: the built-in models
    HWND viewer{}, single{}, palette{};
    HGLOBAL list{};
};

TEST_F(ImplantWindow_, OpensBesideThePaletteWithTheBuiltInModels) {
    // Counted before opening, so that an equal count after closing shows that the global memory
    // blocks taken in between were given back.
    const std::size_t blocks = zw::global_block_count();
    open_implants();
    HWND window = ImplantWindow();
    EXPECT_EQ(GetWindow(window, GW_OWNER), palette);
    RECT p{}, w{};
    GetWindowRect(palette, &p);
    GetWindowRect(window, &w);
    EXPECT_EQ(w.left, p.right);
    EXPECT_EQ(w.top, p.top);
    char title[64] = "";
    GetWindowText(window, title, sizeof title);
    EXPECT_STREQ(title, "Implants");
    EXPECT_EQ(entries(kModels), 2);
    EXPECT_EQ(selection(kModels), 0);
    EXPECT_EQ(entries(kLengths), 16);
    EXPECT_EQ(entries(kDiameters), 26);
    EXPECT_EQ(selection(kLengths), 7);
    EXPECT_EQ(selected_text(kLengths), "12.0 mm");
    EXPECT_EQ(selection(kDiameters), 12);
    EXPECT_EQ(selected_text(kDiameters), "4.2 mm");
    int length = 0, diameter = 0;
    // Sizes are read back in tenths of a millimetre: the entry "12.0 mm" gives 120 and "4.2 mm"
    // gives 42.
    EXPECT_EQ(ReadImplantSizes(&length, &diameter), 1);
    EXPECT_EQ(length, 120);
    EXPECT_EQ(diameter, 42);
    EXPECT_EQ(SelectedModelKey(), 0);

    // A right click in it closes it and lets the palette's button go; the
    // models go with it.
    EXPECT_EQ(IsDlgButtonChecked(palette, kImplants), BST_CHECKED);
    SendMessage(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    zw::test::pump();
    EXPECT_FALSE(IsImplantWindowOpen());
    EXPECT_EQ(IsDlgButtonChecked(palette, kImplants), BST_UNCHECKED);
    EXPECT_EQ(ImplantModelCount(), 0);
    EXPECT_EQ(zw::global_block_count(), blocks);
    EXPECT_EQ(SelectedModelKey(), 0);
}

TEST_F(ImplantWindow_, TheSymbolListAndThePaletteCloseIt) {
    open_implants();
    SendMessage(palette, WM_COMMAND, MAKEWPARAM(kSymbols, CBN_SETFOCUS), LPARAM(GetDlgItem(palette, kSymbols).value));
    zw::test::pump();
    EXPECT_FALSE(IsImplantWindowOpen());
    open_implants();
    CancelAnnotationMode();
    zw::test::pump();
    EXPECT_FALSE(IsImplantWindowOpen());
    EXPECT_EQ(ImplantModelCount(), 0);
}

TEST_F(ImplantWindow_, DamagedModelFilesAreNamedOnceAndLeftOut) {
    // POLY1 starts with the point count 5, then one more value, then five x, y pairs: (0,0),
    // (16,0), (16,57), (0,57) and (0,0) again, a closed rectangle.
    folder.write("good.ini", model_text("good.ini", {"NAME=Good", "NBPOLY=1", "POLY1=5,0,0,0,16,0,16,57,0,57,0,0"}));
    // NBPOLY promises two polygons, but POLY2 announces nine points and then has no numbers. The
    // first polygon still makes a usable model, so the file is both reported and listed.
    folder.write("cut.ini", model_text("cut.ini", {"NAME=Cut", "NBPOLY=2", "POLY1=5,0,0,0,16,0,16,57,0,57,0,0", "POLY2=9,x"}));
    folder.write("empty.ini", "\xff\xfe\x01 not a model");
    zw::ui::clear();
    // The answer must be in place before the window opens, as a modal box raised on the way would
    // wait for one.
    zw::test::answer_message_box(IDOK);
    open_implants();
    zw::test::pump();
    std::vector<std::string> boxes;
    for (const auto& record : zw::ui::records())
        if (record.kind == zw::ui::Kind::MessageBox) boxes.push_back(record.text);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("cut.ini"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("empty.ini"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find("good.ini"), std::string::npos) << boxes[0];
    EXPECT_EQ(entries(kModels), 2) << "Cut keeps the polygon it could read";
    EXPECT_TRUE(IsImplantWindowOpen());

    // Opened again: the same files are not named again.
    CloseImplantWindow();
    zw::ui::clear();
    open_implants();
    zw::test::pump();
    for (const auto& record : zw::ui::records()) EXPECT_NE(record.kind, zw::ui::Kind::MessageBox) << record.text;
}

TEST_F(ImplantWindow_, NamesAreSortedAndTheKeyIsTheNamesPosition) {
    // Numbered by their names' order, whatever the files' order.
    folder.write("a.ini", model_text("a.ini", {"NAME=Zeta", "NUMBER=1", "DIAMETERMIN=20", "DIAMETERMAX=22", "NBPOLY=1",
                                               "POLY1=5,0,0,0,16,0,16,57,0,57,0,0"}));
    folder.write("z.ini", model_text("z.ini", {"NAME=Alpha", "NUMBER=0", "NBPOLY=1", "POLY1=5,0,0,0,16,0,16,57,0,57,0,0"}));
    open_implants();
    char text[64] = "";
    SendDlgItemMessage(ImplantWindow(), kModels, CB_GETLBTEXT, 0, LPARAM(text));
    EXPECT_STREQ(text, "Alpha");
    EXPECT_EQ(entries(kDiameters), 26) << "Alpha's diameters";
    // CB_SETCURSEL sends no notification to the parent, so the CBN_SELCHANGE that a user's choice
    // would cause is sent by hand.
    SendDlgItemMessage(ImplantWindow(), kModels, CB_SETCURSEL, 1, 0);
    SendMessage(ImplantWindow(), WM_COMMAND, MAKEWPARAM(kModels, CBN_SELCHANGE),
                LPARAM(GetDlgItem(ImplantWindow(), kModels).value));
    EXPECT_EQ(SelectedModelKey(), 1);
    // 2.0 to 2.2 mm in steps of 0.1 gives Zeta three diameters, so index 12, selected on opening,
    // has no entry any more.
    EXPECT_EQ(entries(kDiameters), 3) << "Zeta's diameters";
    EXPECT_EQ(selection(kDiameters), -1) << "index 12 is past their end";
}

TEST_F(ImplantWindow_, AModelChangeKeepsTheIndexesOrLeavesNoneBeyondAList) {
    folder.write("a.ini", model_text("a.ini", {"NAME=A", "NUMBER=0", "NBPOLY=1", "POLY1=5,0,0,0,16,0,16,57,0,57,0,0"}));
    folder.write("b.ini", model_text("b.ini", {"NAME=B", "NUMBER=1", "NBPOLY=1", "HEIGHTMIN=100", "HEIGHTMAX=150",
                                               "DIAMETERMIN=40", "DIAMETERMAX=80", "POLY1=5,0,0,0,16,0,16,57,0,57,0,0"}));
    open_implants();
    HWND window = ImplantWindow();
    SendDlgItemMessage(window, kLengths, CB_SETCURSEL, 10, 0);
    SendDlgItemMessage(window, kDiameters, CB_SETCURSEL, 3, 0);
    SendDlgItemMessage(window, kModels, CB_SETCURSEL, 1, 0);
    SendMessage(window, WM_COMMAND, MAKEWPARAM(kModels, CBN_SELCHANGE), LPARAM(GetDlgItem(window, kModels).value));
    // Lengths of 100 to 150 give six entries, 10.0 to 15.0 mm in steps of 1.0, so index 10 has no
    // place. Diameters start at 40 with steps of 0.1 mm, so index 3 stays valid and now means 4.3
    // mm.
    EXPECT_EQ(entries(kLengths), 6);
    EXPECT_EQ(selection(kLengths), -1) << "index 10 is past the new list's end";
    EXPECT_EQ(selection(kDiameters), 3);
    EXPECT_EQ(selected_text(kDiameters), "4.3 mm");
    EXPECT_EQ(SelectedModelKey(), 1);
    int length = 0, diameter = 0;
    // One list without a selection is enough for a 0: the diameter is still chosen here.
    EXPECT_EQ(ReadImplantSizes(&length, &diameter), 0);
    // A click then makes nothing and leaves no object behind.
    click(200, 150);
    EXPECT_EQ(object_count(read_record(list, 0)), 0);
    EXPECT_TRUE(implants().empty());
}

TEST_F(ImplantWindow_, ClicksAddImplantsAndDragsMoveAndTurnThem) {
    open_implants();
    click(200, 150);
    std::vector<ImplantBytes> placed = implants();
    ASSERT_EQ(placed.size(), 1u);
    ImplantState s = state_head(placed[0]);
    EXPECT_EQ(s.centre_x, 200);
    EXPECT_EQ(s.centre_y, 150);
    EXPECT_EQ(s.width, 42) << "4.2 mm over 0.1 mm a pixel";
    EXPECT_EQ(s.height, 120);
    EXPECT_EQ(s.color, AnnotationColor(AnnotationTools.colour));
    EXPECT_EQ(s.model_key, 0);
    EXPECT_EQ(AnnotationTools.modified, 1);

    // Beside it, another.
    click(60, 60);
    placed = implants();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(state_head(placed[1]).centre_x, 60);
    EXPECT_EQ(state_head(placed[1]).centre_y, 60);

    // The cursors over body and grip.
    EXPECT_EQ(cursor_at(200, 120), LoadCursor(HINSTANCE(), IDC_SIZEALL));
    EXPECT_EQ(cursor_at(200, 190), LoadCursor(HINSTANCE(), IDC_SIZEWE));
    EXPECT_EQ(cursor_at(300, 250), LoadCursor(HINSTANCE(), IDC_ARROW));

    // The upper two thirds move it.
    drag({200, 120}, {230, 140});
    placed = implants();
    ASSERT_EQ(placed.size(), 2u);
    s = state_head(placed[0]);
    EXPECT_EQ(s.centre_x, 230);
    EXPECT_EQ(s.centre_y, 170);
    EXPECT_EQ(s.angle, 0);

    // The lower third turns it about its centre: the grip follows the cursor.
    drag({230, 210}, {300, 170});
    placed = implants();
    ASSERT_EQ(placed.size(), 2u);
    s = state_head(placed[0]);
    EXPECT_EQ(s.centre_x, 230);
    EXPECT_EQ(s.centre_y, 170);
    EXPECT_EQ(s.angle, -900);
    // The grip spans 20 to 60 pixels from the centre along the length, so after the turn it lies
    // at x 250 to 290, and 270 meets it.
    EXPECT_EQ(ImplantFrameHit(placed[0], 270, 170), 3) << "the grip lies right of the centre";
    EXPECT_FALSE(ImplantDragActive());
}

TEST_F(ImplantWindow_, UnderAQuarterTurnNothingIsAddedAndNoImplantCursorShows) {
    open_implants();
    click(200, 150);
    ASSERT_EQ(implants().size(), 1u);
    // The orientation changes only after the first implant is placed, so the checks below run with
    // an implant in the list that could be hit.
    edit_record(list, 0, [](RadioInfo& r) { r.orientation = 1; });
    click(100, 100);
    EXPECT_EQ(implants().size(), 1u);
    EXPECT_EQ(object_count(read_record(list, 0)), 1);
    EXPECT_NE(cursor_at(200, 120), LoadCursor(HINSTANCE(), IDC_SIZEALL));
    EXPECT_EQ(ImplantHitIndex(single, 1, 200, 150), 0);
}

TEST_F(ImplantWindow_, TurningByAGrownModelGrowsTheObject) {
    open_implants();
    click(200, 150);
    // The object names model 1 (ten polygons) while holding three.
    edit_record(list, 0, [](RadioInfo& r) {
        annotation::ListView view(HGLOBAL(r.annotations));
        annotation::LockedBlock o(view.object(1));
        ImplantState s;
        // The state begins 18 bytes into the object, after the header. It is copied out and back
        // rather than used in place, as 18 is not a multiple of 4.
        std::memcpy(&s, o.data() + 18, sizeof s);
        s.model_key = 1;
        std::memcpy(o.data() + 18, &s, sizeof s);
    });
    // A press 40 below the centre takes the grip, and a release straight left of the centre gives
    // 900. Turning builds the polygons anew from the model that the key names, so three polygons
    // become ten and the object must grow.
    drag({200, 190}, {100, 150});
    const std::vector<ImplantBytes> placed = implants();
    ASSERT_EQ(placed.size(), 1u);
    // After the 156 fixed bytes come ten polygons of 48 each, the size of a polygon with five
    // points: 8 + 8 * 5.
    EXPECT_EQ(placed[0].size(), 156u + 480u);
    EXPECT_EQ(state_polygons(placed[0]).size(), 10u);
    EXPECT_EQ(state_head(placed[0]).angle, 900);
}

// Pictures: implants over a shaded radiograph, upright, turned, mirrored,
// selected, black and grey.
class ImplantPictures : public ViewerTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        start(GetParam());
        CreateSharedGdiObjects(MainWindows.main);
        AnnotationTools = {};
        viewer = open_viewer(400, 300);
        single = pane(200);
        Context->fitToPane = 1;
        StandinPalette& tools = open_palette();
        CheckDlgButton(tools.window, 320, BST_CHECKED); // drawings shown
        ASSERT_EQ(LoadImplantModels(), 1);
        // Brightness runs from 60 at the upper left to 60 + 119 + 59 = 238 at the lower right, so
        // the values stay within a byte and the implants lie over changing greys.
        list = show_image(single, grey_image(400, 300, [](int x, int y) { return 60 + x * 120 / 400 + y * 60 / 300; }));
        edit_record(list, 0, [&](RadioInfo& r) {
            add(r, 1, RGB(0, 0, 255), 80, 150, 0);
            add(r, 1, RGB(255, 255, 0), 190, 140, -450);
            add(r, 0, RGB(0, 0, 0), 290, 110, 0);
            add(r, 1, RGB(128, 128, 128), 340, 200, 300);
        });
        AnnotationTools.selected = 2;
    }
    void TearDown() override {
        FreeImplantModels();
        if (IsWindow(viewer)) DestroyWindow(viewer);
        if (IsWindow(Context->paletteWindow)) DestroyWindow(Context->paletteWindow);
        const RadioInfo r = read_record(list, 0);
        FreeAnnotationList(HGLOBAL(r.annotations));
        GlobalFree(HGLOBAL(r.working_image));
        GlobalFree(list);
        AnnotationTools = {};
        ViewerTest::TearDown();
    }
    // Builds an implant object without the window or the mouse. The angle is written into the
    // state first and RotateImplant then brings the polygons in line with it, so the two steps
    // must keep this order.
    static void add(RadioInfo& r, int key, COLORREF colour, int x, int y, int angle) {
        ImplantBytes state;
        ASSERT_TRUE(MakeImplantState(key, colour, x, y, 42, 120, 400, 300, 400, 300, &state));
        ImplantState s = state_head(state);
        s.angle = angle;
        WriteImplantState(state, s);
        RotateImplant(&state);
        AddAnnotationObject(r);
        // The view is made only after AddAnnotationObject has put the new object in the list, so
        // count() names that object, which is then resized to hold header and state.
        annotation::ListView view(HGLOBAL(r.annotations));
        HGLOBAL object = GlobalReAlloc(view.object(view.count()), 18 + state.size(), GMEM_MOVEABLE | GMEM_ZEROINIT);
        annotation::LockedBlock o(object);
        // The size includes the 18 header bytes, the rule implants_of reads by.
        AnnotationHeader h{std::uint32_t(18 + state.size()), annotation::kImplant, 1, 0, colour, 0};
        std::memcpy(o.data(), &h, sizeof h);
        std::memcpy(o.data() + 18, state.data(), state.size());
    }
    ::testing::AssertionResult matches(const std::string& scene) {
        // The pane is repainted in full before the comparison, so an edit made to the record just
        // before shows in the picture. Each depth has its own expected file, such as
        // implants_32bits.png.
        InvalidateRect(single, nullptr, TRUE);
        zw::test::pump();
        const std::string name = scene + "_" + std::to_string(GetParam()) + "bits.png";
        return zw::test::window_matches(single, std::string(ZW_VIEWER_TEST_DIR) + "/../annotations/tests/expected/" + name);
    }
    HWND viewer{}, single{};
    HGLOBAL list{};
};

TEST_P(ImplantPictures, UprightTurnedAndOutlinedByColourWithOneSelected) {
    EXPECT_TRUE(matches("implants"));
}

TEST_P(ImplantPictures, MirroredAndHiddenUnderAQuarterTurn) {
    edit_record(list, 0, [](RadioInfo& r) { r.orientation = 3; });
    EXPECT_TRUE(matches("implants_mirrored"));
    edit_record(list, 0, [](RadioInfo& r) { r.orientation = 1; });
    EXPECT_TRUE(matches("implants_turned_image"));
    // Back at 0 the pane must match the same picture as before any change of orientation, which
    // shows that drawing in the other orientations left the stored implants as they were.
    edit_record(list, 0, [](RadioInfo& r) { r.orientation = 0; });
    EXPECT_TRUE(matches("implants"));
}

INSTANTIATE_TEST_SUITE_P(Depths, ImplantPictures, ::testing::Values(32, 8),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

} // namespace
