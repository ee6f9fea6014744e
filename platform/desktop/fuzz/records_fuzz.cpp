// Files of the desktop folder that any process of the desktop may have
// written (or left half-written): window and process records, the
// clipboard's index and the registered names.
#include <cstddef>
#include <cstdint>

#include "clipboard_index.h"
#include "record_files.h"
#include "registered_names.h"

using namespace zw::desktop;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    if (auto w = decode_window(bytes)) encode_window(*w);
    if (auto p = decode_process(bytes)) encode_process(*p);
    if (auto c = decode_clipboard_index(bytes)) encode_clipboard_index(*c);
    std::size_t good = 0;
    auto names = parse_names(bytes, &good);
    if (good > size) __builtin_trap();
    return 0;
}
