// Settings a test gives a program through its environment, applied when
// the program starts (when this library is loaded):
//
//   ZENLA_TEST_SCREEN=800x600x16      screen size and depth (640x480 to 1600x1200; 8, 16, 24, 32)
//   ZENLA_TEST_FONT=1                 every font maps onto the built-in test font
//   ZENLA_TEST_WALL_TIME=2026-03-14 09:30:00   the wall clock stands there (local time;
//                                     a final "Z": UTC) while ticks and timers run on
//   ZENLA_TEST_ANSWERS=<file>         scripted answers (see answer_script.h)
//   ZENLA_TEST_LOG=<file>             one line per box and dialog shown
//   ZENLA_TEST_CONTROL=1              the control channel (see zw/test_control.h)
//
// A value that cannot be used is reported on the standard error and left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zw::control {

struct ScreenSetting {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
};
std::optional<ScreenSetting> parse_screen_setting(std::string_view text);

// The wall time in FILETIME units (UTC); `utc_offset` gives the local
// zone's offset in seconds at a UTC instant.
std::optional<std::uint64_t> parse_wall_time(std::string_view text,
                                             int (*utc_offset)(std::uint64_t utc_filetime));

bool control_requested();

} // namespace zw::control
