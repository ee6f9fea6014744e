// The row loops of overlay composition: a packed YUV row converted to
// 0x00RRGGBB pixels, and converted pixels laid over the screen where it
// shows the key colour. Plain loops over contiguous rows, with no call or
// table inside, so that the compiler vectorises them.
#pragma once

#include <cstdint>

namespace zw::ddraw {

// Source columns [first, end) of a YUY2 (or, with uyvy, UYVY) row as
// 0x00RRGGBB, BT.601 video range: R = (298 (Y - 16) + 409 (V - 128) + 128)
// >> 8 and so on, clamped. out[c] is column c; whole pairs are converted, so
// out must hold columns first & ~1 to end rounded up to even.
void yuv_row_to_rgb(const std::uint8_t* row, int first, int end, bool uyvy, std::uint32_t* out);

// out[x] = in[x] for x in [0, n), where (out[x] & 0xFFFFFF) lies in
// [low, high] (every x when not keyed).
void lay_row(std::uint32_t* out, const std::uint32_t* in, int n, bool keyed, std::uint32_t low,
             std::uint32_t high);
// The same with in[columns[x]].
void lay_row_columns(std::uint32_t* out, const std::uint32_t* in, const int* columns, int n,
                     bool keyed, std::uint32_t low, std::uint32_t high);

} // namespace zw::ddraw
