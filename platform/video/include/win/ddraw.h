// DirectDraw 7 ("DDRAW.DLL"): the DirectDraw object, its surfaces and
// clippers as C++ interfaces with reference counts, and the records they
// take. The records stay in one process: natural field sizes, and `dwSize`
// is the record's `sizeof`.
#pragma once

#include "win/types.h"

using HRESULT = LONG;

// The fields add up to 4 + 2 + 2 + 8 = 16 bytes with no padding between them.
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using REFIID = const IID&;

// Compares by value, field by field, so an interface id matches whichever copy of it the caller
// passes by reference.
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDirectDraw7 = {
    0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
inline constexpr IID IID_IDirectDrawSurface7 = {
    0x06675A80, 0x3B9B, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
inline constexpr IID IID_IDirectDrawClipper = {
    0x6C14DB85, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

// Only the sign counts: a positive code such as 1 is a success too, so testing for equality with
// S_OK is stricter than SUCCEEDED.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
// The code fills the low 16 bits and must stay below 0x10000, or it would alter the facility bits.
// The top bit is set, so the result is negative and FAILED holds for it. For example, 130 is 0x82
// and gives 0x88760082.
#define MAKE_DDHRESULT(code) static_cast<HRESULT>(0x88760000u | (code))

// S_OK and DD_OK are the same value, so a switch cannot have a case for both.
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT DD_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
// DDERR_GENERIC, DDERR_UNSUPPORTED and DDERR_INVALIDPARAMS carry the values of the general COM
// codes E_FAIL, E_NOTIMPL and E_INVALIDARG, not DirectDraw's own 0x8876 prefix.
inline constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DDERR_INVALIDOBJECT = MAKE_DDHRESULT(130);
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MAKE_DDHRESULT(145);
inline constexpr HRESULT DDERR_INVALIDRECT = MAKE_DDHRESULT(150);
inline constexpr HRESULT DDERR_NOOVERLAYHW = MAKE_DDHRESULT(180);
inline constexpr HRESULT DDERR_NOTFOUND = MAKE_DDHRESULT(255);
inline constexpr HRESULT DDERR_SURFACEBUSY = MAKE_DDHRESULT(430);
inline constexpr HRESULT DDERR_SURFACELOST = MAKE_DDHRESULT(450);
inline constexpr HRESULT DDERR_NOTFLIPPABLE = MAKE_DDHRESULT(582);
inline constexpr HRESULT DDERR_NOTLOCKED = MAKE_DDHRESULT(584);
inline constexpr HRESULT DDERR_NODC = MAKE_DDHRESULT(590);

// SetCooperativeLevel
#define DDSCL_NORMAL 0x00000008

// DDSURFACEDESC2::dwFlags
#define DDSD_CAPS 0x00000001
// A DDSD bit says that its field in the record holds a value; a field whose bit is clear is not to
// be relied on.
#define DDSD_HEIGHT 0x00000002
#define DDSD_WIDTH 0x00000004
#define DDSD_PITCH 0x00000008
#define DDSD_BACKBUFFERCOUNT 0x00000020
#define DDSD_LPSURFACE 0x00000800
#define DDSD_PIXELFORMAT 0x00001000

// DDSCAPS2::dwCaps
#define DDSCAPS_BACKBUFFER 0x00000004
// A flipping chain is asked for with DDSCAPS_COMPLEX and DDSCAPS_FLIP together, and its length
// goes in dwBackBufferCount under DDSD_BACKBUFFERCOUNT.
#define DDSCAPS_COMPLEX 0x00000008
#define DDSCAPS_FLIP 0x00000010
#define DDSCAPS_FRONTBUFFER 0x00000020
#define DDSCAPS_OFFSCREENPLAIN 0x00000040
#define DDSCAPS_OVERLAY 0x00000080
#define DDSCAPS_PRIMARYSURFACE 0x00000200
#define DDSCAPS_SYSTEMMEMORY 0x00000800
#define DDSCAPS_VIDEOMEMORY 0x00004000
#define DDSCAPS_VISIBLE 0x00008000

// DDPIXELFORMAT::dwFlags
#define DDPF_ALPHAPIXELS 0x00000001
// With this bit dwFourCC names the format; with DDPF_RGB the bit count and the masks describe it
// instead.
#define DDPF_FOURCC 0x00000004
#define DDPF_PALETTEINDEXED8 0x00000020
#define DDPF_RGB 0x00000040

// DDCAPS::dwCaps
#define DDCAPS_ALIGNBOUNDARYDEST 0x00000001
// The alignment bits announce limits: where one is set, the matching dwAlign field of DDCAPS gives
// the multiple to keep to.
#define DDCAPS_ALIGNSIZEDEST 0x00000004
#define DDCAPS_ALIGNSIZESRC 0x00000008
#define DDCAPS_OVERLAY 0x00000800
#define DDCAPS_OVERLAYFOURCC 0x00002000
#define DDCAPS_OVERLAYSTRETCH 0x00004000
#define DDCAPS_COLORKEY 0x00400000

// DDCAPS::dwCKeyCaps
#define DDCKEYCAPS_DESTOVERLAY 0x00000100

// UpdateOverlay
#define DDOVER_DDFX 0x00080000
#define DDOVER_HIDE 0x00000200
// Takes the destination key from dckDestColorkey of the DDOVERLAYFX passed along, in place of the
// key held by the destination surface.
#define DDOVER_KEYDESTOVERRIDE 0x00000800
#define DDOVER_SHOW 0x00004000

// Lock and Flip
#define DDLOCK_SURFACEMEMORYPTR 0x00000000
// DDLOCK_WAIT and DDFLIP_WAIT are both 1 but belong to different calls. DDLOCK_SURFACEMEMORYPTR is
// 0, the default, so it cannot be tested for with a bitwise and.
#define DDLOCK_WAIT 0x00000001
#define DDLOCK_READONLY 0x00000010
#define DDLOCK_WRITEONLY 0x00000020
#define DDFLIP_WAIT 0x00000001

#ifndef MAKEFOURCC
// The first character lands in the lowest byte: 'Y', 'U', 'Y', '2' gives 0x32595559, which reads
// "YUY2" in little-endian memory. The cast to BYTE comes before the widening so that a negative
// char cannot spread its sign bits over the other characters.
#define MAKEFOURCC(a, b, c, d)                                                                     \
    (static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |  \
     (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) |                                            \
     (static_cast<DWORD>(static_cast<BYTE>(d)) << 24))
#endif

// Both ends belong to the range, so a single key colour is stored as the same value twice.
struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};

// dwFlags decides which of the other fields mean anything, so read it before the FourCC or the
// masks.
struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

// The caller sets dwSize before handing the record over, and dwFlags tells which fields are in
// use.
struct DDSURFACEDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    // Bytes from one row to the next, which may be more than the pixels need: row y starts at
    // lpSurface + y * lPitch, never at y * width * bytes per pixel.
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwMipMapCount;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};

struct DDCAPS {
    DWORD dwSize;
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCKeyCaps;
    DWORD dwFXCaps;
    DWORD dwFXAlphaCaps;
    DWORD dwPalCaps;
    DWORD dwSVCaps;
    DWORD dwVidMemTotal;
    DWORD dwVidMemFree;
    DWORD dwMaxVisibleOverlays;
    DWORD dwCurrVisibleOverlays;
    DWORD dwNumFourCCCodes;
    DWORD dwAlignBoundarySrc;
    DWORD dwAlignSizeSrc;
    DWORD dwAlignBoundaryDest;
    DWORD dwAlignSizeDest;
    DWORD dwAlignStrideAlign;
    // 1000 is natural size, so 500 would allow shrinking to half and 2000 is double.
    DWORD dwMinOverlayStretch; // thousandths
    DWORD dwMaxOverlayStretch;
};

struct DDOVERLAYFX {
    DWORD dwSize;
    DWORD dwAlphaEdgeBlendBitDepth;
    DWORD dwAlphaEdgeBlend;
    DWORD dwReserved;
    DWORD dwAlphaDestConstBitDepth;
    DWORD dwAlphaDestConst;
    DWORD dwAlphaSrcConstBitDepth;
    DWORD dwAlphaSrcConst;
    DDCOLORKEY dckDestColorkey;
    DDCOLORKEY dckSrcColorkey;
    DWORD dwDDFX;
    DWORD dwFlags;
};

// QueryInterface hands out a counted reference on success, so each pointer it gives needs its own
// Release.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

  protected:
    // Protected, so that deleting through an interface pointer does not compile and Release stays
    // the way to let go. Being non-virtual, it also adds no entry to the virtual table.
    ~IUnknown() = default;
};

struct IDirectDrawClipper : IUnknown {
    virtual HRESULT GetHWnd(HWND* window) = 0;
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;

  protected:
    ~IDirectDrawClipper() = default;
};

// Virtual calls go by position in this declaration, and the list is a subset of the system's
// interface. Callers and implementation must therefore both be built against this header; moving
// or inserting a method requires rebuilding both.
struct IDirectDrawSurface7 : IUnknown {
    virtual HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) = 0;
    // The caps select which attached surface is wanted, for example DDSCAPS_BACKBUFFER for the
    // back buffer of a chain. The surface comes with a reference that the caller releases.
    virtual HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface) = 0;
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT GetPixelFormat(DDPIXELFORMAT* format) = 0;
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) = 0;
    virtual HRESULT IsLost() = 0;
    // On success lpSurface and lPitch of the record describe the locked memory, good until Unlock.
    // A null rectangle means the whole surface.
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    // Brings back the memory of a lost surface but not its pixels, so the caller has to draw the
    // contents again.
    virtual HRESULT Restore() = 0;
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
    virtual HRESULT Unlock(RECT* rect) = 0;
    virtual HRESULT UpdateOverlay(RECT* source, IDirectDrawSurface7* destination_surface,
                                  RECT* destination, DWORD flags, DDOVERLAYFX* effects) = 0;

  protected:
    ~IDirectDrawSurface7() = default;
};

struct IDirectDraw7 : IUnknown {
    // `outer` is for COM aggregation and is null in ordinary use.
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) = 0;
    virtual HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                                  IUnknown* outer) = 0;
    virtual HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation) = 0;
    virtual HRESULT GetDisplayMode(DDSURFACEDESC2* desc) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;

  protected:
    ~IDirectDraw7() = default;
};

// C linkage keeps the name unmangled, so it can be looked up by name and called through
// DirectDrawCreateExProc. A null driver stands for the active display.
extern "C" HRESULT WINAPI DirectDrawCreateEx(GUID* driver, void** object, REFIID iid,
                                             IUnknown* outer);
using DirectDrawCreateExProc = HRESULT(WINAPI*)(GUID* driver, void** object, REFIID iid,
                                                IUnknown* outer);
