// Any text through the host's command reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host_command.h"

// Data need not end in a zero, since size bounds the view. It aborts on a word or number list
// longer than kCommandLength, or on a blank left inside the word.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto c = trophypcihost::ReadHostCommand(std::string_view(reinterpret_cast<const char*>(data), size));
    if (c.word.size() > trophypcihost::kCommandLength || c.numbers.size() > trophypcihost::kCommandLength) std::abort();
    if (c.word.find(' ') != std::string::npos) std::abort();
    return 0;
}
