// The constants a script may use without including any header: window,
// dialog and control styles, dialog ids, version-resource flags, languages.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zw::rc {

std::optional<std::int64_t> builtin_constant(std::string_view name);

} // namespace zw::rc
