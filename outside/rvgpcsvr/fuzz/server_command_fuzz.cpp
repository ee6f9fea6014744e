// Any text through the RVG PC server's command reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rvgpcsvr/rvgpc_server.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto c = rvgpcsvr::ReadServerCommand(text);
    if (c.word.find(' ') != std::string::npos) std::abort();
    if (c.numbers.size() > size) std::abort();
    return 0;
}
