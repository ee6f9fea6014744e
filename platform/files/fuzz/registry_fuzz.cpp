// The registry file may be edited by hand: its parser takes any bytes, and
// what it writes back reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "registry_store.h"

using zw::files::RegistryStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    bool clean = true;
    RegistryStore store = RegistryStore::parse(text, &clean);
    std::string once = store.serialize();
    bool clean_again = true;
    RegistryStore again = RegistryStore::parse(once, &clean_again);
    if (!clean_again || again.serialize() != once) __builtin_trap();
    (void)store.children("HKEY_LOCAL_MACHINE");
    return 0;
}
