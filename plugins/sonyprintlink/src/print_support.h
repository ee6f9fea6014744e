// What every layout of the video printer shares: the image blocks it reads,
// the caption overlay, the progress dialog 100 with its "Interrompre", and
// the off-line message.
#pragma once

#include <cstdint>
#include <vector>

#include "printer_port.h"
#include "win/types.h"

namespace sony {

// An image block locked for reading; `ok` only for a whole packed bitmap of
// the expected depth (8 or 24 bits) that fits its block.
class LockedImage {
public:
    LockedImage(HGLOBAL block, int bits);
    ~LockedImage();
    LockedImage(const LockedImage&) = delete;
    LockedImage& operator=(const LockedImage&) = delete;

    bool ok() const { return pixels_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t stride() const { return stride_; }
    // Row `r` counted from the top.
    const std::uint8_t* row_from_top(int r) const {
        return pixels_ + static_cast<std::size_t>(height_ - 1 - r) * stride_;
    }

private:
    HGLOBAL block_{};
    const std::uint8_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
    std::uint32_t stride_ = 0;
};

// The caption overlay of the page, read once: a set pixel prints black,
// a line takes part only when its pixel in column 0 is set.
class Overlay {
public:
    explicit Overlay(HBITMAP bitmap);
    bool present() const { return present_; }
    bool marked(int line) const { return set(0, line); }
    bool set(int x, int line) const;
    // Applies a marked line's pixels to the line buffer: 0, and 252 after.
    void mark(int line, int from = 0, int to = kPageWidth) const;
    // The first marked line, or 612.
    int first_marked_line() const;

private:
    bool present_ = false;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> bits_; // one byte per pixel, top-down
};

// The tone table masked to printer levels; identity when `table` is null.
std::vector<std::uint8_t> ToneTable(const BYTE* table256);

// "L'imprimante n'est pas en ligne." over the workstation's main window.
void ShowPrinterOffline();
// "Actuellement, seules les images RVGPC ..." of the comparison print.
void ShowCompRefused();

// The progress dialog for the length of one print.
class PrintProgress {
public:
    PrintProgress();
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;
    // Handles at most one pending message, moves the bar to `line` of 612;
    // false once "Interrompre" was pressed.
    bool step(int line);

private:
    HWND dialog_{};
};

INT_PTR WaitPrintDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void SetModule(HINSTANCE instance);

// Send a whole page line: the byte 2, the line buffer; counts it.
bool SendLine();

} // namespace sony
