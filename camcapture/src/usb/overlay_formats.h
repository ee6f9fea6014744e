// The pixel formats of the USB camera's overlay surfaces: the frames'
// packed-YUV codes and the DirectDraw format records asked for.
#pragma once

#include "win/ddraw.h"

namespace camcapture::usb {

inline constexpr DWORD kFourccYuy2 = MAKEFOURCC('Y', 'U', 'Y', '2');
inline constexpr DWORD kFourccUyvy = MAKEFOURCC('U', 'Y', 'V', 'Y');

// A packed-YUV format named by its four-character code.
constexpr DDPIXELFORMAT FourccPixelFormat(DWORD fourcc) {
    DDPIXELFORMAT f{};
    f.dwSize = sizeof f;
    f.dwFlags = DDPF_FOURCC;
    f.dwFourCC = fourcc;
    return f;
}

// An RGB format of `bits` per pixel with its colour masks (zero masks: the
// display's own layout).
constexpr DDPIXELFORMAT RgbPixelFormat(DWORD bits, DWORD red, DWORD green, DWORD blue) {
    DDPIXELFORMAT f{};
    f.dwSize = sizeof f;
    f.dwFlags = DDPF_RGB;
    f.dwRGBBitCount = bits;
    f.dwRBitMask = red;
    f.dwGBitMask = green;
    f.dwBBitMask = blue;
    return f;
}

} // namespace camcapture::usb
