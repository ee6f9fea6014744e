/*
 * Checks how device-independent bitmaps move through global memory blocks and the clipboard, which
 * 8-bit bitmaps count as sensor images, and how server notices map to window messages. Small
 * helpers build a bitmap as a byte vector, wrap it in a global block and read a block back, so
 * that results compare as plain bytes. The clipboard is state shared by the tests, so the fixture
 * empties it before each of its tests. Block ownership matters throughout: a block given to the
 * clipboard must not be freed here, while a copy handed back must be.
 */
#include "devkit/clipboard_dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devkit/server_notices.h"
#include "packed_dib.h"
#include "win/clipboard.h"
#include "win/memory.h"
#include "win/user.h"
#include "zw/module.h"

namespace {

using namespace devkit;

// The caller owns the returned handle until it frees it or gives it to the clipboard. An empty
// vector gives a zero-size block, and the lock and copy are skipped.
HGLOBAL block_of(const std::vector<std::uint8_t>& bytes) {
    HGLOBAL h = GlobalAlloc(GHND, bytes.size());
    if (!bytes.empty()) std::memcpy(GlobalLock(h), bytes.data(), bytes.size()), GlobalUnlock(h);
    return h;
}

// Comparing the result with the source vector relies on GlobalSize reporting exactly the size
// asked for, without rounding up.
std::vector<std::uint8_t> bytes_of(HGLOBAL h) {
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(h));
    std::vector<std::uint8_t> v(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return v;
}

// Palette entry i gets i in its first three bytes, which makes it grey. The pixel bytes carry
// their own offset modulo 256, so a shifted or shortened copy shows up in a comparison. A 4 by 2
// bitmap at 8 bits takes 40 header bytes, 256 * 4 palette bytes and 2 rows of 4, 1072 in all.
std::vector<std::uint8_t> grey_dib(int width, int height, unsigned bits = 8, unsigned colours = 0) {
    const BITMAPINFOHEADER h = packed_dib::make_header(width, height, bits, colours);
    std::vector<std::uint8_t> dib(packed_dib::total_size(h));
    std::memcpy(dib.data(), &h, sizeof h);
    for (std::size_t i = 0; i < packed_dib::color_count(h); ++i)
        for (std::size_t c = 0; c < 3; ++c) dib[40 + 4 * i + c] = static_cast<std::uint8_t>(i);
    for (std::size_t i = packed_dib::bits_offset(h); i < dib.size(); ++i)
        dib[i] = static_cast<std::uint8_t>(i);
    return dib;
}

// SetClipboardData passes the block to the clipboard, so callers must not free it afterwards. A
// failed ASSERT_TRUE leaves this helper only; the calling test goes on.
void put_on_clipboard(HGLOBAL block) {
    ASSERT_TRUE(OpenClipboard(HWND{}));
    EmptyClipboard();
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
}

class ClipboardDibTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::attach_linked_modules();
        OpenClipboard(HWND{});
        EmptyClipboard();
        CloseClipboard();
    }
};

TEST_F(ClipboardDibTest, CopyDibTakesEveryByteIntoANewBlock) {
    const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5};
    HGLOBAL original = block_of(bytes);
    HGLOBAL copy = CopyDib(original);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, original);
    EXPECT_EQ(bytes_of(copy), bytes);
    GlobalFree(copy);
    EXPECT_EQ(bytes_of(original), bytes); // the caller's block is untouched
    GlobalFree(original);

    // A null handle and a block of size zero both give a null result.
    EXPECT_FALSE(CopyDib(HGLOBAL{}));
    HGLOBAL empty = GlobalAlloc(GHND, 0);
    EXPECT_FALSE(CopyDib(empty));
    GlobalFree(empty);
}

TEST_F(ClipboardDibTest, CopyClipboardDibCopiesAndLeavesTheClipboardsBlock) {
    EXPECT_FALSE(CopyClipboardDib(HWND{})); // nothing there
    const auto dib = grey_dib(4, 2);
    put_on_clipboard(block_of(dib));
    HGLOBAL copy = CopyClipboardDib(HWND{});
    ASSERT_TRUE(copy);
    EXPECT_EQ(bytes_of(copy), dib);
    GlobalFree(copy);

    // This second copy can only succeed because the first left the clipboard's block in place.
    // With AfterCopy::Empty the format is gone afterwards, yet the returned copy still belongs to
    // the test.
    HGLOBAL again = CopyClipboardDib(HWND{}, AfterCopy::Empty);
    ASSERT_TRUE(again);
    GlobalFree(again);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

// CF_DIB is present here but its block has no bytes, a different case from a clipboard without the
// format.
TEST_F(ClipboardDibTest, AnEmptyClipboardBlockGivesNoImage) {
    put_on_clipboard(GlobalAlloc(GHND, 0));
    EXPECT_FALSE(CopyClipboardDib(HWND{}));
}

TEST_F(ClipboardDibTest, PutDibOnClipboardNeedsALiveServerWindow) {
    HGLOBAL block = block_of(grey_dib(4, 2));
    // The refused call leaves the block with the caller, which is why the same handle can be
    // offered again below.
    EXPECT_EQ(PutDibOnClipboard(HWND(0x7FFF0), block), 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    HWND window =
        CreateWindow("Static", "", WS_POPUP, 0, 0, 1, 1, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    EXPECT_EQ(PutDibOnClipboard(window, block), 1); // the clipboard owns it now
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    DestroyWindow(window);
}

TEST(GreyPackedDib, OnlyWellFormedEightBitBottomUpBitmapsAreSensorImages) {
    auto top_down = grey_dib(4, 2);
    // A negative height marks the rows as stored top-down; the rest of the bitmap stays valid.
    reinterpret_cast<BITMAPINFOHEADER*>(top_down.data())->biHeight = -2;
    auto truncated = grey_dib(4, 2);
    truncated.pop_back();
    auto coloured = grey_dib(4, 2);
    // Palette entries are stored blue, green, red, reserved, so byte 40 + 40 + 2 = 82 is the red
    // of entry 10, which becomes (10, 10, 255).
    coloured[40 + 4 * 10 + 2] = 0xFF; // entry 10 turns red
    const auto whole = grey_dib(4, 2);
    const std::vector<std::uint8_t> header_only(whole.begin(), whole.begin() + 40);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool accepted;
    } cases[] = {
        {"8 bits, 256 grey entries", grey_dib(4, 2), true},
        {"odd width, padded rows", grey_dib(3, 3), true},
        {"24 bits", grey_dib(4, 2, 24), false},
        {"a colour in the palette", coloured, false},
        {"16-entry palette", grey_dib(4, 2, 8, 16), false},
        {"top-down", top_down, false},
        {"rows cut short", truncated, false},
        {"header only", header_only, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsGreyPackedDib(std::as_bytes(std::span(c.bytes))), c.accepted) << c.what;
}

// The 301 code counts only with an lparam of 1, while 302 and 303 are read with 0. Another code,
// or the same code under another message, gives None.
TEST(ServerNotices, WmUserWithTheThreeCodesOnly) {
    const struct {
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        ServerNotice notice;
    } cases[] = {
        {WM_USER, 301, 1, ServerNotice::ImageOnClipboard},
        {WM_USER, 301, 0, ServerNotice::None},
        {WM_USER, 302, 0, ServerNotice::SensorTimeout},
        {WM_USER, 303, 0, ServerNotice::SensorError},
        {WM_USER, 304, 1, ServerNotice::None},
        {WM_USER + 1, 301, 1, ServerNotice::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoticeFromMessage(c.message, c.wparam, c.lparam), c.notice)
            << c.wparam << " " << c.lparam;
}

TEST(ServerNotices, APostedNoticeReadsBack) {
    zw::attach_linked_modules();
    HWND bridge =
        CreateWindow("Static", "", WS_POPUP, 0, 0, 1, 1, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    // PM_REMOVE takes each notice off the queue, so the next round reads its own message and not
    // the previous one.
    for (ServerNotice n :
         {ServerNotice::ImageOnClipboard, ServerNotice::SensorTimeout, ServerNotice::SensorError}) {
        ASSERT_TRUE(PostServerNotice(bridge, n));
        MSG msg;
        ASSERT_TRUE(PeekMessage(&msg, bridge, 0, 0, PM_REMOVE));
        EXPECT_EQ(NoticeFromMessage(msg.message, msg.wParam, msg.lParam), n);
    }
    DestroyWindow(bridge);
    EXPECT_FALSE(PostServerNotice(bridge, ServerNotice::SensorError));
}

} // namespace
