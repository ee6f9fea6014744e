/*
 * Writes a radiograph's image to a file of its own by building a fresh information record, filling
 * it from the source record and handing record and image to the file library. A caller first gets
 * a private image from LoadedWorkingImageCopy, since a processed grey save changes the pixels it
 * is given. The grey path bakes the display settings into the pixels on request and stores neutral
 * ones, while the colour path leaves the pixels alone and carries the settings over. In both, the
 * fresh record must be filled while locked and unlocked just before the save.
 */
#include "export_copy.h"

#include <array>
#include <cstring>

#include "annotation_list.h"
#include "app_palette.h"
#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "dibkit/palette_tables.h"
#include "packed_dib.h"
#include "radfiles/radfiles.h"
#include "radio_images.h"
#include "radio_records.h"
#include "viewer_window.h"
#include "win/memory.h"

namespace {

constexpr std::size_t kPanoramicBlock = 124; // signature, version and exposure data
constexpr std::int16_t kPanoramicCompression = 6;

// A fresh record, locked, freed with its lock at the end of the scope.
class FreshRecord {
  public:
    // Allocation and locking can fail separately. In either case get() is null, and the destructor
    // still frees a block that was allocated but not locked.
    FreshRecord() : block_(NewRadioInfo()) {
        if (block_) record_ = static_cast<RadioInfo*>(GlobalLock(block_));
    }
    ~FreshRecord() {
        if (record_) GlobalUnlock(block_);
        if (block_) GlobalFree(block_);
    }
    FreshRecord(const FreshRecord&) = delete;
    FreshRecord& operator=(const FreshRecord&) = delete;
    RadioInfo* get() const { return record_; }
    // Unlocked for the file library, which locks it itself.
    HGLOBAL unlocked() {
        // Clearing record_ keeps the destructor from unlocking a second time. Pointers taken
        // earlier from get() must not be used after this call; the block itself still belongs to
        // this object.
        if (record_) GlobalUnlock(block_);
        record_ = nullptr;
        return block_;
    }

  private:
    HGLOBAL block_{};
    RadioInfo* record_ = nullptr;
};

} // namespace

// The caller owns the returned copy. An image already in the record is cloned as it stands, while
// one loaded here stays in the record afterwards.
HGLOBAL LoadedWorkingImageCopy(RadioInfo& record) {
    if (record.working_image) return CloneDib(HGLOBAL(record.working_image));
    if (!LoadRadioImage(&record) || !record.working_image) return HGLOBAL();
    HGLOBAL copy = CloneDib(HGLOBAL(record.working_image));
    // The filter runs on the clone, so the freshly loaded image in the record keeps its unfiltered
    // pixels.
    if (copy && (record.display_flags & radio_info::kFlagFiltered)) ApplyAutoFilter(copy);
    return copy;
}

void BakeDisplayTable(const RadioInfo& record, HGLOBAL image) {
    std::array<BYTE, 256> table;
    // The table starts as the identity (entry 200 holds 200), and each later step reworks the
    // result of the one before. Changing the order of gamma, equalisation and adjustment would
    // change the picture.
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<BYTE>(i);
    ApplyGammaToLut(table.data(), record.gamma);
    // Equalisation is handed the image as well as the table, so it must come before the loop below
    // rewrites the pixels.
    if (record.display_flags & radio_info::kFlagEqualised) EqualizeLut(image, table.data());
    AdjustLut(table.data(), (record.display_flags & radio_info::kFlagContrastBoost) != 0,
              (record.display_flags & radio_info::kFlagNegative) != 0, record.contrast,
              record.brightness);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(image));
    if (!h) return;
    // The header is checked against the size of the memory block before its width and height steer
    // the loops, which keeps the row pointer inside the block.
    if (packed_dib::is_valid(*h, GlobalSize(image))) {
        // The stride counts the padding too: an 8-bit row of 101 pixels takes 104 bytes. The
        // padding bytes go through the table with the rest.
        const std::uint64_t stride = packed_dib::row_stride(h->biWidth, h->biBitCount);
        std::uint8_t* row = packed_dib::bits(h);
        for (std::uint64_t y = 0; y < packed_dib::abs_height(*h); ++y, row += stride)
            for (std::uint64_t x = 0; x < stride; ++x) row[x] = table[row[x]];
    }
    GlobalUnlock(image);
}

// With `processed` set, the caller's image is altered in place, so it must not be the one the
// viewer still shows. Nothing here frees the image.
int SaveGreyImageCopy(const char* target, const RadioInfo& from, HGLOBAL image, bool processed,
                      bool panoramicCompression) {
    FreshRecord fresh;
    RadioInfo* to = fresh.get();
    if (!to || !image) return 0;
    to->working_image = static_cast<std::uint32_t>(image.value);
    to->orientation = 0;
    to->kind = from.kind;
    std::memcpy(to->date, from.date, 10);
    std::memcpy(to->tooth, from.tooth, sizeof to->tooth);
    to->compression = from.compression;
    to->delete_mark = from.delete_mark;
    to->second_mark = from.second_mark;
    // 0, 0 and 100 leave the picture unchanged when the file is shown. For a processed copy this
    // matters, as the settings are already in the pixels and would otherwise be applied twice.
    to->contrast = 0;
    to->brightness = 0;
    to->gamma = 100;
    // Of the flags only false colour survives; filter, equalisation, boost and negative are
    // dropped.
    to->display_flags = from.display_flags & radio_info::kFlagFalseColour;
    to->image_marker = radio_info::kBitmapMarker;
    if (from.kind == radio_info::kKindPanoramic) {
        to->jpeg_file = 1;
        to->panoramic = 1;
        if (panoramicCompression) to->compression = kPanoramicCompression;
        // The copy starts at `signature` and runs on over the fields behind it, so their order and
        // packing in RadioInfo must match the 124 bytes.
        std::memcpy(to->signature, from.signature, kPanoramicBlock);
    }
    // A turned image takes drawings turned with it; otherwise the copy
    // shares the record's list, and freeing the copy frees its block only.
    HGLOBAL own_drawings{};
    // Turning the source's own list would move the drawings on the stored radiograph too, hence
    // the copy. If it cannot be made, the file is written without drawings.
    if (from.orientation && from.annotations) {
        own_drawings = CopyAnnotationList(HGLOBAL(from.annotations));
        to->annotations = static_cast<std::uint32_t>(own_drawings.value);
        if (own_drawings) OrientAnnotationList(*to, from.orientation);
    } else {
        to->annotations = from.annotations;
    }
    if (processed) BakeDisplayTable(from, image);
    const int written = TIFFSaveMainRadio(target, fresh.unlocked(), image) ? 1 : 0;
    // The fresh record refers to these drawings by handle, so they may be freed only once the save
    // has returned.
    if (own_drawings) FreeAnnotationList(own_drawings);
    return written;
}

int SaveColourImageCopy(const char* target, const RadioInfo& from, HGLOBAL image) {
    FreshRecord fresh;
    RadioInfo* to = fresh.get();
    if (!to || !image) return 0;
    if (const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image))) {
        to->width = static_cast<std::uint16_t>(h->biWidth);
        // A DIB stored top-down has a negative height; the record takes the plain number of rows,
        // so -480 becomes 480.
        to->height = static_cast<std::uint16_t>(packed_dib::abs_height(*h));
        GlobalUnlock(image);
    }
    std::memcpy(to->date, from.date, 10);
    to->kind = from.kind;
    // Unlike the grey copy, the adjustments travel with the record, because the pixels are written
    // without them.
    to->contrast = from.contrast;
    to->brightness = from.brightness;
    to->compression = from.compression;
    to->gamma = from.gamma;
    to->delete_mark = from.delete_mark;
    to->second_mark = from.second_mark;
    to->archive_mark = from.archive_mark;
    to->archived = from.archived;
    std::memcpy(to->tooth, from.tooth, sizeof to->tooth);
    to->annotations = from.annotations;
    return TIFFSaveStvDibImage(target, fresh.unlocked(), image) ? 1 : 0;
}
