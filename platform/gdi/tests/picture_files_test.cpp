// BMP files and packed DIBs in and out, pictures loaded from files, PNG
// dumps, and printer devices plugged in through the driver registry.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "gdi_test_support.h"
#include "packed_dib.h"
#include "win/errors.h"
#include "zw/bmp_file.h"
#include "zw/folders.h"
#include "zw/gdi_devices.h"

using namespace gdi_test;
namespace bmp = zw::gdi::bmp;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, the order BMP and ICO files use, whatever the host's own order.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A packed 8-bit DIB, 3 x 2, with a four-colour table.
Bytes small_dib(int height = 2) {
    // The result is 64 bytes: a 40-byte header, 16 bytes of colours and two rows of 4. The height
    // goes into the header only; two rows are written whatever it says.
    Bytes b;
    BITMAPINFOHEADER h = packed_dib::make_header(3, height, 8, 4);
    b.resize(sizeof(h));
    std::memcpy(b.data(), &h, sizeof(h));
    // Written low byte first, each value becomes blue, green, red, zero, which is the RGBQUAD
    // layout.
    for (std::uint32_t c : {0x000000u, 0x0000FFu, 0x00FF00u, 0xFF0000u}) put32(b, c);
    for (int r = 0; r < 2; ++r) {
        // The first stored row holds indices 0 1 2 and the second 1 2 3, so the two can be told
        // apart when checking which way up a picture is.
        for (int x = 0; x < 3; ++x) b.push_back(static_cast<std::uint8_t>((r + x) % 4));
        b.push_back(0);  // row padding
    }
    return b;
}

// A whole .bmp file around some DIB bytes.
Bytes file_of(const Bytes& dib, std::uint32_t bits_offset) {
    // Writes the 14-byte file header: the letters BM, the total size, a reserved zero and the
    // pixel offset. The offset counts from the start of the file and is taken as given, so a
    // caller can leave a gap before the pixels.
    Bytes f;
    put16(f, 0x4D42);
    put32(f, static_cast<std::uint32_t>(14 + dib.size()));
    put32(f, 0);
    put32(f, bits_offset);
    f.insert(f.end(), dib.begin(), dib.end());
    return f;
}

// The folder where the tests put what they later open as C:\. Creating it again does no harm.
std::filesystem::path drive_c() {
    std::filesystem::path p = zw::user_root() / "drive_c";
    std::filesystem::create_directories(p);
    return p;
}

// The stream closes on return, so the file is complete before a test loads it.
void write_file(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace

TEST(BmpFiles, WriteThenReadGivesTheSamePackedDib) {
    Bytes dib = small_dib();
    Bytes file = bmp::write_bmp(dib);
    ASSERT_EQ(file.size(), 14 + dib.size());
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // The offset is 70, which fits in the lowest byte of the four-byte field.
    EXPECT_EQ(file[10], 14 + 40 + 16);  // bfOffBits
    auto read = bmp::read_bmp(file);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.dib, dib);
    // A damaged DIB is not written.
    Bytes bad = dib;
    // One missing byte makes the last row too short for the header's size, and the writer answers
    // with an empty result, not a partial file.
    bad.resize(bad.size() - 1);
    EXPECT_TRUE(bmp::write_bmp(bad).empty());
}

TEST(BmpFiles, OldCoreHeadersBecomeInfoHeaders) {
    Bytes core;
    // The old header is 12 bytes long, with 16-bit sizes and three-byte colours, so the pixels
    // start at 14 + 12 + 6 = 32 in the file.
    put32(core, 12);
    put16(core, 2);   // width
    put16(core, 1);   // height
    put16(core, 1);   // planes
    put16(core, 1);   // bits per pixel
    core.insert(core.end(), {0, 0, 0, 0xFF, 0xFF, 0xFF});  // two RGB triples
    core.insert(core.end(), {0x40, 0, 0, 0});               // one row: 01...
    auto read = bmp::read_bmp(file_of(core, 14 + 12 + 6));
    ASSERT_TRUE(read.ok()) << read.error;
    BITMAPINFOHEADER h;
    std::memcpy(&h, read.dib.data(), sizeof(h));
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 2);
    EXPECT_EQ(h.biBitCount, 1);
    EXPECT_EQ(h.biClrUsed, 2u);
    // Colours grow from three bytes to four, so the second one starts at 44, its unused byte is at
    // 47 and the pixels begin at 48.
    EXPECT_EQ(read.dib[40 + 4], 0xFF);  // second colour, as an RGBQUAD
    EXPECT_EQ(read.dib[40 + 7], 0);
    EXPECT_EQ(read.dib[48], 0x40);
}

TEST(BmpFiles, BitFieldsTopDownAndPixelOffsetsAreKept) {
    Bytes dib;
    // The negative height marks rows stored from the top down, and it has to come through the
    // reader unchanged.
    BITMAPINFOHEADER h = packed_dib::make_header(1, -2, 16);
    h.biCompression = BI_BITFIELDS;
    dib.resize(40);
    std::memcpy(dib.data(), &h, 40);
    // With BI_BITFIELDS three 32-bit masks follow the 40-byte header, here five bits of red, six
    // of green and five of blue. They are part of the DIB, so its bits start at 52.
    for (std::uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) put32(dib, m);
    // Each row is a single two-byte pixel padded to four bytes, blue first and then green.
    Bytes pixels{0x1F, 0x00, 0x00, 0x00, 0xE0, 0x07, 0x00, 0x00};
    // The file leaves a gap before the pixels; its offset says where they are.
    Bytes with_gap = dib;
    with_gap.insert(with_gap.end(), {9, 9, 9, 9});
    with_gap.insert(with_gap.end(), pixels.begin(), pixels.end());
    // The offset is 14 + 52 + 4 = 70, just past the filler.
    auto read = bmp::read_bmp(file_of(with_gap, static_cast<std::uint32_t>(14 + dib.size() + 4)));
    ASSERT_TRUE(read.ok()) << read.error;
    // A packed DIB has no field for a pixel offset, so the reader has to close the gap: the filler
    // is gone and all else is kept byte for byte.
    Bytes expected = dib;
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    EXPECT_EQ(read.dib, expected);
}

TEST(BmpFiles, RunLengthFilesExpandToPlainRows) {
    Bytes dib;
    BITMAPINFOHEADER h = packed_dib::make_header(4, 1, 4, 2);
    h.biCompression = BI_RLE4;
    // Compressed data has no size that follows from width and height, so the header states its six
    // bytes.
    h.biSizeImage = 6;
    dib.resize(40);
    std::memcpy(dib.data(), &h, 40);
    put32(dib, 0x000000);
    put32(dib, 0xFFFFFF);
    // The first pair is a run of four pixels that alternates between the two halves of 0x01,
    // giving 0 1 0 1.
    dib.insert(dib.end(), {4, 0x01, 0, 0, 0, 1});  // 0 1 0 1, end of line, end
    auto read = bmp::read_packed_dib(dib);
    ASSERT_TRUE(read.ok()) << read.error;
    BITMAPINFOHEADER out;
    std::memcpy(&out, read.dib.data(), 40);
    EXPECT_EQ(out.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(out.biBitCount, 8);
    // The output has its own header, so the pixel position is worked out from that, not from the
    // input's. At 8 bits each index takes a whole byte.
    const std::uint8_t* bits = read.dib.data() + packed_dib::bits_offset(out);
    EXPECT_EQ(Bytes(bits, bits + 4), (Bytes{0, 1, 0, 1}));
}

// Every case starts from one good file and breaks it in one way, so a refusal points to the check
// for that fault.
TEST(BmpFiles, DamagedFilesAreRefusedWithAReason) {
    Bytes good = file_of(small_dib(), 14 + 40 + 16);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Offsets count from the start of the file, where the info header begins at 14: width at 18,
    // height at 22, planes at 26, bits per pixel at 28, compression at 30, image size at 34 and
    // colour count at 46.
    auto patch32 = [&](std::size_t at, std::uint32_t v) {
        Bytes b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    auto patch16 = [&](std::size_t at, std::uint16_t v) {
        Bytes b = good;
        std::memcpy(b.data() + at, &v, 2);
        return b;
    };
    // Some values sit just past a limit: 257 colours where 8 bits can index 256, and an image size
    // of 7 where two rows of 4 bytes need 8. The huge case asks for 100000 x 100000 pixels, or
    // 10,000,000,000 bytes, which does not fit in 32 bits.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"not BM", patch16(0, 0x4D43)},
        {"file header only", Bytes(good.begin(), good.begin() + 14)},
        {"header cut", Bytes(good.begin(), good.begin() + 30)},
        {"unknown header size", patch32(14, 41)},
        {"zero width", patch32(18, 0)},
        {"negative width", patch32(18, 0xFFFFFFFF)},
        {"zero height", patch32(22, 0)},
        {"two planes", patch16(26, 2)},
        {"3 bits per pixel", patch16(28, 3)},
        {"RLE8 at 4 bits", [&] { Bytes b = patch16(28, 4); std::uint32_t c = BI_RLE8; std::memcpy(b.data() + 30, &c, 4); return b; }()},
        {"unknown compression", patch32(30, 9)},
        {"colour table cut", Bytes(good.begin(), good.begin() + 14 + 40 + 10)},
        {"pixels cut", Bytes(good.begin(), good.end() - 1)},
        {"more colours than 8 bits index", patch32(14 + 32, 257)},
        {"image size below the rows", patch32(14 + 20, 7)},
        {"huge", [&] { Bytes b = patch32(18, 100000); std::uint32_t hgt = 100000; std::memcpy(b.data() + 22, &hgt, 4); return b; }()},
    };
    for (const Case& c : cases) {
        auto read = bmp::read_bmp(c.bytes);
        EXPECT_FALSE(read.ok()) << c.what;
        EXPECT_FALSE(read.error.empty()) << c.what;
        // A refused file must leave no half-built DIB behind.
        EXPECT_TRUE(read.dib.empty()) << c.what;
    }
}

TEST(PictureFiles, LoadImageReadsBmpFilesThroughWindowsPaths) {
    reset_graphics();
    // Saved in lower case and opened as PIC.BMP below, so the lookup must ignore case.
    write_file(drive_c() / "pic.bmp", bmp::write_bmp(small_dib()));
    HBITMAP b = static_cast<HBITMAP>(LoadImage(HINSTANCE(), "C:\\PIC.BMP", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_TRUE(b);
    BITMAP bm{};
    GetObject(b, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmBitsPixel, 32);  // a bitmap in the screen's format
    MemoryDc m(3, 2);
    HDC src = CreateCompatibleDC(m);
    HGDIOBJ old = SelectObject(src, b);
    // Row 0 of the file is the bottom row: indices 0 1 2; RGBQUAD 0x0000FF is blue.
    EXPECT_EQ(GetPixel(src, 1, 1), RGB(0, 0, 255));
    // The second stored row is the top one and holds 1 2 3, so x = 1 has index 2, which is green.
    EXPECT_EQ(GetPixel(src, 1, 0), RGB(0, 255, 0));
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(b);

    HBITMAP section = static_cast<HBITMAP>(
        LoadImage(HINSTANCE(), "C:\\pic.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    DIBSECTION ds{};
    // The full DIBSECTION size comes back only for a DIB section; a plain bitmap would fill no
    // more than a BITMAP.
    ASSERT_EQ(GetObject(section, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
    // The section keeps the file's own 8 bits, unlike the first load, which was converted to 32.
    EXPECT_EQ(ds.dsBmih.biBitCount, 8);
    DeleteObject(section);

    SetLastError(0);
    EXPECT_FALSE(LoadImage(HINSTANCE(), "C:\\missing.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    // Five bytes start like a BMP but end before the 14-byte file header does.
    write_file(drive_c() / "broken.bmp", Bytes{'B', 'M', 1, 2, 3});
    // Cleared so that the error read below can only come from this load.
    SetLastError(0);
    EXPECT_FALSE(LoadImage(HINSTANCE(), "C:\\broken.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

TEST(PictureFiles, IconFilesGiveTheBestSize) {
    reset_graphics();
    // An .ico with a 16 x 16 and a 32 x 32 monochrome image.
    auto image = [](int size, std::uint8_t xor_fill) {
        Bytes b;
        // An icon's header gives twice the real height, because the colour rows and the mask rows
        // are stacked in one image.
        BITMAPINFOHEADER h = packed_dib::make_header(size, size * 2, 1, 2);
        b.resize(40);
        std::memcpy(b.data(), &h, 40);
        put32(b, 0x000000);
        put32(b, 0xFFFFFF);
        // Rows are padded to four bytes, so both sizes have a stride of 4: 64 bytes for each half
        // of the small image and 128 for the large.
        std::size_t stride = packed_dib::row_stride(size, 1);
        // Bits select from the two-colour table, so 0x00 makes the image black and 0xFF makes it
        // white.
        b.insert(b.end(), stride * static_cast<std::size_t>(size), xor_fill);  // XOR
        b.insert(b.end(), stride * static_cast<std::size_t>(size), 0x00);      // AND: all opaque
        return b;
    };
    Bytes small = image(16, 0x00), large = image(32, 0xFF);
    Bytes ico;
    // The directory opens with a reserved zero, the type 1 for icons and the number of images.
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, 2);
    // Image data starts after the 6-byte directory header and two 16-byte entries, at 38. The
    // small image takes 40 + 8 + 64 + 64 = 176 bytes, so the large one starts at 214.
    std::uint32_t offset = 6 + 2 * 16;
    for (const Bytes* img : {&small, &large}) {
        int size = img == &small ? 16 : 32;
        ico.insert(ico.end(), {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size), 2, 0});
        put16(ico, 1);
        put16(ico, 1);
        put32(ico, static_cast<std::uint32_t>(img->size()));
        put32(ico, offset);
        offset += static_cast<std::uint32_t>(img->size());
    }
    // The images must follow in the same order as their entries, or the stored offsets would point
    // at the wrong data.
    ico.insert(ico.end(), small.begin(), small.end());
    ico.insert(ico.end(), large.begin(), large.end());
    write_file(drive_c() / "two.ico", ico);
    // A size of zero together with LR_DEFAULTSIZE means the system icon size, so the 32 x 32 image
    // is expected.
    HICON icon = static_cast<HICON>(LoadImage(HINSTANCE(), "C:\\two.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    GetIconInfo(icon, &info);
    BITMAP bm{};
    // The mask's width tells which image was picked. GetIconInfo hands out a new bitmap, so the
    // test has to delete it.
    GetObject(info.hbmMask, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    DeleteObject(info.hbmMask);
    MemoryDc m(32, 32);
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
    DrawIconEx(m, 0, 0, icon, 0, 0, 0, HBRUSH(), DI_NORMAL);
    EXPECT_EQ(m.at(5, 5), RGB(255, 255, 255));  // the white 32 x 32 image
    DestroyIcon(icon);
    // Asking for 16 gives the small black one.
    icon = static_cast<HICON>(LoadImage(HINSTANCE(), "C:\\two.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    ASSERT_TRUE(icon);
    // On red, painted and untouched pixels both show: (5, 5) turns black, while (20, 20) lies
    // outside a 16 x 16 icon and stays red.
    m.fill(RGB(255, 0, 0));
    DrawIconEx(m, 0, 0, icon, 0, 0, 0, HBRUSH(), DI_NORMAL);
    EXPECT_EQ(m.at(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(m.at(20, 20), RGB(255, 0, 0));
    DestroyIcon(icon);
}

TEST(PictureFiles, PngDumpsHoldTheSurface) {
    zw::gdi::Surface s(5, 3, 32);
    auto path = zw::user_root() / "dump.png";
    ASSERT_TRUE(zw::gdi::write_png(s, path));
    std::ifstream in(path, std::ios::binary);
    // 24 bytes reach just to the end of the height: an 8-byte signature, the chunk's length and
    // type at 4 bytes each, then width and height at 4 each.
    Bytes head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    EXPECT_EQ(Bytes(head.begin(), head.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    EXPECT_EQ(head[19], 5);  // IHDR width, big-endian
    EXPECT_EQ(head[23], 3);  // IHDR height
    // A folder that does not exist is not created; the write reports failure.
    EXPECT_FALSE(zw::gdi::write_png(s, zw::user_root() / "no such folder" / "x.png"));
}

namespace {

// Kept outside the device because the device is destroyed with its DC, and the count is read after
// that.
int printer_dc_deletions = 0;

class FakePrinter : public zw::gdi::Device {
public:
    // Opened for information only, the device gets no page and surface() returns null, which is
    // why drawing on such a DC fails.
    FakePrinter(bool info) : page_(info ? nullptr : std::make_shared<zw::gdi::Surface>(200, 300, 32)) {}
    int caps(int index) const override {
        switch (index) {
        case HORZRES: return 200;
        case VERTRES: return 300;
        case LOGPIXELSX:
        case LOGPIXELSY: return 600;
        case PHYSICALWIDTH: return 220;
        case PHYSICALOFFSETX: return 10;
        case TECHNOLOGY: return DT_RASPRINTER;
        case BITSPIXEL: return 24;
        // Indices not listed answer 0, so a test that relies on another capability has to add it
        // here.
        default: return 0;
        }
    }
    std::shared_ptr<zw::gdi::Surface> surface() override { return page_; }
    void text_drawn(const zw::gdi::TextRun& run) override {
        // Text and advances are copied, so a stored run does not depend on the caller's data after
        // the call.
        runs.push_back({run.x, run.baseline, std::string(run.text), std::vector<int>(run.advances.begin(), run.advances.end())});
    }
    void dc_deleted() override { ++printer_dc_deletions; }
    std::shared_ptr<zw::gdi::Surface> page_;
    struct Run {
        int x, baseline;
        std::string text;
        std::vector<int> advances;
    };
    std::vector<Run> runs;
};

class FakeDriver : public zw::gdi::DeviceDriver {
public:
    // Ownership of the device passes to the caller, and `last` is just a pointer for the tests to
    // look through. It is valid until that device's DC is deleted and is replaced at the next
    // successful open.
    std::unique_ptr<zw::gdi::Device> open(std::string_view device, std::string_view, const DEVMODEA*, bool info) override {
        // Returning null turns the name down, which CreateDC reports as an invalid printer name.
        if (device != "Laser") return nullptr;
        auto d = std::make_unique<FakePrinter>(info);
        last = d.get();
        return d;
    }
    FakePrinter* last = nullptr;
};

}  // namespace

TEST(Devices, PrintersDrawOnTheirDriversPage) {
    reset_graphics();
    auto driver = std::make_shared<FakeDriver>();
    zw::gdi::register_device_driver("winspool", driver);
    EXPECT_FALSE(CreateDC("winspool", "Inkjet", nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    HDC dc = CreateDC(nullptr, "Laser", nullptr, nullptr);  // no driver name: ask every driver
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 10);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    // The DC holds the very object that the driver created, so the checks on its page below see
    // the real drawing.
    EXPECT_EQ(zw::gdi::device_of_dc(dc), driver->last);
    // The right edge is exclusive: (10, 20) is the first pixel inside and (30, 20) the first one
    // outside.
    RECT r{10, 20, 30, 40};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(driver->last->page_->pixel(10, 20), RGB(0, 0, 0));
    EXPECT_EQ(driver->last->page_->pixel(30, 20), RGB(0, 0, 0) + 0u);  // new pages start black
    // Memory DCs made from it share its device.
    HDC mem = CreateCompatibleDC(dc);
    // The resolution comes from the printer, not from the screen, even though the memory DC has a
    // bitmap of its own.
    EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSY), 600);
    DeleteDC(mem);
    DeleteDC(dc);
    // An information context answers questions but draws nothing.
    HDC ic = CreateIC("winspool", "Laser", nullptr, nullptr);
    ASSERT_TRUE(ic);
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 200);
    // The context was opened with the info flag, so there is no surface behind it to fill.
    EXPECT_FALSE(FillRect(ic, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    DeleteDC(ic);
    // Registering null takes the driver out, so the search over all drivers on the next line finds
    // nobody who knows the name. It also keeps the fake from being found by later tests.
    zw::gdi::register_device_driver("winspool", nullptr);
    EXPECT_FALSE(CreateDC(nullptr, "Laser", nullptr, nullptr));
    // The display is always there.
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(display, TECHNOLOGY), DT_RASDISPLAY);
    DeleteDC(display);
}

TEST(Devices, PrintersHearTheTextDrawnAndTheirDeletion) {
    reset_graphics();
    // The counter outlives each test, so it starts from zero here.
    printer_dc_deletions = 0;
    auto driver = std::make_shared<FakeDriver>();
    zw::gdi::register_device_driver("winspool", driver);
    HDC dc = CreateDC(nullptr, "Laser", nullptr, nullptr);
    ASSERT_TRUE(dc);
    FakePrinter* printer = driver->last;
    // The 30 is the top of the text cell and the run reports the baseline, so the check below
    // expects a larger value. The byte 0xE9 must arrive unchanged, with one advance for each of
    // the three characters.
    TextOut(dc, 20, 30, "Ab\xE9", 3);  // test font: cells 6 x 10 (height 10)
    RECT r{0, 100, 200, 120};
    // Text drawn through DrawText has to reach the device in the same way as TextOut.
    DrawText(dc, "xy", 2, &r, DT_CENTER | DT_SINGLELINE);
    // Clipped away entirely: not part of the page's text.
    IntersectClipRect(dc, 0, 0, 10, 10);
    // The clip ends at 10 on both axes and this text starts at 50, so it must not be reported.
    TextOut(dc, 50, 50, "gone", 4);
    // A memory DC made from the printer draws on its own bitmap, not the page.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateBitmap(40, 40, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    TextOut(mem, 0, 0, "mem", 3);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    // Deleting the memory DC is not the end of the printer, although the two share a device.
    EXPECT_EQ(printer_dc_deletions, 0);
    // Only the two visible texts on the page count; the clipped one and the one in the memory DC
    // are left out.
    ASSERT_EQ(printer->runs.size(), 2u);
    EXPECT_EQ(printer->runs[0].text, "Ab\xE9");
    EXPECT_EQ(printer->runs[0].x, 20);
    EXPECT_GT(printer->runs[0].baseline, 30);
    EXPECT_EQ(printer->runs[0].advances.size(), 3u);
    EXPECT_EQ(printer->runs[1].text, "xy");
    DeleteDC(dc);  // the device goes with its DC
    // From here on `printer` dangles, so the test reads just the counter.
    EXPECT_EQ(printer_dc_deletions, 1);
    zw::gdi::register_device_driver("winspool", nullptr);
}
