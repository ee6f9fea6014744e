// The print command on the video printer (the test printer library bound
// in its slots, logging each call) and the four video stills on the page
// printer: the entry called per display mode, its images, sizes, tables
// and captions, with the print options dialog answered by script.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition_config.h"
#include "app_palette.h"
#include "command_bar.h"
#include "dibkit/dib_toolkit.h"
#include "dibkit/palette_tables.h"
#include "radfiles/radfiles.h"
#include "pane_fixture.h"
#include "pane_props.h"
#include "pano_driver.h"
#include "print_fixture.h"
#include "print_options_ids.h"
#include "program_state.h"
#include "radio_info.h"
#include "sensor_binding.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/controls.h"
#include "win/system_info.h"
#include "win/window.h"
#include "video_stills.h"
#include "workstation_context.h"
#include "zw/paths.h"
#include "zw/test_input.h"
#include "zw/test_printing.h"
#include "zw/ui_script.h"

using namespace print_test;

namespace {

namespace fs = std::filesystem;

// Dereferences the result without a check, so the path must be one that can be translated.
fs::path linux_of(const std::string& path) {
    return *zw::to_linux_path(path);
}

// Gives the table the form it has in the printer log: the word "lut", a blank and two hex digits
// per entry, 512 in all. Comparing these strings compares whole tables.
std::string hex_table(const BYTE* t) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "lut ";
    for (int i = 0; i < 256; ++i) {
        text += digits[t[i] >> 4];
        text += digits[t[i] & 15];
    }
    return text;
}

std::string identity_table() {
    BYTE t[256];
    for (int i = 0; i < 256; ++i) t[i] = static_cast<BYTE>(i);
    return hex_table(t);
}

// The table the record's contrast and brightness make (gamma 100, no flags).
std::string adjusted_table(int contrast, int brightness) {
    // The gamma call fills the table and the second call then adjusts it in place, so the order
    // cannot be turned round.
    BYTE t[256];
    ApplyGammaToLut(t, 100);
    AdjustLut(t, FALSE, FALSE, contrast, brightness);
    return hex_table(t);
}

// Printer calls split at blanks, the table kept as one word.
std::vector<std::string> words(const std::string& line) {
    // "lut", "img" and "cap" are followed by a blank in the log, so the next piece is joined to
    // them: "img 384x200x8:0-255" stays one word. Once joined, the word no longer equals its
    // prefix and the following piece starts a new one.
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        if (!out.empty() && (out.back() == "lut" || out.back() == "img" || out.back() == "cap"))
            out.back() += " " + w;
        else
            out.push_back(w);
    }
    return out;
}

// Fixture that sends a whole print command through its dialog. The video printer's calls are read
// from a log file and the page printer's from the recorder, so a test can show both that one
// device printed and that the other did not.
class PrintViewDevices : public PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        CreateSharedGdiObjects(MainWindows.main);
        // The context is shared by the whole program, so modes and rectangles left by another test
        // are cleared first.
        Context->printPage = {};
        Context->displayMode = 0;
        Context->printFromZoomWindow = 0;
        VideoPrinterPort = 1;
        zw::set_windows_family(zw::WindowsFamily::Win9x);
        WriteSetting("RVG", "ImpWin", "1");
        choose_rvg_printer("Recorder");
        const fs::path folder = linux_of("C:\\VIEWPRT\\");
        fs::remove(folder / "sonyprintlink.DLL");
        // Makes a second link to the library behind ACQFAKEP.DLL under the name the binding looks
        // for. The older link is removed first, because create_symlink fails on an existing name.
        fs::create_symlink(fs::read_symlink(folder / "ACQFAKEP.DLL"), folder / "sonyprintlink.DLL");
        // The log goes before the binding, so that it starts with this test's own lines.
        fs::remove(linux_of("C:\\FAKEPLUG.LOG"));
        // Needs the link made above. Without a bound library the video tests mean nothing, so a
        // failure stops here.
        ASSERT_EQ(BindVideoPrinter(), 1);
        // Forgets earlier dialogs and messages; message_shown() looks at all records since this
        // point.
        zw::ui::clear();
    }
    void TearDown() override {
        // The hook goes first, so that no dialog shown during the clean-up is answered by a test's
        // script.
        zw::test::on_dialog_shown(nullptr);
        // Unloaded before its link is removed.
        UnloadVideoPrinter();
        fs::remove(linux_of("C:\\VIEWPRT\\sonyprintlink.DLL"));
        VideoPrinterPort = 0;
        Context->displayMode = 0;
        Context->videoCompareLayout = 0;
        for (HWND w : windows)
            if (IsWindow(w)) DestroyWindow(w);
        // The panes that refer to these lists are destroyed by now. A list holds only the handle
        // value of its image, so the images are freed separately.
        for (HGLOBAL list : lists) GlobalFree(list);
        for (HGLOBAL image : images) GlobalFree(image);
        DeleteSharedGdiObjects();
        PrintTest::TearDown();
    }

    // A record of its own list showing a w x h grey image.
    HGLOBAL record(int w, int h, const std::function<void(RadioInfo&)>& fill = {},
                   const std::function<int(int x, int y)>& level = [](int x, int) { return x % 256; }) {
        // With the default levels, an image at least 256 wide covers 0 to 255, which the printer
        // log shows as ":0-255".
        HGLOBAL image = viewer_test::grey_image(w, h, level);
        images.push_back(image);
        HGLOBAL list = viewer_test::record_list(1, [&](RadioInfo& r, int) {
            r.working_image = image.value;
            r.width = static_cast<std::uint16_t>(w);
            r.height = static_cast<std::uint16_t>(h);
            // The text fields have a fixed width and are padded with blanks; no terminator is
            // written.
            std::memcpy(r.base_name, "001      ", 9);
            std::memcpy(r.date, "12/03/2024", 10);
            std::memset(r.text1, ' ', 15);
            std::memset(r.text2, ' ', 15);
            r.tooth[0] = '3';
            r.tooth[1] = '6';
            // Runs last, so a test can override each default above.
            if (fill) fill(r);
        });
        lists.push_back(list);
        return list;
    }
    // A pane finds its image through these two properties. An empty list handle makes it a pane
    // without an image.
    static void show(HWND pane, HGLOBAL list) {
        SetPaneProp(pane, pane_props::kList, list.value);
        SetPaneProp(pane, pane_props::kIndex, 0);
    }
    // A window holding panes of these ids, 200 x 150 each.
    HWND panes_window(std::initializer_list<int> ids) {
        HWND w = viewer_test::make_window("PrintedPanes", DefWindowProc, 0, 0, 420, 320);
        windows.push_back(w);
        int i = 0;
        for (int id : ids) {
            // Two columns 210 apart and rows 160 apart. The id goes in as the child's identifier,
            // which is how GetDlgItem finds the pane later.
            CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, (i % 2) * 210, (i / 2) * 160, 200, 150, w,
                           HMENU(static_cast<std::uint32_t>(id)), GetModuleHandle(nullptr), nullptr);
            ++i;
        }
        return w;
    }
    // Prints with the dialog answered: the video printer or the page
    // printer, the unprocessed image beside or not; `seen` looks at the
    // dialog first.
    void print(HWND window, bool video, bool beside = false, const std::function<void(HWND)>& seen = {},
               int ending = IDOK) {
        // Set back for each call, since a test may print several times and checks the dialogs of
        // the last print only.
        dialogs = 0;
        tools_locked = false;
        const HCURSOR cursor = GetCursor();
        zw::test::on_dialog_shown([&, video, beside, ending](HWND dialog) {
            // The hook sees every dialog. Those without the page printer button are left alone and
            // not counted, so a message box does not pass for the print dialog.
            if (!GetDlgItem(dialog, IDC_PRINT_PAGE_PRINTER)) return false;
            ++dialogs;
            tools_locked = !IsWindowEnabled(MainWindows.main);
            EXPECT_FALSE(IsWindowEnabled(window)) << "the calling window, for the whole call";
            if (seen) seen(dialog);
            const int radio = video ? IDC_PRINT_VIDEO_PRINTER : IDC_PRINT_PAGE_PRINTER;
            // A disabled choice is left as it is, as a user would have to; the dialog then ends
            // with the printer it had already selected.
            if (IsWindowEnabled(GetDlgItem(dialog, radio))) SendMessage(GetDlgItem(dialog, radio), BM_CLICK, 0, 0);
            if (GetDlgItem(dialog, IDC_PRINT_UNPROCESSED_BESIDE))
                CheckDlgButton(dialog, IDC_PRINT_UNPROCESSED_BESIDE, beside ? BST_CHECKED : BST_UNCHECKED);
            // Posted and not sent, so the dialog closes only after this hook has returned.
            PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(ending), 0);
            return true;
        });
        PrintCurrentView(window);
        zw::test::on_dialog_shown(nullptr);
        // Whatever the path: the windows enabled again, the cursor back.
        EXPECT_TRUE(IsWindowEnabled(window));
        EXPECT_TRUE(IsWindowEnabled(MainWindows.main));
        // Compared with the cursor taken before the call, so a wait cursor left behind would show
        // here.
        EXPECT_EQ(GetCursor(), cursor);
    }
    // The printer library's calls, without its attach and the page size.
    static std::vector<std::vector<std::string>> printed() {
        std::vector<std::vector<std::string>> out;
        std::ifstream in(linux_of("C:\\FAKEPLUG.LOG"));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Loading and unloading the library and the page size query are not print jobs;
            // without this, the tests that expect no call would fail.
            if (line.ends_with("attach") || line.ends_with("detach") || line == "PRINTER 12") continue;
            out.push_back(words(line));
        }
        return out;
    }
    static bool message_shown() {
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::MessageBox) return true;
        return false;
    }
    std::vector<HWND> windows;
    std::vector<HGLOBAL> lists, images;
    int dialogs = 0;
    bool tools_locked = false;
};

TEST_F(PrintViewDevices, SingleImageOnTheVideoPrinter) {
    viewer_test::open_viewer(400, 300);
    windows.push_back(Context->viewerWindow);
    const struct {
        // Each case gives the image width, whether the unprocessed image goes beside, and the
        // expected call with the caption cut down to its size.
        int width;
        bool beside;
        std::vector<std::string> call;
    } cases[] = {
        // Up to 384 pixels the normal mode, from 385 the whole page (sizes negated).
        {384, false, {"PRINTER", "11", "img 384x200x8:0-255", "384", "200", adjusted_table(20, -10), "cap 900x612"}},
        {385, false, {"PRINTER", "11", "img 385x200x8:0-255", "-385", "-200", adjusted_table(20, -10), "cap 900x612"}},
        // Unprocessed beside processed: two whole pages, the first through
        // the identity, each with its caption.
        {385, true,
         {"PRINTER", "21", "img 385x200x8:0-255", "385", "200", identity_table(), "cap 900x612", "img 385x200x8:0-255", "385",
          "200", adjusted_table(20, -10), "cap 900x612"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.beside ? " beside" : ""));
        // A new record for each case, as the width decides the mode. Its contrast 20 and
        // brightness -10 reappear in the expected table.
        show(viewer_test::pane(200), record(c.width, 200, [](RadioInfo& r) {
                 r.contrast = 20;
                 r.brightness = -10;
             }));
        // Starts an empty log, so that printed() holds this case's call alone.
        fs::remove(linux_of("C:\\FAKEPLUG.LOG"));
        print(Context->viewerWindow, true, c.beside);
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(tools_locked) << "the tool windows locked while the dialog shows";
        auto calls = printed();
        ASSERT_EQ(calls.size(), 1u);
        // The caption's number differs per call: compare without it.
        std::vector<std::string> got;
        // Keeps "cap 900x612" and drops the colon and what follows; the other words are compared
        // whole.
        for (auto& w : calls[0]) got.push_back(w.starts_with("cap ") ? w.substr(0, w.find(':')) : w);
        EXPECT_EQ(got, c.call);
        EXPECT_TRUE(IsWindowEnabled(Context->viewerWindow));
        EXPECT_TRUE(transfers("Recorder").empty()) << "not on the page printer";
    }
}

// The zoom rectangle's cut (image coordinates, from the top) enlarged to
// the image's size: only the right half's grey is printed.
TEST_F(PrintViewDevices, TheZoomRectanglesCutPrintsEnlarged) {
    viewer_test::open_viewer(400, 300);
    windows.push_back(Context->viewerWindow);
    // The run without zoom is the control: the same record then prints both greys, 50 and 200.
    for (bool zoom : {false, true}) {
        SCOPED_TRACE(zoom);
        show(viewer_test::pane(200), record(
                                          400, 300,
                                          [&](RadioInfo& r) {
                                              r.zoom_mode = zoom;
                                              // The cut is 160 x 120, the same 4:3 ratio as the
                                              // image, and lies wholly to the right of column 200
                                              // where the level changes. Its range is therefore
                                              // 200-200.
                                              const std::int32_t cut[4] = {220, 20, 380, 140};
                                              std::memcpy(r.zoom_image, cut, sizeof cut);
                                          },
                                          [](int x, int) { return x < 200 ? 50 : 200; }));
        fs::remove(linux_of("C:\\FAKEPLUG.LOG"));
        print(Context->viewerWindow, true);
        const auto calls = printed();
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_GE(calls[0].size(), 5u);
        EXPECT_EQ(calls[0][2], zoom ? "img 400x300x8:200-200" : "img 400x300x8:50-200");
        // Enlarged to 400 wide, the cut is past the 384 limit and takes the negated size of a
        // whole page.
        EXPECT_EQ(calls[0][3], "-400") << "the whole image's size";
    }
}

// A panoramic with exposure data on the page printer: its two exposure
// lines under the image.
TEST_F(PrintViewDevices, PanoramicExposureLinesOnThePage) {
    viewer_test::open_viewer(400, 300);
    windows.push_back(Context->viewerWindow);
    show(viewer_test::pane(200), record(600, 300, [](RadioInfo& r) {
             r.panoramic = 1;
             // Zeroed first, so the fields not set below have a known value when the bytes are
             // copied into the record.
             pano_driver::PanoExpoData d{};
             d.b.program = 3;
             d.b.sinus_offset = -7;
             d.b.voltage = 70;
             d.b.current = 10;
             d.b.time_ms = 11600;
             d.b.child = 1;
             d.b.size = 2;
             d.b.arch = 1;
             std::memcpy(r.exposure_data, d.bytes, sizeof d.bytes);
         }));
    print(Context->viewerWindow, false);
    EXPECT_FALSE(transfers("Recorder").empty());
    std::string all;
    // The bar keeps two texts from joining into a match that neither of them holds.
    for (const auto& t : texts("Recorder")) all += t + "|";
    // The 11,600 ms come out rounded to 12 seconds.
    EXPECT_NE(all.find("Sinus           -7 - ( 70kV 10mA 12s )"), std::string::npos) << all;
    // Size and arch are stored from zero and printed from one: 2 becomes "Size:3" and 1 becomes
    // "Arch type:2".
    EXPECT_NE(all.find("Child - Size:3 - Arch type:2 "), std::string::npos) << all;
    EXPECT_TRUE(printed().empty());
}

TEST_F(PrintViewDevices, PanoramicOffersNoVideoPrinter) {
    viewer_test::open_viewer(400, 300);
    windows.push_back(Context->viewerWindow);
    show(viewer_test::pane(200), record(600, 300, [](RadioInfo& r) { r.panoramic = 1; }));
    // Starts as true, so the check below fails if the dialog is never seen.
    bool video_enabled = true;
    // Asks for the video printer all the same; print() then finds the button disabled and does not
    // click it.
    print(Context->viewerWindow, true, false,
          [&](HWND dialog) { video_enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_VIDEO_PRINTER)); });
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(video_enabled);
    EXPECT_EQ(VideoPrinterPort, 1) << "restored after the dialog";
    EXPECT_TRUE(printed().empty());
}

TEST_F(PrintViewDevices, ComparisonOnTheVideoPrinter) {
    Context->displayMode = 1;
    HWND window = panes_window({190, 191});
    // Contrast in one record and brightness in the other, so that swapped tables would show.
    const HGLOBAL first = record(480, 400, [](RadioInfo& r) { r.contrast = 30; });
    const HGLOBAL second = record(640, 480, [](RadioInfo& r) { r.brightness = 15; });
    // The second pane decides the tables: only two different records each print through their own.
    // In the other two cases the first image goes out unprocessed, although its record has a
    // contrast of 30.
    const struct {
        const char* what;
        HGLOBAL second;
        std::vector<std::string> call;
    } cases[] = {
        {"two records", second,
         {"PRINTER", "19", "img 480x400x8:0-255", "480", "400", adjusted_table(30, 0), "img 640x480x8:0-255", "640", "480",
          adjusted_table(0, 15)}},
        {"the same record twice: the first through the identity", first,
         {"PRINTER", "19", "img 480x400x8:0-255", "480", "400", identity_table(), "img 480x400x8:0-255", "480", "400",
          adjusted_table(30, 0)}},
        {"no second record", HGLOBAL(),
         {"PRINTER", "19", "img 480x400x8:0-255", "480", "400", identity_table(), "0", "0", "0", identity_table()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(GetDlgItem(window, 190), first);
        show(GetDlgItem(window, 191), c.second);
        fs::remove(linux_of("C:\\FAKEPLUG.LOG"));
        print(window, true);
        auto calls = printed();
        ASSERT_EQ(calls.size(), 1u);
        // The call has one word more than the expected list: the caption, compared apart because
        // its number changes.
        ASSERT_EQ(calls[0].size(), c.call.size() + 1);
        EXPECT_EQ(std::vector<std::string>(calls[0].begin(), calls[0].end() - 1), c.call);
        EXPECT_TRUE(calls[0].back().starts_with("cap 900x612"));
    }
}

TEST_F(PrintViewDevices, BitewingsOnTheVideoPrinterInAGridOfTheirSizes) {
    Context->displayMode = 2;
    HWND window = panes_window({801, 802, 803, 804});
    show(GetDlgItem(window, 801), record(300, 200));
    show(GetDlgItem(window, 803), record(320, 240));
    print(window, true);
    auto calls = printed();
    ASSERT_EQ(calls.size(), 1u);
    // The lower image starts one pixel below the upper one: 200 + 1 = 201, and it ends at 201 +
    // 240 = 441. The empty panes have no image and a rectangle of no size, at 300 + 1 = 301 across
    // and at the top of their row.
    const std::vector<std::string> expected = {"PRINTER", "17", "img 300x200x8:0-255", "0,0,300,200", "0", "301,0,301,0",
                                               "img 320x240x8:0-255", "0,201,320,441", "0", "301,201,301,201"};
    ASSERT_EQ(calls[0].size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(calls[0].begin(), calls[0].end() - 1), expected);
    // Has to hold before the colon is searched for below.
    ASSERT_TRUE(calls[0].back().starts_with("cap 900x612:"));
    // The caption the printer got: a one-bit bitmap of its page.
    const std::string n = calls[0].back().substr(calls[0].back().find(':') + 1);
    std::ifstream bmp(linux_of("C:\\FAKECAP" + n + ".BMP"), std::ios::binary);
    ASSERT_TRUE(bmp);
    // A bitmap file starts with a 14-byte file header and the 40-byte info header. The second is
    // copied out because offset 14 is not aligned for its fields.
    char header[54];
    bmp.read(header, sizeof header);
    BITMAPINFOHEADER h;
    std::memcpy(&h, header + 14, sizeof h);
    EXPECT_EQ(h.biWidth, 900);
    EXPECT_EQ(h.biHeight, 612);
    EXPECT_EQ(h.biBitCount, 1);
}

TEST_F(PrintViewDevices, ACancelledDialogPrintsNothing) {
    viewer_test::open_viewer(400, 300);
    windows.push_back(Context->viewerWindow);
    show(viewer_test::pane(200), record(400, 300));
    // IDCANCEL ends the dialog after the same clicks as in a real print, so the choice of printer
    // alone must not start anything.
    print(Context->viewerWindow, true, false, {}, IDCANCEL);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(printed().empty());
    EXPECT_TRUE(transfers("Recorder").empty());
    EXPECT_FALSE(message_shown());
    EXPECT_TRUE(IsWindowEnabled(Context->viewerWindow));
}

// On the page printer the empty bitewing panes take the largest width and
// height of the others.
TEST_F(PrintViewDevices, EmptyBitewingsTakeTheLargestSizeOnThePage) {
    Context->displayMode = 2;
    HWND window = panes_window({801, 802, 803, 804});
    show(GetDlgItem(window, 801), record(300, 260));
    show(GetDlgItem(window, 803), record(320, 240));
    // Copied while the dialog is up: the rectangles are already filled in at that point, before a
    // job can change them.
    RECT asked[4]{};
    print(window, false, false, [&](HWND) {
        std::memcpy(asked, reinterpret_cast<const char*>(&Context->printPage.imageRects), sizeof asked);
    });
    // The empty panes get 320 from the lower image and 260 from the upper one, a size that neither
    // image has.
    const RECT expected[4] = {{0, 0, 300, 260}, {0, 0, 320, 260}, {0, 0, 320, 240}, {0, 0, 320, 260}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(asked[i].right, expected[i].right) << i;
        EXPECT_EQ(asked[i].bottom, expected[i].bottom) << i;
    }
    EXPECT_FALSE(transfers("Recorder").empty());
    EXPECT_TRUE(printed().empty());
}

TEST_F(PrintViewDevices, WithoutAVideoPrinterAMessageAndNothingPrinted) {
    // Undoes the binding made in SetUp while the printer port stays set, so the dialog still
    // appears and the failure comes only after it. TearDown calls the unload a second time.
    UnloadVideoPrinter();
    viewer_test::open_viewer(400, 300);
    windows.push_back(Context->viewerWindow);
    show(viewer_test::pane(200), record(400, 300));
    print(Context->viewerWindow, true);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(message_shown());
    EXPECT_TRUE(printed().empty());
    EXPECT_TRUE(IsWindowEnabled(Context->viewerWindow));
}

// Four stills: each fitted into the first pane's client area (200 x 150)
// keeping its aspect, on the page printer only.
TEST_F(PrintViewDevices, FourStillsFittedOnThePagePrinterOnly) {
    Context->displayMode = 6;
    Context->videoCompareLayout = 1311;
    HWND window = panes_window({190, 191, 1303, 1304});
    show(GetDlgItem(window, 190), record(400, 150)); // wider: 200 x 75
    show(GetDlgItem(window, 191), record(100, 300)); // higher: 50 x 150
    show(GetDlgItem(window, 1304), record(400, 300)); // the same ratio: 200 x 150
    std::vector<RECT> asked;
    // Reads the rectangles while the dialog is open, as they are then ready for the page job.
    auto capture = [&](HWND) {
        RECT r[4];
        std::memcpy(r, reinterpret_cast<const char*>(&Context->printPage.imageRects), sizeof r);
        asked.assign(r, r + 4);
    };
    // The video printer is asked for first; neither device may print, and the rectangles must be
    // worked out all the same.
    print(window, true, false, capture);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(tools_locked) << "the video comparison leaves the tool windows alone";
    EXPECT_TRUE(printed().empty()) << "no four-still page on the video printer";
    EXPECT_TRUE(transfers("Recorder").empty());
    ASSERT_EQ(asked.size(), 4u);
    // The first two are both halved: 400 x 150 to 200 x 75 and 100 x 300 to 50 x 150. The third
    // pane has no still and takes the whole client area.
    const RECT expected[4] = {{0, 0, 200, 75}, {0, 0, 50, 150}, {0, 0, 200, 150}, {0, 0, 200, 150}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(asked[i].right, expected[i].right) << i;
        EXPECT_EQ(asked[i].bottom, expected[i].bottom) << i;
    }
    print(window, false);
    // The first attempt left no transfer, so these three all come from this print, one per still
    // and none for the empty pane.
    EXPECT_EQ(transfers("Recorder").size(), 3u) << "three stills on the page";
}

// The still printed from the video command panel (no camera: the current
// still's file): the video printer gets its 16-bit size, no table and a
// caption bitmap only when asked; the page job is named "STV:" and the
// file name, with date, tooth and texts.
TEST_F(PrintViewDevices, StillOnTheVideoPrinterWithOrWithoutCaptionAndOnThePage) {
    // The trailing backslash matters: the file name is put directly behind the folder.
    std::strcpy(Context->imageFolder, "C:\\STILLPRT\\");
    fs::create_directories(linux_of("C:\\STILLPRT"));
    HGLOBAL list = viewer_test::record_list(1, [](RadioInfo& r, int) {
        r.kind = radio_info::kKindVideoStill;
        // Copies the terminator too, so the name ends after "007" and matches the file saved
        // below.
        std::memcpy(r.base_name, "007\0", 4);
        std::memcpy(r.date, "12/03/2024", 10);
        std::memcpy(r.tooth, "36", 2);
        std::memcpy(r.text1, "crown          ", 15);
        std::memcpy(r.text2, "left           ", 15);
        r.width = 40;
        r.height = 30;
    });
    lists.push_back(list);
    HGLOBAL still = NewDib(40, 30, 24);
    ASSERT_TRUE(TIFFSaveStvDibImage("C:\\STILLPRT\\007.TIF", list, still));
    // The job reads the still back from its file, so the block is not needed once it is saved.
    GlobalFree(still);
    // The context only borrows the list; the fixture still owns it.
    Context->currentStillList = list;
    Context->currentStillIndex = 0;
    // A script of its own, since this command takes no window and returns whether it printed.
    auto print_still = [&](bool video, int withCaption) {
        zw::test::on_dialog_shown([video](HWND dialog) {
            if (!GetDlgItem(dialog, IDC_PRINT_PAGE_PRINTER)) return false;
            const int radio = video ? IDC_PRINT_VIDEO_PRINTER : IDC_PRINT_PAGE_PRINTER;
            SendMessage(GetDlgItem(dialog, radio), BM_CLICK, 0, 0);
            PostMessage(dialog, WM_COMMAND, IDOK, 0);
            return true;
        });
        const int printed_now = PrintVideoStill(withCaption);
        zw::test::on_dialog_shown(nullptr);
        return printed_now;
    };
    for (int caption : {1, 0}) {
        SCOPED_TRACE(caption);
        fs::remove(linux_of("C:\\FAKEPLUG.LOG"));
        EXPECT_EQ(print_still(true, caption), 1);
        const auto calls = printed();
        ASSERT_EQ(calls.size(), 1u);
        // Seven words: the name, the call number, the image, its width and height, the table and
        // the caption.
        ASSERT_EQ(calls[0].size(), 7u);
        EXPECT_EQ(calls[0][1], "20");
        EXPECT_EQ(calls[0][2], "img 40x30x24");
        EXPECT_EQ(calls[0][3], "40");
        EXPECT_EQ(calls[0][4], "30");
        EXPECT_EQ(calls[0][5], "0") << "no table";
        // Checks both ways: a bitmap when the caption is asked for and a 0 when it is not.
        EXPECT_EQ(calls[0][6] != "0", caption == 1) << "the caption bitmap";
    }
    // Stills use their own printer setting, here pointed at the recorder so that the page job can
    // be read back.
    WriteSetting("STV", "Imprimante", "Recorder, C:\\PRINTS");
    EXPECT_EQ(print_still(false, 1), 1);
    bool named = false;
    std::string texts;
    for (const auto& c : zw::printing::testing::calls("Recorder")) {
        if (c.name == "StartDoc" && !c.args.empty() && c.args[0] == "STV:007") named = true;
        if (c.name == "Text")
            for (const auto& a : c.args) texts += a + "|";
    }
    EXPECT_TRUE(named);
    // "crown left" comes from two fields padded to 15 characters: their blanks are trimmed and one
    // is put between them.
    for (const char* t : {"12/03/2024", "36", "crown left"})
        EXPECT_NE(texts.find(t), std::string::npos) << t << " in " << texts;
    // Cleared before TearDown frees the list, or the context would keep a handle to a freed block.
    Context->currentStillList = HGLOBAL();
}

} // namespace
