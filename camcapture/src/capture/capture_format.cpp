/*
 * Reads the capture window's video format, changes its size and sends it back. The window is asked
 * through capture messages, and the answer is kept in a byte vector so that whatever follows the
 * header survives the round trip. NormalizeVideoFormat joins the pieces: it reads a header, snaps
 * its size and passes the result on as the frame format.
 */
#include "capture_format.h"

#include <cstring>
#include <vector>

#include "camera_dispatch.h"
#include "library_state.h"
#include "win/bitmap_types.h"
#include "win/user.h"
#include "win/vfw.h"

namespace camcapture {
namespace {

// The capture format: its size first, then the format itself. Empty when
// the driver gives none or a format shorter than its header.
std::vector<std::uint8_t> read_capture_format(HWND window) {
    if (!window) return {};
    // With no buffer the driver answers with the size it needs; the second call fetches the format
    // itself.
    const LRESULT size = SendMessage(window, WM_CAP_GET_VIDEOFORMAT, 0, 0);
    if (size < static_cast<LRESULT>(sizeof(BITMAPINFOHEADER))) return {};
    std::vector<std::uint8_t> format(static_cast<std::size_t>(size));
    if (SendMessage(window, WM_CAP_GET_VIDEOFORMAT, static_cast<WPARAM>(size),
                    reinterpret_cast<LPARAM>(format.data())) < static_cast<LRESULT>(sizeof(BITMAPINFOHEADER)))
        return {};
    return format;
}

// The reference points into the vector and is void once the vector is resized.
BITMAPINFOHEADER& header_of(std::vector<std::uint8_t>& format) {
    return *reinterpret_cast<BITMAPINFOHEADER*>(format.data());
}

DWORD padded_image_size(int width, int height, int bits) {
    // Rows are rounded up to four bytes: 641 pixels of 24 bits take 1923 bytes and are stored as
    // 1924.
    return static_cast<DWORD>((static_cast<std::int64_t>(width) * bits + 31) / 32 * 4 * height);
}

}  // namespace

SnapSize snap_capture_size(int width, int height) {
    struct Family {
        int width, height;
    };
    static constexpr Family kFamilies[] = {{768, 576}, {640, 480}, {720, 480}, {640, 576}};
    for (const Family& f : kFamilies)
        for (int divisor : {4, 2, 1})
            if (width == f.width / divisor && height == f.height / divisor) return {f.width, f.height};
    return {width, height};
}

void SetCaptureFormat(HWND window, int width, int height) {
    auto format = read_capture_format(window);
    if (format.empty()) return;
    BITMAPINFOHEADER& h = header_of(format);
    h.biWidth = width;
    h.biHeight = height;
    h.biCompression = BI_RGB;
    h.biSizeImage = padded_image_size(width, height, h.biBitCount);
    SendMessage(window, WM_CAP_SET_VIDEOFORMAT, format.size(), reinterpret_cast<LPARAM>(format.data()));
}

bool GetCaptureSize(HWND window, int& width, int& height) {
    auto format = read_capture_format(window);
    if (format.empty()) return false;
    width = header_of(format).biWidth;
    // The height is passed on as stored, with its sign.
    height = header_of(format).biHeight;
    return true;
}

void NormalizeVideoFormat(HWND window) {
    std::vector<std::uint8_t> format;
    if (library().CameraDllSelected) {
        format.resize(sizeof(BITMAPINFOHEADER));
        if (!GetBitmapInfoHeader(&header_of(format))) return;
    } else {
        format = read_capture_format(window);
        if (format.empty()) return;
    }
    BITMAPINFOHEADER& h = header_of(format);
    // Kept because the header's width is overwritten before the test below needs the old one.
    const int read_width = h.biWidth;
    const SnapSize size = snap_capture_size(h.biWidth, h.biHeight);
    h.biWidth = size.width;
    h.biHeight = size.height;
    if (read_width < 640) {
        h.biCompression = BI_RGB;
        h.biSizeImage = padded_image_size(size.width, size.height, h.biBitCount);
        SendMessage(window, WM_CAP_SET_VIDEOFORMAT, format.size(), reinterpret_cast<LPARAM>(format.data()));
    }
    // Reached also when no format was sent, so the frame format follows wider captures too; only a
    // failed read skips it.
    SetFrameFormat(size.width, size.height);
}

}  // namespace camcapture
