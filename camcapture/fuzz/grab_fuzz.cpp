// The three grabs of the capture window with bytes of any kind: a
// clipboard block of any bytes and size, a capture format and frame of
// any bytes (the first byte chooses card mode and the digital camera,
// the next two where the format ends), and a camera library header of any
// fields whose rows the camera fills as its header describes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "camera_settings.h"
#include "capture_dialog.h"
#include "frame_ops.h"
#include "frozen_image.h"
#include "grabs.h"
#include "library_state.h"
#include "packed_dib.h"
#include "win/clipboard.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/vfw.h"

namespace {

std::vector<std::uint8_t> g_format;
std::uint64_t g_fill_bytes = 0;
std::uint8_t g_fill_value = 0;

LRESULT CALLBACK FakeCaptureProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CAP_GET_VIDEOFORMAT) {
        if (lparam && wparam)
            std::memcpy(reinterpret_cast<void*>(lparam), g_format.data(), std::min<std::size_t>(wparam, g_format.size()));
        return static_cast<LRESULT>(g_format.size());
    }
    return DefWindowProc(w, message, wparam, lparam);
}

// The camera library writes the rows its header describes.
int fill(BYTE* pixels) {
    std::memset(pixels, g_fill_value, g_fill_bytes);
    return 1;
}

struct Windows {
    HWND dialog, still, capture;
    Windows() {
        WNDCLASS wc{};
        wc.lpfnWndProc = FakeCaptureProc;
        wc.lpszClassName = "FuzzCapture";
        RegisterClass(&wc);
        dialog = CreateWindowEx(0, "#32770", "", WS_POPUP, 0, 0, 200, 160, nullptr, nullptr, nullptr, nullptr);
        still = CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 200, 160, dialog, (HMENU)12345, nullptr, nullptr);
        capture = CreateWindowEx(0, "FuzzCapture", "", WS_CHILD, 0, 0, 200, 160, dialog, (HMENU)1000, nullptr, nullptr);
        camcapture::set_prop(dialog, camcapture::PropStillChild, static_cast<LONG_PTR>(still.value));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Windows w;
    if (size < 4) return 0;
    const std::uint8_t mode = data[0] % 3, flags = data[1];
    const std::size_t split = std::min<std::size_t>(size - 4, data[2] | (data[3] << 8));
    data += 4;
    size -= 4;
    camcapture::library().CameraCardMode = flags & 1;
    camcapture::settings().CamNum = (flags & 2) ? 1 : 0;
    camcapture::library().StvCardMode = false;
    switch (mode) {
    case 0: {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        if (!block) return 0;
        if (size) std::memcpy(GlobalLock(block), data, size), GlobalUnlock(block);
        if (OpenClipboard(w.dialog)) {
            EmptyClipboard();
            if (!SetClipboardData(CF_DIB, block)) GlobalFree(block);
            camcapture::TakeClipboardImage(w.dialog);
            CloseClipboard();
        } else {
            GlobalFree(block);
        }
        break;
    }
    case 1: {
        g_format.assign(data, data + split);
        std::vector<std::uint8_t> frame(data + split, data + size);
        VIDEOHDR header{};
        header.lpData = frame.data();
        header.dwBufferLength = header.dwBytesUsed = static_cast<DWORD>(frame.size());
        camcapture::FrameToStill(w.capture, &header);
        break;
    }
    case 2: {
        if (size < sizeof(BITMAPINFOHEADER)) return 0;
        BITMAPINFOHEADER h;
        std::memcpy(&h, data, sizeof h);
        const auto layout = camcapture::camera_frame_layout(h);
        // Frames beyond 16 MB say nothing more and only cost time.
        if (layout && layout->image_bytes > (16u << 20)) return 0;
        g_fill_bytes = layout ? camcapture::stored_row_bytes(h.biWidth, h.biBitCount) * packed_dib::abs_height(h) : 0;
        g_fill_value = flags;
        camcapture::TakeCameraFrame(w.dialog, h, fill);
        break;
    }
    }
    // Whatever became the frozen image is mirrored, flipped and exported.
    if (HGLOBAL image = camcapture::frozen_image(w.dialog)) {
        camcapture::MirrorFrozenImage(image);
        camcapture::FlipFrozenImage(image);
        if (HGLOBAL out = camcapture::ExportFrozenImage(image, true, nullptr, nullptr)) GlobalFree(out);
    }
    camcapture::free_frozen_image(w.dialog);
    return 0;
}
