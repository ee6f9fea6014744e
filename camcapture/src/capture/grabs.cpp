/*
 * Makes the dialog's frozen image from a clipboard bitmap, a capture callback frame or the camera
 * library's current picture. rows_needed is the shared test for the first two and runs before
 * their pixels are copied. camera_frame_layout plays that part on the library path, where the
 * block is sized first and the pixels are filled in afterwards. A finished block goes to
 * set_frozen_image once the previous image has been freed. Global settings choose the detours:
 * card mode resamples the frame, and the camera model flag decides between loading the frame
 * memory and cropping.
 */
#include "grabs.h"

#include <algorithm>
#include <cstring>

#include "camera_dispatch.h"
#include "camera_settings.h"
#include "capture_dialog.h"
#include "frame_memory.h"
#include "frame_ops.h"
#include "frozen_image.h"
#include "library_state.h"
#include "packed_dib.h"
#include "win/clipboard.h"
#include "win/memory.h"
#include "win/user.h"

namespace camcapture {
namespace {

// The smallest buffer read_format uses and the extra room TakeCameraFrame allocates: 40 + 256 x 4
// = 1064 bytes.
constexpr std::uint64_t kFormatRoom = 1064;  // header and a full colour table
// Bounds the size sums: 16384 x 16384 pixels of 4 bytes come to 2^30 bytes.
constexpr std::int64_t kLargestSide = 16384;

// Header, table and rows of an uncompressed image of a pixel depth inside
// `header_block` (header and table) and `rows` (rows); the row bytes, or
// none.
std::optional<std::uint64_t> rows_needed(std::span<const std::uint8_t> header_block, std::uint64_t rows) {
    if (header_block.size() < sizeof(BITMAPINFOHEADER)) return std::nullopt;
    BITMAPINFOHEADER h;
    std::memcpy(&h, header_block.data(), sizeof h);
    // Negative heights pass, since abs_height supplies the row count. Compressed images are
    // refused because their rows lack the fixed length used below.
    if (h.biSize < sizeof h || h.biWidth <= 0 || h.biWidth > kLargestSide || h.biHeight == 0 ||
        static_cast<std::int64_t>(packed_dib::abs_height(h)) > kLargestSide || !is_pixel_depth(h.biBitCount) ||
        h.biCompression != BI_RGB)
        return std::nullopt;
    if (pixel_offset(h) > header_block.size()) return std::nullopt;
    // For 640 x 480 at 24 bits this is 1920 x 480 = 921600 bytes.
    const std::uint64_t need = stored_row_bytes(h.biWidth, h.biBitCount) * packed_dib::abs_height(h);
    if (need > rows) return std::nullopt;
    return need;
}

// The first message asks for the size, the second fetches the format. The buffer is then cut to
// the length the window reported, so rows_needed tests against what was really delivered. Failure
// gives an empty vector, which rows_needed refuses.
std::vector<std::uint8_t> read_format(HWND window) {
    const LRESULT size = SendMessage(window, WM_CAP_GET_VIDEOFORMAT, 0, 0);
    if (size <= 0) return {};
    std::vector<std::uint8_t> format(std::max<std::uint64_t>(static_cast<std::uint64_t>(size), kFormatRoom));
    const LRESULT got = SendMessage(window, WM_CAP_GET_VIDEOFORMAT, static_cast<WPARAM>(size),
                                    reinterpret_cast<LPARAM>(format.data()));
    if (got <= 0) return {};
    format.resize(std::min<std::uint64_t>(static_cast<std::uint64_t>(got), format.size()));
    return format;
}

HWND dialog_of(HWND capture_window) { return GetParent(capture_window); }

// The dialog shows its still child over the capture window.
void show_still_over_video(HWND dialog, HWND capture_window) {
    // Without a still child the video stays visible. UpdateWindow paints the still at once instead
    // of leaving it to a later paint message.
    if (HWND still = still_child(dialog)) {
        ShowWindow(still, SW_SHOW);
        ShowWindow(capture_window, SW_HIDE);
        InvalidateRect(still, nullptr, FALSE);
        UpdateWindow(still);
    }
}

// Holds a lock for one scope. A null handle or failed lock leaves p null, and header() is usable
// only when p is set. It does not own the block, so it must go out of scope before the block is
// freed.
struct Locked {
    explicit Locked(HGLOBAL b) : block(b), p(b ? static_cast<std::uint8_t*>(GlobalLock(b)) : nullptr) {}
    ~Locked() {
        if (p) GlobalUnlock(block);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    HGLOBAL block;
    std::uint8_t* p;
    BITMAPINFOHEADER* header() const { return reinterpret_cast<BITMAPINFOHEADER*>(p); }
};

// Card mode: crop with the digital camera, resample to the frame memory's
// size, and load the frame memory when the digital camera is off. The
// format and frame have been checked to hold the whole image.
void card_frame_to_still(HWND dialog, HWND capture_window, std::span<const std::uint8_t> format,
                         std::span<const std::uint8_t> frame) {
    const auto* fh = reinterpret_cast<const BITMAPINFOHEADER*>(format.data());
    const BITMAPINFOHEADER* header = fh;
    const BYTE* rows = frame.data();
    // Declared outside the branch because header and rows may point into it until the resampling
    // is done.
    std::vector<std::uint8_t> cropped;
    if (settings().CamNum) {
        const FrameFormat& f = frame_format();
        cropped = crop_image(*fh, format.subspan(fh->biSize), frame, f.CropX, f.CropY);
    }
    // An empty crop falls back to the whole frame.
    if (!cropped.empty()) {
        header = reinterpret_cast<const BITMAPINFOHEADER*>(cropped.data());
        rows = cropped.data() + pixel_offset(*header);
    }
    const int width = header->biWidth, height = static_cast<int>(packed_dib::abs_height(*header));
    int frame_width = width, frame_height = height;
    HGLOBAL resampled;
    // Cross-multiplying tests for 4:3 without division: 640 x 480 gives 1920 on both sides and is
    // resampled to 768 x 576. 720 x 576 gives 2160 against 2304 and is requested as 720 x 540,
    // with the height taken from the uncropped format's width.
    if (static_cast<std::int64_t>(width) * 3 != static_cast<std::int64_t>(height) * 4) {
        frame_width = 720;
        frame_height = fh->biWidth * 3 / 4;
        resampled = ResampleDib(header, rows, frame_width, frame_height);
    } else {
        resampled = ResampleDib(header, rows, 768, 576);
    }
    if (!resampled) return;
    set_frozen_image(dialog, resampled, frame_width, frame_height);
    show_still_over_video(dialog, capture_window);
    if (!settings().CamNum) {
        Locked image(resampled);
        if (image.p) LoadFrameMemory(image.header(), image.p + pixel_offset(*image.header()));
    }
}

}  // namespace

std::vector<std::uint8_t> still_from_clipboard(std::span<const std::uint8_t> block) {
    const auto need = rows_needed(block, block.size());
    if (!need) return {};
    BITMAPINFOHEADER h;
    std::memcpy(&h, block.data(), sizeof h);
    // rows_needed was given the whole block as room for the rows, so it did not count the header
    // and table in front of them. This sum does.
    if (pixel_offset(h) + *need > block.size()) return {};
    std::vector<std::uint8_t> out(block.begin(), block.end());
    deinterlace_image(out);
    return out;
}

bool frame_fits(std::span<const std::uint8_t> format, std::span<const std::uint8_t> frame) {
    return rows_needed(format, frame.size()).has_value();
}

std::vector<std::uint8_t> still_from_frame(std::span<const std::uint8_t> format, std::span<const std::uint8_t> frame) {
    const auto need = rows_needed(format, frame.size());
    if (!need) return {};
    BITMAPINFOHEADER h;
    std::memcpy(&h, format.data(), sizeof h);
    const std::uint64_t offset = pixel_offset(h);
    // Frame bytes beyond the needed rows are dropped, whereas still_from_clipboard keeps its whole
    // block.
    std::vector<std::uint8_t> out(offset + *need);
    std::memcpy(out.data(), format.data(), offset);
    std::memcpy(out.data() + offset, frame.data(), *need);
    deinterlace_image(out);
    return out;
}

std::optional<CameraFrameLayout> camera_frame_layout(const BITMAPINFOHEADER& h) {
    if (!is_pixel_depth(h.biBitCount) || h.biWidth <= 0 || h.biWidth > kLargestSide || h.biHeight == 0 ||
        static_cast<std::int64_t>(packed_dib::abs_height(h)) > kLargestSide)
        return std::nullopt;
    // Taking the larger value means a biSizeImage of 0 or one that is too small cannot shrink the
    // block below its rows: 720 x 576 at 24 bits needs 2160 x 576 = 1244160 bytes.
    const std::uint64_t rows = stored_row_bytes(h.biWidth, h.biBitCount) * packed_dib::abs_height(h);
    return CameraFrameLayout{table_entries(h), std::max<std::uint64_t>(rows, h.biSizeImage)};
}

void GrabViaClipboard(HWND dialog) {
    HWND video = library().VideoWindow;
    if (!video || !IsWindow(video)) return;
    free_frozen_image(dialog);
    // Emptied first so that an old picture is not taken for the new frame if the copy fails. It is
    // closed again because the capture window has to open the clipboard itself to copy.
    if (OpenClipboard(dialog)) {
        EmptyClipboard();
        CloseClipboard();
    }
    SendMessage(video, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0);
    SendMessage(video, WM_CAP_EDIT_COPY, 0, 0);
    if (!OpenClipboard(dialog)) return;
    TakeClipboardImage(dialog);
    CloseClipboard();
}

bool TakeClipboardImage(HWND dialog) {
    // The clipboard owns this handle, so its bytes are copied and it is unlocked but not freed.
    // With no CF_DIB block the frozen image stays as it is.
    HGLOBAL clip = GetClipboardData(CF_DIB);
    if (!clip) return false;
    std::vector<std::uint8_t> image;
    if (const auto* p = static_cast<const std::uint8_t*>(GlobalLock(clip))) {
        image = still_from_clipboard(std::span<const std::uint8_t>(p, GlobalSize(clip)));
        GlobalUnlock(clip);
    }
    // An image the frame callback made during the grab gives way.
    free_frozen_image(dialog);
    bool made = false;
    if (!image.empty()) {
        BITMAPINFOHEADER h;
        std::memcpy(&h, image.data(), sizeof h);
        if (HGLOBAL block = new_block(image)) {
            set_frozen_image(dialog, block, h.biWidth, static_cast<int>(packed_dib::abs_height(h)));
            made = true;
        }
    }
    // Comes after the copy because it invalidates `clip`, and needs the clipboard still open.
    EmptyClipboard();
    return made;
}

LRESULT FrameCallback(HWND capture_window, LPVIDEOHDR frame) {
    if (!library().StvCardMode) FrameToStill(capture_window, frame);
    return 1;
}

void FrameToStill(HWND capture_window, const VIDEOHDR* frame) {
    if (!capture_window || !IsWindow(capture_window) || !frame || !frame->lpData) return;
    const auto format = read_format(capture_window);
    HWND dialog = dialog_of(capture_window);
    if (!dialog) return;
    // The old image goes before the new frame is tested, so a frame that does not fit leaves none.
    free_frozen_image(dialog);
    // The used count is limited to the buffer length, so the span cannot reach past the buffer.
    const std::span<const std::uint8_t> bytes(frame->lpData, std::min(frame->dwBytesUsed, frame->dwBufferLength));
    if (!frame_fits(format, bytes)) return;
    if (library().CameraCardMode) {
        card_frame_to_still(dialog, capture_window, format, bytes);
        return;
    }
    const auto image = still_from_frame(format, bytes);
    if (image.empty()) return;
    BITMAPINFOHEADER h;
    std::memcpy(&h, image.data(), sizeof h);
    if (HGLOBAL block = new_block(image))
        set_frozen_image(dialog, block, h.biWidth, static_cast<int>(packed_dib::abs_height(h)));
}

bool GrabCameraFrame(HWND dialog) {
    BITMAPINFOHEADER h{};
    // Without a header the earlier image is kept and the result tells whether there is one, so
    // true does not prove a new picture. TakeCameraFrame answers the same way when the layout or
    // the allocation fails.
    if (!GetBitmapInfoHeader(&h)) return frozen_image(dialog) != nullptr;
    return TakeCameraFrame(dialog, h, GetSampleGrabber_To_RgbBuffer);
}

bool TakeCameraFrame(HWND dialog, BITMAPINFOHEADER h, PixelFill fill) {
    const auto layout = camera_frame_layout(h);
    if (!layout) return frozen_image(dialog) != nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, layout->image_bytes + kFormatRoom);
    if (!block) return frozen_image(dialog) != nullptr;
    bool filled = false;
    {
        Locked image(block);
        if (image.p) {
            h.biSize = sizeof h;
            h.biCompression = BI_RGB;
            // The limited count keeps the pixel offset within kFormatRoom: 300 becomes 256 and the
            // pixels start at 1064.
            if (h.biClrUsed) h.biClrUsed = layout->table_entries;
            std::memcpy(image.p, &h, sizeof h);
            filled = fill(image.p + pixel_offset(h)) != 0;
        }
    }
    // Unlike the earlier exits, a failed lock or fill also discards the previous image. The inner
    // scope has already released the lock, so the block can be freed.
    if (!filled) {
        GlobalFree(block);
        free_frozen_image(dialog);
        return false;
    }
    const LibraryState& lib = library();
    int width = h.biWidth, height = static_cast<int>(packed_dib::abs_height(h));
    if (!lib.UsbBackendSelected) {
        if (!dispatch().CameraModelFlag) {
            Locked image(block);
            if (image.p) LoadFrameMemory(image.header(), image.p + pixel_offset(h));
        } else {
            HGLOBAL cropped;
            {
                Locked image(block);
                cropped = image.p ? CropFrame(image.header(), image.p + pixel_offset(h)) : nullptr;
            }
            // The cropped block replaces the full one and supplies the size passed on below; if
            // the crop fails, the full image is used.
            if (cropped) {
                GlobalFree(block);
                block = cropped;
                Locked image(block);
                width = image.header()->biWidth;
                height = static_cast<int>(packed_dib::abs_height(*image.header()));
            }
        }
    }
    free_frozen_image(dialog);
    set_frozen_image(dialog, block, width, height);
    return true;
}

}  // namespace camcapture
