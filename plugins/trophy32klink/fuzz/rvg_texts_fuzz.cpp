// Any record and table bytes through the display commands' text forms; the
// texts must read back as the server reads them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "rvg_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const BYTE> bytes(data, size);
    const std::string record = trophy32klink::RadioInfoText(bytes.first(std::min<std::size_t>(size, 349)));
    std::size_t bars = 0;
    for (char c : record) bars += c == '|';
    if (bars != 9) std::abort(); // a text never adds or shifts a field
    const std::string table = trophy32klink::LutNibbleText(bytes.subspan(std::min<std::size_t>(size, 349)));
    if (table.size() != 512) std::abort();
    for (char c : table)
        if (c < 0x30 || c > 0x3F) std::abort();
    return 0;
}
