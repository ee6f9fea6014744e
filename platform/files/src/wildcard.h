// Windows file-name patterns: '*' and '?' matched case-insensitively, with
// the DOS rules that make "*.*" match every name and a trailing '.' or '?'
// match nothing at the end of a name ("*." finds names without a dot).
#pragma once

#include <string_view>

namespace zw::files {

bool wildcard_match(std::string_view pattern, std::string_view name);
bool has_wildcards(std::string_view pattern);

} // namespace zw::files
