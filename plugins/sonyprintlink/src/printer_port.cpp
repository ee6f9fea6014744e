/*
 * Drives the printer through three consecutive port registers and keeps the selected base, the
 * current line and the count of lines sent as shared state, which BeginPrinterPage resets and
 * EndPrinterPage uses to fill up the page.
 */
#include "printer_port.h"

#include "win/ports.h"

namespace sony {
namespace {

WORD g_base = 0x278;
LineBuffer g_line{};
int g_lines = 0;

} // namespace

void SelectPort(std::uint16_t port) {
    if (port < 5)
        g_base = port == 2 ? 0x278 : 0x378;
    else
        g_base = port;
}

WORD PortBase() {
    return g_base;
}

LineBuffer& Line() {
    return g_line;
}
int& LineCounter() {
    return g_lines;
}

void SendPrinterByte(std::uint8_t b) {
    OutPortByte(g_base, b);
    // Raising and then dropping control bit 0 strobes the byte, so the data must be out first.
    OutPortByte(static_cast<WORD>(g_base + 2), 15);
    OutPortByte(static_cast<WORD>(g_base + 2), 14);
}

bool PrinterReady() {
    for (int i = 0; i < 100; ++i) {
        const BYTE status = InPortByte(static_cast<WORD>(g_base + 1));
        // Bit 0x80 ends the polling; 0x18 must be set in the same reading.
        if (status & 0x80) return (status & 0x98) == 0x98;
    }
    return false;
}

void BeginPrinterPage() {
    g_lines = 0;
    g_line.fill(kBackground);
    if (!PrinterReady()) return;
    SendPrinterByte(0);
    SendPrinterByte(3);
}

bool SendPrinterLine() {
    if (!PrinterReady()) return false;
    for (std::uint8_t b : g_line) SendPrinterByte(b & 0xFC);
    return true;
}

void EndPrinterPage() {
    if (!PrinterReady()) return;
    g_line.fill(kLightest);
    // After 100 lines, 512 are padded.
    while (g_lines < kPageLines) {
        SendPrinterByte(2);
        if (!SendPrinterLine()) return;
        ++g_lines;
    }
    SendPrinterByte(1);
    SendPrinterByte(0);
}

} // namespace sony
