#include "exposure_text.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "amounts.h"
#include "text_utilities.h"
#include "win/dialog.h"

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
        text +=
            std::string(TrimBlanks(FormatAmount(exposure_value(r, part.at) / 10, 6))) + part.suffix;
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
