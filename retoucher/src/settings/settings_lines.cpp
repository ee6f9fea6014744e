/*
 * Converts tool records and the text font to and from lines of comma-separated numbers. Reading
 * goes by position, not by commas: field n starts at character 4n and ends at the first non-digit.
 * Writing pads numbers to three digits, so values from 0 to 999 keep that grid, and the colour or
 * face name, which may be longer, comes last. A field beyond the end of a short line reads as 0
 * and overwrites the old value.
 */
#include "settings_lines.h"

#include <cstdio>
#include <cstring>

namespace retoucher {

std::int64_t NumberAt(std::string_view line, std::size_t position) {
    if (position >= line.size()) return 0;
    std::size_t i = position;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    std::uint64_t value = 0;
    // Wraps like a 32-bit conversion would; the caller keeps the low bits.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        value = value * 10 + static_cast<unsigned>(line[i] - '0');
    // The 64-bit sum may itself wrap, but its low 32 bits stay right: 4294967295 becomes
    // 0xFFFFFFFF, which field() turns into -1.
    const auto low = static_cast<std::uint32_t>(value);
    return negative ? -static_cast<std::int64_t>(low) : static_cast<std::int64_t>(low);
}

namespace {

// In "000,001,016" field 2 starts at character 8 and gives 16. The unsigned step keeps the low 32
// bits, so -5 stays -5.
std::int32_t field(std::string_view line, int n) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(NumberAt(line, static_cast<std::size_t>(n) * 4)));
}

std::string_view cut(std::string_view line) {
    return line.substr(0, kSettingsLineRoom);
}

} // namespace

void ReadSettingsLine(std::string_view line, ToolSettings& r) {
    line = cut(line);
    // The line's order differs from the struct's, so this list is what ties a position to a
    // member. toolId is not in the line, since the key names the tool.
    std::int32_t* fields[] = {&r.shape,           &r.fade,         &r.width,         &r.height,
                              &r.linkWidthHeight, &r.widthEnabled, &r.heightEnabled, &r.spriteOn,
                              &r.reserved,        &r.opacity};
    for (int n = 0; n < 10; ++n) *fields[n] = field(line, n);
    r.colour = static_cast<std::uint32_t>(field(line, 10));
}

void ReadDefaultsLine(std::string_view line, ToolSettings& r) {
    line = cut(line);
    // Without fade in the line, r.fade keeps its value and the fields after shape sit one place
    // earlier than in a settings line.
    std::int32_t* fields[] = {&r.shape,           &r.width,        &r.height,
                              &r.linkWidthHeight, &r.widthEnabled, &r.heightEnabled,
                              &r.spriteOn,        &r.reserved,     &r.opacity};
    for (int n = 0; n < 9; ++n) *fields[n] = field(line, n);
    r.colour = static_cast<std::uint32_t>(field(line, 9));
}

std::string FormatSettingsLine(const ToolSettings& r) {
    char text[160];
    // The colour is printed as a signed 32-bit number and cast back on reading, so its bits return
    // unchanged even when the top one is set.
    std::snprintf(
        text, sizeof text, "%3.3d,%3.3d,%3.3d,%3.3d,%3.3d,%3.3d,%3.3d,%3.3d,%3.3d,%3.3d,%ld",
        r.shape, r.fade, r.width, r.height, r.linkWidthHeight, r.widthEnabled, r.heightEnabled,
        r.spriteOn, r.reserved, r.opacity, static_cast<long>(static_cast<std::int32_t>(r.colour)));
    return text;
}

void ReadFontLine(std::string_view line, LOGFONT& font) {
    line = cut(line);
    font.lfHeight = field(line, 0);
    font.lfWeight = field(line, 1);
    font.lfQuality = static_cast<BYTE>(field(line, 2));
    font.lfPitchAndFamily = static_cast<BYTE>(field(line, 3));
    font.lfItalic = static_cast<BYTE>(field(line, 4));
    font.lfUnderline = static_cast<BYTE>(field(line, 5));
    font.lfStrikeOut = static_cast<BYTE>(field(line, 6));
    font.lfCharSet = static_cast<BYTE>(field(line, 7));
    // This later field replaces the value taken from field 3.
    font.lfPitchAndFamily = static_cast<BYTE>(field(line, 8));
    const std::string_view face = line.size() > 36 ? line.substr(36) : std::string_view{};
    const std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    if (n) std::memcpy(font.lfFaceName, face.data(), n);
    font.lfFaceName[n] = '\0';
}

std::string FormatFontLine(const LOGFONT& font) {
    // The extra zero byte ends the string even when the face name fills all LF_FACESIZE
    // characters.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font.lfFaceName, LF_FACESIZE);
    char text[160];
    std::snprintf(text, sizeof text, "%3.3d,%3.3d,%3.3d,%3.3d,%3.3d,%3.3d,%3.3d,%3.3d,%3.3d,%s",
                  static_cast<int>(font.lfHeight), static_cast<int>(font.lfWeight), font.lfQuality,
                  font.lfPitchAndFamily, font.lfItalic, font.lfUnderline, font.lfStrikeOut,
                  font.lfCharSet, font.lfPitchAndFamily, face);
    return text;
}

} // namespace retoucher
