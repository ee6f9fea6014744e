// The host's hold on DIDAPI.DLL: loading it once for any number of clients,
// preparing its intra-oral and panoramic devices and taking their images
// as 8-bit grey packed bitmaps.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "didapi/didapi.h"
#include "win/types.h"

namespace planmecahost {

inline constexpr std::size_t kExposureDataSize = 60;

struct DidapiDeviceState {
    bool deep_image = false; // 12 significant bits in 16-bit words
    bool armed = false;
    std::int16_t program = 0;
    std::int16_t calibration = 1;
    std::int16_t width = 0, height = 0;
    std::int16_t pixel_width = 0, pixel_height = 0;
    std::int16_t preview_step = 1;
    std::int16_t status = 0;
    int resolution = 1, equalize = 1, flip_vertical = 0;
};

struct HostState {
    int count = 0; // clients holding the library
    HMODULE library{};
    HWND host{};
    HWND client{};
    HGLOBAL held{}; // the last image taken
    DidapiDeviceState intra{};
    DidapiDeviceState pano{.deep_image = true};
    std::array<std::uint8_t, kExposureDataSize> exposure{};
};

HostState& Host();

// 1 loaded, 0 not loaded, -1 initialisation failed.
int LoadDidapi(HWND host);
void UnloadDidapi();
bool SelectDidapiDevice(std::int16_t kind);
// Reads the device's settings, selects it, sets its program, asks its image
// size and arms it. 1 armed.
int PrepareDidapiImage(bool intra_oral, DidapiDeviceState& device);
// The whole image of the device as the held image; null when none was made.
HGLOBAL GrabDidapiImage(DidapiDeviceState& device);
void FreeHeldImage();
// Stops the intra-oral device's grab (finish until it stops asking again).
void StopGrabbing(DidapiDeviceState& device);

// The library's calls, each answering 4 while the entry is not bound.
didapi::Result CallGetDeviceStatus(std::int16_t* status);
didapi::Result CallFinishGrabbing();
didapi::Result CallInitGrabbing(int calibration);
didapi::Result CallGetImage(void* destination, int bits, int step, int first, int width, int height);

// The exposure bytes of a panoramic preparation from the parameter block
// read and the image width.
std::array<std::uint8_t, kExposureDataSize> ExposureBytes(const didapi::ParamBlock& block, int width);

// A packed 8-bit bitmap turned a quarter clockwise; null when it cannot be allocated.
HGLOBAL TurnDibClockwise(HGLOBAL dib);
// A packed 8-bit bitmap as the host takes a wide one: flipped, inverted,
// stretched with equalize and turned a quarter clockwise, into a new block
// (FlipInvertStretchTurn8); the given one stays as it was. Null when it
// cannot be made.
HGLOBAL ConvertAndTurnDib8(HGLOBAL dib, bool equalize);

// "format" with the result, followed by the result's name when it has one,
// to the debug output.
void Diagnostic(const char* format, int result);

} // namespace planmecahost
