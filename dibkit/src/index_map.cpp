#include "dibkit/index_map.h"

namespace dibkit {

// The error, steps and indices are 64-bit: within axes of 8,192 pixels they
// take the same values as the toolkit's original 16-bit arithmetic, and no
// longer axis can wrap them.
void shrink_index_map(std::int32_t* map, std::int64_t n, std::int64_t m) noexcept {
    if (map == nullptr || n <= 0) return;
    const std::int64_t a = n - 1;
    const std::int64_t b = m - 1;
    const std::int64_t small_step = 2 * a;
    const std::int64_t large_step = 2 * (a - b);
    std::int64_t error = 2 * a - b;
    map[0] = 0;
    std::int64_t count = 1;
    for (std::int64_t c = 1; c <= b && count < n; ++c) {
        if (error >= 0) {
            error += large_step;
            map[count++] = static_cast<std::int32_t>(c);
        } else {
            error += small_step;
        }
    }
    // Only reached when called with n > m: keep every entry defined.
    for (; count < n; ++count) map[count] = map[count - 1];
}

void stretch_index_map(std::int32_t* map, std::int64_t m, std::int64_t n) noexcept {
    if (map == nullptr || n <= 0) return;
    const std::int64_t a = m - 1;
    const std::int64_t b = n - 1;
    const std::int64_t small_step = 2 * a;
    const std::int64_t large_step = 2 * (a - b);
    std::int64_t error = 2 * a - b;
    std::int64_t index = 0;
    map[0] = 0;
    for (std::int64_t k = 1; k <= b; ++k) {
        if (error >= 0) {
            error += large_step;
            ++index;
        } else {
            error += small_step;
        }
        map[k] = static_cast<std::int32_t>(index);
    }
}

void build_index_map(std::span<std::int32_t> map, std::int64_t source_length) noexcept {
    const auto n = static_cast<std::int64_t>(map.size());
    if (n < source_length)
        shrink_index_map(map.data(), n, source_length);
    else
        stretch_index_map(map.data(), source_length, n);
}

} // namespace dibkit

void ShrinkIndexMap(LONG* map, LONG n, LONG m) {
    dibkit::shrink_index_map(map, n, m);
}

void StretchIndexMap(LONG* map, LONG m, LONG n) {
    dibkit::stretch_index_map(map, m, n);
}
