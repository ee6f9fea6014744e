/*
 * Takes pictures supplied by the host and makes them the dialog's frozen image. TakeStill and
 * import_rgb follow the same order: validate the block, stop live video, free the old image, load
 * the frame memory where the conditions allow, then store and show the picture. The stop has to
 * come before the free, because freezing can itself grab a picture that must be released.
 * TakeStill passes on the caller's handle, while import_rgb builds its own block and leaves the
 * buffer to the caller.
 */
#include "image_transfer.h"

#include <span>

#include "camera_dispatch.h"
#include "capture_dialog.h"
#include "frame_memory.h"
#include "frozen_image.h"
#include "library_state.h"
#include "packed_dib.h"
#include "win/memory.h"
#include "win/user.h"

namespace camcapture {
namespace {

constexpr int kMirrorButton = 101;
constexpr int kFlipButton = 109;

void enable_host_buttons(HWND dialog) {
    HWND panel = host_panel(dialog);
    if (!panel || !IsWindow(panel)) return;
    EnableWindow(GetDlgItem(panel, kMirrorButton), TRUE);
    EnableWindow(GetDlgItem(panel, kFlipButton), TRUE);
}

// Called after set_frozen_image, so the repaint comes when the new image is in place.
void show_image(HWND dialog, int width, int height) {
    ResizeToImage(dialog, width, height);
    enable_host_buttons(dialog);
    if (HWND still = still_child(dialog)) InvalidateRect(still, nullptr, TRUE);
}

// A locked view of a global block; empty when it cannot be locked.
struct LockedBlock {
    HGLOBAL block;
    // Initialised from `block`, which must therefore stay declared first. The users rule out a
    // null handle before making one.
    std::uint8_t* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
    std::span<std::uint8_t> span() const { return {bytes, bytes ? GlobalSize(block) : 0}; }
    ~LockedBlock() {
        if (bytes) GlobalUnlock(block);
    }
};

// The signs are tested before the casts, since a negative size would turn into a huge unsigned
// one. Two positive ints cannot overflow the 64-bit product.
bool raw_buffer_fits(HGLOBAL buffer, int width, int height) {
    return buffer && width > 0 && height > 0 &&
           GlobalSize(buffer) >= raw_row_bytes(static_cast<std::uint64_t>(width)) * static_cast<std::uint64_t>(height);
}

// The frame memory's copy of a still: 720 and 768 wide as they are, 4:3
// images resampled to 768 x 576, others not at all.
void load_frame_memory_for(BITMAPINFOHEADER* h, std::uint8_t* pixels) {
    if (!IsBound(Slot::FrameMemLoad) || dispatch().CameraModelFlag) return;
    if (h->biWidth == 720 || h->biWidth == 768) {
        LoadFrameMemory(h, pixels);
    } else if (static_cast<std::int64_t>(h->biHeight) * 4 == static_cast<std::int64_t>(h->biWidth) * 3) {
        // A 640 x 480 still gets here because 480 x 4 and 640 x 3 are both 1920. The copy serves
        // this load alone and is freed even if it cannot be locked.
        HGLOBAL copy = ResampleDib(h, pixels, 768, 576);
        if (!copy) return;
        if (auto* c = static_cast<std::uint8_t*>(GlobalLock(copy))) {
            auto* ch = reinterpret_cast<BITMAPINFOHEADER*>(c);
            LoadFrameMemory(ch, c + packed_dib::bits_offset(*ch));
            GlobalUnlock(copy);
        }
        GlobalFree(copy);
    }
}

// `native` loads the frame memory at any width and passes the height on unchanged.
int import_rgb(HGLOBAL buffer, int width, int height, bool native) {
    HWND dialog = library().CaptureDialog;
    if (!dialog || !raw_buffer_fits(buffer, width, height)) return 0;
    SetLiveState(dialog, false, true);
    free_frozen_image(dialog);
    HGLOBAL image{};
    {
        LockedBlock in{buffer};
        if (!in.bytes) return 0;
        image = new_block(packed_from_raw(in.span(), static_cast<std::uint32_t>(width),
                                          static_cast<std::uint32_t>(height)));
    }
    if (!image) return 0;
    auto* p = static_cast<std::uint8_t*>(GlobalLock(image));
    if (!p) {
        GlobalFree(image);
        return 0;
    }
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(p);
    // packed_from_raw writes no colour table, so the rows start right behind the header.
    if (native || width == 720 || width == 768) LoadFrameMemory(h, p + sizeof *h);
    GlobalUnlock(image);
    // Only the height given to set_frozen_image grows: 480 is passed as 576, while the block and
    // show_image keep 480.
    const int frame_height = !native && library().StvCardMode ? height + 96 : height;
    set_frozen_image(dialog, image, width, frame_height);
    show_image(dialog, width, height);
    return 1;
}

}  // namespace

int TakeStill(HGLOBAL image) {
    LibraryState& lib = library();
    HWND dialog = lib.CaptureDialog;
    if (!dialog || !image) return 0;
    {
        LockedBlock check{image};
        if (!check.bytes || !is_acceptable_image(check.span())) return 0;
    }
    // SetLiveState returns at once when the state is already frozen, so the windows are swapped
    // here without relying on it.
    if (HWND still = still_child(dialog)) ShowWindow(still, SW_SHOW);
    if (lib.VideoWindow) ShowWindow(lib.VideoWindow, SW_HIDE);
    SetLiveState(dialog, false, true);
    free_frozen_image(dialog);
    auto* p = static_cast<std::uint8_t*>(GlobalLock(image));
    if (!p) return 0;
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(p);
    const int width = h->biWidth, height = static_cast<int>(packed_dib::abs_height(*h));
    load_frame_memory_for(h, p + packed_dib::bits_offset(*h));
    GlobalUnlock(image);
    set_frozen_image(dialog, image, width, height);
    show_image(dialog, width, height);
    return 1;
}

int ImportRgbNative(HGLOBAL buffer, int width, int height) { return import_rgb(buffer, width, height, true); }
int ImportRgbImage(HGLOBAL buffer, int width, int height) { return import_rgb(buffer, width, height, false); }

}  // namespace camcapture
