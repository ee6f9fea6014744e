// "DDRAW.DLL": DirectDrawCreateEx and the DirectDraw object over the
// simulated display, whose overlay capabilities come from settings
// (ddraw_settings.h). Attaching registers the overlays with the display's
// composer; detaching removes them.
#include <string>

#include "ddraw_object.h"
#include "ddraw_settings.h"
#include "ddraw_surface.h"
#include "win/ddraw.h"
#include "win/user.h"
#include "zw/gdi_surface.h"
#include "zw/module.h"
#include "zw/screen_composer.h"
#include "zw/withheld_exports.h"

namespace zw::ddraw {
namespace {

// Holds just a window handle, kept as given and handed back by GetHWnd. It starts with the one
// reference its creator owns; Surface::SetClipper takes another, so the clipper outlives the
// caller's Release while a surface still uses it.
class Clipper final : public RefCounted<IDirectDrawClipper, IID_IDirectDrawClipper> {
  public:
    HRESULT GetHWnd(HWND* window) override {
        if (!window) return DDERR_INVALIDPARAMS;
        *window = window_;
        return DD_OK;
    }
    HRESULT SetHWnd(DWORD, HWND window) override {
        log_call("SetHWnd");
        window_ = window;
        return DD_OK;
    }

  private:
    std::string object_name() const override { return "clipper"; }
    HWND window_{};
};

class DirectDraw final : public RefCounted<IDirectDraw7, IID_IDirectDraw7> {
  public:
    HRESULT CreateClipper(DWORD, IDirectDrawClipper** clipper, IUnknown* outer) override {
        log_call("CreateClipper");
        // A non-null outer asks for COM aggregation, which none of the creating calls here accept.
        if (!clipper || outer) return DDERR_INVALIDPARAMS;
        *clipper = new Clipper;
        return DD_OK;
    }

    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                          IUnknown* outer) override {
        if (!desc || !surface || outer || desc->dwSize != sizeof *desc) {
            log_call("CreateSurface failed");
            return DDERR_INVALIDPARAMS;
        }
        *surface = nullptr;
        // The caps field counts only when DDSD_CAPS marks it as filled in. Without that flag caps
        // is 0, and the request ends as DDERR_UNSUPPORTED below.
        const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
        // The primary test comes first, so a request naming both kinds gets the primary. Each call
        // makes a separate object with its own lock, DC and clipper state, though all of them
        // stand for the same screen.
        if (caps & DDSCAPS_PRIMARYSURFACE) {
            log_call("CreateSurface primary");
            *surface = Surface::make_primary();
            return DD_OK;
        }
        if (!(caps & DDSCAPS_OVERLAY)) {
            log_call("CreateSurface failed");
            return DDERR_UNSUPPORTED;
        }
        const DWORD needed = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        const DDPIXELFORMAT& format = desc->ddpfPixelFormat;
        std::string line = "CreateSurface overlay " + std::to_string(desc->dwWidth) + "x" +
                           std::to_string(desc->dwHeight) + " " + format_name(format);
        // One snapshot serves both the overlay switch and the format list, so the two checks below
        // agree even if the file changes during the call.
        const Settings s = settings();
        HRESULT hr = DD_OK;
        // Malformed requests are refused before the settings are consulted, so a zero width gives
        // DDERR_INVALIDPARAMS even with overlays switched off. The 4096 limit also bounds the
        // memory: a 32-bit surface of 4096 x 4096 takes 64 MiB per buffer.
        if ((desc->dwFlags & needed) != needed || desc->dwWidth == 0 || desc->dwHeight == 0 ||
            desc->dwWidth > 4096 || desc->dwHeight > 4096 || format.dwSize != sizeof format)
            hr = DDERR_INVALIDPARAMS;
        else if (!s.overlay)
            hr = DDERR_NOOVERLAYHW;
        else if (!format_accepted(s, format))
            hr = DDERR_INVALIDPIXELFORMAT;
        // A back buffer needs both the flip capability and a counted, non-zero number of buffers.
        // With DDSCAPS_FLIP alone the overlay is made as a single buffer, and its Flip answers
        // DDERR_NOTFLIPPABLE.
        const bool chain = (caps & DDSCAPS_FLIP) && (desc->dwFlags & DDSD_BACKBUFFERCOUNT) &&
                           desc->dwBackBufferCount > 0;
        // A surface has room for one back buffer, so a count of 2 or more is refused rather than
        // cut down.
        if (SUCCEEDED(hr) && chain && desc->dwBackBufferCount != 1) hr = DDERR_INVALIDPARAMS;
        log_call(line + (FAILED(hr) ? " refused" : ""));
        if (FAILED(hr)) return hr;
        *surface = Surface::make_overlay(static_cast<int>(desc->dwWidth),
                                         static_cast<int>(desc->dwHeight), format, chain);
        return DD_OK;
    }

    HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation) override {
        const Settings s = settings();
        log_call(s.get_caps ? "GetCaps" : "GetCaps failed");
        if (!s.get_caps) return DDERR_GENERIC;
        // Either structure may be left out but not both, and each one given must carry its exact
        // size before it is written.
        if ((!driver && !emulation) || (driver && driver->dwSize != sizeof *driver) ||
            (emulation && emulation->dwSize != sizeof *emulation))
            return DDERR_INVALIDPARAMS;
        // The emulation layer reports no capability at all: everything but the size is zero.
        if (emulation) *emulation = DDCAPS{.dwSize = sizeof *emulation};
        if (!driver) return DD_OK;
        // The answer is built in a zeroed local and copied whole, so capabilities that are
        // switched off read as 0 whatever the caller had there.
        DDCAPS c{};
        c.dwSize = sizeof c;
        if (s.overlay) {
            c.dwCaps |= DDCAPS_OVERLAY | DDCAPS_OVERLAYFOURCC | DDCAPS_COLORKEY;
            c.dwMaxVisibleOverlays = 1;
            if (s.stretch) c.dwCaps |= DDCAPS_OVERLAYSTRETCH;
            if (s.dest_key) c.dwCKeyCaps |= DDCKEYCAPS_DESTOVERLAY;
            // Stretch factors are in thousandths: the defaults 100 and 8000 mean a tenth of the
            // source size up to eight times it.
            c.dwMinOverlayStretch = static_cast<DWORD>(s.min_stretch);
            c.dwMaxOverlayStretch = static_cast<DWORD>(s.max_stretch);
        }
        // The alignments do not depend on the overlay switch. Zero or a negative setting leaves
        // out both the flag and the value.
        if (s.align_size_dest > 0) {
            c.dwCaps |= DDCAPS_ALIGNSIZEDEST;
            c.dwAlignSizeDest = static_cast<DWORD>(s.align_size_dest);
        }
        if (s.align_size_src > 0) {
            c.dwCaps |= DDCAPS_ALIGNSIZESRC;
            c.dwAlignSizeSrc = static_cast<DWORD>(s.align_size_src);
        }
        *driver = c;
        return DD_OK;
    }

    HRESULT GetDisplayMode(DDSURFACEDESC2* desc) override {
        if (!desc || desc->dwSize != sizeof *desc) return DDERR_INVALIDPARAMS;
        // A short-lived primary surface describes the mode, so both calls report the same size and
        // format. Its single reference is dropped here, which destroys it and adds a "Release
        // primary" line to the log.
        IDirectDrawSurface7* primary = Surface::make_primary();
        const HRESULT hr = primary->GetSurfaceDesc(desc);
        primary->Release();
        return hr;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
        log_call("SetCooperativeLevel " + std::to_string(flags));
        return DD_OK;
    }

  private:
    std::string object_name() const override { return "DirectDraw"; }
};

// The composer callback points into this module's code, so detaching must clear it; otherwise the
// display would call into an unloaded module at its next composition.
BOOL WINAPI DdrawMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        zw::video::withhold_configured_exports(instance, kModuleName);
        zw::win::set_screen_composer(&Surface::compose_overlays);
    } else if (reason == DLL_PROCESS_DETACH) {
        zw::win::set_screen_composer({});
    }
    return TRUE;
}

} // namespace
} // namespace zw::ddraw

extern "C" HRESULT WINAPI DirectDrawCreateEx(GUID* driver, void** object, REFIID iid,
                                             IUnknown* outer) {
    using namespace zw::ddraw;
    HRESULT hr = DD_OK;
    // Only the default display (a null driver) and the IDirectDraw7 interface are served. These
    // checks precede the Create setting, so a bad argument gives DDERR_INVALIDPARAMS even when
    // creation is switched off.
    if (!object || outer || driver || !(iid == IID_IDirectDraw7))
        hr = DDERR_INVALIDPARAMS;
    else if (!settings().create)
        hr = DDERR_GENERIC;
    log_call(std::string("DirectDrawCreateEx") + (FAILED(hr) ? " failed" : ""));
    // The result is cleared on failure too, so a caller that ignores the error code finds null
    // instead of a stale pointer.
    if (object) *object = nullptr;
    if (FAILED(hr)) return hr;
    *object = static_cast<IDirectDraw7*>(new DirectDraw);
    return DD_OK;
}

ZW_MODULE_EXPORTS({0, "DirectDrawCreateEx", (void*)&DirectDrawCreateEx}, )
ZW_MODULE_ENTRY(zw::ddraw::DdrawMain)
