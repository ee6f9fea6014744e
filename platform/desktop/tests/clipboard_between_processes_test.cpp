// The clipboard of the desktop: what one process puts, another takes, with
// its exact size, after the first has ended; one holder at a time; the
// formats made from one another.
#include <cstring>
#include <fstream>

#include "desktop_fixture.h"
#include "packed_dib.h"
#include "win/clipboard.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "zw/folders.h"

namespace zw::desktop::test {
namespace {

// Helpers to move bytes in and out of global memory blocks, and a teardown that leaves the
// clipboard closed.
class Clipboard : public DesktopTest {
  protected:
    // A failed ASSERT leaves a test early, perhaps with the clipboard still open; it is closed
    // here before the base class takes the desktop down.
    void TearDown() override {
        CloseClipboard();
        DesktopTest::TearDown();
    }

    // An empty or invalid block has size 0 and gives an empty vector without being locked.
    std::vector<std::uint8_t> bytes_of(HGLOBAL h) {
        std::vector<std::uint8_t> out(GlobalSize(h));
        if (!out.empty()) {
            std::memcpy(out.data(), GlobalLock(h), out.size());
            GlobalUnlock(h);
        }
        return out;
    }

    // The block is not freed by the tests that pass it to SetClipboardData: once that call
    // succeeds, the clipboard owns it.
    HGLOBAL block(const void* data, std::size_t size) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(h), data, size);
        GlobalUnlock(h);
        return h;
    }
};

TEST_F(Clipboard, APackedBitmapOutlivesTheProcessThatPutIt) {
    PeerProcess peer({"clip-put-dib", "37", "21"});
    auto line = peer.line();
    ASSERT_TRUE(line);
    // Waiting for the exit first makes sure that what is read below no longer depends on the peer
    // being alive.
    ASSERT_EQ(peer.wait(), 0);
    // The number follows a five-character prefix in the peer's line.
    std::size_t size = std::stoul(line->substr(5));
    BITMAPINFOHEADER expected = packed_dib::make_header(37, 21, 8);
    EXPECT_EQ(size, packed_dib::total_size(expected));

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP)); // made from the DIB on demand
    ASSERT_TRUE(OpenClipboard(HWND()));
    HGLOBAL h(GetClipboardData(CF_DIB));
    ASSERT_TRUE(h);
    auto bytes = bytes_of(h);
    ASSERT_EQ(bytes.size(), size);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data());
    EXPECT_EQ(header->biWidth, 37);
    EXPECT_EQ(packed_dib::colors(header)[200].rgbGreen, 200);
    const std::uint8_t* bits = packed_dib::bits(header);
    // Samples every 97th byte of the pattern, which wraps at 256: byte 97 is 679 + 3 = 682, stored
    // as 170.
    for (std::size_t i = 0; i < packed_dib::image_size(*header); i += 97)
        ASSERT_EQ(bits[i], static_cast<std::uint8_t>(i * 7 + 3)) << i;

    HBITMAP bitmap(GetClipboardData(CF_BITMAP));
    BITMAP bm{};
    ASSERT_EQ(GetObject(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 37);
    EXPECT_EQ(bm.bmHeight, 21);
    EXPECT_EQ(CountClipboardFormats(), 2);
    // Enumeration starts from 0, and each format leads to the next until 0 ends the list. The
    // format that was put comes before the one made from it.
    EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_DIB));
    EXPECT_EQ(EnumClipboardFormats(CF_DIB), static_cast<UINT>(CF_BITMAP));
    EXPECT_EQ(EnumClipboardFormats(CF_BITMAP), 0u);
    // Put without an owner window.
    EXPECT_EQ(GetClipboardOwner(), HWND());
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, ARegisteredFormatKeepsItsExactSize) {
    PeerProcess peer({"clip-put-format", "ZwPanoExpoData", "104"});
    auto line = peer.line();
    ASSERT_EQ(peer.wait(), 0);
    UINT format = RegisterClipboardFormat("ZwPanoExpoData");
    // Both processes register the same name and must get the same number, otherwise the data could
    // not be found under it.
    EXPECT_EQ(line, "format " + std::to_string(format));
    ASSERT_TRUE(OpenClipboard(HWND()));
    HGLOBAL h(GetClipboardData(format));
    auto bytes = bytes_of(h);
    ASSERT_EQ(bytes.size(), 104u);
    // Byte 0 is 0x5A and byte 1 is 0x5B; a changed, shifted or missing byte shows up at its index.
    for (std::size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], i ^ 0x5A) << i;
    EXPECT_FALSE(GetClipboardData(CF_DIB));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(format));
    CloseClipboard();
}

TEST_F(Clipboard, OneHolderAtATimeAcrossTheDesktop) {
    {
        PeerProcess holder({"clip-hold", "60000"});
        // The peer's line is awaited before the attempt, so that the clipboard is already held and
        // the refusal does not depend on timing.
        ASSERT_EQ(holder.line(), "holding");
        // Clears any older error, so the code checked below must come from this OpenClipboard.
        SetLastError(0);
        EXPECT_FALSE(OpenClipboard(HWND()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        // Ending while holding it lets it go.
        holder.kill();
        // The kill is followed by a wait because the clipboard can only be expected to be free
        // once the process has really ended.
        holder.wait();
    }
    EXPECT_TRUE(OpenClipboard(HWND()));
    EXPECT_TRUE(CloseClipboard());
    // The second close has nothing left to close and must fail with its own error code.
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
}

TEST_F(Clipboard, OpenedForAWindowOfAnotherProcess) {
    PeerProcess peer({"serve", "PeerClipOwner"});
    HWND b = peer.window();
    ASSERT_TRUE(OpenClipboard(b));
    EXPECT_EQ(GetOpenClipboardWindow(), b);
    // Emptying is what makes the window that opened the clipboard its owner; opening alone does
    // not, and the owner check below depends on it.
    EXPECT_TRUE(EmptyClipboard());
    char text[] = "image 1";
    EXPECT_TRUE(SetClipboardData(CF_TEXT, block(text, sizeof text)));
    CloseClipboard();
    EXPECT_EQ(GetClipboardOwner(), b);
    // Closing its window ends the peer, and the wait keeps the owner check from running too early.
    PostMessage(b, WM_CLOSE, 0, 0);
    peer.wait();
    EXPECT_EQ(GetClipboardOwner(), HWND()); // the owner has gone, the text stays
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(Clipboard, TextsAndBitmapsAreMadeFromOneAnother) {
    HWND me = local_window();
    ASSERT_TRUE(OpenClipboard(me));
    EmptyClipboard();
    // The literal is split because 'd' is a hexadecimal digit and would otherwise be read as part
    // of the \xE9 escape.
    char text[] = "Cr\xE9"
                  "dit";
    HGLOBAL set = block(text, sizeof text);
    EXPECT_EQ(HGLOBAL(SetClipboardData(CF_TEXT, set)), set);
    // This process gets its own block back; the others made from it.
    EXPECT_EQ(HGLOBAL(GetClipboardData(CF_TEXT)), set);
    auto unicode = bytes_of(HGLOBAL(GetClipboardData(CF_UNICODETEXT)));
    // Six letters and the terminator make 7 units of 2 bytes. The accented letter is the third, so
    // its low byte is at 4 and its high byte at 5.
    ASSERT_EQ(unicode.size(), 14u);
    EXPECT_EQ(unicode[4], 0xE9);
    EXPECT_EQ(unicode[5], 0x00);
    auto oem = bytes_of(HGLOBAL(GetClipboardData(CF_OEMTEXT)));
    EXPECT_EQ(oem[2], 0x82); // e acute in code page 850
    // One text was put and two were made from it.
    EXPECT_EQ(CountClipboardFormats(), 3);

    HDC screen = GetDC(HWND());
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 9, 5);
    ReleaseDC(HWND(), screen);
    EXPECT_TRUE(SetClipboardData(CF_BITMAP, bitmap));
    HGLOBAL dib(GetClipboardData(CF_DIB));
    auto dib_bytes = bytes_of(dib);
    ASSERT_GE(dib_bytes.size(), sizeof(BITMAPINFOHEADER));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib_bytes.data());
    // The header is checked against the size of the whole block before its width and height are
    // compared.
    EXPECT_TRUE(packed_dib::is_valid(*header, dib_bytes.size()));
    EXPECT_EQ(header->biWidth, 9);
    EXPECT_EQ(header->biHeight, 5);
    // Drawing objects other than bitmaps cannot leave the process.
    EXPECT_FALSE(SetClipboardData(CF_PALETTE, GetStockObject(DEFAULT_PALETTE)));
    CloseClipboard();
}

TEST_F(Clipboard, ADamagedIndexReadsAsAnEmptyClipboard) {
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    char text[] = "x";
    SetClipboardData(CF_TEXT, block(text, 2));
    CloseClipboard();
    // Overwrites the index behind the clipboard's back, while the clipboard is closed. The reads
    // must then find nothing instead of failing, and emptying must make it usable again.
    std::ofstream(zw::desktop_folder() / "clipboard" / "index", std::ios::binary) << "garbage!";
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(CountClipboardFormats(), 0);
    ASSERT_TRUE(OpenClipboard(HWND()));
    EXPECT_FALSE(GetClipboardData(CF_TEXT));
    EXPECT_TRUE(EmptyClipboard());
    // The size of 2 covers the letter and its terminator.
    EXPECT_TRUE(SetClipboardData(CF_TEXT, block(text, 2)));
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
}

} // namespace
} // namespace zw::desktop::test
