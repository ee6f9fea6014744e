// Captions of the control library's picture buttons, as the programs that
// own such buttons write them in their templates: "BB:label^tooltip".
#pragma once

#include <string_view>

namespace uikit32 {

// The text a "BB:" caption shows: what lies between "BB:" and the first "^";
// other captions as they stand.
inline std::string_view ButtonFaceText(std::string_view caption) {
    if (!caption.starts_with("BB:")) return caption;
    std::string_view face = caption.substr(3);
    return face.substr(0, face.find('^'));
}

} // namespace uikit32
