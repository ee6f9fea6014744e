// Text handed out into a caller's buffer, as the Get...Text calls do.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace zw::win {

// Copies `text` into `buffer` (room for `size` chars, size > 0), cut to
// size - 1 chars and terminated; returns the chars copied.
inline std::size_t copy_to_buffer(std::string_view text, char* buffer, std::size_t size) {
    std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return n;
}

} // namespace zw::win
