// The RVG-THD plug-in: the card's handshake, its status, the frame read
// through the I/O ports and the manual grab under "WAITXRAY".
#pragma once

#include <cstdint>

#include "win/types.h"

namespace thd {

// Card status and command values on base + 3.
enum CardByte : std::uint8_t {
    kIdle = 0,
    kFrameReady = 5,
    kEndGrabNoImage = 10,
    kHandshake1 = 17,
    kHandshakeCable1 = 34,
    kHandshakeCable2 = 51,
    kHandshakeCableAck = 68,
    kArm = 85,
    kFrameRead = 90,
    kPowerUp = 0x66,
    kHandshake2 = 112,
    kArmed = 170,
    kHandshake2Ack = 255,
    kError = 254,
};

void Attach(HINSTANCE instance);

DWORD InitRVGMemory(HWND owner);
DWORD FreeRVGMemory();
DWORD InitRVGAcquiry(DWORD configuration_word);
DWORD StartRVGAcquiry();
DWORD TestRVGAcquiry();
HGLOBAL GetRVGBufferHandle();
DWORD StopRVGAcquiry();
DWORD GrabRVGPCIImage(HWND view);

// For tests: the state between calls.
bool IsArmed();
WORD CardBase();
// The handshake: the cable mode, or -1, -2, -3.
int InitThdCard();

} // namespace thd
