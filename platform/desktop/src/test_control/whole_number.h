// A number that is the whole of a text (decimal, or in `base`), as the
// channel's words, list fields and script words carry them.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace zw::control {

template <typename T>
std::optional<T> whole_number(std::string_view text, int base = 10) {
    T v{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

} // namespace zw::control
