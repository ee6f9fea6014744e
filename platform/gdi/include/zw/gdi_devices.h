// Device drivers for CreateDC and CreateIC: the display is built in; the
// printing layer registers its printer driver here, so a printer DC draws
// on the driver's page surface and reports the driver's GetDeviceCaps
// values. The drawing calls never need to know which device they draw on.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "win/types.h"
#include "zw/gdi_surface.h"

struct DEVMODEA;

namespace zw::gdi {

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
