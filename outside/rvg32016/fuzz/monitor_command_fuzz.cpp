// Any text through the server's command reader: split, then read as a
// display or sheet command, and written as the monitor file would be.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rvg32016/monitor_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto words = rvg32016::SplitCommand(text);
    if (const auto display = rvg32016::ReadDisplayCommand(words)) (void)rvg32016::DisplayFileText(*display);
    (void)rvg32016::ReadSheetSlotCommand(words);
    (void)rvg32016::DecodeLutNibbles(text);
    return 0;
}
