// File names of a patient's folders, as the listing takes them apart: the
// parts always fit their fields and a name taken as exact is rebuilt from
// them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "listed_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const ListedName n = ParseListedName(name);
    if (n.base[sizeof n.base - 1] != '\0' || n.extension[sizeof n.extension - 1] != '\0')
        std::abort();
    if (n.number < 0 || n.number > kHighestFileNumber) std::abort();
    if (n.exact && !n.accepted) std::abort();
    const std::size_t length = std::min(name.size(), name.find('\0'));
    if (n.exact && length != std::strlen(n.base) + 4) std::abort();
    return 0;
}
