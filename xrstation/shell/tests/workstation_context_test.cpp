// The workstation context in this process: the fresh block, the imaging
// classes, the tool windows' openers, the backdrop, the lock around modal
// dialogs and the closing, with the English language library and the bitmap
// library of the program folder.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "call_log.h"
#include "dibkit/palette_tables.h"
#include "program_state.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "viewer.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/resources.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/test_input.h"

namespace {

// Drives the workstation context through its life inside one process: the block is allocated and
// filled, its window classes registered, tool windows opened, locked and closed, and everything
// freed again. The tests look at the block's fields directly, at the real windows behind the
// handles, and at the names that the code under test reports to the call observer. The fixture
// provides what InitWorkstationContext reads, namely the modules, the main windows and a fixed
// screen. Opening a tool window needs the block, and ToolWindowParent may change while a backdrop
// exists, so tests read it at each use or keep the earlier value on purpose.
LRESULT plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

class ContextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Hooks, clock and screen are set before any window exists, so that sizes and colour depth
        // are the same on every machine.
        zw::test::reset();
        zw::test::use_test_clock();
        zw::test::set_screen(1024, 768, 32);
        Modules.program = GetModuleHandle(nullptr);
        Modules.language = LoadLibrary("XRRESEN.DLL");
        Modules.bitmaps = LoadLibrary("zwbmp32.dll");
        ASSERT_TRUE(Modules.language);
        ASSERT_TRUE(Modules.bitmaps);
        WNDCLASS wc{};
        wc.lpfnWndProc = plain_proc;
        wc.hInstance = Modules.program;
        wc.lpszClassName = "ContextTestPlain";
        RegisterClass(&wc);
        MainWindows.main = plain("main");
        MainWindows.mouth = plain("mouth");
        MainWindows.notes = plain("notes");
        // The tool windows belong to the mouth window until a backdrop takes its place.
        ToolWindowParent = MainWindows.mouth;
        // Set last, so the log starts without the calls of the set-up itself.
        SetCallObserver([this](std::string_view name) { calls_.emplace_back(name); });
    }

    void TearDown() override {
        // The context goes first, while the main windows, the window class and both libraries it
        // uses are still there.
        FreeWorkstationContext();
        RefuseContextAllocation(false);
        // The observer holds a pointer to this fixture and must not outlive it.
        SetCallObserver(nullptr);
        // A test may have destroyed one of these already, so each handle is checked before use.
        for (HWND w : {MainWindows.main, MainWindows.mouth, MainWindows.notes})
            if (IsWindow(w)) DestroyWindow(w);
        MainWindows = {};
        ToolWindowParent = HWND();
        // A class can be unregistered only when no window of it is left, hence after the loop.
        UnregisterClass("ContextTestPlain", Modules.program);
        FreeLibrary(Modules.bitmaps);
        FreeLibrary(Modules.language);
        Modules.bitmaps = Modules.language = HINSTANCE();
        zw::test::reset();
    }

    static HWND plain(const char* title, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        return CreateWindowEx(0, "ContextTestPlain", title, style, 10, 10, 200, 150, HWND(),
                              HMENU(), Modules.program, nullptr);
    }

    // Loads the text with the size of the block's field, so it is cut at the same place: a field
    // of 12 holds 11 characters and the terminator.
    static std::string text(UINT id, int field) {
        std::vector<char> buffer(static_cast<std::size_t>(field));
        LoadString(Modules.language, id, buffer.data(), field);
        return buffer.data();
    }

    std::vector<std::string> calls_;
};

// Fields of the packed block are copied before a comparison takes them by
// reference: a reference to one may be misaligned.
template <class T>
T value_of(T field) {
    return field;
}

bool same_rect(RECT a, RECT b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(ContextTest, FreshBlockHoldsItsInitialValuesFieldByField) {
    // The filter parameters and the default adjustments come from the settings.
    WriteSetting("Radios", "FullG", "12");
    WriteSetting("Radios", "FullR", "9");
    WriteSetting("Radios", "Glble_gamma_Intra", "140");
    WriteSetting("Radios", "Glble_br_Pano", "-7");
    ASSERT_EQ(InitWorkstationContext(), 1);
    ASSERT_TRUE(Context);
    // Locking the block once more must give the same address. The extra lock is undone at once, so
    // the block's lock count ends as it was.
    EXPECT_EQ(GlobalLock(ContextBlock), Context) << "the pointer is the block's";
    GlobalUnlock(ContextBlock);
    // The odd size shows that the block is packed, without filler between its fields. Adding,
    // removing or resizing a field changes this number.
    EXPECT_EQ(GlobalSize(ContextBlock), 11865u);
    const WorkstationContext& c = *Context;

    // The display table starts as the identity: each grey value maps to itself.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(c.displayLut[i], i);
    EXPECT_STREQ(c.fileMask, "*");
    EXPECT_STREQ(c.fileExtension, ".TIF");
    EXPECT_STREQ(c.acquisitionPanelSection, "XACQCMD");
    EXPECT_STREQ(c.toothPickerClass, "XSCHM");
    EXPECT_STREQ(c.radiographSection, "RVG");
    EXPECT_STREQ(c.stillSection, "STV");
    struct Text {
        const char* field;
        UINT id;
        int size;
    } texts[] = {{c.toothWindowClass, IDS_TOOTH_WINDOW_CLASS, 12},
                 {c.greyWedgeClass, IDS_GREY_WEDGE_CLASS, 12},
                 {c.text225, IDS_IMAGING_TEXT_225, 12},
                 {c.text226, IDS_IMAGING_TEXT_226, 12},
                 {c.text227, IDS_IMAGING_TEXT_227, 16},
                 {c.text228, IDS_IMAGING_TEXT_228, 16},
                 {c.text229, IDS_IMAGING_TEXT_229, 12},
                 {c.text230, IDS_IMAGING_TEXT_230, 12},
                 {c.paneClass, IDS_IMAGE_PANE_CLASS, 12},
                 {c.commandBarSection, IDS_COMMAND_BAR_SECTION, 12},
                 {c.reliefClass, IDS_RELIEF_VIEW_CLASS, 12},
                 {c.statusSlotClass, IDS_STATUS_SLOT_CLASS, 12},
                 {c.toothBrowserSection, IDS_TOOTH_BROWSER_SECTION, 18}};
    // Texts 225 and 227 to 230 are shown nowhere: the library leaves them empty.
    for (const Text& t : texts) {
        // True for 225 and for 227 to 230. The check works both ways: these must be empty, and the
        // other eight must not be.
        const bool read_by_nobody = t.id >= IDS_IMAGING_TEXT_225 && t.id <= IDS_IMAGING_TEXT_230 &&
                                    t.id != IDS_IMAGING_TEXT_226;
        EXPECT_EQ(text(t.id, t.size).empty(), read_by_nobody) << t.id;
        EXPECT_EQ(std::string(t.field), text(t.id, t.size)) << t.id;
    }

    // This is skinFrame, checked below, drawn in by 2 on every side: 22 + 2 = 24, 28 + 2 = 30, 186
    // - 2 = 184 and 232 - 2 = 230.
    EXPECT_TRUE(same_rect(c.smallImageFrame, RECT{24, 30, 184, 230}));
    // Each point lies 2 to the right of and 2 below the corner of its frame in lastImageFrames:
    // the first frame starts at (189, 28), the point is (191, 30).
    const POINT pos[4] = {{191, 30}, {278, 30}, {191, 137}, {278, 137}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(value_of(c.lastImagePos[i].x), pos[i].x);
        EXPECT_EQ(value_of(c.lastImagePos[i].y), pos[i].y);
    }
    const int spots[18][3] = {{141, 314, 611}, {189, 314, 301}, {223, 314, 0},   {257, 314, 0},
                              {41, 348, 0},    {73, 348, 306},  {141, 348, 111}, {223, 348, 606},
                              {141, 378, 303}, {189, 378, 607}, {223, 378, 0},   {257, 378, 608},
                              {41, 408, 601},  {73, 408, 602},  {141, 408, 302}, {223, 408, 609},
                              {286, 258, 610}, {1, 0, 0}};
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(value_of(c.skinHotSpots[i].x), spots[i][0]) << i;
        EXPECT_EQ(value_of(c.skinHotSpots[i].y), spots[i][1]) << i;
        EXPECT_EQ(value_of(c.skinHotSpots[i].command), spots[i][2]) << i;
    }
    EXPECT_TRUE(same_rect(c.skinFrame, RECT{22, 28, 186, 232}));
    const RECT frames[4] = {
        {189, 28, 273, 132}, {276, 28, 361, 132}, {189, 135, 273, 240}, {276, 135, 361, 240}};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(same_rect(c.lastImageFrames[i], frames[i])) << i;
    // The rectangle around skinFrame and the four image frames: left 22 and top 28 come from the
    // first, right 361 and bottom 240 from the last image frame. A frame that moves must keep to
    // this area.
    EXPECT_TRUE(same_rect(c.skinArea, RECT{22, 28, 361, 240}));
    EXPECT_EQ(value_of(c.bitmapLibrary), Modules.bitmaps);
    EXPECT_EQ(value_of(c.monitorLive), 1);
    EXPECT_EQ(value_of(c.viewerLayout), 0);

    std::array<std::int16_t, 193> toolkit{};
    // The toolkit builds the same table by itself, and the two must agree in all 193 entries. The
    // four single values guard against both being wrong in the same way.
    dibkit::build_gamma_step_table(toolkit);
    std::int16_t steps[193];
    // Copied out bytewise, because the table may lie at a misaligned address in the packed block.
    std::memcpy(steps, c.gammaSteps, sizeof steps);
    EXPECT_EQ(steps[0], 1);
    EXPECT_EQ(steps[101], 102);
    EXPECT_EQ(steps[102], 103);
    EXPECT_EQ(steps[192], 785);
    for (int i = 0; i < 193; ++i) ASSERT_EQ(steps[i], toolkit[static_cast<std::size_t>(i)]) << i;

    // Nothing else is set: every window, list and the session are empty.
    EXPECT_FALSE(value_of(c.viewerWindow));
    EXPECT_FALSE(value_of(c.toothXrayWindows[3][7]));
    EXPECT_EQ(value_of(c.sessionPatient), 0);
    EXPECT_EQ(value_of(c.displayMode), 0);

    EXPECT_EQ(value_of(c.largeFilterGain), 5.0) << "FullG outside 3..10";
    EXPECT_EQ(value_of(c.largeFilterRadius), 9.0);
    std::int32_t defaults[6];
    std::memcpy(defaults, c.defaultAdjustments, sizeof defaults);
    // Glble_gamma_Intra lands in the first adjustment and Glble_br_Pano in the last. The four that
    // were not set stay 0.
    EXPECT_EQ(std::vector<std::int32_t>(defaults, defaults + 6),
              (std::vector<std::int32_t>{140, 0, 0, 0, 0, -7}));
    // Settings are kept outside the block, so the values must not stay behind for later tests.
    for (const char* key : {"FullG", "FullR", "Glble_gamma_Intra", "Glble_br_Pano"})
        WriteSetting("Radios", key, nullptr);

    // The whole log is compared, so an additional observed call during the start would fail here
    // as well as a change of order.
    EXPECT_EQ(calls_, (std::vector<std::string>{"InitWorkstationContext", "BuildAppPalette",
                                                "BuildPaletteAnimation"}));
}

struct ClassSpec {
    const char* name;
    UINT style;
    HBRUSH background;
};

// Builds the expected classes from the block's own names. The name pointers lead into the block,
// so the list may be used only until FreeWorkstationContext. The shared brushes must have been
// created before, or the backgrounds would be null.
std::vector<ClassSpec> imaging_classes(const WorkstationContext& c) {
    const UINT redraw = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // The program's shared brushes of colour entries 15 and 18, never the
    // system's stock ones.
    HBRUSH white = SharedBrush(kWhite);
    HBRUSH face = SharedBrush(kButtonFace);
    return {{c.toothWindowClass, redraw, white},
            {c.paneClass, redraw, white},
            {c.reliefClass, CS_GLOBALCLASS | CS_BYTEALIGNCLIENT, face},
            {c.greyWedgeClass, redraw, HBRUSH()},
            {c.statusSlotClass, redraw, face},
            {"XSCHM", CS_GLOBALCLASS | CS_DBLCLKS | CS_OWNDC | CS_SAVEBITS, face}};
}

TEST_F(ContextTest, SixClassesWithTheirStylesBackgroundsAndCursors) {
    // The brushes must exist before the context is made, because the classes take them as their
    // backgrounds when they are registered.
    CreateSharedGdiObjects(MainWindows.main);
    // Two null brushes would compare as equal below and hide a missing background.
    ASSERT_TRUE(SharedBrush(kWhite) && SharedBrush(kButtonFace));
    ASSERT_EQ(InitWorkstationContext(), 1);
    HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
    HCURSOR finger = LoadCursor(Modules.bitmaps, "doigt");
    ASSERT_TRUE(finger) << "the bitmap library has the finger";
    for (const ClassSpec& spec : imaging_classes(*Context)) {
        WNDCLASS wc{};
        ASSERT_TRUE(GetClassInfo(Modules.program, spec.name, &wc)) << spec.name;
        EXPECT_EQ(wc.style, spec.style) << spec.name;
        // A window class named in a dialog template needs this many extra bytes for the dialog
        // manager's own data.
        EXPECT_EQ(wc.cbWndExtra, DLGWINDOWEXTRA) << spec.name;
        EXPECT_EQ(wc.hbrBackground, spec.background) << spec.name;
        // The tooth picker alone has the finger from the bitmap library; the other five have the
        // system arrow.
        EXPECT_EQ(wc.hCursor, std::strcmp(spec.name, "XSCHM") == 0 ? finger : arrow) << spec.name;
    }
    FreeWorkstationContext();
    // Only the fixed name can be asked for here, since the other five names were freed with the
    // block.
    for (const char* name : {"XSCHM"}) {
        WNDCLASS wc{};
        EXPECT_FALSE(GetClassInfo(Modules.program, name, &wc)) << "unregistered at the end";
    }

    // Without the bitmap library the tooth picker keeps the arrow.
    FreeLibrary(Modules.bitmaps);
    // Set to null so that the new context finds no library, and so that TearDown does not free the
    // same handle twice.
    Modules.bitmaps = HINSTANCE();
    ASSERT_EQ(InitWorkstationContext(), 1);
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(Modules.program, "XSCHM", &wc));
    EXPECT_EQ(wc.hCursor, arrow);
    FreeWorkstationContext();
    // Deleted after the context, because the registered classes still named these brushes as their
    // backgrounds.
    DeleteSharedGdiObjects();
}

// The language library's texts of the imaging side are words a user may
// read, no place names: the label of a negative image among them.
TEST_F(ContextTest, ImagingTextsAreNoPlaceNames) {
    ASSERT_EQ(InitWorkstationContext(), 1);
    for (const char* text : {Context->text225, Context->text226, Context->text227,
                             Context->text228, Context->text229, Context->text230})
        EXPECT_EQ(std::string_view(text).find("XTXT"), std::string_view::npos) << text;
    // The one text of the six that has words; an empty one passes the loop above without further
    // proof.
    EXPECT_STREQ(Context->text226, "Negative");
}

TEST_F(ContextTest, EmptyClassNameUnregistersTheClassesBeforeItAndStartupGoesOn) {
    FreeLibrary(Modules.language);
    // The fixture's language library is replaced by one whose relief class name is empty and whose
    // other texts fill their fields. TearDown frees whatever handle stands here.
    Modules.language = LoadLibrary("XRRESZY.DLL");
    ASSERT_TRUE(Modules.language);
    // The start reports success although no class could be kept, so its result says nothing about
    // the classes.
    ASSERT_EQ(InitWorkstationContext(), 1);
    EXPECT_STREQ(Context->reliefClass, "");
    // 15 characters and the terminator fill the field of 16. Likewise 17 fit in
    // toothBrowserSection and 11 in commandBarSection.
    EXPECT_STREQ(Context->text227, "Fifteen chars..") << "cut to its field";
    EXPECT_STREQ(Context->toothBrowserSection, "SeventeenCharsAnd");
    EXPECT_STREQ(Context->commandBarSection, "ElevenChars");
    // One bad name leaves none of the six behind: registration is all or nothing.
    for (const char* name : {"ZYTOOTH", "ZYPANE", "ZYWEDGE", "ZYSLOT", "XSCHM"}) {
        WNDCLASS wc{};
        EXPECT_FALSE(GetClassInfo(Modules.program, name, &wc)) << name;
    }
    // Called by itself, the registration does report the failure that the start passes over.
    EXPECT_EQ(RegisterWorkstationClasses(1), 0);
}

TEST_F(ContextTest, ToothWindowParameterPacksToothQuadrantAndVideo) {
    struct Case {
        int quadrant, tooth;
        bool video;
        // Tooth in the top byte, quadrant in the next, video in the lowest bit: tooth 7, quadrant
        // 3 and video give 0x07030001. A value of -1 must fill its own byte only: quadrant -1 with
        // tooth 3 is 0x03FF0000, with the tooth untouched.
        std::uint32_t expected;
    } cases[] = {{0, 0, false, 0x00000000}, {0, 0, true, 0x00000001},   {2, 5, false, 0x05020000},
                 {3, 7, true, 0x07030001},  {-1, 3, false, 0x03FF0000}, {1, -1, false, 0xFF010000},
                 {-1, -1, true, 0xFFFF0001}};
    for (const Case& k : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(ToothWindowParameter(k.quadrant, k.tooth, k.video)),
                  k.expected)
            << k.quadrant << "," << k.tooth;
    // Goes through all 32 places of the grid, where plain shifts must give the same number.
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t)
            EXPECT_EQ(ToothWindowParameter(q, t, false), LPARAM(t) << 24 | LPARAM(q) << 16);
}

// Quadrants 0 to 3 and teeth 0 to 7 have a place in the grid. Anything outside shares one extra
// slot, and radiographs and video each have their own grid and slot.
TEST_F(ContextTest, ToothWindowsFillTheirGridOrTheExtraSlot) {
    ASSERT_EQ(InitWorkstationContext(), 1);
    HWND parent = ToolWindowParent;
    HWND tooth = OpenToothXrayWindow(1, parent, 2, 5);
    ASSERT_TRUE(tooth);
    EXPECT_EQ(value_of(Context->toothXrayWindows[2][5]), tooth);
    // The same place in the video grid: neither window may take the other's handle.
    HWND video = OpenToothVideoWindow(1, parent, 2, 5);
    EXPECT_EQ(value_of(Context->toothVideoWindows[2][5]), video);
    EXPECT_NE(video, tooth);

    HWND first = OpenToothXrayWindow(1, parent, -1, 3);
    EXPECT_EQ(value_of(Context->extraXrayWindow), first);
    // The extra slot remembers only the latest window. The one before stays open but is no longer
    // known to the context, so the test destroys it itself at the end.
    HWND second = OpenToothXrayWindow(1, parent, -1, 3);
    EXPECT_EQ(value_of(Context->extraXrayWindow), second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(IsWindow(first)) << "the first is replaced, not closed";
    // Teeth are counted from 0, so 8 is just past the grid and must go to the extra slot, not into
    // the next quadrant's row.
    EXPECT_EQ(OpenToothVideoWindow(1, parent, 1, 8), value_of(Context->extraVideoWindow))
        << "tooth 8";

    // A first argument of 0 closes the window, clears its place and returns null. The video window
    // of the same tooth stays.
    EXPECT_FALSE(OpenToothXrayWindow(0, parent, 2, 5));
    EXPECT_FALSE(IsWindow(tooth));
    EXPECT_FALSE(value_of(Context->toothXrayWindows[2][5]));
    EXPECT_TRUE(IsWindow(video));
    DestroyWindow(first);
}

// Five openers share one contract: 1 opens the window or returns the live one, 0 closes it and
// clears its field.
TEST_F(ContextTest, KeptToolWindowsOpenOnceAndCloseClearsThem) {
    ASSERT_EQ(InitWorkstationContext(), 1);
    HWND parent = ToolWindowParent;
    struct Opener {
        const char* name;
        // Openers with a third parameter are wrapped in lambdas without captures, which convert to
        // this plain function pointer.
        HWND (*open)(int, HWND);
        std::size_t field;
        bool shown;
    } openers[] = {
        {"command bar", OpenCommandBar, offsetof(WorkstationContext, commandBarWindow), false},
        {"tools palette", OpenToolsPalette, offsetof(WorkstationContext, paletteWindow), false},
        {"status", OpenStatusWindow, offsetof(WorkstationContext, statusWindow), true},
        {"tooth browser", [](int o, HWND p) { return OpenToothBrowser(o, p, 0); },
         offsetof(WorkstationContext, toothBrowserWindow), true},
        {"viewer", [](int o, HWND p) { return OpenViewer(o, p, 0); },
         offsetof(WorkstationContext, viewerWindow), false},
    };
    for (const Opener& o : openers) {
        HWND window = o.open(1, parent);
        ASSERT_TRUE(window) << o.name;
        EXPECT_EQ(ContextWindow(o.field), window) << o.name;
        // GetParent returns null for an overlapped window even when it has an owner, so the owner
        // is then asked for separately.
        EXPECT_EQ(GetParent(window) ? GetParent(window) : GetWindow(window, GW_OWNER), parent)
            << o.name;
        // Only two of the five are expected to be visible right after opening; for the others
        // nothing is checked.
        if (o.shown) EXPECT_TRUE(IsWindowVisible(window)) << o.name;
        EXPECT_EQ(o.open(1, parent), window) << o.name << ": a live window is kept";
        EXPECT_FALSE(o.open(0, parent)) << o.name;
        EXPECT_FALSE(IsWindow(window)) << o.name;
        EXPECT_FALSE(ContextWindow(o.field)) << o.name;
        // A window closed behind the registry's back is made again.
        window = o.open(1, parent);
        // Destroyed directly, without the opener, so the opener has to find out by itself that the
        // window is gone.
        DestroyWindow(window);
        HWND again = o.open(1, parent);
        // Tested for life and not for a different handle, since a handle value may be used again.
        EXPECT_TRUE(IsWindow(again)) << o.name;
        o.open(0, parent);
    }
}

// Unlike the kept tool windows, this browser is not made again while its field still holds a dead
// handle; only a close clears the way.
TEST_F(ContextTest, AllImagesBrowserIsFocusedWhenAliveAndLeftAloneWhenGone) {
    ASSERT_EQ(InitWorkstationContext(), 1);
    HWND browser = OpenAllImagesBrowser(1, ToolWindowParent);
    ASSERT_TRUE(browser);
    EXPECT_TRUE(IsWindowVisible(browser));
    // The focus is moved away first, so that the second call has something to bring back.
    SetFocus(MainWindows.notes);
    EXPECT_EQ(OpenAllImagesBrowser(1, ToolWindowParent), browser);
    EXPECT_TRUE(GetFocus() == browser || IsChild(browser, GetFocus())) << "the browser or its item";

    DestroyWindow(browser);
    calls_.clear();
    // The result is not null here, yet it names no window: callers must test it with IsWindow.
    EXPECT_EQ(OpenAllImagesBrowser(1, ToolWindowParent), browser) << "the dead handle stays";
    EXPECT_FALSE(IsWindow(Context->allImagesBrowserWindow)) << "no new browser";
    OpenAllImagesBrowser(0, ToolWindowParent);
    EXPECT_FALSE(value_of(Context->allImagesBrowserWindow));
    EXPECT_TRUE(IsWindow(OpenAllImagesBrowser(1, ToolWindowParent))) << "after a close it opens";
}

// The backdrop puts itself between the mouth window and the tool windows: it is owned by the first
// and becomes ToolWindowParent for the second. Closing the viewer undoes both.
TEST_F(ContextTest, BackdropCoversTheScreenAndGoesWithTheViewer) {
    ASSERT_EQ(InitWorkstationContext(), 1);
    HWND mouth = MainWindows.mouth;
    HWND backdrop = CreateBackdrop(1);
    ASSERT_TRUE(backdrop);
    ASSERT_NE(backdrop, mouth);
    EXPECT_EQ(ToolWindowParent, backdrop);
    EXPECT_EQ(GetWindow(backdrop, GW_OWNER), mouth);
    RECT r;
    GetWindowRect(backdrop, &r);
    EXPECT_TRUE(same_rect(r, RECT{0, 0, 1024, 768}));
    EXPECT_EQ(CreateBackdrop(1), backdrop) << "one backdrop at a time";

    // ToolWindowParent is read again here and is now the backdrop, so the viewer is owned by it
    // and stays in front of it.
    HWND viewer = OpenViewer(1, ToolWindowParent, 0);
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(IsWindowVisible(backdrop)) << "opening the viewer shows the tool-window parent";
    EXPECT_EQ(GetWindow(viewer, GW_OWNER), backdrop);
    // Closing the viewer must also destroy the backdrop, give ToolWindowParent back to the mouth
    // window and unregister the backdrop's class.
    EXPECT_FALSE(OpenViewer(0, ToolWindowParent, 0));
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_FALSE(IsWindow(backdrop));
    EXPECT_EQ(ToolWindowParent, mouth);
    WNDCLASS wc{};
    EXPECT_FALSE(GetClassInfo(Modules.program, "XBKGND", &wc)) << "class unregistered";
    // With no backdrop left, the call just returns the mouth window, so it may be repeated.
    EXPECT_EQ(CreateBackdrop(0), mouth) << "nothing to take away";
}

TEST_F(ContextTest, ScreenDepthIsTheScreensOwn) {
    for (int bits : {8, 16, 24, 32}) {
        // The screen changes between calls, so the answer must be asked for anew and not
        // remembered from the first one.
        zw::test::set_screen(800, 600, bits);
        EXPECT_EQ(GetScreenBitsPerPixel(), bits);
    }
}

TEST_F(ContextTest, BackdropPaintsBlackOnPaletteScreensAndTextureTenAbove) {
    for (int bits : {8, 32}) {
        // Set before the context is made, so that context and backdrop both start on a screen of
        // this depth.
        zw::test::set_screen(1024, 768, bits);
        ASSERT_EQ(InitWorkstationContext(), 1);
        HWND backdrop = CreateBackdrop(1);
        ASSERT_TRUE(backdrop);
        ShowWindow(backdrop, SW_SHOW);
        // Forces the painting now; otherwise the pixel would be read before WM_PAINT was handled.
        UpdateWindow(backdrop);
        // The fixture's windows start at (10, 10) and are 200 by 150, so this point lies clear of
        // them.
        COLORREF shown = zw::test::screen_pixel(300, 300);
        if (bits == 8) {
            EXPECT_EQ(shown, RGB(0, 0, 0));
        } else {
            // What the control library paints as dialog texture 10, drawn apart.
            HDC screen = GetDC(HWND());
            HDC memory = CreateCompatibleDC(screen);
            HBITMAP bitmap = CreateCompatibleBitmap(screen, 1024, 768);
            HGDIOBJ old = SelectObject(memory, bitmap);
            // The backdrop starts at (0, 0) of the screen, so the same point in a bitmap of the
            // screen's size shows the same part of the texture.
            FillDlgWithTexture(backdrop, memory, 10);
            COLORREF texture = GetPixel(memory, 300, 300);
            SelectObject(memory, old);
            DeleteObject(bitmap);
            DeleteDC(memory);
            ReleaseDC(HWND(), screen);
            // If both drawings had stayed black, the comparison alone would pass.
            EXPECT_NE(shown, RGB(0, 0, 0));
            EXPECT_EQ(shown, texture);
        }
        // The next depth needs a new backdrop and a new context, so both are taken down within the
        // loop.
        CreateBackdrop(0);
        FreeWorkstationContext();
    }
}

TEST_F(ContextTest, BackdropPostsItsRightClickToThePanelAndGivesTheFocusBack) {
    ASSERT_EQ(InitWorkstationContext(), 1);
    HWND backdrop = CreateBackdrop(1);
    ASSERT_TRUE(backdrop);
    SendMessage(backdrop, WM_RBUTTONDOWN, 0, 0);
    MSG msg;
    // A null window searches the whole thread's queue, so a command posted to any window at all
    // would be found.
    EXPECT_FALSE(PeekMessage(&msg, HWND(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) << "no panel";

    HWND panel = plain("panel");
    // The field is set by hand: a plain window takes the panel's part and needs no procedure of
    // its own, because the message is read from the queue.
    Context->acquisitionPanelWindow = panel;
    SendMessage(backdrop, WM_RBUTTONDOWN, 0, 0);
    // PeekMessage returns only posted messages, so this also proves that the click was not sent
    // directly.
    ASSERT_TRUE(PeekMessage(&msg, panel, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, kPanelBackdropCommand);

    ShowWindow(backdrop, SW_SHOW);
    SetFocus(panel);
    // The panel must hold the focus before this, since the backdrop hands it to the window that
    // has just lost it.
    SetFocus(backdrop);
    EXPECT_EQ(GetFocus(), panel) << "the window that lost the focus has it back";
    CreateBackdrop(0);
    DestroyWindow(panel);
}

// A lock marks each tool window with a property and disables it, and an unlock enables just the
// marked ones. The notes, mouth and main windows are handled without a mark, at every call.
TEST_F(ContextTest, LockMarksToolWindowsAndUnlockEnablesOnlyTheMarked) {
    ASSERT_EQ(InitWorkstationContext(), 1);
    const std::size_t fields[] = {offsetof(WorkstationContext, viewerWindow),
                                  offsetof(WorkstationContext, toothBrowserWindow),
                                  offsetof(WorkstationContext, videoToothHistoryWindow),
                                  offsetof(WorkstationContext, commandBarWindow),
                                  offsetof(WorkstationContext, paletteWindow),
                                  offsetof(WorkstationContext, acquisitionPanelWindow)};
    std::vector<HWND> tools;
    for (std::size_t field : fields) {
        tools.push_back(plain("tool"));
        SetContextWindow(field, tools.back());
    }
    HWND unrelated = plain("not a tool window");
    const HWND mains[] = {MainWindows.notes, MainWindows.mouth, MainWindows.main};
    // The mark is a window property named by an atom, with the value 1.
    auto marked = [](HWND w) { return GetProp(w, MAKEINTATOM(kLockedProperty)) == HANDLE(1); };

    // Unlock without a lock: only the notes, mouth and main windows.
    EnableWindow(tools[2], FALSE);
    for (HWND w : mains) EnableWindow(w, FALSE);
    LockToolWindows(0);
    EXPECT_FALSE(IsWindowEnabled(tools[2])) << "not marked, left disabled";
    for (HWND w : mains) EXPECT_TRUE(IsWindowEnabled(w));

    LockToolWindows(1);
    for (HWND w : tools) {
        EXPECT_FALSE(IsWindowEnabled(w));
        // This covers tools[2], which was disabled before the lock. Being marked, it comes out of
        // the unlock enabled: its earlier state is not remembered.
        EXPECT_TRUE(marked(w)) << "disabled before the lock, marked all the same";
    }
    for (HWND w : mains) {
        EXPECT_FALSE(IsWindowEnabled(w));
        // No mark is needed, because every unlock enables these three anyway.
        EXPECT_FALSE(marked(w));
    }
    EXPECT_TRUE(IsWindowEnabled(unrelated));

    LockToolWindows(0);
    for (HWND w : tools) {
        EXPECT_TRUE(IsWindowEnabled(w)) << "the unlock enables every marked window";
        EXPECT_FALSE(marked(w));
    }
    for (HWND w : mains) EXPECT_TRUE(IsWindowEnabled(w));

    HWND dead = plain("dead");
    DestroyWindow(dead);
    // 0 tells that the window no longer exists. An unmark of a live window without a mark returns
    // 1 and changes nothing.
    EXPECT_EQ(MarkLockedWindow(dead, 1), 0);
    EXPECT_EQ(MarkLockedWindow(unrelated, 0), 1) << "unmarked: left as it is";
    EXPECT_TRUE(IsWindowEnabled(unrelated));
    for (HWND w : tools) DestroyWindow(w);
    DestroyWindow(unrelated);
}

// Opens one window of nearly every kind and then checks both what is gone and the order in which
// the observed closings took place.
TEST_F(ContextTest, CloseToolWindowsClosesInItsOrder) {
    ASSERT_EQ(InitWorkstationContext(), 1);
    HWND parent = ToolWindowParent;
    // Two windows in the grids and, through -1, one in each extra slot, so that all four places
    // are covered.
    const HWND teeth[] = {
        OpenToothXrayWindow(1, parent, 0, 1), OpenToothVideoWindow(1, parent, 3, 6),
        OpenToothXrayWindow(1, parent, -1, -1), OpenToothVideoWindow(1, parent, -1, -1)};
    // The all-images browser first: it closes the viewer and the Status window.
    HWND all_images = OpenAllImagesBrowser(1, parent);
    OpenViewer(1, parent, 0);
    OpenStatusWindow(1, parent);
    OpenToothBrowser(1, parent, 0);
    HWND still = plain("still");
    Context->storedStillWindow = still;
    // Opening made calls too; from here on the log holds only what the closing does.
    calls_.clear();
    EXPECT_EQ(CloseToolWindows(), 1);
    // The tooth windows close first, through their own procedure.
    for (HWND tooth : teeth) EXPECT_FALSE(IsWindow(tooth));
    // The viewer's panes reset the display table as they go; the zoom
    // preview follows its sizing.
    std::erase(calls_, "BuildPaletteAnimation");
    std::erase(calls_, "RefreshZoomPreview");
    EXPECT_EQ(calls_,
              (std::vector<std::string>{"StatusDlgProc destroyed",
                                        "OpenFreeLayoutWindow 0", "ShowStoredStillWindow 0"}));
    // These windows leave no line of their own in the expected log, so their closing is checked
    // through the fields and handles.
    EXPECT_FALSE(value_of(Context->toothBrowserWindow)) << "the tooth browser closed";
    EXPECT_FALSE(IsWindow(all_images)) << "the all-images browser closed";
    EXPECT_FALSE(value_of(Context->paletteWindow)) << "the palette closed with the viewer";
    EXPECT_FALSE(value_of(Context->viewerWindow)) << "the viewer closed last";
    EXPECT_FALSE(value_of(Context->toothXrayWindows[0][1]));
    EXPECT_FALSE(value_of(Context->toothVideoWindows[3][6]));
    DestroyWindow(still);

    // The command bar and the acquisition panel are closed by a function of their own, so they can
    // be handled apart from the tool windows.
    OpenCommandBar(1, parent);
    calls_.clear();
    EXPECT_EQ(CloseCommandWindows(), 1);
    EXPECT_EQ(calls_, (std::vector<std::string>{"ShowAcquisitionPanel 0"}));
    EXPECT_FALSE(value_of(Context->commandBarWindow)) << "the bar closed";
}

TEST_F(ContextTest, FreeingLeavesNoBlockNoDrawingObjectAndNoClass) {
    // Counted before the context exists. The windows, backdrop and classes made in between must
    // all be gone for the counts to match again.
    const std::size_t blocks = zw::global_block_count();
    const std::size_t objects = zw::gdi_object_count();
    ASSERT_EQ(InitWorkstationContext(), 1);
    OpenViewer(1, ToolWindowParent, 0);
    // From here ToolWindowParent is the backdrop, so the tooth window opened next belongs to it
    // and must go with it.
    CreateBackdrop(1);
    OpenToothXrayWindow(1, ToolWindowParent, 1, 1);
    FreeWorkstationContext();
    EXPECT_FALSE(Context);
    EXPECT_FALSE(ContextBlock);
    EXPECT_EQ(zw::global_block_count(), blocks);
    EXPECT_EQ(zw::gdi_object_count(), objects);
    WNDCLASS wc{};
    EXPECT_FALSE(GetClassInfo(Modules.program, "XSCHM", &wc));
}

// Messages a window received, by message number.
std::vector<std::pair<UINT, WPARAM>>& received() {
    // The list lives as long as the process, so a test clears it before it starts to count.
    static std::vector<std::pair<UINT, WPARAM>> list;
    return list;
}

// Notes two kinds of message and leaves the rest to the system. The answer 42 is unlike the usual
// 0, so a caller can show that it came from this procedure.
LRESULT recording_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND || m == WM_USER + 7) received().emplace_back(m, wp);
    return m == WM_USER + 7 ? 42 : DefWindowProc(w, m, wp, lp);
}

TEST_F(ContextTest, ViewerButtonReachesTheCommandBarAndSeriesListsKeepTheirProcedure) {
    received().clear();
    ClickViewerButton(); // no block, no command bar: nothing happens
    ASSERT_EQ(InitWorkstationContext(), 1);
    ClickViewerButton();
    HWND bar = OpenCommandBar(1, ToolWindowParent);
    ASSERT_TRUE(bar);
    // Takes over the live command bar's messages, so the click can be seen without the bar acting
    // on it.
    SetWindowLongPtr(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recording_proc));
    ClickViewerButton();
    // A single entry: the two clicks made before the bar was open were not kept for later.
    EXPECT_EQ(received(), (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, 107}}));
    OpenCommandBar(0, ToolWindowParent);
    received().clear();
    ClickViewerButton();
    EXPECT_TRUE(received().empty()) << "a closed command bar is not reached";

    HWND list = plain("list");
    // The subclass procedure finds the list's earlier procedure in this property, so it must be
    // set before the first message is passed on.
    SetProp(list, kSeriesListProcProperty, reinterpret_cast<void*>(recording_proc));
    calls_.clear();
    EXPECT_EQ(SeriesListSubclassProc(list, WM_USER + 7, 3, 0), 42) << "the list's own answer";
    EXPECT_EQ(received(), (std::vector<std::pair<UINT, WPARAM>>{{WM_USER + 7, 3}}));
    SeriesListSubclassProc(list, WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
    // Commands that the subclass does not handle itself must go on to the earlier procedure, or
    // the list would lose them.
    SeriesListSubclassProc(list, WM_COMMAND, 5, 0);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(received(), (std::vector<std::pair<UINT, WPARAM>>{{WM_USER + 7, 3}, {WM_COMMAND, 5}}))
        << "a command that is no export command is the list's";
    // Removed while the window still exists, since a property belongs to its window.
    RemoveProp(list, kSeriesListProcProperty);
    DestroyWindow(list);
}

// When the block can't be allocated the start fails, and every later call must answer 0 or null
// without touching a field through the null Context.
TEST_F(ContextTest, WithoutTheBlockEveryOperationAnswersNothing) {
    RefuseContextAllocation(true);
    EXPECT_EQ(InitWorkstationContext(), 0);
    EXPECT_FALSE(Context);
    HWND parent = ToolWindowParent;
    HWND window = plain("window");
    EXPECT_FALSE(OpenToothXrayWindow(1, parent, 0, 0));
    EXPECT_FALSE(OpenToothVideoWindow(1, parent, 0, 0));
    EXPECT_FALSE(OpenCommandBar(1, parent));
    EXPECT_FALSE(OpenToolsPalette(1, parent));
    EXPECT_FALSE(OpenViewer(1, parent, 0));
    EXPECT_FALSE(OpenStatusWindow(1, parent));
    EXPECT_FALSE(OpenAllImagesBrowser(1, parent));
    EXPECT_FALSE(OpenToothBrowser(1, parent, 0));
    EXPECT_FALSE(CreateBackdrop(1));
    // The refused backdrop must not have replaced the parent.
    EXPECT_EQ(ToolWindowParent, parent);
    EXPECT_EQ(RegisterWorkstationClasses(1), 0);
    EXPECT_EQ(MarkLockedWindow(window, 1), 0);
    LockToolWindows(1);
    EXPECT_TRUE(IsWindowEnabled(window));
    // Without the block a lock does nothing at all: even the main window, which it would otherwise
    // disable, stays enabled. Nobody is left facing a window that no unlock reaches.
    EXPECT_TRUE(IsWindowEnabled(MainWindows.main));
    EXPECT_EQ(CloseCommandWindows(), 0);
    EXPECT_EQ(CloseToolWindows(), 0);
    // Freeing without a block must do nothing; TearDown frees once more after this.
    FreeWorkstationContext();
    DestroyWindow(window);
}

} // namespace
