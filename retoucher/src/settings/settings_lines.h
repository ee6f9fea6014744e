// The text of the tool settings files' lines: fixed-position numbers, four
// characters apart, as the files have always been written.
#pragma once

#include <string>
#include <string_view>

#include "tool_settings.h"

namespace retoucher {

// At most this many characters of a line are read.
inline constexpr int kSettingsLineRoom = 128;

// The number at `position` (leading blanks and a sign allowed, up to the
// first character that is not a digit); 0 past the end of the line or when
// nothing parses.
std::int64_t NumberAt(std::string_view line, std::size_t position);

// "ZWRTCH.INI": shape, fade, width, height, link, width and height enabled,
// sprite, reserved, opacity, then the colour at 40.
void ReadSettingsLine(std::string_view line, ToolSettings& record);
std::string FormatSettingsLine(const ToolSettings& record);
// "ZWRTOUCH.INI": no fade; the colour at 36.
void ReadDefaultsLine(std::string_view line, ToolSettings& record);

// "Font": height, weight, quality, pitch and family, italic, underline,
// strike-out, character set, pitch and family again, then the face name
// from 36, cut to fit LOGFONT's face name with its terminator.
void ReadFontLine(std::string_view line, LOGFONT& font);
std::string FormatFontLine(const LOGFONT& font);

} // namespace retoucher
