// Any text as a command sent to the host window: the reader looks at no
// more than 255 characters, knows only its five words, and a known word
// followed by two numbers it formatted itself reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace planmecahost;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const HostCommandText c = ParseHostCommand(text);
    const HostCommandText bounded = ParseHostCommand(text.substr(0, 255));
    if (c.word != bounded.word || c.first != bounded.first || c.second != bounded.second) std::abort();
    if (c.word == CommandWord::None && (c.first || c.second)) std::abort();
    if (c.word != CommandWord::None) {
        static const char* const names[] = {"", "XrayOpen", "XrayStartAcqPano", "GetPanoExpoData", "XrayAbort",
                                            "XrayClose"};
        char again[64];
        std::snprintf(again, sizeof again, "%s %lx %lx", names[static_cast<int>(c.word)],
                      static_cast<unsigned long>(c.first), static_cast<unsigned long>(c.second));
        const HostCommandText back = ParseHostCommand(again);
        if (back.word != c.word || back.first != c.first || back.second != c.second) std::abort();
    }
    return 0;
}
