// Surfaces of the simulated display: the primary surface is the screen (its
// DC and its pixels in the screen's format); an overlay surface keeps its
// pixels in memory, with one back buffer that Flip swaps with it, and is
// laid over the screen at composition while shown.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ddraw_object.h"
#include "win/ddraw.h"

namespace zw::gdi {
class Surface;
}

namespace zw::ddraw {

class Surface final : public RefCounted<IDirectDrawSurface7, IID_IDirectDrawSurface7> {
  public:
    enum class Kind { Primary, Overlay, BackBuffer };

    static Surface* make_primary();
    // An overlay of `width` × `height` in `format`, with a back buffer when
    // `back_buffer`.
    static Surface* make_overlay(int width, int height, const DDPIXELFORMAT& format,
                                 bool back_buffer);

    HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) override;
    HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface) override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT GetPixelFormat(DDPIXELFORMAT* format) override;
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override;
    HRESULT IsLost() override;
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT Restore() override;
    HRESULT SetClipper(IDirectDrawClipper* clipper) override;
    HRESULT Unlock(RECT* rect) override;
    HRESULT UpdateOverlay(RECT* source, IDirectDrawSurface7* destination_surface, RECT* destination,
                          DWORD flags, DDOVERLAYFX* effects) override;

    ~Surface() override;

    // Lays every shown overlay over `target`, which shows `area` of the
    // screen (the display's composer).
    static void compose_overlays(zw::gdi::Surface& target, const RECT& area);

  private:
    Surface(Kind kind, int width, int height, const DDPIXELFORMAT& format);
    const char* kind_name() const;
    std::string object_name() const override { return kind_name(); }
    bool destroyed_on_last_release() const override { return kind_ != Kind::BackBuffer; }
    void compose_over(zw::gdi::Surface& target, const RECT& area) const;

    Kind kind_;
    int width_ = 0, height_ = 0;
    LONG pitch_ = 0;
    DDPIXELFORMAT format_{};
    std::vector<BYTE> pixels_;
    std::unique_ptr<Surface> back_; // the front buffer owns its back buffer
    bool locked_ = false;
    std::shared_ptr<zw::gdi::Surface> screen_; // the primary's pixels while locked
    bool lock_writes_ = false;
    HDC dc_{};
    IDirectDrawClipper* clipper_ = nullptr;
    // Overlay state, shown at composition.
    bool shown_ = false;
    RECT source_{}, destination_{};
    bool keyed_ = false;
    DDCOLORKEY key_{};
};

// Guards the overlays' pixels and state against composition on another thread.
std::mutex& overlay_lock();

} // namespace zw::ddraw
