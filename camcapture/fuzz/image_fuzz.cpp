// Blocks of any bytes and sizes handed to the image exports: the packed
// image of F12, the raw buffers of F13 and F14 (width and height from the
// first four bytes), and the export of whatever was taken.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "capture_dialog.h"
#include "frozen_image.h"
#include "image_transfer.h"
#include "library_state.h"
#include "win/memory.h"
#include "win/user.h"

namespace {

HWND make_dialog() {
    return CreateWindowEx(0, "#32770", "", WS_POPUP, 0, 0, 200, 160, nullptr, nullptr, nullptr, nullptr);
}

HGLOBAL block_of(const std::uint8_t* data, std::size_t size) {
    HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, size);
    if (b && size) {
        std::memcpy(GlobalLock(b), data, size);
        GlobalUnlock(b);
    }
    return b;
}

void export_both(HWND dialog) {
    for (bool packed : {true, false}) {
        WORD w = 0, h = 0;
        if (HGLOBAL out = camcapture::ExportFrozenImage(camcapture::frozen_image(dialog), packed, &w, &h))
            GlobalFree(out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HWND dialog = make_dialog();
    camcapture::library().CaptureDialog = dialog;

    HGLOBAL image = block_of(data, size);
    if (image && !camcapture::TakeStill(image)) GlobalFree(image);  // refused: still the caller's
    export_both(dialog);

    if (size >= 4) {
        const int width = data[0] | (data[1] << 8), height = data[2] | (data[3] << 8);
        if (HGLOBAL raw = block_of(data + 4, size - 4)) {
            camcapture::ImportRgbNative(raw, width, height);
            export_both(dialog);
            camcapture::ImportRgbImage(raw, width, height);
            export_both(dialog);
            GlobalFree(raw);
        }
    }
    camcapture::free_frozen_image(dialog);
    return 0;
}
