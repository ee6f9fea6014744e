#include "exposure_text.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "win/dialog.h"
#include "win/profile.h"

namespace {

constexpr std::size_t kBufferSize = 128;
constexpr std::uint8_t kSourceScanner = 255;
constexpr std::uint8_t kSourceImport = 254;
// Offsets in the exposure data: source byte, then the tube voltage, the
// current and the time in thousandths, and the exposure length.
constexpr std::size_t kVoltage = 2;
constexpr std::size_t kCurrent = 6;
constexpr std::size_t kTime = 10;
constexpr std::size_t kLength = 14;
constexpr std::uint32_t kLengthLimit = 32000;

std::int32_t exposure_value(const RadioInfo& r, std::size_t at) {
    std::int32_t value;
    std::memcpy(&value, r.exposure_data + at, sizeof value);
    return value;
}

// Hundredths with two decimals and the locale's decimal separator,
// right-aligned in `width` characters, blanks beside the separator zeros.
std::string format_amount(long hundredths, int width) {
    char separator[4] = ".";
    GetProfileString("Intl", "sDecimal", ".", separator, sizeof separator);
    const bool negative = hundredths < 0;
    const unsigned long magnitude = negative ? 0ul - static_cast<unsigned long>(hundredths)
                                             : static_cast<unsigned long>(hundredths);
    char text[48];
    std::snprintf(text, sizeof text, "%s%lu%c%02lu", negative ? "-" : "", magnitude / 100,
                  separator[0] ? separator[0] : '.', magnitude % 100);
    std::string out(text);
    if (static_cast<int>(out.size()) < width)
        out.insert(0, static_cast<std::size_t>(width) - out.size(), ' ');
    return out;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string exposure_text(const RadioInfo& r, bool keepLineBreaks) {
    const std::uint8_t source = r.exposure_data[0];
    if (source == kSourceScanner) return "Pano Scanner";
    if (source == kSourceImport) return "Pano Import";
    const auto length = static_cast<std::uint32_t>(exposure_value(r, kLength));
    if (source == 0 || length >= kLengthLimit) return {};
    std::string text = keepLineBreaks ? "-\n (" : "- (";
    const struct {
        std::size_t at;
        const char* suffix;
    } parts[] = {{kVoltage, "kV-"}, {kCurrent, "mA-"}, {kTime, "s) "}};
    for (const auto& part : parts)
        text += trimmed(format_amount(exposure_value(r, part.at) / 10, 6)) + part.suffix;
    return text;
}

} // namespace

int FormatExposureText(LPSTR buffer, const RadioInfo* record, int keepLineBreaks) {
    if (!buffer) return 0;
    buffer[0] = '\0';
    if (!record || !record->panoramic) return 0;
    const std::string text = exposure_text(*record, keepLineBreaks != 0);
    const std::size_t n = std::min(text.size(), kBufferSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 1;
}

void ShowExposureText(HWND window, int item, const RadioInfo* record, int keepLineBreaks) {
    char text[kBufferSize];
    FormatExposureText(text, record, keepLineBreaks);
    SetDlgItemText(window, item, text);
}
