// The in-place update of a stored file's information: which bytes of the
// file change when a record's tooth, texts, adjustments or physical size
// change. The pixels, thumbnail, DocumentName and drawings stay as they are.
#pragma once

#include <cstdint>
#include <vector>

#include "byte_source.h"
#include "radio_info.h"
#include "radio_tiff.h"

namespace radfiles {

// The Make record the update writes: "C-", or "AR" for a record marked
// archived (its brightness and contrast bytes then stay 0, so the stub keeps
// its mark); orientation with bit 7, gamma, brightness and contrast under
// the bitmap marker, display flags, and the level byte for a full record.
Record32 MakeUpdateMakeRecord(const RadioInfo& r, bool full_record);

// Dots per unit from the record's physical size (tenths of a millimetre):
// unit 2 (inch) pixels x 254 / size, unit 1 pixels x 100 / size, else 0. The
// pixel size is exchanged when its orientation disagrees with the physical
// size's, and 528 x 816 counts as 510 x 816 (and 816 x 528 as 816 x 510).
void ResolutionFromPhysicalSize(std::uint32_t unit, unsigned pixel_width, unsigned pixel_height,
                                std::uint32_t physical_width, std::uint32_t physical_height,
                                std::uint32_t& x, std::uint32_t& y);

struct FilePatch {
    std::uint64_t offset;
    std::vector<std::uint8_t> bytes;
};

struct InfoUpdatePlan {
    std::vector<FilePatch> patches;
    bool model = false; // a Model entry was found and is rewritten
    bool make = false;  // likewise the Make entry
};

// Plans the update of a little-endian TIFF file from the record. `model` is
// the Model record already in the OEM code page; `image_width` and
// `image_height` are those of the record's working image (0 when it has
// none, which leaves the resolution alone). The resolution is rewritten
// only when both resolution entries point inside the file, the unit is not
// 0 and the physical size is positive. No patch reaches past the file's
// end. False when the directory cannot be read.
bool PlanInfoUpdate(ByteSource& file, const RadioInfo& record, const Record32& model,
                    bool full_record, unsigned image_width, unsigned image_height,
                    InfoUpdatePlan& plan);

} // namespace radfiles
