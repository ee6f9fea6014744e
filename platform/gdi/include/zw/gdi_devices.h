// Device drivers for CreateDC and CreateIC: the display is built in; the
// printing layer registers its printer driver here, so a printer DC draws
// on the driver's page surface and reports the driver's GetDeviceCaps
// values. The drawing calls never need to know which device they draw on.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "win/types.h"
#include "zw/gdi_surface.h"

struct DEVMODEA;

namespace zw::gdi {

// A run of characters drawn on a printer DC, in device pixels, for drivers
// that keep the text of a page beside its picture.
struct TextRun {
    int x = 0;           // pen position of the first character
    int baseline = 0;
    int ascent = 0;      // of the font, above the baseline
    int descent = 0;
    int em_height = 0;   // the font's em height (cell height less internal leading)
    std::string_view text;          // Windows-1252
    std::span<const int> advances;  // one per character
};

// An image transfer (SetDIBitsToDevice or StretchDIBits) through a printer
// DC, in device pixels.
struct ImageTransfer {
    std::string_view call;  // "SetDIBitsToDevice" or "StretchDIBits"
    RECT destination{};     // where the transfer draws
    int source_width = 0;   // of the picture handed over
    int source_height = 0;
    int lines = 0;          // scan lines given (SetDIBitsToDevice) or source rows
    int bits_per_pixel = 0;
};

// One opened device (one per printer DC).
class Device {
public:
    virtual ~Device() = default;
    // GetDeviceCaps: HORZRES, VERTRES, LOGPIXELSX/Y, PHYSICALWIDTH/HEIGHT,
    // PHYSICALOFFSETX/Y, HORZSIZE, VERTSIZE, TECHNOLOGY, RASTERCAPS... Return
    // 0 for indexes the device has no value for.
    virtual int caps(int index) const = 0;
    // The surface drawing goes to now (the current page or band), 32 bits
    // per pixel, HORZRES x VERTRES; null when nothing can be drawn (an
    // information context, or between pages if the driver wants so). Asked
    // again before every drawing call, so the driver may swap pages.
    virtual std::shared_ptr<Surface> surface() = 0;
    // ResetDC with new settings; false when the driver refuses them.
    virtual bool reset(const DEVMODEA* settings) { return false; }
    // A text run was drawn on the page through the printer DC (not through
    // memory DCs made compatible with it). Runs wholly outside the DC's clip
    // are not reported.
    virtual void text_drawn(const TextRun& run) {}
    // An image transfer through the printer DC (not through memory DCs made
    // compatible with it): `draw` draws it and gives the call's answer; the
    // device answers for the call, so it may draw, record or refuse it.
    virtual int image_transfer(const ImageTransfer& transfer, const std::function<int()>& draw) {
        return draw();
    }
    // DeleteDC of the printer DC that opened the device (memory DCs made
    // compatible with it may still hold the device afterwards).
    virtual void dc_deleted() {}
};

class DeviceDriver {
public:
    virtual ~DeviceDriver() = default;
    // Opens a device by name for CreateDC (info_only false) or CreateIC
    // (true); null when the driver does not know the device. `settings` may
    // be null (the device's defaults).
    virtual std::unique_ptr<Device> open(std::string_view device, std::string_view output,
                                         const DEVMODEA* settings, bool info_only) = 0;
};

// Registers a driver under a name ("winspool", or any name): CreateDC with
// that driver name goes to it; CreateDC with no driver name (or an unknown
// one) asks every registered driver in turn for the device. "DISPLAY" is
// the screen and cannot be replaced. Registering a name again replaces it;
// a null driver removes it.
void register_device_driver(std::string name, std::shared_ptr<DeviceDriver> driver);

// The opened device behind a printer DC (or a memory DC made compatible
// with one); null for screen, window and plain memory DCs.
Device* device_of_dc(HDC dc);

}  // namespace zw::gdi
