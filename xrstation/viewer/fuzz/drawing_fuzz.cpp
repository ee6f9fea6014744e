// Images drawn on the screen come from files and outside libraries: any
// block, rectangle and adjustment must be drawn or refused inside the
// block's bounds and the surface's. The input is 16 bytes of parameters
// followed by the block's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "display_drawing.h"
#include "fuzz_context.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/gdi_surface.h"

namespace {

constexpr std::size_t kParameters = 16;
constexpr int kSurface = 48;

int coordinate(std::uint8_t byte) {
    return static_cast<int>(byte) - 64;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kParameters + 1 || size > (1u << 20)) return 0;
    const std::uint8_t* p = data;
    zw::gdi::ScreenSettings screen;
    screen.bits_per_pixel = (p[0] & 1) ? 8 : 32;
    zw::gdi::set_screen_settings(screen);
    EnsureFuzzContext();

    HGLOBAL image = GlobalAlloc(GMEM_MOVEABLE, size - kParameters);
    if (!image) return 0;
    std::memcpy(GlobalLock(image), data + kParameters, size - kParameters);
    GlobalUnlock(image);

    HDC screen_dc = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen_dc);
    HBITMAP bitmap = CreateCompatibleBitmap(screen_dc, kSurface, kSurface);
    HGDIOBJ previous = SelectObject(dc, bitmap);

    const int band = p[0] >> 1 & 7; // bands beyond 3 too
    const int contrast = static_cast<std::int8_t>(p[1]);
    const int brightness = static_cast<std::int8_t>(p[2]);
    const int flags = p[3];
    const int gamma = static_cast<std::int16_t>(p[4] | p[5] << 8);
    const int sx = coordinate(p[6]), sy = coordinate(p[7]);
    const int sw = coordinate(p[8]), sh = coordinate(p[9]);
    const int tx = coordinate(p[10]), ty = coordinate(p[11]);
    const int tw = coordinate(p[12]), th = coordinate(p[13]);
    DrawImageDib(dc, band, contrast, brightness, flags, gamma, image, sx, sy, sw, sh, tx, ty, tw,
                 th);
    if (HBITMAP made = CreateBitmapFromDib(dc, band, image, sx, sy, sw, sh, p[14] % 80, p[15] % 80))
        DeleteObject(made);

    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen_dc);
    GlobalFree(image);
    return 0;
}
