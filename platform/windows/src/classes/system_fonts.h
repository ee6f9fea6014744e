// The fonts the window system draws its own parts with (captions, menus,
// message boxes): MS Sans Serif 8, made once and kept as system objects.
#pragma once

#include <cstring>

#include "zw/system_font.h"

namespace zw::win {

inline HFONT make_system_ui_font(int weight, BYTE charset) {
    LOGFONTA lf{};
    lf.lfHeight = -11;
    lf.lfWeight = weight;
    lf.lfCharSet = charset;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    return zw::create_system_font(lf);
}

} // namespace zw::win
