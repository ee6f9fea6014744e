// The numbered entry points through which the workstation drives an
// intra-oral sensor, whatever the hardware behind it. A sensor plug-in is a
// library that exports these entries by ordinal; the workstation loads the
// plug-in of the configured device type and looks every entry up by its
// ordinal alone.
//
// Every number and handle crosses as one 32-bit value; a "16-bit" argument
// is passed whole and only its low half is read. Results that the caller
// tests are read as stated per entry (see `ReadsAs`). Pointer arguments
// (texts, the level byte, records and tables) are pointer-sized: plug-ins
// run in the workstation's own process.
//
// Image block: a packed 8-bit bitmap (BITMAPINFOHEADER, 256 grey entries,
// bottom-up rows padded to 4 bytes) in one moveable global memory block.
// Whoever receives a block from an entry owns it and frees it; a plug-in
// never touches a block after handing it over. Blocks passed *to* a plug-in
// stay the caller's.
#pragma once

#include <cstdint>

#include "win/types.h"

namespace sensor_driver {

static_assert(sizeof(HWND) == 4 && sizeof(HGLOBAL) == 4, "handles cross as 32-bit values");

enum Ordinal : std::uint16_t {
    kInitRVGMemory = 2,
    kFreeRVGMemory = 3,
    kInitRVGAcquiry = 4,
    kStartRVGAcquiry = 5,
    kTestRVGAcquiry = 6,
    kGetRVGBufferLinearAdress = 7,
    kSetMonitorSource = 8,
    kSetPatientName = 9,
    kGetRVGBufferHandle = 10,
    kStopRVGAcquiry = 14,
    kDisplayImage = 15,
    kPrepareModePlanche = 16,
    kAddPlancheImage = 17,
    kSnapFrame = 18,       // device types 1-4
    kGrabRVGPCIImage = 18, // every other device type
    kSetRvgConfig = 19,
    kRefreshPlanche = 20,    // device types 1-3
    kSendParallelImage = 20, // device type 4
    kConfigDialog = 30,
    kGetImageLevel = 34,
    kDisplayDIBImage = 41,
    kAddDibToStatus = 42,
};

// Entry signatures, arguments in order.
using InitRVGMemoryProc = DWORD (*)(HWND owner); // nonzero: session open
using FreeRVGMemoryProc = DWORD (*)();
using InitRVGAcquiryProc = DWORD (*)(DWORD configuration_word); // an `InitResult`
using StartRVGAcquiryProc = DWORD (*)();
using TestRVGAcquiryProc = DWORD (*)(); // read as i16: a `TestResult`
using GetRVGBufferLinearAdressProc = DWORD (*)();
using SetMonitorSourceProc = DWORD (*)(DWORD source);
using SetPatientNameProc = DWORD (*)(const char* name_and_first_name);
using GetRVGBufferHandleProc = HGLOBAL (*)(); // an image block or 0; ownership passes
using StopRVGAcquiryProc = DWORD (*)();
using DisplayImageProc = DWORD (*)(HGLOBAL image, DWORD display_mode16, DWORD field252,
                                   DWORD field256_16, DWORD field260_16, const void* radio_record,
                                   const BYTE* lut256, DWORD last16);
using PrepareModePlancheProc = DWORD (*)();
using AddPlancheImageProc = DWORD (*)(DWORD, DWORD, DWORD, DWORD, DWORD);
using SnapFrameProc = HGLOBAL (*)(DWORD capture_mode16); // an image block or 0; ownership passes
using GrabRVGPCIImageProc = DWORD (*)(HWND view);        // read as i16: nonzero = image taken
using SetRvgConfigProc = DWORD (*)(DWORD device_type16, DWORD card_type16, DWORD io_base16,
                                   DWORD interrupt16, DWORD interlace, DWORD monitor_frequency16);
using RefreshPlancheProc = DWORD (*)();
using SendParallelImageProc = DWORD (*)(HWND viewer, HGLOBAL image, DWORD width, DWORD height,
                                        const void* radio_record);
using ConfigDialogProc = DWORD (*)(HWND owner);
using GetImageLevelProc = DWORD (*)(BYTE* level);
using DisplayDIBImageProc = DisplayImageProc;
using AddDibToStatusProc = DWORD (*)(HGLOBAL thumbnail, DWORD slot16, const BYTE* lut256);

// Results of ordinal 4: a whole 32-bit value with the upper half zero, since
// the caller compares the whole value.
enum InitResult : DWORD {
    kInitFailed = 0,
    kInitArmed = 1,
    kInitArmedSecondMode = 2,
    kInitError = 0xFFFE,
};

// Results of ordinal 6, read as a signed 16-bit value.
enum TestResult : std::int16_t {
    kTestNothing = 0,
    kTestImageWaiting = -1,
    kTestStatusWaiting = -2,
};

// How the caller reads an entry's result.
enum class ReadsAs { Ignored, Whole32, Signed16, ImageBlock };

constexpr ReadsAs result_kind(std::uint16_t ordinal) {
    switch (ordinal) {
    case kInitRVGMemory:
    case kInitRVGAcquiry:
    case kConfigDialog:
    case kDisplayDIBImage:
    case kAddDibToStatus:
        return ReadsAs::Whole32;
    case kStartRVGAcquiry:
    case kTestRVGAcquiry:
    case kGrabRVGPCIImage:
        return ReadsAs::Signed16;
    case kGetRVGBufferHandle:
        return ReadsAs::ImageBlock;
    default:
        return ReadsAs::Ignored;
    }
}

// Number of 32-bit arguments of each entry (a plug-in and its caller must
// agree on every count); -1 for an ordinal outside the interface.
constexpr int argument_count(std::uint16_t ordinal) {
    switch (ordinal) {
    case kInitRVGMemory:
    case kInitRVGAcquiry:
    case kSetMonitorSource:
    case kSetPatientName:
    case kGrabRVGPCIImage:
    case kConfigDialog:
    case kGetImageLevel:
        return 1;
    case kFreeRVGMemory:
    case kStartRVGAcquiry:
    case kTestRVGAcquiry:
    case kGetRVGBufferLinearAdress:
    case kGetRVGBufferHandle:
    case kStopRVGAcquiry:
    case kPrepareModePlanche:
    case 21:
        return 0;
    case kAddDibToStatus:
        return 3;
    case kAddPlancheImage:
        return 5;
    case kSetRvgConfig:
        return 6;
    case kDisplayImage:
    case kDisplayDIBImage:
        return 8;
    case kRefreshPlanche: // 0 for device types 1-3, 5 for type 4 (`SendParallelImage`)
        return 0;
    default:
        return -1;
    }
}

constexpr std::uint16_t low16(DWORD value) {
    return static_cast<std::uint16_t>(value & 0xFFFF);
}
constexpr std::int16_t as_i16(DWORD value) {
    return static_cast<std::int16_t>(low16(value));
}

// The configuration word of ordinal 4, built from the acquisition settings.
constexpr std::uint16_t card_io_base(DWORD word) {
    return static_cast<std::uint16_t>(word & 0x3FF);
}
// Bits 12-15: 1 with trigger cable, 2 without; any other value counts as 1.
constexpr int trigger_cable_mode(DWORD word) {
    const int mode = static_cast<int>((word >> 12) & 0xF);
    return mode == 2 ? 2 : 1;
}

// The level byte of ordinal 34: preset to 128 by the caller; the caller
// keeps (byte - 128) modulo 256 with the image, 0 meaning no level.
inline constexpr BYTE kLevelPreset = 128;
constexpr BYTE stored_level(BYTE level_byte) {
    return static_cast<BYTE>(level_byte - kLevelPreset);
}

} // namespace sensor_driver
