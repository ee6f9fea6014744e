// Class names of windows, as the library compares them (upper-cased), and
// their texts.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

namespace uikit32 {

// The window's class name, read into `room` characters and upper-cased
// (empty when the window does not exist).
std::string UpperClassName(HWND window, int room = 40);
bool ClassNameStartsWith(HWND window, std::string_view upper_prefix, int room = 32);
std::string UpperText(std::string_view text);
// The window's whole text (empty when it has none).
std::string WindowText(HWND window);

} // namespace uikit32
