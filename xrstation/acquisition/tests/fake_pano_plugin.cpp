// A panoramic plug-in for the source tests, installed under the name of
// each panoramic library. Ordinal 100 sends its owner WM_COMMAND 9100
// (so that the test sees the workstation's state during the acquisition)
// and answers an 8-bit 6 x 2 bitmap, or none when "FAKEPANO.INI"
// [Pano] "Image" is 0; 101 fills the area with 1, 2, 3... up to the size
// given; 102 takes the folder. Every call and the detach are appended to
// "C:\FAKEPANO.LOG". The build without ordinal 100 (FAKE_WITHOUT_ACQUIRE)
// is a library of no use. The TWAIN build (FAKE_TWAIN) stands for
// "ztwain32.dll": its 101 (owner, source, show) logs "twain <source>
// <show>" and answers a bitmap of [Twain] "Width", "Height" and "Bits"
// whose bytes are all 7 (none when the width is 0).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "packed_dib.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/module.h"

namespace {

constexpr char kLog[] = "C:\\FAKEPANO.LOG";

void append(const std::string& line) {
    HANDLE f = CreateFile(kLog, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_ALWAYS, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return;
    SetFilePointer(f, 0, nullptr, FILE_END);
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

[[maybe_unused]] HGLOBAL WINAPI acquire(HWND owner) {
    append("100");
    SendMessage(owner, WM_COMMAND, 9100, 0);
    if (GetPrivateProfileInt("Pano", "Image", 1, "FAKEPANO.INI") == 0) return HGLOBAL();
    const BITMAPINFOHEADER header = packed_dib::make_header(6, 2, 8);
    HGLOBAL dib = GlobalAlloc(GHND, packed_dib::total_size(header));
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    *h = header;
    for (int i = 0; i < 256; ++i) {
        RGBQUAD& c = packed_dib::colors(h)[i];
        c.rgbRed = c.rgbGreen = c.rgbBlue = static_cast<BYTE>(i);
    }
    for (int i = 0; i < 8 * 2; ++i) packed_dib::bits(h)[i] = static_cast<std::uint8_t>(i + 1);
    GlobalUnlock(dib);
    return dib;
}

[[maybe_unused]] DWORD WINAPI copy_exposure(void* to, DWORD size) {
    append("101 " + std::to_string(size));
    auto* area = static_cast<std::uint8_t*>(to);
    for (DWORD i = 0; i < size; ++i) area[i] = static_cast<std::uint8_t>(i + 1);
    return 1;
}

[[maybe_unused]] HGLOBAL WINAPI twain_acquire(HWND, const char* source, DWORD show) {
    append(std::string("twain ") + source + " " + std::to_string(show));
    const int width = static_cast<int>(GetPrivateProfileInt("Twain", "Width", 0, "FAKEPANO.INI"));
    const int height = static_cast<int>(GetPrivateProfileInt("Twain", "Height", 1, "FAKEPANO.INI"));
    const auto bits = GetPrivateProfileInt("Twain", "Bits", 8, "FAKEPANO.INI");
    if (width <= 0) return HGLOBAL();
    const BITMAPINFOHEADER header = packed_dib::make_header(width, height, bits);
    HGLOBAL dib = GlobalAlloc(GHND, packed_dib::total_size(header));
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    *h = header;
    for (std::uint32_t i = 0; i < packed_dib::color_count(header); ++i) {
        RGBQUAD& c = packed_dib::colors(h)[i];
        c.rgbRed = c.rgbGreen = c.rgbBlue = static_cast<BYTE>(i);
    }
    std::memset(packed_dib::bits(h), 7, packed_dib::image_size(header));
    GlobalUnlock(dib);
    return dib;
}

[[maybe_unused]] DWORD WINAPI image_folder(const char* folder) {
    append(std::string("102 ") + folder);
    return 0;
}

BOOL WINAPI fake_main(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) append("detach");
    return TRUE;
}

} // namespace

#if defined(FAKE_TWAIN)
ZW_MODULE_EXPORTS({101, "o101", reinterpret_cast<void*>(&twain_acquire)})
#elif defined(FAKE_WITHOUT_ACQUIRE)
ZW_MODULE_EXPORTS({101, "o101", reinterpret_cast<void*>(&copy_exposure)},
                  {102, "o102", reinterpret_cast<void*>(&image_folder)})
#else
ZW_MODULE_EXPORTS({100, "o100", reinterpret_cast<void*>(&acquire)},
                  {101, "o101", reinterpret_cast<void*>(&copy_exposure)},
                  {102, "o102", reinterpret_cast<void*>(&image_folder)})
#endif
ZW_MODULE_ENTRY(fake_main)
