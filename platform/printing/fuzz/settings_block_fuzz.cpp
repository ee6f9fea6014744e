// Settings blocks of any bytes and any length, as a settings file a user
// edited may hold them, handed to CreateDC, ResetDC and DocumentProperties.
// Nothing may be read past the block, and what DocumentProperties hands
// back must read as the same settings.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "win/memory.h"
#include "win/print.h"
#include "win/profile.h"
#include "zw/printing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteProfileString("devices", nullptr, nullptr);
    WriteProfileString("devices", "Laser", "PDF,C:\\PRINTS");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HGLOBAL in = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!in) return 0;
    auto* block = static_cast<DEVMODEA*>(GlobalLock(in));
    if (size) std::memcpy(block, data, size);

    HDC dc = CreateDC(nullptr, "Laser", nullptr, block);
    if (dc) {
        const int horzres = GetDeviceCaps(dc, HORZRES);
        const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
        if ((dpi != 300 && dpi != 600) || horzres <= 0) std::abort();
        ResetDC(dc, block);
        DeleteDC(dc);
    }

    char name[] = "Laser";
    const LONG full = DocumentProperties(HWND(), HANDLE(), name, nullptr, nullptr, 0);
    HGLOBAL out = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(full));
    auto* result = static_cast<DEVMODEA*>(GlobalLock(out));
    if (DocumentProperties(HWND(), HANDLE(), name, result, block, DM_IN_BUFFER | DM_OUT_BUFFER) !=
        1)
        std::abort();
    zw::printing::PrintSettings a = zw::printing::settings_of_block(block);
    zw::printing::PrintSettings b = zw::printing::settings_of_block(result);
    if (a.paper != b.paper || a.orientation != b.orientation || a.dpi != b.dpi ||
        a.copies != b.copies || a.target != b.target)
        std::abort();
    GlobalUnlock(out);
    GlobalFree(out);
    GlobalUnlock(in);
    GlobalFree(in);
    return 0;
}
