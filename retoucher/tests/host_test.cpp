// retouchhost as its own process, driven from outside through the test
// control (the channel zwsend speaks): the frame over the host's image
// window with the canvas at 1:1 and the panel beside it, a border drag that
// keeps the proportions, Save answering 1, Close and the close box 0 with
// the written image equal to the input after a stroke, the stroke tools in
// both modes with Undo and Redo, colours picked from the image and from the
// colour dialog, and the panel template chosen by the user locale. Pictures
// are compared with tests/expected.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "dib_utils.h"
#include "floating_selection.h"
#include "packed_dib.h"
#include "run_test_support.h"
#include "selection_tracking.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/system_info.h"
#include "zw/bmp_file.h"
#include "zw/picture_test.h"
#include "zw/test_control.h"

namespace rtest {
namespace {

namespace fs = std::filesystem;
using zw::control::Client;
using zw::control::WindowInfo;

fs::path expected(const std::string& name) {
    return fs::path(ZW_RETOUCHER_TEST_DIR) / "expected" / name;
}

zw::test::RunningProgram start_host(const std::string& locale, const std::string& input,
                                    std::vector<std::string> environment = {}) {
    const auto program = fs::read_symlink("/proc/self/exe").parent_path() / "retouchhost";
    for (std::string e :
         {"ZENLA_TEST_CONTROL=1", "ZENLA_TEST_FONT=1", "ZENLA_TEST_SCREEN=800x600x24"})
        environment.push_back(e);
    environment.push_back("ZENLA_LOCALE=" + locale);
    return zw::test::RunningProgram(
        {program.string(), "C:\\RT\\retoucher.DLL", input, "C:\\RT\\out.bmp"}, environment);
}

// A dump of the window compared with its expected picture.
::testing::AssertionResult dump_matches(Client& c, std::uint32_t window, const std::string& name) {
    const auto got = zw::test::picture_dump_path(name);
    if (auto dumped = c.dump({window}, got); !dumped.ok())
        return ::testing::AssertionFailure() << "no dump: " << dumped.message;
    return zw::test::picture_matches(got, expected(name + ".png"));
}

std::vector<std::uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> rows_of(const std::vector<std::uint8_t>& bmp) {
    auto r = zw::gdi::bmp::read_bmp(bmp);
    if (!r.ok()) return {};
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(r.dib.data());
    if (h->biBitCount != 24 || h->biHeight < 0) return {};
    return {r.dib.begin() + static_cast<std::ptrdiff_t>(packed_dib::bits_offset(*h)), r.dib.end()};
}

// The run's windows as the host's process lists them.
struct RunWindows {
    WindowInfo frame, canvas, panel;
};

std::optional<RunWindows> wait_for_run(Client& c) {
    for (int waited = 0; waited < 20000; waited += 50) {
        RunWindows w;
        bool frame = false, panel = false, canvas = false;
        if (auto all = c.windows()) {
            for (const WindowInfo& i : *all) {
                if (i.class_name == "ZWRETOUCH") canvas = true, w.canvas = i;
                if (i.class_name == "#32770" && i.parent == 0) {
                    for (const WindowInfo& child : *all) {
                        if (child.parent != i.handle) continue;
                        if (child.class_name == "ZWRETOUCH") frame = true, w.frame = i;
                        if (child.id == 8) panel = true, w.panel = i;
                    }
                }
            }
        }
        if (frame && panel && canvas && w.panel.visible) return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

// The frame's right border dragged `by` pixels, in the frame's client coordinates.
bool drag_right_border(Client& c, const RunWindows& w, int by) {
    const int border_x = w.frame.right - 2 - w.canvas.left;
    const int middle_y = (w.canvas.bottom - w.canvas.top) / 2;
    return c.drag({w.frame.handle}, {border_x, middle_y}, {border_x + by, middle_y}).ok() &&
           c.wait_idle({}, 100, 10000).ok();
}

class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = linux_path(kLibraryFolder);
        fs::create_directories(folder_);
        fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "retoucher.DLL",
                      folder_ / "retoucher.DLL", fs::copy_options::overwrite_existing);
        fs::remove(folder_ / "out.bmp");
        fs::remove(folder_ / "ZWRTCH.INI");
        // 120 x 90, a gradient with a diagonal band.
        auto header = packed_dib::make_header(120, 90, 24);
        std::vector<std::uint8_t> dib(sizeof header + packed_dib::image_size(header));
        std::memcpy(dib.data(), &header, sizeof header);
        const std::size_t stride = (120 * 3 + 3) & ~3u;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) {
                std::uint8_t* p = dib.data() + sizeof header + stride * (89 - y) + 3 * x;
                const bool band = std::abs(x - y) < 6;
                p[0] = band ? 255 : static_cast<std::uint8_t>(x * 2);
                p[1] = band ? 255 : static_cast<std::uint8_t>(y * 2);
                p[2] = band ? 255 : static_cast<std::uint8_t>(200 - x);
            }
        input_ = zw::gdi::bmp::write_bmp(dib);
        std::ofstream(folder_ / "in.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(input_.data()), std::streamsize(input_.size()));
    }

    // The run's windows of a host started under `locale`.
    std::optional<RunWindows> start(const std::string& locale,
                                    const std::string& input = "C:\\RT\\in.bmp",
                                    std::vector<std::string> environment = {}) {
        host_ = start_host(locale, input, std::move(environment));
        if (!host_.pid()) return std::nullopt;
        client_ = std::make_unique<Client>(host_.pid());
        return wait_for_run(*client_);
    }

    // A run in English with the panel dragged clear of the frame.
    std::optional<RunWindows> start_clear() {
        auto w = start("ENU");
        if (!w || !client_->wait_idle({}, 100, 10000).ok() ||
            !client_->drag({w->panel.handle}, {36, 6}, {336, 6}).ok() ||
            !client_->wait_idle({}, 100, 10000).ok())
            return std::nullopt;
        return w;
    }
    void idle() { ASSERT_TRUE(client_->wait_idle({}, 100, 10000).ok()); }
    // The selection tests' lasso: a rectangle of (30, 20) to (70, 50) with its
    // bottom-left corner cut.
    void cut_rectangle_lasso(std::uint32_t canvas) {
        ASSERT_TRUE(client_
                        ->drag_path({canvas},
                                    {{30, 20}, {70, 20}, {70, 50}, {45, 50}, {30, 35}, {30, 20}}, 6)
                        .ok());
        idle();
    }

    void expect_written_image_is_the_input() {
        EXPECT_EQ(rows_of(file_bytes(folder_ / "out.bmp")), rows_of(input_));
    }

    fs::path folder_;
    std::vector<std::uint8_t> input_;
    zw::test::RunningProgram host_;
    std::unique_ptr<Client> client_;
};

TEST_F(HostTest, SaveAnswersOneWithFrameCanvasAndPanelInPlace) {
    auto w = start("ENU");
    ASSERT_TRUE(w) << "the run's windows did not appear";
    Client& c = *client_;
    ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
    EXPECT_EQ(w->canvas.right - w->canvas.left, 120) << "the canvas shows the image at 1:1";
    EXPECT_EQ(w->canvas.bottom - w->canvas.top, 90);
    EXPECT_EQ(w->panel.left, w->frame.right + 12) << "the panel at the host's place for it";
    EXPECT_EQ(w->panel.top, w->frame.top);
    EXPECT_TRUE(dump_matches(c, w->frame.handle, "frame_1to1"));
    EXPECT_TRUE(dump_matches(c, w->panel.handle, "panel"));

    // The right border dragged 60 pixels: the height follows the width.
    ASSERT_TRUE(drag_right_border(c, *w, 60));
    auto after = wait_for_run(c);
    ASSERT_TRUE(after);
    const int width = after->canvas.right - after->canvas.left;
    const int height = after->canvas.bottom - after->canvas.top;
    EXPECT_EQ(width, 180);
    EXPECT_EQ(height, 135);
    EXPECT_TRUE(dump_matches(c, after->frame.handle, "frame_dragged"));

    // zwsend itself sees the program and dumps its screen.
    const auto zwsend = fs::read_symlink("/proc/self/exe").parent_path() / "zwsend";
    const auto screen = zw::test::picture_dump_path("screen");
    EXPECT_EQ(zw::test::run_program(
                  {zwsend.string(), "-p", std::to_string(host_.pid()), "screen", screen.string()}),
              0);
    EXPECT_GT(fs::file_size(screen), 0u);
    fs::remove(screen);

    ASSERT_TRUE(c.click({w->panel.handle, 8}).ok());
    EXPECT_EQ(host_.wait_exit(10000), 1);
    expect_written_image_is_the_input();
}

TEST_F(HostTest, CloseAndTheCloseBoxAnswerZeroAndGiveTheImageBack) {
    struct Case {
        const char* what;
        void (*end)(Client&, const RunWindows&);
    } cases[] = {
        {"Close",
         [](Client& c, const RunWindows& w) {
             c.click({w.panel.handle, 2});
         }},
        {"close box",
         [](Client& c, const RunWindows& w) {
             // The caption's last button, in the frame's client coordinates.
             const int x = w.frame.right - GetSystemMetrics(SM_CXFRAME) - 9 - w.canvas.left;
             const int y = w.frame.top + GetSystemMetrics(SM_CYFRAME) +
                           GetSystemMetrics(SM_CYCAPTION) / 2 - w.canvas.top;
             c.click({w.frame.handle}, std::pair{x, y});
         }},
        {"Alt+F4", [](Client& c, const RunWindows& w) { c.key({w.frame.handle}, {"Alt+F4"}); }},
    };
    for (const Case& k : cases) {
        fs::remove(folder_ / "out.bmp");
        auto w = start("ENU");
        ASSERT_TRUE(w) << k.what;
        Client& c = *client_;
        ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
        // A brush stroke over the canvas on the way.
        ASSERT_TRUE(c.click({w->panel.handle, 117}).ok());
        ASSERT_TRUE(c.drag({w->canvas.handle}, {10, 10}, {90, 60}).ok());
        ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
        k.end(c, *w);
        EXPECT_EQ(host_.wait_exit(10000), 0) << k.what;
        expect_written_image_is_the_input();
    }
}

TEST_F(HostTest, ColourTiffStillIsReadThroughTheFileLibrary) {
    HMODULE files = LoadLibrary("radfiles.DLL");
    ASSERT_TRUE(files);
    using Write = int(WINAPI*)(LPCSTR, HGLOBAL);
    auto write = reinterpret_cast<Write>(GetProcAddress(files, MAKEINTRESOURCE(200)));
    ASSERT_TRUE(write);
    auto bmp = zw::gdi::bmp::read_bmp(input_);
    ASSERT_TRUE(bmp.ok());
    HGLOBAL dib = GlobalAlloc(GHND, bmp.dib.size());
    std::memcpy(GlobalLock(dib), bmp.dib.data(), bmp.dib.size());
    GlobalUnlock(dib);
    ASSERT_NE(write("C:\\RT\\in.tif", dib), 0);
    GlobalFree(dib);
    FreeLibrary(files);

    auto w = start("ENU", "C:\\RT\\in.tif");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->canvas.right - w->canvas.left, 120);
    ASSERT_TRUE(client_->click({w->panel.handle, 8}).ok());
    EXPECT_EQ(host_.wait_exit(10000), 1);
    expect_written_image_is_the_input();
}

TEST_F(HostTest, PanelTemplateFollowsTheUserLocale) {
    struct Case {
        const char* locale;
        const char* close;
    } cases[] = {{"FRA", "BB:Fermer "}, {"ENU", "BB:Close "}, {"SVE", "BB:Close "}};
    for (const Case& k : cases) {
        auto w = start(k.locale);
        ASSERT_TRUE(w) << k.locale;
        Client& c = *client_;
        auto panel = c.windows({w->panel.handle});
        ASSERT_TRUE(panel);
        std::string close_text;
        for (const WindowInfo& i : *panel)
            if (i.id == 2) close_text = i.text;
        EXPECT_EQ(close_text, k.close) << k.locale;
        ASSERT_TRUE(c.click({w->panel.handle, 2}).ok());
        EXPECT_EQ(host_.wait_exit(10000), 0) << k.locale;
    }
}

// The pixel (x, y) of a written 24-bit BMP as 0xBBGGRR bytes read b, g, r.
COLORREF pixel_of(const std::vector<std::uint8_t>& bmp, int x, int y) {
    auto r = zw::gdi::bmp::read_bmp(bmp);
    if (!r.ok()) return 0xFFFFFFFFu;
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(r.dib.data());
    const std::size_t stride = (static_cast<std::size_t>(h->biWidth) * 3 + 3) & ~std::size_t{3};
    const std::uint8_t* p = r.dib.data() + packed_dib::bits_offset(*h) +
                            stride * static_cast<std::size_t>(h->biHeight - 1 - y) +
                            static_cast<std::size_t>(x) * 3;
    return RGB(p[2], p[1], p[0]);
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(HostTest, StrokeToolsInBothModesWithUndoRedoAndColours) {
    std::ofstream(folder_ / "answers.txt") << "common ChooseColor IDOK #FF0000\n";
    fs::remove(folder_ / "dialogs.log");
    auto w = start("ENU", "C:\\RT\\in.bmp",
                   {"ZENLA_TEST_ANSWERS=" + (folder_ / "answers.txt").string(),
                    "ZENLA_TEST_LOG=" + (folder_ / "dialogs.log").string()});
    ASSERT_TRUE(w);
    Client& c = *client_;
    const std::uint32_t panel = w->panel.handle, canvas = w->canvas.handle;
    auto idle = [&](int step) { ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok()) << step; };
    auto click = [&](int id) {
        ASSERT_TRUE(c.click({panel, id}).ok()) << id;
        idle(id);
    };
    auto stroke = [&](std::pair<int, int> from, std::pair<int, int> to) {
        ASSERT_TRUE(c.drag({canvas}, from, to, 6).ok());
        idle(from.first * 1000 + from.second);
    };
    auto press = [&](int x, int y) {
        ASSERT_TRUE(c.click({canvas}, std::pair{x, y}).ok());
        idle(x * 1000 + y);
    };
    idle(0);
    const auto start_picture = zw::test::picture_dump_path("start");
    ASSERT_TRUE(c.dump({canvas}, start_picture).ok());

    // Each tool in Full, then in Smooth mode (the Aerograph's timer runs on
    // the wall clock here, so its strokes stay out of the checked picture).
    int strokes = 0;
    struct Tool {
        int id;
        std::pair<int, int> from, to;
    } tools[] = {{117, {5, 8}, {60, 20}},
                 {118, {10, 8}, {30, 20}},
                 {121, {70, 10}, {110, 40}},
                 {122, {100, 70}, {70, 45}}};
    for (const Tool& t : tools)
        for (int mode : {213, 214}) {
            click(t.id);
            click(mode);
            const int shift = mode == 214 ? 12 : 0;
            stroke({t.from.first, t.from.second + shift}, {t.to.first, t.to.second + shift});
            ++strokes;
        }
    click(120); // Stamp: a pick-up, then two stamps
    press(15, 70);
    press(40, 75);
    press(55, 80);
    strokes += 2;
    click(190);
    click(191);
    EXPECT_TRUE(dump_matches(c, canvas, "strokes_1to1"));
    click(119);
    for (int mode : {213, 214}) {
        click(mode);
        stroke({20, 50 + (mode - 213) * 10}, {50, 50 + (mode - 213) * 10});
        ++strokes;
    }
    const auto painted = zw::test::picture_dump_path("painted");
    click(190);
    click(191);
    ASSERT_TRUE(c.dump({canvas}, painted).ok());
    for (int i = 0; i < strokes; ++i) click(190);
    click(190);
    const auto undone = zw::test::picture_dump_path("undone");
    ASSERT_TRUE(c.dump({canvas}, undone).ok());
    EXPECT_TRUE(zw::test::picture_matches(undone, start_picture)) << "every stroke undone";
    for (int i = 0; i < strokes; ++i) click(191);
    const auto redone = zw::test::picture_dump_path("redone");
    ASSERT_TRUE(c.dump({canvas}, redone).ok());
    EXPECT_TRUE(zw::test::picture_matches(redone, painted)) << "every stroke redone";
    fs::remove(start_picture);
    fs::remove(painted);

    // Colours: white from the band, red from the dialog, kept when it is cancelled.
    click(124);
    press(85, 85); // the band, white
    click(117);
    click(213);
    stroke({5, 85}, {40, 85});
    click(124);
    click(124); // the dialog, answered red
    click(117);
    stroke({60, 85}, {100, 85});
    std::ofstream(folder_ / "answers.new") << "cancel Color\n";
    fs::rename(folder_ / "answers.new", folder_ / "answers.txt");
    click(124);
    click(124); // cancelled
    click(117);
    stroke({60, 5}, {100, 5});
    ASSERT_TRUE(c.click({panel, 8}).ok());
    EXPECT_EQ(host_.wait_exit(10000), 1);
    const auto out = file_bytes(folder_ / "out.bmp");
    EXPECT_EQ(pixel_of(out, 20, 85), RGB(255, 255, 255));
    EXPECT_EQ(pixel_of(out, 80, 85), RGB(255, 0, 0));
    EXPECT_EQ(pixel_of(out, 80, 5), RGB(255, 0, 0)) << "a cancelled dialog keeps the colour";
    EXPECT_EQ(pixel_of(out, 110, 5), pixel_of(input_, 110, 5));
    const std::string log = read_text(folder_ / "dialogs.log");
    EXPECT_NE(log.find("ChooseColor"), std::string::npos) << log;
    // Both opened at the brush colour with CC_RGBINIT | CC_FULLOPEN; the second cancelled.
    EXPECT_NE(log.find("ChooseColor\tColor\tcolor=#FF0000\t0x00000003\t0"), std::string::npos)
        << log;
    EXPECT_NE(log.find("0x00000003\t1\t#FF0000"), std::string::npos) << log;
}

TEST_F(HostTest, ZoomedCanvasPaintsAndShowsTheStrokeAtItsScale) {
    auto w = start("ENU");
    ASSERT_TRUE(w);
    Client& c = *client_;
    ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
    // The right border dragged 60 px: the canvas becomes 180 x 135 (1.5 times).
    ASSERT_TRUE(drag_right_border(c, *w, 60));
    auto after = wait_for_run(c);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->canvas.right - after->canvas.left, 180);
    ASSERT_TRUE(c.click({w->panel.handle, 117}).ok());
    ASSERT_TRUE(c.drag({w->canvas.handle}, {15, 15}, {150, 100}).ok());
    ASSERT_TRUE(c.click({w->panel.handle, 190}).ok());
    ASSERT_TRUE(c.click({w->panel.handle, 191}).ok());
    ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
    EXPECT_TRUE(dump_matches(c, w->canvas.handle, "strokes_zoomed"));
    ASSERT_TRUE(c.click({w->panel.handle, 2}).ok());
    EXPECT_EQ(host_.wait_exit(10000), 0);
    expect_written_image_is_the_input();
}

// The contrast dialog of each language, opened by the panel's Contrast
// button with the image's preview at its right; Cancel leaves the image.
TEST_F(HostTest, ContrastDialogInFrenchAndEnglish) {
    for (const auto& [locale, picture] :
         {std::pair{"FRA", "contrast_fr"}, {"ENU", "contrast_en"}}) {
        auto w = start(locale);
        ASSERT_TRUE(w) << locale;
        Client& c = *client_;
        ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
        ASSERT_TRUE(c.click({w->panel.handle, 114}).ok());
        std::optional<WindowInfo> dialog;
        for (int waited = 0; !dialog && waited < 20000; waited += 50) {
            if (auto all = c.windows())
                for (const WindowInfo& i : *all)
                    if (i.class_name == "#32770" && i.owner == w->panel.handle && i.visible)
                        dialog = i;
            if (!dialog) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(dialog) << locale << ": no dialog";
        EXPECT_GE(dialog->left, w->panel.right - 2) << locale << ": right of the Contrast button";
        EXPECT_LE(dialog->left, w->panel.right) << locale;
        ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
        EXPECT_TRUE(dump_matches(c, dialog->handle, picture)) << locale;
        ASSERT_TRUE(c.click({dialog->handle, 2}).ok());
        ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
        ASSERT_TRUE(c.click({w->panel.handle, 8}).ok());
        EXPECT_EQ(host_.wait_exit(10000), 1);
        expect_written_image_is_the_input();
    }
}

// Text typed into the running program: a line, Enter and the next line, a
// press elsewhere writing it and opening another, Escape throwing the last
// away; the canvas and the saved image carry the written lines only.
TEST_F(HostTest, TextLinesTypedWrittenAndSaved) {
    auto w = start("ENU");
    ASSERT_TRUE(w);
    Client& c = *client_;
    ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
    ASSERT_TRUE(c.click({w->panel.handle, 123}).ok());
    ASSERT_TRUE(c.click({w->canvas.handle}, std::pair{8, 30}).ok());
    ASSERT_TRUE(c.type({w->canvas.handle}, "Hi").ok());
    ASSERT_TRUE(c.key({w->canvas.handle}, {"RETURN"}).ok());
    ASSERT_TRUE(c.type({w->canvas.handle}, "ok").ok());
    ASSERT_TRUE(c.click({w->canvas.handle}, std::pair{60, 70}).ok());
    ASSERT_TRUE(c.type({w->canvas.handle}, "Zz").ok());
    ASSERT_TRUE(c.key({w->canvas.handle}, {"ESCAPE"}).ok());
    ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
    EXPECT_TRUE(dump_matches(c, w->canvas.handle, "text_lines"));
    ASSERT_TRUE(c.click({w->panel.handle, 8}).ok());
    EXPECT_EQ(host_.wait_exit(10000), 1);
    EXPECT_NE(rows_of(file_bytes(folder_ / "out.bmp")), rows_of(input_));
}

// At twice the zoom and a lower opacity: the line lands at the same image
// place, blended, and the canvas shows it scaled.
TEST_F(HostTest, TextAtTwiceTheZoomAndLowerOpacity) {
    auto w = start("ENU");
    ASSERT_TRUE(w);
    Client& c = *client_;
    ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
    ASSERT_TRUE(drag_right_border(c, *w, 120));
    auto zoomed = wait_for_run(c);
    ASSERT_TRUE(zoomed);
    ASSERT_EQ(zoomed->canvas.right - zoomed->canvas.left, 240);
    ASSERT_TRUE(c.click({zoomed->panel.handle, 123}).ok());
    // A page click at the bar's left end: ten steps less opacity.
    ASSERT_TRUE(c.click({zoomed->panel.handle, 212}, std::pair{12, 4}).ok());
    ASSERT_TRUE(c.click({zoomed->canvas.handle}, std::pair{16, 60}).ok());
    ASSERT_TRUE(c.type({zoomed->canvas.handle}, "Hi").ok());
    ASSERT_TRUE(c.key({zoomed->canvas.handle}, {"RETURN"}).ok());
    ASSERT_TRUE(c.key({zoomed->canvas.handle}, {"ESCAPE"}).ok());
    ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
    EXPECT_TRUE(dump_matches(c, zoomed->canvas.handle, "text_zoomed"));
    ASSERT_TRUE(c.click({zoomed->panel.handle, 8}).ok());
    EXPECT_EQ(host_.wait_exit(10000), 1);
    EXPECT_NE(rows_of(file_bytes(folder_ / "out.bmp")), rows_of(input_));
}

// The canvas's mapping of the 120 x 90 image at a canvas size, as the
// run's canvas sets it: image points to client points and the frame's
// handle size in image pixels.
class CanvasMapping {
  public:
    CanvasMapping(int width, int height) : dc_(CreateCompatibleDC(HDC())) {
        SetMapMode(dc_, MM_ANISOTROPIC);
        SetWindowExtEx(dc_, 120, 90, nullptr);
        SetViewportExtEx(dc_, width, height, nullptr);
    }
    ~CanvasMapping() { DeleteDC(dc_); }
    CanvasMapping(const CanvasMapping&) = delete;
    CanvasMapping& operator=(const CanvasMapping&) = delete;
    std::pair<int, int> client(POINT p) const {
        LPtoDP(dc_, &p, 1);
        return {p.x, p.y};
    }
    SIZE handle() const {
        POINT p{2 * GetSystemMetrics(SM_CXFRAME), 2 * GetSystemMetrics(SM_CYFRAME)};
        DPtoLP(dc_, &p, 1);
        return {p.x, p.y};
    }

  private:
    HDC dc_;
};

// The Selection tool by mouse at 1:1, 1.5 and double size: a lasso along a
// polygon, then flip, mirror, every adjustment button, a stamp and a drop,
// the canvas's picture after each step; at 1:1 also the tools that keep or
// drop the selection, and the stamp saved with the image.
TEST_F(HostTest, FloatingSelectionStepByStepAtThreeZooms) {
    constexpr int kSelectionTool = 116, kBrushTool = 117, kColorsTool = 124, kSave = 8;
    // Image points that are exact at 1.5 times too.
    const std::vector<POINT> polygon = {{20, 16}, {96, 16}, {96, 76}, {60, 76}, {20, 46}, {20, 16}};
    struct Zoom {
        const char* name;
        int border, width, height;
    };
    for (const Zoom z :
         {Zoom{"1to1", 0, 120, 90}, Zoom{"larger", 60, 180, 135}, Zoom{"double", 120, 240, 180}}) {
        SCOPED_TRACE(z.name);
        auto w = start("ENU");
        ASSERT_TRUE(w);
        Client& c = *client_;
        ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
        // The panel dragged away by its background, clear of the larger frame.
        ASSERT_TRUE(c.drag({w->panel.handle}, {36, 6}, {336, 6}).ok());
        ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok());
        if (z.border) {
            ASSERT_TRUE(drag_right_border(c, *w, z.border));
            w = wait_for_run(c);
            ASSERT_TRUE(w);
        }
        ASSERT_EQ(w->canvas.right - w->canvas.left, z.width);
        ASSERT_EQ(w->canvas.bottom - w->canvas.top, z.height);
        ASSERT_GT(w->panel.left, w->frame.right);
        const std::uint32_t canvas = w->canvas.handle, panel = w->panel.handle;
        auto idle = [&] { ASSERT_TRUE(c.wait_idle({}, 100, 10000).ok()); };
        auto tool = [&](int id) {
            ASSERT_TRUE(c.click({panel, id}).ok());
            idle();
        };
        auto picture = [&](const std::string& step) {
            EXPECT_TRUE(dump_matches(c, canvas, "selection_" + step + "_" + z.name)) << step;
        };
        const CanvasMapping mapping(z.width, z.height);
        const auto start_picture = zw::test::picture_dump_path("selection_start");
        ASSERT_TRUE(c.dump({canvas}, start_picture).ok());

        tool(kSelectionTool);
        std::vector<std::pair<int, int>> path;
        for (const POINT& p : polygon) path.push_back(mapping.client(p));
        ASSERT_TRUE(c.drag_path({canvas}, path, 6).ok());
        idle();
        picture("lasso");
        // A drag inside and back again puts the selection where it was.
        ASSERT_TRUE(c.drag({canvas}, mapping.client({58, 40}), mapping.client({60, 42})).ok());
        idle();
        ASSERT_TRUE(c.drag({canvas}, mapping.client({60, 42}), mapping.client({58, 40})).ok());
        idle();
        picture("moved_back");

        // The frame as the run lays it out around the lasso's rectangle.
        retoucher::RetouchState frame{};
        frame.selRect = RECT{19, 16, 97, 77};
        retoucher::LayoutFrame(frame, mapping.handle());
        auto press = [&](const RECT& r) {
            ASSERT_TRUE(
                c.click({canvas}, mapping.client({(r.left + r.right) / 2, (r.top + r.bottom) / 2}))
                    .ok());
            idle();
        };
        if (std::string(z.name) == "1to1") {
            const auto lasso = zw::test::picture_dump_path("selection_kept");
            ASSERT_TRUE(c.dump({canvas}, lasso).ok());
            for (int id : {kSelectionTool, kColorsTool}) {
                tool(id);
                const auto kept = zw::test::picture_dump_path("selection_again");
                ASSERT_TRUE(c.dump({canvas}, kept).ok());
                EXPECT_TRUE(zw::test::picture_matches(kept, lasso)) << "tool " << id;
            }
            tool(kSelectionTool);
            fs::remove(lasso);
        }
        press(frame.flipButtonRect);
        picture("flipped");
        press(frame.mirrorButtonRect);
        picture("mirrored");
        for (const RECT* r :
             {&frame.brightnessMinusButtonRect, &frame.brightnessMinusButtonRect,
              &frame.brightnessPlusButtonRect, &frame.hueMinusButtonRect, &frame.huePlusButtonRect,
              &frame.huePlusButtonRect, &frame.huePlusButtonRect, &frame.saturationMinusButtonRect,
              &frame.saturationPlusButtonRect, &frame.saturationMinusButtonRect,
              &frame.contrastMinusButtonRect, &frame.contrastPlusButtonRect,
              &frame.contrastMinusButtonRect, &frame.whiteningPlusButtonRect,
              &frame.whiteningPlusButtonRect, &frame.whiteningMinusButtonRect})
            press(*r);
        picture("adjusted");
        press(frame.stampButtonRect);
        picture("stamped");
        press(frame.dropButtonRect);
        picture("dropped");
        if (std::string(z.name) == "1to1") {
            // A new lasso, dropped by choosing the Brush: the image alone.
            tool(kSelectionTool);
            ASSERT_TRUE(c.drag_path({canvas}, {{10, 10}, {40, 10}, {40, 30}, {10, 10}}, 4).ok());
            idle();
            tool(kBrushTool);
            picture("dropped");
        }
        fs::remove(start_picture);
        ASSERT_TRUE(c.click({panel, kSave}).ok());
        EXPECT_EQ(host_.wait_exit(10000), 1);
        const auto out = file_bytes(folder_ / "out.bmp");
        EXPECT_NE(pixel_of(out, 58, 40), pixel_of(input_, 58, 40)) << "the stamp stays";
        EXPECT_EQ(pixel_of(out, 110, 85), pixel_of(input_, 110, 85));
    }
}

// The frame's drags by mouse at 1:1: a lasso moved, resized by its right edge
// and its bottom-right corner and stamped, then turned by 30, 90 and -45
// degrees with the rotate button, each turn from a fresh lasso.
TEST_F(HostTest, SelectionMovedResizedAndTurnedByItsFrame) {
    constexpr int kSelectionTool = 116, kBrushTool = 117, kSave = 8;
    auto w = start_clear();
    ASSERT_TRUE(w);
    Client& c = *client_;
    const std::uint32_t canvas = w->canvas.handle, panel = w->panel.handle;
    auto tool = [&](int id) {
        ASSERT_TRUE(c.click({panel, id}).ok());
        idle();
    };
    auto picture = [&](const std::string& step) {
        EXPECT_TRUE(dump_matches(c, canvas, "frame_drag_" + step)) << step;
    };
    const CanvasMapping mapping(120, 90);
    // The frame the run lays out round a selection rectangle.
    auto frame_of = [&](RECT r) {
        retoucher::RetouchState f{};
        f.selRect = r;
        retoucher::LayoutFrame(f, mapping.handle());
        return f;
    };
    auto centre = [](const RECT& r) {
        return std::pair<int, int>{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    auto lasso = [&] {
        tool(kSelectionTool);
        cut_rectangle_lasso(canvas);
    };
    // A drag of the rotate button round the rectangle's centre that turns
    // by `degrees` as the tracker measures it.
    auto turn = [&](const RECT& r, int degrees) {
        const auto [bx, by] = centre(frame_of(r).rotateButtonRect);
        const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        const double start = retoucher::AngleAround(middle, bx, by);
        const double radius = std::hypot(bx - middle.x, by - middle.y);
        std::vector<std::pair<int, int>> path{{bx, by}};
        for (int k = 1; k <= 6; ++k) {
            const double a = start + (degrees + 0.5) * k / 6 * retoucher::kPi / 180;
            path.emplace_back(middle.x + static_cast<int>(std::lround(radius * std::cos(a))),
                              middle.y - static_cast<int>(std::lround(radius * std::sin(a))));
        }
        // The last point nudged onto a pixel that turns by exactly that much.
        auto turned = [&](int x, int y) {
            return retoucher::TurnDegrees(retoucher::AngleAround(middle, x, y) - start);
        };
        const auto [ex, ey] = path.back();
        for (int d = 0; d < 25 && turned(path.back().first, path.back().second) != degrees; ++d)
            path.back() = {ex + d % 5 - 2, ey + d / 5 - 2};
        ASSERT_EQ(turned(path.back().first, path.back().second), degrees);
        ASSERT_TRUE(c.drag_path({canvas}, path, 2).ok());
        idle();
    };

    lasso();
    const RECT first{29, 20, 71, 51};
    ASSERT_TRUE(c.drag({canvas}, {50, 35}, {60, 40}).ok());
    idle();
    picture("moved");
    // Moved by (10, 5); the right band 2 pixels inside dragged 10 further.
    ASSERT_TRUE(c.drag({canvas}, {79, 40}, {89, 40}).ok());
    idle();
    picture("edge");
    const RECT edged{39, 25, 91, 56};
    const auto [hx, hy] = centre(frame_of(edged).bottomRightHandleRect);
    ASSERT_TRUE(c.drag({canvas}, {hx, hy}, {hx + 6, hy + 8}).ok());
    idle();
    picture("corner");
    const auto [sx, sy] = centre(frame_of(RECT{39, 25, 97, 64}).stampButtonRect);
    ASSERT_TRUE(c.click({canvas}, std::pair<int, int>{sx, sy}).ok());
    idle();
    tool(kBrushTool);
    picture("stamped");

    for (int degrees : {30, 90, -45}) {
        lasso();
        turn(first, degrees);
        picture(degrees < 0 ? "turned_minus" + std::to_string(-degrees)
                            : "turned_" + std::to_string(degrees));
        tool(kBrushTool);
    }
    ASSERT_TRUE(c.click({panel, kSave}).ok());
    EXPECT_EQ(host_.wait_exit(10000), 1);
    const auto out = file_bytes(folder_ / "out.bmp");
    EXPECT_NE(rows_of(out), rows_of(input_)) << "the stamp stays";
}

// The selections library by mouse: the floating selection saved from the
// dialog, then its thumbnail dragged from the list onto the image, where it
// floats again with the Selection tool.
TEST_F(HostTest, ALibraryThumbnailDraggedOntoTheImageFloatsThere) {
    constexpr int kSelectionTool = 116, kBrushTool = 117, kLibrary = 154;
    fs::remove_all(folder_ / "SELDIB");
    auto w = start_clear();
    ASSERT_TRUE(w);
    Client& c = *client_;
    const std::uint32_t canvas = w->canvas.handle, panel = w->panel.handle;
    ASSERT_TRUE(c.click({panel, kSelectionTool}).ok());
    idle();
    cut_rectangle_lasso(canvas);
    ASSERT_TRUE(c.click({panel, kLibrary}).ok());
    idle();
    std::optional<WindowInfo> list;
    for (int waited = 0; waited < 5000 && !list; waited += 50) {
        if (auto all = c.windows())
            for (const WindowInfo& i : *all)
                if (i.id == 10 && i.visible && i.class_name != "ZWRETOUCH") list = i;
        if (!list) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(list);
    ASSERT_TRUE(c.click({list->parent, 8}).ok());
    idle();
    ASSERT_TRUE(c.click({panel, kBrushTool}).ok());
    idle();
    // The first entry's middle, dragged to image pixel (80, 60).
    const int width = list->right - list->left - GetSystemMetrics(SM_CXVSCROLL);
    const std::pair<int, int> entry{width / 2, width * 3 / 8};
    const std::pair<int, int> onto{w->canvas.left + 80 - list->left,
                                   w->canvas.top + 60 - list->top};
    ASSERT_TRUE(c.drag({list->handle}, entry, onto).ok());
    idle();
    EXPECT_TRUE(dump_matches(c, canvas, "library_dropped"));
    EXPECT_TRUE(fs::exists(folder_ / "SELDIB" / "seld_001.tif"));
}

} // namespace
} // namespace rtest
