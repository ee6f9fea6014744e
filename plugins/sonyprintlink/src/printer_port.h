// The video printer on a parallel port: bytes strobed through the data and
// control registers, readiness from the status register, and the page
// framing of its byte stream (0 3 to open, 2 before each line, 1 0 to close).
#pragma once

#include <array>
#include <cstdint>

#include "win/types.h"

namespace sony {

inline constexpr int kPageWidth = 900;
inline constexpr int kPageLines = 612;
inline constexpr std::uint8_t kBackground = 192;
inline constexpr std::uint8_t kLightest = 252;

// 2 selects 0x278, another value below 5 0x378, 5 or more is the address.
void SelectPort(std::uint16_t port);
WORD PortBase();

void SendPrinterByte(std::uint8_t b);
bool PrinterReady();

using LineBuffer = std::array<std::uint8_t, kPageWidth>;
LineBuffer& Line();
int& LineCounter();

void BeginPrinterPage();
// The 900 line bytes (each & 0xFC); false when the printer is not ready.
bool SendPrinterLine();
// Pads the page with lines of 252 up to 612 and closes it, when ready.
void EndPrinterPage();

} // namespace sony
