// The processed copy of a radiograph: its working image with the display
// adjustments baked into the pixels, saved with a fresh information record
// whose adjustments are neutral and whose drawings follow the image's turn.
#include <array>
#include <cstring>

#include "annotation_list.h"
#include "app_palette.h"
#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "dibkit/palette_tables.h"
#include "image_export.h"
#include "packed_dib.h"
#include "radfiles/radfiles.h"
#include "radio_images.h"
#include "radio_info.h"
#include "radio_records.h"
#include "viewer_window.h"
#include "win/memory.h"

namespace {

constexpr std::size_t kPanoramicBlock = 124; // signature, version and exposure data

// A copy of the record's working image, loading the image when the record
// has none (filtered again as the viewer shows it).
HGLOBAL working_copy(RadioInfo& record) {
    if (record.working_image) return CloneDib(HGLOBAL(record.working_image));
    if (!LoadRadioImage(&record) || !record.working_image) return HGLOBAL();
    HGLOBAL copy = CloneDib(HGLOBAL(record.working_image));
    if (copy && (record.display_flags & radio_info::kFlagFiltered)) ApplyAutoFilter(copy);
    return copy;
}

void fill_record(RadioInfo& to, const RadioInfo& from, HGLOBAL image) {
    to.working_image = static_cast<std::uint32_t>(image.value);
    to.orientation = 0;
    to.kind = from.kind;
    std::memcpy(to.date, from.date, 10);
    std::memcpy(to.tooth, from.tooth, sizeof to.tooth);
    to.compression = from.compression;
    to.delete_mark = from.delete_mark;
    to.second_mark = from.second_mark;
    to.contrast = 0;
    to.brightness = 0;
    to.gamma = 100;
    to.display_flags = from.display_flags & radio_info::kFlagFalseColour;
    to.image_marker = radio_info::kBitmapMarker;
    // A panoramic copy (its kind, 6, is copied above) keeps its exposure data.
    if (from.kind == radio_info::kKindPanoramic) {
        to.jpeg_file = 1;
        to.panoramic = 1;
        std::memcpy(to.signature, from.signature, kPanoramicBlock);
    }
}

// The record's display table applied to every byte of the copy's rows.
void bake_adjustments(const RadioInfo& record, HGLOBAL image) {
    std::array<BYTE, 256> table;
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<BYTE>(i);
    ApplyGammaToLut(table.data(), record.gamma);
    if (record.display_flags & radio_info::kFlagEqualised) EqualizeLut(image, table.data());
    AdjustLut(table.data(), (record.display_flags & radio_info::kFlagContrastBoost) != 0,
              (record.display_flags & radio_info::kFlagNegative) != 0, record.contrast,
              record.brightness);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(image));
    if (!h) return;
    if (packed_dib::is_valid(*h, GlobalSize(image))) {
        const std::uint64_t stride = packed_dib::row_stride(h->biWidth, h->biBitCount);
        std::uint8_t* row = packed_dib::bits(h);
        for (std::uint64_t y = 0; y < packed_dib::abs_height(*h); ++y, row += stride)
            for (std::uint64_t x = 0; x < stride; ++x) row[x] = table[row[x]];
    }
    GlobalUnlock(image);
}

} // namespace

int WriteProcessedCopy(const char* target) {
    if (!ExportRecord.list || !target) return 0;
    RadioInfo* record = radio_records::LockRecord(ExportRecord.list, ExportRecord.index);
    if (!record) return 0;
    HGLOBAL image = working_copy(*record);
    HGLOBAL fresh = image ? NewRadioInfo() : HGLOBAL();
    auto* info = fresh ? static_cast<RadioInfo*>(GlobalLock(fresh)) : nullptr;
    if (!info) {
        GlobalUnlock(ExportRecord.list);
        if (image) GlobalFree(image);
        if (fresh) GlobalFree(fresh);
        return 0;
    }
    fill_record(*info, *record, image);
    // A turned image takes drawings turned with it; otherwise the copy
    // shares the record's list, and freeing the copy frees its block only.
    HGLOBAL own_drawings{};
    if (record->orientation && record->annotations) {
        own_drawings = CopyAnnotationList(HGLOBAL(record->annotations));
        info->annotations = static_cast<std::uint32_t>(own_drawings.value);
        if (own_drawings) OrientAnnotationList(*info, record->orientation);
    } else {
        info->annotations = record->annotations;
    }
    bake_adjustments(*record, image);
    GlobalUnlock(ExportRecord.list);
    GlobalUnlock(fresh);

    const int written = TIFFSaveMainRadio(target, fresh, image) ? 1 : 0;
    if (own_drawings) FreeAnnotationList(own_drawings);
    GlobalFree(image);
    GlobalFree(fresh);
    return written;
}
