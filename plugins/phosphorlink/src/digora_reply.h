// The scanner server's text replies, left in its window text and read back:
// "|"-separated, the first field ignored, numbers in hexadecimal. A missing
// number reads as 0; a text is cut to its field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace phosphorlink {

inline constexpr std::size_t kDsdTextChars = 34; // each text lies in a 35-byte field

// Scanner states.
inline constexpr int kStateCalibrated = 1;
inline constexpr int kStateSetUp = 4;
inline constexpr int kStateReady = 5;
bool IsBusyState(int state);      // 2 and 8 to 12
bool IsClosingBusyState(int state); // 8 to 12

struct DsdStatus {
    std::uint16_t values[4]{}; // values[1] is the state
    std::string texts[3];      // texts[2] is shown to the user
    int state() const { return values[1]; }
    const std::string& state_text() const { return texts[2]; }
};

struct DsdReadoutParams {
    std::uint16_t values[4]{};
    std::string text;
};

struct GreyWindow {
    std::uint16_t low = 0, high = 255;
    std::uint16_t extra[2]{};
};

DsdStatus ParseStatusReply(std::string_view reply);
// The readout parameters and the grey window of an image reply.
void ParseImageReply(std::string_view reply, DsdReadoutParams& params, GreyWindow& window);

} // namespace phosphorlink
