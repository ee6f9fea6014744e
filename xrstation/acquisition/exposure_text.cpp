/*
 * Turns a panoramic record into a short line of text, for a caller's buffer or a dialog item. The
 * first exposure byte picks a fixed label or the measured values; the finished string is then cut
 * to fit. The dialog path goes through the buffer path, so both give the same text.
 */
#include "exposure_text.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "amounts.h"
#include "pano_driver.h"
#include "text_utilities.h"
#include "win/dialog.h"

namespace {

constexpr std::size_t kBufferSize = 128;
// The scanner's panoramic images carry the TWAIN source byte.
constexpr std::uint8_t kSourceScanner = pano_driver::kSourceTwain;
constexpr std::uint8_t kSourceImport = pano_driver::kSourceImport;

std::string exposure_text(const RadioInfo& r, bool keepLineBreaks) {
    const std::uint8_t source = r.exposure_data[0];
    if (source == kSourceScanner) return "Pano Scanner";
    if (source == kSourceImport) return "Pano Import";
    const pano_driver::ExposureA a = pano_driver::ReadExposure(r.exposure_data).a;
    // The record still counts as panoramic here, so FormatExposureText answers 1 with an empty
    // text.
    if (source == 0 || a.length >= pano_driver::kLengthLimit) return {};
    std::string text = keepLineBreaks ? "-\n (" : "- (";
    const struct {
        std::uint32_t value;
        const char* suffix;
    } parts[] = {{a.voltage, "kV-"}, {a.current, "mA-"}, {a.time, "s) "}};
    for (const auto& part : parts)
        text += std::string(TrimBlanks(FormatAmount(static_cast<std::int32_t>(part.value) / 10, 6))) +
                part.suffix;
    return text;
}

} // namespace

int FormatExposureText(LPSTR buffer, const RadioInfo* record, int keepLineBreaks) {
    if (!buffer) return 0;
    buffer[0] = '\0';
    if (!record || !record->panoramic) return 0;
    const std::string text = exposure_text(*record, keepLineBreaks != 0);
    // One byte is kept for the terminator: a 130-character text is cut to 127.
    const std::size_t n = std::min(text.size(), kBufferSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 1;
}

void ShowExposureText(HWND window, int item, const RadioInfo* record, int keepLineBreaks) {
    char text[kBufferSize];
    // The result can be ignored: a refused record leaves an empty text, which clears the item.
    FormatExposureText(text, record, keepLineBreaks);
    SetDlgItemText(window, item, text);
}
