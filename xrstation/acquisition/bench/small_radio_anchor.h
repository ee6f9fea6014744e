// The anchor of the benchmarks of windows that show stored radiographs'
// thumbnails: each thumbnail read with TIFFGetSmallRadio and stretched into
// a memory context, as a bare program would show them.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "radfiles/radfiles.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/paint.h"

namespace small_radio_anchor {

// A memory context holding a screen-compatible surface.
class MemoryCanvas {
  public:
    MemoryCanvas(int width, int height) {
        HDC screen = GetDC(HWND());
        dc_ = CreateCompatibleDC(screen);
        surface_ = CreateCompatibleBitmap(screen, width, height);
        old_ = SelectObject(dc_, surface_);
        ReleaseDC(HWND(), screen);
    }
    ~MemoryCanvas() {
        SelectObject(dc_, old_);
        DeleteObject(surface_);
        DeleteDC(dc_);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    HDC dc() const { return dc_; }

  private:
    HDC dc_{};
    HBITMAP surface_{};
    HGDIOBJ old_{};
};

// Reads each file's thumbnail and stretches it into cell(i); the count read.
inline int StretchSmallRadios(HDC memory, std::span<const std::string> files,
                              const std::function<RECT(int)>& cell) {
    struct GreyInfo {
        BITMAPINFO header;
        RGBQUAD more[255];
        GreyInfo() {
            header = {};
            header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            header.bmiHeader.biPlanes = 1;
            header.bmiHeader.biBitCount = 8;
            header.bmiHeader.biClrUsed = 256;
            for (int i = 0; i < 256; ++i) header.bmiColors[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
        }
    };
    static GreyInfo grey;
    int read = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        WORD w = 0, h = 0;
        HGLOBAL raw = TIFFGetSmallRadio(files[i].c_str(), &w, &h);
        if (!raw) continue;
        // 8-bit grey rows, top first, each `w` bytes (the padded length).
        grey.header.bmiHeader.biWidth = w;
        grey.header.bmiHeader.biHeight = -int(h);
        if (const auto* bits = static_cast<const BYTE*>(GlobalLock(raw))) {
            const RECT r = cell(int(i));
            StretchDIBits(memory, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, w, h,
                          bits, &grey.header, DIB_RGB_COLORS, SRCCOPY);
            GlobalUnlock(raw);
            ++read;
        }
        GlobalFree(raw);
    }
    return read;
}

} // namespace small_radio_anchor
