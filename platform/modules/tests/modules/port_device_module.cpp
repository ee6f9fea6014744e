// A device library of the port access for the port tests: four byte
// registers; a word read gives two of them, low first.
#include <cstdint>

#include "zw/module.h"

namespace {

std::uint8_t g_registers[4] = {0x11, 0x22, 0x33, 0x44};

DWORD PortRead(DWORD offset, DWORD width) {
    if (offset >= 4) return 0;
    if (width == 2 && offset < 3) return g_registers[offset] | g_registers[offset + 1] << 8;
    return g_registers[offset];
}

void PortWrite(DWORD offset, DWORD, DWORD value) {
    if (offset < 4) g_registers[offset] = static_cast<std::uint8_t>(value);
}

} // namespace

ZW_MODULE_EXPORTS({0, "PortRead", (void*)&PortRead}, {0, "PortWrite", (void*)&PortWrite}, )
