// Measurements and the implant-slice overlay are drawn from a record whose
// image resolution and panoramic exposure data come from files, with
// segments in any place: every label, chain total and slice must be drawn
// or skipped without overflow or a read beyond the blocks. The input is
// parameters, then the 104 exposure bytes, then 18-byte segments.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dibkit/dib_toolkit.h"
#include "fuzz_context.h"
#include "measurements.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "radio_info.h"
#include "radio_records.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/gdi_surface.h"

namespace {

// Builds one record with an image, measured segments and exposure bytes from the input, then draws
// its measurements and slices into a memory bitmap through an invisible pane. The record holds
// only handles to the image and the segments, and the pane's properties hold the record list, so
// all of them must live until drawing ends. The results are not examined; a crash or a sanitizer
// report is the only failure.
constexpr std::size_t kParameters = 40;
constexpr std::size_t kExposure = 104;
constexpr std::size_t kMaxSegments = 64;

// Copies the bytes because the fields sit at odd offsets such as 7 and 15, where a direct cast
// would read unaligned memory. The caller must make sure that sizeof(T) bytes remain.
template <class T>
T read(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // With at least 144 bytes, each fixed offset below can be read without a further check.
    if (size < kParameters + kExposure) return 0;
    const std::uint8_t* p = data;
    zw::gdi::ScreenSettings screen;
    // Bit 0 of the first byte picks the screen depth; bit 1 is used later for the panoramic flag.
    screen.bits_per_pixel = (p[0] & 1) ? 8 : 32;
    zw::gdi::set_screen_settings(screen);
    EnsureFuzzContext();
    Context->displayMode = display_mode::kSingle;
    Context->fitToPane = 1;
    ImplantSlicesOn = 1;

    // The remainder keeps each side between 1 and 1024: 65535 gives 1023, then 1024.
    const LONG iw = 1 + read<std::uint16_t>(p + 1) % 1024;
    const LONG ih = 1 + read<std::uint16_t>(p + 3) % 1024;
    const int pane_w = 1 + p[5] * 2, pane_h = 1 + p[6] * 2;
    HGLOBAL image = NewGreyDib(iw, ih, nullptr);
    if (!image) return 0;
    if (auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(image))) {
        // The resolution is taken unfiltered, so zero, negative and extreme values all reach the
        // label arithmetic.
        h->biXPelsPerMeter = read<std::int32_t>(p + 7);
        h->biYPelsPerMeter = read<std::int32_t>(p + 11);
        GlobalUnlock(image);
    }

    // Whole segments only: 50 bytes after the exposure data make 2 segments of 18, and the last 14
    // are ignored. The cap of 64 also keeps the count within the record's 16-bit field.
    const std::size_t count =
        std::min((size - kParameters - kExposure) / sizeof(MeasureSegment), kMaxSegments);
    HGLOBAL segments{};
    if (count) {
        segments = GlobalAlloc(GMEM_MOVEABLE, count * sizeof(MeasureSegment));
        if (segments) {
            std::memcpy(GlobalLock(segments), p + kParameters + kExposure,
                        count * sizeof(MeasureSegment));
            GlobalUnlock(segments);
        }
    }
    HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, radio_info::kSize);
    if (RadioInfo* r = radio_records::LockRecord(list, 0)) {
        radio_info::sign(*r);
        r->image_marker = radio_info::kBitmapMarker;
        r->gamma = 100;
        r->working_image = image.value;
        r->panoramic = p[0] >> 1 & 1;
        r->physical_width = read<std::int32_t>(p + 15);
        r->physical_height = read<std::int32_t>(p + 19);
        // The offsets are set by hand: this array has 8 bytes before the next one starts at 31,
        // and that one must end before the exposure bytes at 40. A larger field would need a new
        // layout.
        std::memcpy(r->slice_offset_mm, p + 23, sizeof r->slice_offset_mm);
        std::memcpy(r->slice_cursor_px, p + 31, sizeof r->slice_cursor_px);
        std::memcpy(r->exposure_data, p + kParameters, kExposure);
        r->segments = segments.value;
        // The flag and the count follow the handle and not the computed count, so a failed
        // allocation leaves a record that consistently has no segments.
        r->has_segments = segments ? 1 : 0;
        r->segment_count = segments ? static_cast<std::int16_t>(count) : 0;
        r->measure_mode = 1;
        GlobalUnlock(list);
    }

    HWND pane = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, pane_w, pane_h, HWND(), HMENU(),
                               GetModuleHandle(nullptr), nullptr);
    SetPaneProp(pane, pane_props::kList, list.value);
    SetPaneProp(pane, pane_props::kIndex, 0);
    HDC screen_dc = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen_dc);
    HBITMAP bitmap = CreateCompatibleBitmap(screen_dc, pane_w, pane_h);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT rect{0, 0, pane_w, pane_h};
    DrawMeasurements(pane, dc, &rect, iw, ih);
    DrawImplantSlices(pane, dc);
    RECT handles[2];
    SliceHandleRects(pane, &handles[0], &handles[1]);

    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen_dc);
    // The pane goes first because its properties still name the list. Freeing the list releases
    // only the record block, so the segments and the image are freed on their own.
    DestroyWindow(pane);
    GlobalFree(list);
    if (segments) GlobalFree(segments);
    GlobalFree(image);
    return 0;
}
