/*
 * Checks and unpacks what a page layout prints and carries the print along line by line.
 * LockedImage and Overlay turn a memory block and a bitmap into pixels addressed from the top,
 * ToneTable maps levels, and the result goes into the line buffer shared with the port code.
 * SendLine transmits that buffer, while PrintProgress::step handles window messages between lines.
 * A press of the dialog's button travels through g_abort, one flag for the whole module, so only
 * one print can run at a time.
 */
#include "print_support.h"

#include <cstring>

#include "devkit/wait_xray.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/resources.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/messages.h"
#include "win/paint.h"
#include "win/window.h"

namespace sony {
namespace {

constexpr int kOfflineString = 100;
HINSTANCE g_module{};
bool g_abort = false;

HWND main_window() {
    return FindWindow("ZENLA", nullptr);
}

} // namespace

void SetModule(HINSTANCE instance) {
    g_module = instance;
}

// Each early return leaves pixels_ null, which is what ok() tests. block_ is already set by then,
// so the destructor also unlocks a block that was refused.
LockedImage::LockedImage(HGLOBAL block, int bits) : block_(block) {
    if (!block) return;
    const SIZE_T size = GlobalSize(block);
    const auto* base = static_cast<const std::uint8_t*>(GlobalLock(block));
    if (!base) return;
    if (size < sizeof(BITMAPINFOHEADER)) return;
    BITMAPINFOHEADER h;
    std::memcpy(&h, base, sizeof h);
    if (h.biBitCount != bits || h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > 0x7FFF ||
        h.biHeight > 0x7FFF)
        return;
    // An 8-bit image is read as having a full 256-entry palette: 400 x 266 pixels start at 40 +
    // 1024 = 1064 and need 1064 + 400 * 266 = 107464 bytes in the block.
    const std::uint64_t colours = bits == 8 ? 256 : std::min<std::uint64_t>(h.biClrUsed, 256);
    const std::uint64_t offset = 40 + colours * 4;
    const std::uint64_t stride = (static_cast<std::uint64_t>(h.biWidth) * (bits / 8) + 3) & ~3ull;
    if (offset + stride * static_cast<std::uint64_t>(h.biHeight) > size) return;
    width_ = h.biWidth;
    height_ = h.biHeight;
    stride_ = static_cast<std::uint32_t>(stride);
    pixels_ = base + offset;
}

LockedImage::~LockedImage() {
    if (block_) GlobalUnlock(block_);
}

Overlay::Overlay(HBITMAP bitmap) {
    if (!bitmap) return;
    BITMAP bm{};
    if (!GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
    width_ = bm.bmWidth;
    height_ = bm.bmHeight;
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[2];
    } info{};
    info.h.biSize = sizeof info.h;
    info.h.biWidth = width_;
    info.h.biHeight = -height_;
    info.h.biPlanes = 1;
    info.h.biBitCount = 1;
    const std::size_t stride = (static_cast<std::size_t>(width_) + 31) / 32 * 4;
    std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height_));
    HDC dc = GetDC(HWND());
    const int got = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height_), rows.data(),
                              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ReleaseDC(HWND(), dc);
    if (!got) return;
    // A pixel is set when its colour is not black.
    const bool one_is_set = info.colours[1].rgbRed | info.colours[1].rgbGreen | info.colours[1].rgbBlue;
    // The colour table filled by GetDIBits decides what each bit value means, so bitmaps of either
    // polarity work.
    const bool zero_is_set = info.colours[0].rgbRed | info.colours[0].rgbGreen | info.colours[0].rgbBlue;
    bits_.resize(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // The leftmost pixel is the high bit: x = 10 is byte 1 shifted right by 5.
            const bool one = (rows[y * stride + x / 8] >> (7 - x % 8)) & 1;
            bits_[static_cast<std::size_t>(y) * width_ + x] = one ? one_is_set : zero_is_set;
        }
    present_ = true;
}

bool Overlay::set(int x, int line) const {
    if (!present_ || x < 0 || line < 0 || x >= width_ || line >= height_) return false;
    return bits_[static_cast<std::size_t>(line) * width_ + x] != 0;
}

// The light edge is written before the next pixel is visited, so a set neighbour overwrites it
// with black. With 500 and 501 set, the line gets 0, 0 and then 252 at 502; the edge may fall one
// column past `to`.
void Overlay::mark(int line, int from, int to) const {
    if (!marked(line)) return;
    LineBuffer& buffer = Line();
    for (int x = std::max(from, 0); x < std::min(to, kPageWidth); ++x)
        if (set(x, line)) {
            buffer[static_cast<std::size_t>(x)] = 0;
            if (x + 1 < kPageWidth) buffer[static_cast<std::size_t>(x) + 1] = kLightest;
        }
}

int Overlay::first_marked_line() const {
    for (int line = 0; line < kPageLines; ++line)
        if (marked(line)) return line;
    return kPageLines;
}

std::vector<std::uint8_t> ToneTable(const BYTE* table256) {
    std::vector<std::uint8_t> tones(256);
    for (int i = 0; i < 256; ++i)
        tones[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((table256 ? table256[i] : i) & 0xFC);
    return tones;
}

void ShowPrinterOffline() {
    char text[256] = "L'imprimante n'est pas en ligne.";
    LoadString(g_module, kOfflineString, text, sizeof text);
    MessageBox(main_window(), text, "", MB_OK);
}

void ShowCompRefused() {
    MessageBox(main_window(),
               "Actuellement, seules les images RVGPC \npeuvent \xEAtre imprim\xE9" "es dans ce mode.",
               "", MB_OK);
}

// Only raises the flag. The window stays until the PrintProgress object is destroyed, so step can
// go on using its handle.
INT_PTR WaitPrintDlgProc(HWND, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) {
        g_abort = false;
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
        g_abort = true;
        return TRUE;
    }
    return FALSE;
}

PrintProgress::PrintProgress() {
    // Cleared here as well as in WM_INITDIALOG, so an earlier interrupt cannot stop this print
    // when no dialog could be created.
    g_abort = false;
    dialog_ = CreateDialogParam(g_module, MAKEINTRESOURCE(100), main_window(), &WaitPrintDlgProc, 0);
    if (!dialog_) return;
    ShowWindow(dialog_, SW_SHOW);
    UpdateWindow(dialog_);
}

PrintProgress::~PrintProgress() {
    if (dialog_) DestroyWindow(dialog_);
}

bool PrintProgress::step(int line) {
    MSG msg;
    if (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PM_REMOVE took the quit message off the queue; it is posted again so that the outer
            // message loop still ends.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (!dialog_ || !IsDialogMessage(dialog_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // Tested after the dispatch, so a press handled in this call stops the print at once.
    if (g_abort) return false;
    if (dialog_) devkit::UpdateWaitProgress(dialog_, line, kPageLines);
    return true;
}

// The counter moves only after a complete line, because EndPrinterPage pads from that count up to
// 612.
bool SendLine() {
    if (!PrinterReady()) return false;
    SendPrinterByte(2);
    if (!SendPrinterLine()) return false;
    ++LineCounter();
    return true;
}

} // namespace sony
