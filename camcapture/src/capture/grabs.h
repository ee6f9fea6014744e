// The three ways a frozen image is made: the Video for Windows frame
// through the clipboard, the capture window's frame callback, and the
// camera library's current image. Each checks the bytes it is handed
// before it copies them; a grab that fails leaves no frozen image.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "win/bitmap_types.h"
#include "win/types.h"
#include "win/vfw.h"

namespace camcapture {

// A clipboard block as a frozen image: a copy of the whole block,
// deinterlaced; empty unless it holds an uncompressed image of a pixel
// depth whose header, colour table and rows lie inside it.
std::vector<std::uint8_t> still_from_clipboard(std::span<const std::uint8_t> block);

// A capture format and a frame of it as a frozen image (the format's
// header and colour table, then the frame's rows), deinterlaced; empty
// unless the format holds its header and table and the frame its rows.
std::vector<std::uint8_t> still_from_frame(std::span<const std::uint8_t> format, std::span<const std::uint8_t> frame);

// Whether a format and frame hold a whole image: header, table and rows.
bool frame_fits(std::span<const std::uint8_t> format, std::span<const std::uint8_t> frame);

// The layout of the block for a camera library image of this header: the
// colour table's entries and the bytes of the pixel rows (the header's
// image size, or the size of its width, height and depth when that is
// larger). None for depths other than the pixel depths or sizes beyond
// 16384 pixels a side.
struct CameraFrameLayout {
    std::uint32_t table_entries;
    std::uint64_t image_bytes;
};
std::optional<CameraFrameLayout> camera_frame_layout(const BITMAPINFOHEADER& header);

void GrabViaClipboard(HWND dialog);
// The CF_DIB block of the open clipboard as the frozen image; whether it
// made one.
bool TakeClipboardImage(HWND dialog);
LRESULT FrameCallback(HWND capture_window, LPVIDEOHDR frame);
void FrameToStill(HWND capture_window, const VIDEOHDR* frame);
bool GrabCameraFrame(HWND dialog);
// GrabCameraFrame with the camera library's header and pixel fill given.
using PixelFill = int (*)(BYTE* pixels);
bool TakeCameraFrame(HWND dialog, BITMAPINFOHEADER header, PixelFill fill);

}  // namespace camcapture
