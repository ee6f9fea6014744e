/*
 * Loads the thumbnail and the full image of a record from its file, and stores the resulting
 * bitmap handles in the record. Both paths read the file, apply the record's orientation and then
 * replace the old handle, freeing the block it held. The full image also sets the record's
 * physical size, measured before any turn so that the sides can be exchanged afterwards. Callers
 * must keep the record locked or otherwise in place meanwhile, as it is written through the
 * pointer.
 */
#include "radio_images.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "dibkit/dib_toolkit.h"
#include "orientation.h"
#include "physical_size.h"
#include "radfiles/radfiles.h"
#include "radio_paths.h"
#include "radio_records.h"
#include "swap_red_blue.h"
#include "win/bitmap_types.h"
#include "win/memory.h"
#include "workstation_context.h"

namespace {

constexpr std::int32_t kPanoramicHeight = 1470; // 147.0 mm
// An image this narrow or this low is never turned by a quarter.
constexpr LONG kQuarterTurnMinWidth = 160;
constexpr LONG kQuarterTurnMinHeight = 200;

// Rounds up to a multiple of four, as DIB rows require: 5 gives 8, and 8 stays 8.
std::size_t padded_row(std::size_t bytes) {
    return (bytes + 3) & ~std::size_t{3};
}

// The value a handle field takes for `next`, the block it held freed. The
// record is packed: its fields are read and written by value.
std::uint32_t replace_handle(std::uint32_t old, HGLOBAL next) {
    if (old && old != next.value) GlobalFree(HGLOBAL(old));
    return next.value;
}

// Copies top-first raw rows into the bottom-up rows of a new bitmap; null
// when the raw block is too small for its size.
HGLOBAL thumbnail_dib(HGLOBAL raw, WORD width, WORD height, bool colour) {
    const std::size_t stride = padded_row(colour ? 3 * std::size_t{width} : width);
    const std::size_t copied = colour ? 3 * std::size_t{width} : stride;
    // A grey thumbnail of 101 by 75 has rows of 104 bytes and needs 7,800; a smaller block would
    // be read past its end.
    if (GlobalSize(raw) < stride * height) return nullptr;
    auto* source = static_cast<const BYTE*>(GlobalLock(raw));
    if (!source) return nullptr;
    HGLOBAL dib = NewDib(width, height, colour ? 24 : 8);
    if (BYTE* rows = dib ? LockDibBits(dib) : nullptr) {
        for (std::size_t y = 0; y < height; ++y)
            std::memcpy(rows + (height - 1 - y) * stride, source + y * stride, copied);
        UnlockDib(dib);
    }
    GlobalUnlock(raw);
    return dib;
}

// Frees the working images of the panoramic strip's records to make room.
void free_strip_images(const RadioInfo* keep) {
    if (!Context) return;
    const HGLOBAL strip = Context->panoramicStrip;
    const int count = strip ? Context->panoramicStripCount : 0;
    for (int i = 0; i < count; ++i) {
        RadioRef ref{};
        if (const auto* refs = static_cast<const RadioRef*>(GlobalLock(strip))) {
            ref = refs[i];
            GlobalUnlock(strip);
        }
        const HGLOBAL list(ref.list);
        if (RadioInfo* r = radio_records::LockRecord(list, ref.index)) {
            if (r != keep && r->working_image) {
                GlobalFree(HGLOBAL(r->working_image));
                r->working_image = 0;
            }
            GlobalUnlock(list);
        }
    }
}

HGLOBAL read_image(const RadioInfo& record, const char* path) {
    if (record.jpeg_file) {
        int a = 0, b = 0, c = 0;
        return TIFFGetGrayscaleDIB(path, &a, &b, &c);
    }
    return TIFFReadToDIB(path);
}

} // namespace

// The raw block passes to the caller, who frees it, as LoadRadioThumbnail does.
HGLOBAL ReadRadioThumbnail(const RadioInfo* record, WORD* width, WORD* height) {
    if (!record) return nullptr;
    char path[MAX_PATH];
    if (!RecordFilePath(*record, path, sizeof path)) return nullptr;
    return TIFFGetSmallRadio(path, width, height);
}

// When nothing can be read or converted, the thumbnail the record already had is returned and
// kept. Only video stills are taken as colour, and their red and blue are swapped in the raw block
// before the copy.
HGLOBAL LoadRadioThumbnail(RadioInfo* record) {
    if (!record) return nullptr;
    WORD width = 0, height = 0;
    HGLOBAL raw = ReadRadioThumbnail(record, &width, &height);
    if (!raw) return HGLOBAL(record->thumbnail);
    const bool colour = record->kind == radio_info::kKindVideoStill;
    HGLOBAL dib = nullptr;
    if (width && height) {
        // The swap has no size check of its own here, so the block is measured first.
        if (colour && GlobalSize(raw) >= padded_row(3 * std::size_t{width}) * height) {
            SwapRedBlue(static_cast<LPBYTE>(GlobalLock(raw)), width, height);
            GlobalUnlock(raw);
        }
        dib = thumbnail_dib(raw, width, height, colour);
    }
    GlobalFree(raw);
    if (!dib) return HGLOBAL(record->thumbnail);
    if (record->orientation) dib = ApplyOrientation(record->orientation, dib, *record);
    record->thumbnail = replace_handle(record->thumbnail, dib);
    return dib;
}

// Sizes are in tenths of a millimetre. The file's resolution is used first, then the fixed height
// for a panoramic image with exposure data, then GetPhysicalImageSize from the pixel counts.
void SetPhysicalSizeFromDib(RadioInfo& record, HGLOBAL dib) {
    LONG width = 0, height = 0;
    WORD bits = 0;
    // The resolution is read only from a block that holds a whole bitmap
    // header (an acquired block may be anything).
    const bool sized = GetDibSize(dib, &width, &height, &bits);
    LONG xPels = 0, yPels = 0;
    if (const auto* header =
            static_cast<const BITMAPINFOHEADER*>(sized ? GlobalLock(dib) : nullptr)) {
        xPels = header->biXPelsPerMeter;
        yPels = header->biYPelsPerMeter;
        GlobalUnlock(dib);
    }
    std::int64_t x = 0, y = 0;
    if (xPels > 0 && yPels > 0) {
        // Pixels over pixels per metre give metres, times 10,000 tenths of a millimetre: 1,000
        // pixels at 20,000 per metre give 500, or 50.0 mm. The 64-bit product cannot overflow.
        x = std::int64_t{width} * 10000 / xPels;
        y = std::int64_t{height} * 10000 / yPels;
    } else if (record.panoramic && HasPanoExposure(&record) && height > 0) {
        y = kPanoramicHeight;
        // Keeps the proportions: 2,000 by 1,000 pixels give 2,940 by 1,470.
        x = std::int64_t{width} * kPanoramicHeight / height;
    } else if (width > 0 && height > 0) {
        DWORD px = 0, py = 0;
        GetPhysicalImageSize(0, static_cast<DWORD>(width), static_cast<DWORD>(height), &px, &py);
        x = px;
        y = py;
    }
    // The longer side in pixels must also be the longer physical side: 300 by 200 pixels with
    // sizes 30 and 40 becomes 40 and 30.
    if ((width > height && x < y) || (width < height && x > y)) std::swap(x, y);
    // A resolution from a damaged file can give sizes beyond the field.
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    record.physical_width = static_cast<std::int32_t>(std::clamp<std::int64_t>(x, 0, kLargest));
    record.physical_height = static_cast<std::int32_t>(std::clamp<std::int64_t>(y, 0, kLargest));
}

// Returns 1 once the record holds the new image. On failure it returns 0 and the old working image
// stays.
int LoadRadioImage(RadioInfo* record) {
    if (!record) return 0;
    char path[MAX_PATH];
    if (!RecordFilePath(*record, path, sizeof path)) return 0;
    if (Context) Context->acquiredExtraOral = 0;
    HGLOBAL dib = read_image(*record, path);
    if (record->kind == radio_info::kKindPanoramic) {
        record->panoramic = 1;
        // A panoramic image that cannot be loaded gets a second try after the images of the strip
        // have been freed.
        if (!dib) {
            free_strip_images(record);
            dib = read_image(*record, path);
        }
    }
    if (!dib) return 0;
    SetPhysicalSizeFromDib(*record, dib);
    LONG width = 0, height = 0;
    WORD bits = 0;
    GetDibSize(dib, &width, &height, &bits);
    // Clears the flag in the record itself: an image of 160 by 400 loses it for good, and no
    // exchange of sides follows.
    if (width <= kQuarterTurnMinWidth || height <= kQuarterTurnMinHeight)
        record->display_flags &= static_cast<std::uint8_t>(~radio_info::kFlagQuarterTurn);
    const int code = record->orientation;
    // The quarter turn exchanges the physical sides only when it is made.
    const bool turned =
        OrientationTurnsQuarter(code) && (record->display_flags & radio_info::kFlagQuarterTurn);
    dib = ApplyOrientation(code, dib, *record);
    if (turned) {
        const std::int32_t width_mm = record->physical_width;
        record->physical_width = record->physical_height;
        record->physical_height = width_mm;
    }
    record->working_image = replace_handle(record->working_image, dib);
    return 1;
}
