// Devices behind DCs: the screen (its settings and surface) and the device
// drivers that printing registers, with their GetDeviceCaps values.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dc.h"
#include "mapping.h"
#include "win/errors.h"
#include "zw/codepage.h"
#include "zw/gdi_devices.h"

namespace zw::gdi {

namespace {

// The screen's settings and pixels, held once for the process. surface_is_ours is true only while
// the surface is one that screen_surface() built from the settings, which is what lets
// set_screen_settings() tell it from a surface handed in through set_screen_surface().
struct ScreenState {
    ScreenSettings settings;
    std::shared_ptr<Surface> surface;
    bool surface_is_ours = false;
};

ScreenState& screen() {
    static ScreenState s;
    return s;
}

struct DriverEntry {
    std::string name;
    std::shared_ptr<DeviceDriver> driver;
};

// Registration order matters here: create_device_dc() tries the drivers from front to back and
// takes the first one that opens a device.
std::vector<DriverEntry>& drivers() {
    static std::vector<DriverEntry> list;
    return list;
}

int display_caps(int index) {
    const ScreenSettings& s = screen().settings;
    const bool palette = s.bits_per_pixel <= 8;
    // A zero or negative setting falls back to 96, so the sizes below have a divisor and
    // LOGPIXELSX and LOGPIXELSY report a usable value.
    const int dpi = s.dpi > 0 ? s.dpi : 96;
    switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres from pixels at 25.4 mm per inch, kept in integers by scaling both sides by ten.
    // A width of 1024 at 96 dpi gives 1024 * 254 / 960 = 270.9, reported as 271. The metric
    // mapping modes start from this rounded figure.
    case HORZSIZE: return static_cast<int>(scale_round(s.width, 254, dpi * 10LL));
    case VERTSIZE: return static_cast<int>(scale_round(s.height, 254, dpi * 10LL));
    case HORZRES:
    case DESKTOPHORZRES: return s.width;
    case VERTRES:
    case DESKTOPVERTRES: return s.height;
    // This is the depth in the settings, not that of the surface: a 16-bit setting reports 16
    // although screen_surface() builds 32-bit pixels for it.
    case BITSPIXEL: return s.bits_per_pixel;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMMARKERS: return 0;
    case NUMFONTS: return 0;
    case NUMCOLORS: return palette ? 20 : -1;
    case PDEVICESIZE: return 0;
    case CURVECAPS: return CC_CIRCLES | CC_PIE | CC_CHORD | CC_ELLIPSES | CC_WIDE | CC_STYLED | CC_WIDESTYLED | CC_INTERIORS | CC_ROUNDRECT;
    case LINECAPS: return LC_POLYLINE | LC_WIDE | LC_STYLED | LC_INTERIORS;
    case POLYGONALCAPS: return PC_POLYGON | PC_RECTANGLE | PC_WINDPOLYGON | PC_SCANLINE | PC_WIDE | PC_STYLED | PC_INTERIORS;
    case TEXTCAPS: return TC_OP_CHARACTER | TC_CR_ANY | TC_SA_DOUBLE | TC_SA_INTEGER | TC_SA_CONTIN | TC_UA_ABLE | TC_SO_ABLE | TC_RA_ABLE;
    case CLIPCAPS: return CP_RECTANGLE | CP_REGION;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT |
               RC_FLOODFILL | RC_STRETCHDIB | RC_OP_DX_OUTPUT | RC_DEVBITS | (palette ? RC_PALETTE : 0);
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of the two values above: the square root of 36 * 36 + 36 * 36 is 50.9, rounded
    // to 51. Change the three together.
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case SIZEPALETTE: return palette ? 256 : 0;
    case NUMRESERVED: return palette ? 20 : 0;
    case COLORRES: return palette ? 18 : 24;
    case VREFRESH: return 60;
    case BLTALIGNMENT: return 0;
    default: return 0;
    }
}

}  // namespace

const ScreenSettings& screen_settings() { return screen().settings; }

// A surface built from the old settings is dropped, so the next screen_surface() call makes one in
// the new size and depth. A surface that was handed in stays, whatever its size.
void set_screen_settings(const ScreenSettings& settings) {
    ScreenState& s = screen();
    s.settings = settings;
    if (s.surface_is_ours) {
        s.surface.reset();
        s.surface_is_ours = false;
    }
}

// Passing null takes the current surface away, and the next screen_surface() call then builds one
// from the settings.
void set_screen_surface(std::shared_ptr<Surface> surface) {
    ScreenState& s = screen();
    s.surface = std::move(surface);
    s.surface_is_ours = false;
}

std::shared_ptr<Surface> screen_surface() {
    ScreenState& s = screen();
    if (!s.surface) {
        // Only two depths are built: settings of 8 bits or fewer get 8-bit pixels, and deeper ones
        // get 32.
        s.surface = std::make_shared<Surface>(s.settings.width, s.settings.height, s.settings.bits_per_pixel <= 8 ? 8 : 32);
        s.surface_is_ours = true;
    }
    return s.surface;
}

// Adds a driver, replaces the one of the same name, or removes it when driver is null. A
// replacement keeps its place in the list and the spelling first registered; removing an unknown
// name does nothing.
void register_device_driver(std::string name, std::shared_ptr<DeviceDriver> driver) {
    auto& list = drivers();
    auto it = std::find_if(list.begin(), list.end(), [&](const DriverEntry& e) { return zw::equal_nocase_1252(e.name, name); });
    if (!driver) {
        if (it != list.end()) list.erase(it);
        return;
    }
    if (it != list.end())
        it->driver = std::move(driver);
    else
        list.push_back(DriverEntry{std::move(name), std::move(driver)});
}

// Null means either an unknown handle or a DC without a device, such as a display DC. The DC keeps
// ownership of the pointer returned.
Device* device_of_dc(HDC hdc) {
    Dc* dc = find_dc(hdc);
    return dc ? dc->device.get() : nullptr;
}

int device_caps(Dc& dc, int index) {
    if (dc.device) return dc.device->caps(index);
    return display_caps(index);
}

int device_bpp(Dc& dc) { return device_caps(dc, BITSPIXEL); }

}  // namespace zw::gdi

using namespace zw::gdi;

namespace {

HDC create_device_dc(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init, bool info_only) {
    // A string_view must not be built from a null pointer, so missing arguments become empty
    // strings.
    std::string_view drv = driver ? driver : "";
    std::string_view dev = device ? device : "";
    std::string_view out = output ? output : "";
    // The screen can be named as the driver, or as the device when no driver is given. This is
    // tested before the driver list, so a registered driver called DISPLAY is not reached by that
    // name.
    if (zw::equal_nocase_1252(drv, "DISPLAY") || (drv.empty() && zw::equal_nocase_1252(dev, "DISPLAY"))) {
        auto dc = std::make_unique<Dc>();
        dc->kind = DcKind::Display;
        dc->surface = screen_surface();
        dc->screen = true;
        select_defaults(*dc);
        return HDC(add_dc(std::move(dc)));
    }
    std::unique_ptr<Device> opened;
    auto& list = drivers();
    if (!drv.empty()) {
        for (auto& e : list)
            if (zw::equal_nocase_1252(e.name, drv)) {
                // The search ends at the first matching name even if open() yields nothing; the
                // loop below then gets its turn.
                opened = e.driver->open(dev, out, init, info_only);
                break;
            }
    }
    // Reached when no driver was named, the name is unknown, or the named driver opened nothing.
    // Each driver is offered the same device and output names until one accepts.
    if (!opened)
        for (auto& e : list) {
            opened = e.driver->open(dev, out, init, info_only);
            if (opened) break;
        }
    if (!opened) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return HDC();
    }
    auto dc = std::make_unique<Dc>();
    dc->kind = DcKind::Printer;
    dc->device = std::shared_ptr<Device>(std::move(opened));
    dc->info_only = info_only;
    select_defaults(*dc);
    return HDC(add_dc(std::move(dc)));
}

}  // namespace

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init) {
    return create_device_dc(driver, device, output, init, false);
}

// Differs from CreateDCA only in the info_only flag, which is passed to the driver's open() and
// kept on a printer DC.
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init) {
    return create_device_dc(driver, device, output, init, true);
}

HDC ResetDCA(HDC hdc, const DEVMODEA* init) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return HDC();
    // A DC without a device skips the reset and still succeeds. If the device refuses the new
    // settings, the null return comes before the clip is touched, and the DC itself still exists.
    if (dc->device && !dc->device->reset(init)) return HDC();
    invalidate_clip(*dc);
    return hdc;
}

int GetDeviceCaps(HDC hdc, int index) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return 0;
    return device_caps(*dc, index);
}
