// The video printer library loaded as the workstation loads it, printing
// to the printer model on the port access; each page decoded from the
// byte stream and checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "control_classes.h"
#include "printer_model.h"
#include "video_printer.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/time.h"
#include "win/user.h"
#include "zw/clock.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/port_devices.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace {

using videoprinter::Page;

// The printer model, with a hook called on each latched line start.
class HookedPrinter : public zw::PortDevice {
public:
    videoprinter::PrinterModel model;
    std::function<void(int lines)> on_line;
    // Counts line starts only while a hook is set, and is not reset between pages. A hook that
    // acts on every page must therefore use the remainder by 612.
    int lines = 0;
    std::uint32_t read(std::uint32_t offset, int width) override { return model.read(offset, width); }
    void write(std::uint32_t offset, int width, std::uint32_t value) override {
        if (offset == 0) data = value;
        // The value is written to offset 0 and strobed at offset 2, so the last data byte is
        // remembered until the strobe drops to 14. Pixel bytes are masked with 0xFC and can never
        // equal 2, so each match is a real line start. The hook runs before the model sees this
        // write.
        if (offset == 2 && value == 14 && data == 2 && on_line) on_line(++lines);
        model.write(offset, width, value);
    }
    std::uint32_t data = 0;
};

// A packed bitmap of `bits` 8 or 24, pixel(x, y from the top) giving the byte(s).
HGLOBAL Image(int width, int height, int bits, const std::function<std::uint8_t(int, int)>& pixel) {
    const int bytes = bits / 8;
    // Rows are padded to four bytes, as a packed bitmap requires.
    const std::size_t stride = (static_cast<std::size_t>(width) * bytes + 3) & ~std::size_t{3};
    const std::size_t palette = bits == 8 ? 1024 : 0;
    // GHND zeroes the block, so the palette of an 8-bit image is all black. The expected values
    // below are the pixel bytes themselves, not palette colours.
    HGLOBAL block = GlobalAlloc(GHND, 40 + palette + stride * static_cast<std::size_t>(height));
    auto* p = static_cast<std::uint8_t*>(GlobalLock(block));
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    std::memcpy(p, &h, sizeof h);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bytes; ++b)
                p[40 + palette + stride * static_cast<std::size_t>(height - 1 - y) + x * bytes + b] =
                    pixel(x, y);
    GlobalUnlock(block);
    return block;
}

// A page-sized caption: each (x, line) set; column 0 of their lines marked.
HBITMAP Overlay(const std::vector<std::pair<int, int>>& set) {
    // CreateBitmap takes rows padded to 16 bits: (900 + 15) / 16 * 2 = 114 bytes.
    const int stride = (900 + 15) / 16 * 2;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * 612, 0);
    // The high bit is the leftmost pixel: x = 500 is byte 62, mask 0x80 >> 4 = 0x08.
    auto put = [&](int x, int y) { bits[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); };
    for (auto [x, y] : set) {
        put(x, y);
        // A line takes part only when its column 0 is set, so every requested pixel marks its line
        // too. Where column 0 is copied to the page it prints black, with 252 at column 1.
        put(0, y);
    }
    return CreateBitmap(900, 612, 1, 1, bits.data());
}

// Gives each test a fresh printer model, a manual clock and the library loaded at run time, with
// its functions called by ordinal as a client program would. Pages and message boxes add up within
// one test, so later checks count on from earlier ones.
class SonyPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        zw::test::reset();
        zw::ui::clear();
        devkit::test::EnsureControlClasses();
        zw::clock::use_manual(1000000);
        printer = std::make_shared<HookedPrinter>();
        // Three registers are covered: data at the base, status at base + 1 and control at base +
        // 2. Port number 3, selected below, maps to this same base.
        zw::attach_port_device(0x378, 3, printer);
        module = LoadLibrary("sonyprintlink.DLL");
        ASSERT_TRUE(module);
        entry<video_printer::SelectRVGPrinterPortProc>(video_printer::kSelectRVGPrinterPort)(3);
    }
    void TearDown() override {
        FreeLibrary(module);
        zw::reset_port_devices();
        zw::test::reset();
        zw::clock::use_real();
    }
    template <class Proc>
    Proc entry(int ordinal) {
        // MAKEINTRESOURCE makes GetProcAddress look the function up by ordinal instead of by name.
        return reinterpret_cast<Proc>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    }
    // The mode goes into both size arguments: 0 for the normal layout, and -1, which becomes
    // 0xFFFFFFFF as a DWORD, for the whole page.
    DWORD print(HGLOBAL image, int mode, const BYTE* table = nullptr, HBITMAP overlay = HBITMAP()) {
        return entry<video_printer::PrintRVGImageProc>(video_printer::kPrintRVGImage)(
            image, static_cast<DWORD>(mode), static_cast<DWORD>(mode), table, overlay);
    }
    // Returns a copy, so a test that keeps a reference to a Page must first hold the vector in a
    // variable of its own.
    std::vector<Page> pages() { return printer->model.pages(); }
    static int at(const Page& page, int x, int y) { return page.pixels[static_cast<std::size_t>(y) * 900 + x]; }
    int message_boxes() {
        int n = 0;
        for (const auto& r : zw::ui::records()) n += r.kind == zw::ui::Kind::MessageBox;
        return n;
    }

    std::shared_ptr<HookedPrinter> printer;
    HMODULE module{};
};

// Covers both sides of the port rule: below 5 only 2 gives 0x278 and other numbers give 0x378,
// while a larger value such as 0x3BC is the address itself.
TEST_F(SonyPrintTest, PortSelection) {
    const struct {
        DWORD port;
        WORD base;
    } cases[] = {{3, 0x378}, {1, 0x378}, {2, 0x278}, {0x3BC, 0x3BC}};
    for (const auto& c : cases) {
        auto model = std::make_shared<videoprinter::PrinterModel>();
        // The model listens at the expected base, so it decodes a page only if the bytes were sent
        // there.
        zw::attach_port_device(c.base, 3, model);
        entry<video_printer::SelectRVGPrinterPortProc>(video_printer::kSelectRVGPrinterPort)(c.port);
        // Twenty null handles are valid input: the sheet still prints and returns 1, so no image
        // is needed here.
        const HGLOBAL none[20] = {};
        EXPECT_EQ(entry<video_printer::ImprimePlancheProc>(video_printer::kImprimePlanche)(none, HBITMAP()), 1u);
        EXPECT_EQ(model->pages().size(), 1u) << c.port;
        zw::reset_port_devices();
    }
}

TEST_F(SonyPrintTest, SingleImageColumnsAndRows) {
    const struct {
        int width, height, columns;
    } cases[] = {{384, 300, 512}, {1000, 400, 900}, {500, 600, 612}}; // 500*3672/3000 = 612
    for (const auto& c : cases) {
        // The level changes with both x and y, so a wrong row or column shows up. The mask keeps
        // it to multiples of four, which the port code sends unchanged.
        auto pixel = [](int x, int y) { return static_cast<std::uint8_t>((x + 3 * y) & 0xFC); };
        HGLOBAL image = Image(c.width, c.height, 8, pixel);
        // The pages of earlier cases stay in the model, so each case checks for one more and looks
        // at the last.
        const std::size_t before = pages().size();
        EXPECT_EQ(print(image, 0), 1u);
        ASSERT_EQ(pages().size(), before + 1);
        const auto all = pages();
        const Page& page = all.back();
        EXPECT_EQ(page.lines_received, 612);
        for (int line : {0, 300, 611})
            for (int col : {0, 1, c.columns / 2, c.columns - 1}) {
                const int x = c.width * col / c.columns, y = c.height * line / 612;
                EXPECT_EQ(at(page, col, line), pixel(x, y)) << c.width << " col " << col << " line " << line;
            }
        // Right of the image the line keeps its background; the 900-column case has nothing left
        // to check.
        if (c.columns < 900) EXPECT_EQ(at(page, c.columns, 10), 192);
        GlobalFree(image);
    }
    EXPECT_TRUE(printer->model.errors().empty());
}

TEST_F(SonyPrintTest, OverlayLinesAfterTheImageColumnsInNormalMode) {
    // 384 wide: 512 image columns, then the overlay's columns 384..898
    // (past the page's 900 dropped) on its marked lines only.
    HGLOBAL image = Image(384, 300, 8, [](int, int) { return 40; });
    // The overlay continues where the image's own 384 columns end, so its column 400 prints at 512
    // + (400 - 384) = 528.
    HBITMAP overlay = Overlay({{400, 100}});
    EXPECT_EQ(print(image, 0, nullptr, overlay), 1u);
    ASSERT_EQ(pages().size(), 1u);
    const auto all = pages();
    const Page& page = all[0];
    EXPECT_EQ(page.lines_received, 612);
    EXPECT_EQ(at(page, 511, 100), 40);
    EXPECT_EQ(at(page, 512, 100), 192);
    EXPECT_EQ(at(page, 527, 100), 192);
    EXPECT_EQ(at(page, 528, 100), 0);   // overlay column 400
    EXPECT_EQ(at(page, 529, 100), 252); // its edge
    EXPECT_EQ(at(page, 899, 100), 192);
    // The lines next to the marked one must keep the background in the same columns.
    for (int line : {99, 101})
        for (int x : {528, 529}) EXPECT_EQ(at(page, x, line), 192) << line << " " << x;
    EXPECT_TRUE(printer->model.errors().empty());
    DeleteObject(overlay);
    GlobalFree(image);
}

TEST_F(SonyPrintTest, ImageOfNoHeightIsRefused) {
    // The block holds a valid header and palette but no rows. Both modes must return 0 before even
    // the opening bytes are sent, hence the empty stream.
    HGLOBAL image = Image(400, 0, 8, [](int, int) { return 0; });
    EXPECT_EQ(print(image, 0), 0u);
    EXPECT_EQ(print(image, -1), 0u);
    EXPECT_TRUE(printer->model.stream().empty());
    GlobalFree(image);
}

TEST_F(SonyPrintTest, InterruptAfter100LinesPadsThePage) {
    HGLOBAL image = Image(512, 512, 8, [](int, int) { return 40; });
    HWND dialog{};
    // Runs inside print, at the start of the 100th line. The posted command is only queued, and
    // takes effect when the progress code next handles messages, so line index 99 still goes out
    // whole.
    printer->on_line = [&dialog](int lines) {
        if (lines != 100) return;
        dialog = FindWindow(nullptr, "IMPRESSION EN COURS ...");
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    print(image, 0);
    // The handle was captured by reference; this proves the dialog existed, since otherwise the
    // command would have gone nowhere.
    EXPECT_TRUE(dialog);
    ASSERT_EQ(pages().size(), 1u);
    const auto all = pages();
    const Page& page = all[0];
    EXPECT_EQ(page.lines_received, 612);
    EXPECT_EQ(at(page, 10, 99), 40);
    // Index 100 is left unchecked; from 101 on the lines must be padding.
    EXPECT_EQ(at(page, 10, 101), 252);
    EXPECT_EQ(at(page, 899, 611), 252);
    const auto stream = printer->model.stream();
    // Even an interrupted page must end with the closing bytes 1 and 0.
    EXPECT_EQ(stream[stream.size() - 2], 1);
    EXPECT_EQ(stream.back(), 0);
    GlobalFree(image);
}

TEST_F(SonyPrintTest, ProgressDialogHalfWayUnderTheTestFont) {
    HGLOBAL image = Image(512, 512, 8, [](int, int) { return 40; });
    for (int depth : {32, 8}) {
        zw::test::set_screen(1024, 768, depth);
        zw::gdi::use_test_font(true);
        printer->on_line = [depth](int lines) {
            // The line count runs on through both prints, so half way is 306 in the first and 918
            // in the second; 918 % 612 = 306.
            if (lines % 612 != 306) return;
            HWND dialog = FindWindow(nullptr, "IMPRESSION EN COURS ...");
            // An ASSERT inside a lambda leaves only the lambda, so the print itself goes on.
            ASSERT_TRUE(dialog);
            // Forces the pending paint now, so the comparison sees the bar's current position.
            UpdateWindow(dialog);
            EXPECT_TRUE(zw::test::window_matches(
                dialog, std::filesystem::path(SONYPRINTLINK_EXPECTED_DIR) /
                            ("print_progress_" + std::to_string(depth) + ".png")));
        };
        print(image, 0);
        zw::gdi::use_test_font(false);
    }
    zw::test::set_screen(1024, 768, 32);
    GlobalFree(image);
}

TEST_F(SonyPrintTest, OffLineAtTheStartAndMidPage) {
    HGLOBAL image = Image(512, 512, 8, [](int, int) { return 40; });
    printer->model.control({"offline"});
    // The answer is set up before the call, because the message box opens inside it.
    zw::test::answer_message_box(IDOK);
    print(image, 0);
    const HGLOBAL none[20] = {};
    zw::test::answer_message_box(IDOK);
    EXPECT_EQ(entry<video_printer::ImprimePlancheProc>(video_printer::kImprimePlanche)(none, HBITMAP()), 0u);
    // With the printer off line at the start, neither function may send a byte, and each shows its
    // message once.
    EXPECT_TRUE(printer->model.stream().empty());
    EXPECT_EQ(message_boxes(), 2);

    printer->model.control({"online"});
    printer->on_line = [this](int lines) {
        // Going off line inside the page means EndPrinterPage can neither pad nor close it, so the
        // model reports no finished page and a third message appears.
        if (lines == 50) printer->model.control({"offline"});
    };
    zw::test::answer_message_box(IDOK);
    print(image, 0);
    EXPECT_TRUE(pages().empty());
    EXPECT_EQ(message_boxes(), 3);
    GlobalFree(image);
}

TEST_F(SonyPrintTest, SheetFramesAndClippedThumbnails) {
    HGLOBAL thumbnails[20] = {};
    thumbnails[0] = Image(80, 100, 8, [](int, int) { return 100; });
    // 200 pixels do not fit between the sides of a cell, so this image shows whether drawing is
    // clipped. Cells start 86 columns apart: number 9 begins at 20 + 9 * 86 = 794.
    thumbnails[9] = Image(200, 100, 8, [](int, int) { return 60; }); // over-wide, right column
    EXPECT_EQ(entry<video_printer::ImprimePlancheProc>(video_printer::kImprimePlanche)(thumbnails, HBITMAP()), 1u);
    ASSERT_EQ(pages().size(), 1u);
    const auto all = pages();
    const Page& page = all[0];
    // Cell 0: x 20..104, lines 96..200.
    EXPECT_EQ(at(page, 20, 96), 0);
    EXPECT_EQ(at(page, 103, 96), 0);
    EXPECT_EQ(at(page, 20, 150), 0);
    EXPECT_EQ(at(page, 104, 150), 0);
    // The thumbnail starts two columns inside the frame, leaving column 21 as background.
    EXPECT_EQ(at(page, 22, 150), 100);
    EXPECT_EQ(at(page, 21, 150), 192);
    // An empty cell (1: x 106..190) shows only its frame.
    EXPECT_EQ(at(page, 106, 150), 0);
    EXPECT_EQ(at(page, 150, 150), 192);
    // Cell 9 (x 794..878): the thumbnail stops at the cell's side.
    EXPECT_EQ(at(page, 877, 150), 60);
    EXPECT_EQ(at(page, 878, 150), 0);
    // Beyond the frame the background must be intact; an unclipped image would have run on to the
    // page's edge.
    EXPECT_EQ(at(page, 879, 150), 192);
    EXPECT_EQ(at(page, 899, 150), 192);
    GlobalFree(thumbnails[0]);
    GlobalFree(thumbnails[9]);
}

TEST_F(SonyPrintTest, FourBitewingsInTheCallersGrid) {
    // Four 400 x 266 images laid out as the workstation does: a 2 x 2 grid,
    // the second column and row one unit past the first.
    HGLOBAL images[4];
    for (int k = 0; k < 4; ++k)
        images[k] = Image(400, 266, 8, [k](int x, int y) {
            // Each quarter of each image has its own level, so a swapped image or a shifted half
            // is noticed. The second image's lower right quarter is 40 * 2 + 4 + 8 = 92. All
            // levels are multiples of four.
            return static_cast<std::uint8_t>(40 * (k + 1) + (y >= 133 ? 4 : 0) + (x >= 200 ? 8 : 0));
        });
    const RECT grid[4] = {{0, 0, 400, 266}, {401, 0, 801, 266}, {0, 267, 400, 533}, {401, 267, 801, 533}};
    // Overlay marks apply from line 612 - 531 (the third rectangle's bottom).
    HBITMAP overlay = Overlay({{500, 100}, {500, 50}});
    auto twing = entry<video_printer::PrintByTwingProc>(video_printer::kPrintByTwing);
    EXPECT_EQ(twing(images, grid, overlay), 1u);
    ASSERT_EQ(pages().size(), 1u);
    const auto all = pages();
    const Page& page = all[0];
    EXPECT_EQ(page.lines_received, 612);
    const struct {
        int x, line, value;
        const char* what;
    } cases[] = {
        // First: columns 0..397 framed on lines 0 and 264, image from line 3.
        {0, 0, 0, "top frame"},        {397, 0, 0, "top frame end"},  {398, 0, 192, "past it"},
        {100, 2, 192, "before row 1"}, {1, 3, 40, "row 1"},           {200, 3, 48, "right half"},
        {0, 150, 0, "left side"},      {395, 150, 52, "last column"}, {396, 150, 0, "right side"},
        {397, 150, 192, "outside"},    {100, 264, 0, "bottom frame"}, {100, 265, 192, "between rows"},
        // Second: from column 401.
        {400, 150, 192, "gap"},        {401, 150, 0, "left side"},    {402, 150, 84, "column 1"},
        {796, 150, 92, "last column"}, {797, 150, 0, "right side"},
        // Third and fourth: lines 267..531.
        {100, 267, 0, "top frame"},    {100, 270, 120, "row 1"},      {100, 402, 124, "lower half"},
        {600, 300, 160, "column 199"}, {601, 300, 168, "column 200"}, {100, 531, 0, "bottom frame"},
        {100, 532, 192, "below"},      {898, 300, 192, "past the grid"},
        // The overlay: line 100 marked (column 0, and 500 over the second
        // image); line 50 lies above where marks apply.
        {1, 100, 252, "edge of column 0"}, {500, 100, 0, "mark"},     {501, 100, 252, "its edge"},
        {1, 50, 40, "unmarked image"},     {500, 50, 80, "unmarked image"},
    };
    for (const auto& c : cases) EXPECT_EQ(at(page, c.x, c.line), c.value) << c.what << " " << c.x << "," << c.line;
    EXPECT_TRUE(printer->model.errors().empty());
    DeleteObject(overlay);
    for (HGLOBAL h : images) GlobalFree(h);
}

TEST_F(SonyPrintTest, TwoImagesSideBySideAndTheRefusal) {
    HGLOBAL a = Image(400, 300, 8, [](int, int) { return 80; });
    HGLOBAL b = Image(400, 300, 8, [](int, int) { return 160; });
    auto comp = entry<video_printer::PrintRVGCompImageProc>(video_printer::kPrintRVGCompImage);
    EXPECT_EQ(comp(a, 0, 0, nullptr, b, 0, 0, nullptr, HBITMAP()), 1u);
    ASSERT_EQ(pages().size(), 1u);
    const auto all = pages();
    const Page& page = all[0];
    // c = 448 columns, l = 280 lines; n = 447, r = 279.
    EXPECT_EQ(at(page, 300, 0), 0);
    EXPECT_EQ(at(page, 10, 100), 80);
    // Column 448 is the left side of the second frame, and 448 + 447 = 895 is its right side.
    EXPECT_EQ(at(page, 448, 100), 0);
    EXPECT_EQ(at(page, 600, 100), 160);
    EXPECT_EQ(at(page, 895, 100), 0);
    EXPECT_EQ(at(page, 10, 280), 0);
    EXPECT_EQ(at(page, 10, 300), 192);

    HGLOBAL narrow = Image(376, 300, 8, [](int, int) { return 80; });
    zw::test::answer_message_box(IDOK);
    // Taken before both refusals, so the comparison below shows that neither sent anything.
    const std::size_t sent = printer->model.stream().size();
    EXPECT_EQ(comp(narrow, 0, 0, nullptr, HGLOBAL(), 0, 0, nullptr, HBITMAP()), 0u);
    zw::test::answer_message_box(IDOK);
    // Image `a` was accepted above, so this refusal comes from the arguments given for the second
    // image.
    EXPECT_EQ(comp(a, 0, 0, nullptr, HGLOBAL(), 379, 300, nullptr, HBITMAP()), 0u);
    EXPECT_EQ(printer->model.stream().size(), sent);
    EXPECT_EQ(message_boxes(), 2);
    for (HGLOBAL h : {a, b, narrow}) GlobalFree(h);
}

TEST_F(SonyPrintTest, ColourStillInGreyAndAnEightBitOneRefused) {
    // B, G, R = 50, 100, 200: (200*30 + 100*59 + 50*11) / 100 = 124.
    HGLOBAL colour = Image(300, 200, 24, [](int x, int) { return std::uint8_t(0); });
    {
        auto* p = static_cast<std::uint8_t*>(GlobalLock(colour)) + 40;
        // A row of 300 * 3 = 900 bytes is already a multiple of four, so there is no padding and
        // the pixels can be filled in one run.
        for (int i = 0; i < 300 * 200; ++i) {
            p[i * 3] = 50;
            p[i * 3 + 1] = 100;
            p[i * 3 + 2] = 200;
        }
        GlobalUnlock(colour);
    }
    auto stv = entry<video_printer::PrintSTVImageProc>(video_printer::kPrintSTVImage);
    EXPECT_EQ(stv(colour, 300, 200, nullptr, HBITMAP()), 1u);
    ASSERT_EQ(pages().size(), 1u);
    EXPECT_EQ(at(pages()[0], 450, 300), 124);
    EXPECT_EQ(at(pages()[0], 450, 611), 252); // the last line is padding
    HGLOBAL grey = Image(300, 200, 8, [](int, int) { return 9; });
    const std::size_t sent = printer->model.stream().size();
    // An image of the wrong depth returns 0 and leaves the stream as it was.
    EXPECT_EQ(stv(grey, 300, 200, nullptr, HBITMAP()), 0u);
    EXPECT_EQ(printer->model.stream().size(), sent);
    GlobalFree(colour);
    GlobalFree(grey);
}

TEST_F(SonyPrintTest, WholePageBandAndOverlayBelowIt) {
    HGLOBAL image = Image(800, 400, 8, [](int, int) { return 120; });
    // The first marked line, 500, is where the image has to stop; the second mark checks that the
    // overlay goes on below it.
    HBITMAP overlay = Overlay({{100, 500}, {300, 560}});
    print(image, -1, nullptr, overlay);
    ASSERT_EQ(pages().size(), 1u);
    const auto all = pages();
    const Page& page = all[0];
    // The band ends at line 500: 800 * 500 / 400 = 1000 -> 900 columns.
    EXPECT_EQ(at(page, 898, 100), 120);
    EXPECT_EQ(at(page, 10, 499), 120);
    EXPECT_EQ(at(page, 100, 500), 0);
    EXPECT_EQ(at(page, 101, 500), 252);
    // On a marked line only the set pixels and their right-hand edges change; the rest stays
    // background.
    EXPECT_EQ(at(page, 50, 500), 192);
    EXPECT_EQ(at(page, 300, 560), 0);
    EXPECT_EQ(at(page, 300, 561), 192);
    DeleteObject(overlay);
    GlobalFree(image);
}

TEST_F(SonyPrintTest, PortraitWholePageStaysInsideTheImage) {
    // Left half dark, right half light, upright 300 x 600.
    HGLOBAL image = Image(300, 600, 8, [](int x, int) { return x < 150 ? 20 : 220; });
    // The image is taller than wide, so the whole-page mode turns it, and the page's 612 lines
    // cover the 300 image columns.
    print(image, -1);
    ASSERT_EQ(pages().size(), 1u);
    const auto all = pages();
    const Page& page = all[0];
    // Turned a quarter: image columns run down the page.
    EXPECT_EQ(at(page, 5, 10), 20);
    EXPECT_EQ(at(page, 5, 600), 220);
    GlobalFree(image);
}

TEST_F(SonyPrintTest, TwoPagesWithTheWaitBetween) {
    HGLOBAL a = Image(512, 400, 8, [](int, int) { return 40; });
    HGLOBAL b = Image(512, 400, 8, [](int, int) { return 200; });
    auto afnor = entry<video_printer::PrintRVGAFNORImageProc>(video_printer::kPrintRVGAFNORImage);
    const DWORD start = GetTickCount();
    EXPECT_EQ(afnor(a, 0, 0, nullptr, HBITMAP(), b, 0, 0, nullptr, HBITMAP()), 1u);
    // The difference is read from the tick count around the call, so it includes the wait between
    // the two pages.
    EXPECT_GE(GetTickCount() - start, 5000u);
    ASSERT_EQ(pages().size(), 2u);
    EXPECT_EQ(at(pages()[0], 10, 10), 40);
    EXPECT_EQ(at(pages()[1], 10, 10), 200);

    // A printer that stays busy after the first page: off-line message and 0.
    printer->on_line = [this](int lines) {
        // This hook is the first one set in this test, so counting starts at zero here and 612 is
        // the last line of the next page, not of the two already printed.
        if (lines == 612) printer->model.control({"slow", "100000"});
    };
    zw::test::answer_message_box(IDOK);
    EXPECT_EQ(afnor(a, 0, 0, nullptr, HBITMAP(), HGLOBAL(), 0, 0, nullptr, HBITMAP()), 0u);
    // Two pages from the first call and one from this one: the first page is complete although the
    // call returns 0.
    EXPECT_EQ(pages().size(), 3u);
    EXPECT_EQ(message_boxes(), 1);
    GlobalFree(a);
    GlobalFree(b);
}

} // namespace
