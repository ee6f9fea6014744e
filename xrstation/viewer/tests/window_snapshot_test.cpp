// The viewer's snapshot file: the name it is saved under, the sizes its
// header announces, and the file written from a window at the screen's
// depth, padding zeroed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "viewer_fixture.h"
#include "win/gdi.h"
#include "win/window.h"
#include "window_snapshot.h"
#include "zw/paths.h"
#include "zw/ui_script.h"

using namespace viewer_test;

namespace {

// An ending that already reads bmp in either case is kept as typed, another one is replaced, and a
// missing one is added. The length limit counts the added ending and the closing zero: 3 + 252 + 4
// + 1 is 260 and passes, while one letter more gives 261 and an empty name.
TEST(SnapshotName, TheChosenNameEndsInBmp) {
    const std::string folder = "C:\\SNAP.V2\\";
    const struct {
        std::string chosen, saved;
    } cases[] = {
        {"C:\\snap", "C:\\snap.bmp"},
        {"C:\\snap.BMP", "C:\\snap.BMP"},
        {"C:\\snap.jpg", "C:\\snap.bmp"},
        {folder + "snap", folder + "snap.bmp"}, // the folder's dot stays
        {"", ""},                                // cancelled
        {"C:\\" + std::string(252, 'a'), "C:\\" + std::string(252, 'a') + ".bmp"}, // 260 with the zero
        {"C:\\" + std::string(253, 'a'), ""}, // beyond the path limit: nothing written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(BmpSaveName(c.chosen), c.saved);
    }
}

// The announced size rounds the width up to eight pixels and multiplies by the bits per pixel,
// which gives bytes per row. For 1001 pixels at 24 bits that is 126 * 24 = 3024, where the rows
// themselves take 3004. A width of 10 at 32 bits gives 2 * 32 = 64 for the 40 bytes used.
TEST(SnapshotName, ImageSizeCoversTheRowsGetDIBitsFills) {
    const struct {
        int width, height, bits;
        DWORD size;
    } cases[] = {
        {1001, 2, 24, 126 * 24 * 2}, // 3,024 a row, beyond the 3,004 filled
        {3, 2, 8, 1 * 2 * 8},
        {10, 1, 32, 2 * 32},
        {0, 5, 32, 0},
    };
    for (const auto& c : cases) {
        BITMAPINFOHEADER h{};
        h.biWidth = c.width;
        h.biHeight = c.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(c.bits);
        EXPECT_EQ(SnapshotImageSize(h), c.size) << c.width << "x" << c.height << "x" << c.bits;
    }
}

// Paints black first and the white 10 by 10 corner over it, so the order of the two fills matters.
// The picture differs from top to bottom and from left to right, which lets the test notice a
// flipped file.
LRESULT CALLBACK painted_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT all{};
        GetClientRect(window, &all);
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FillRect(dc, &all, black);
        DeleteObject(black);
        RECT corner{0, 0, 10, 10};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &corner, white);
        DeleteObject(white);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class Snapshot : public ViewerTest, public ::testing::WithParamInterface<int> {};

TEST_P(Snapshot, TheFileHoldsTheWindowAtTheScreensDepth) {
    start(GetParam());
    HWND window = make_window("SnapshotTarget", painted_proc, 0, 0, 301, 40);
    // Has the window painted at once, since no message loop runs before the snapshot is taken.
    UpdateWindow(window);
    RECT client{};
    GetClientRect(window, &client);
    const std::string name = "snapshot_" + std::to_string(GetParam());
    zw::ui::clear();
    // The answer must be queued before SaveWindowAsBmp opens its dialog. The name has no ending,
    // so the .bmp of the file found later was added by the saving code.
    zw::ui::push_answer({IDOK, {name}, zw::ui::Kind::CommonDialog});
    SaveWindowAsBmp(window);
    DestroyWindow(window);

    std::string chosen;
    for (const auto& r : zw::ui::records())
        if (r.name == "GetSaveFileName" && !r.texts.empty()) chosen = r.texts[0];
    const auto written = zw::to_linux_path(chosen + ".bmp");
    ASSERT_TRUE(written) << chosen;
    std::ifstream in(*written, std::ios::binary);
    ASSERT_TRUE(in) << "written under the name with .bmp";
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), {}};
    in.close();
    // The file is already in memory, so it is removed before the checks and a failing one leaves
    // nothing behind.
    std::filesystem::remove(*written);
    // 54 is the 14-byte file header plus the 40-byte info header.
    ASSERT_GE(file.size(), 54u);
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER h;
    std::memcpy(&fh, file.data(), sizeof fh);
    std::memcpy(&h, file.data() + 14, sizeof h);
    const int bits = GetParam();
    // Depths below 24 carry a colour table of four bytes an entry. At 8 bits that is 256 entries
    // and the pixels start at 54 + 1024 = 1078; at 16 bits it is 65536 entries and they start at
    // 262198.
    const DWORD colours = bits < 24 ? (1u << bits) : 0;
    EXPECT_EQ(fh.bfType, 0x4D42);
    EXPECT_EQ(h.biWidth, client.right);
    EXPECT_EQ(h.biHeight, client.bottom);
    EXPECT_EQ(h.biBitCount, bits);
    EXPECT_EQ(h.biClrUsed, colours);
    EXPECT_EQ(fh.bfOffBits, 54 + colours * 4);
    EXPECT_EQ(fh.bfSize, file.size());
    EXPECT_EQ(fh.bfSize, fh.bfOffBits + h.biSizeImage);
    EXPECT_EQ(h.biSizeImage, SnapshotImageSize(h));

    // The pixels: white top-left corner, black elsewhere; rows bottom-up.
    const DWORD stride = (h.biWidth * bits + 31) / 32 * 4;
    const unsigned char* rows = file.data() + fh.bfOffBits;
    // Reads the green value of a pixel given as shown on screen. The first stored row is the
    // bottom one, so y is turned round. At 8 bits the pixel is an index into the table behind the
    // headers, and at 24 and 32 bits the bytes run blue, green, red, hence offset 1.
    auto grey_at = [&](int x, int y) -> int {
        const unsigned char* row = rows + (h.biHeight - 1 - y) * stride;
        if (bits == 8) {
            const unsigned char* entry = file.data() + 54 + row[x] * 4;
            return entry[1];
        }
        if (bits == 16) { // 5-5-5: the green field widened
            const int word = row[x * 2] | row[x * 2 + 1] << 8;
            return ((word >> 5) & 31) * 255 / 31;
        }
        return row[x * (bits / 8) + 1];
    };
    EXPECT_EQ(grey_at(2, 2), 255);
    EXPECT_EQ(grey_at(100, 20), 0);
    // Whatever the image size allows beyond the rows is zero.
    for (DWORD i = stride * h.biHeight; i < h.biSizeImage; ++i) ASSERT_EQ(rows[i], 0) << i;
}

TEST_P(Snapshot, CancelWritesNothing) {
    start(GetParam());
    HWND window = make_window("SnapshotCancelled", painted_proc, 0, 0, 50, 40);
    zw::ui::clear();
    zw::ui::push_answer({IDCANCEL, {}, zw::ui::Kind::CommonDialog});
    SaveWindowAsBmp(window);
    DestroyWindow(window);
    // An empty name with the ending added would be ".bmp" in the working directory, so that file
    // must not exist. The dialog's record is checked as well, as a save that never asked would
    // also write nothing.
    EXPECT_FALSE(std::ifstream(".bmp"));
    bool asked = false;
    for (const auto& r : zw::ui::records()) asked = asked || r.name == "GetSaveFileName";
    EXPECT_TRUE(asked);
}

INSTANTIATE_TEST_SUITE_P(Depths, Snapshot, ::testing::Values(32, 24, 16, 8));

} // namespace
