// The fuzz input read as the answers of a camera library: values taken in
// turn from the bytes, zero once they run out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace camfuzz {

inline const std::uint8_t* g_data = nullptr;
inline std::size_t g_size = 0;

inline void start(const std::uint8_t* data, std::size_t size) {
    g_data = data;
    g_size = size;
}

template <typename T>
T next() {
    T value{};
    const std::size_t n = std::min(sizeof value, g_size);
    if (n) std::memcpy(&value, g_data, n);
    g_data += n;
    g_size -= n;
    return value;
}

} // namespace camfuzz
