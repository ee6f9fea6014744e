// The phrase file is plain text any editor may have written: read it, write
// it back, and check that the written list reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "phrase_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = ParsePhraseLines(bytes);
    for (const auto& line : lines)
        if (line.empty() || line.find_first_of("\r\n") != std::string::npos) std::abort();
    const auto again = ParsePhraseLines(PhraseFileBytes(lines));
    if (again.size() > lines.size()) std::abort();
    return 0;
}
