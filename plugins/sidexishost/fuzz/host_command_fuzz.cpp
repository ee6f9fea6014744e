// Any text as a command sent to the host window: the reader looks at no
// more than 255 characters, and a known word followed by a number it
// formatted itself reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sidexishost;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const HostCommandText c = ParseHostCommand(text);
    const HostCommandText bounded = ParseHostCommand(text.substr(0, 255));
    if (c.word != bounded.word || c.first != bounded.first) std::abort();
    if (c.word == CommandWord::None && c.first) std::abort();
    if (c.word != CommandWord::None) {
        static const char* const names[] = {"", "ZWSDX_Initialize", "ZWSDX_Uninitialize", "ZWSDX_AcquireXI",
                                            "ZWSDX_AcquireXP", "ZWSDX_AcquireXC", "ZWSDX_GetLastImage",
                                            "ZWSDX_GetPanoExpoData", "ZWSDX_Configure"};
        char again[64];
        std::snprintf(again, sizeof again, "%s %lx", names[static_cast<int>(c.word)],
                      static_cast<unsigned long>(c.first));
        const HostCommandText back = ParseHostCommand(again);
        if (back.word != c.word || back.first != c.first) std::abort();
    }
    return 0;
}
