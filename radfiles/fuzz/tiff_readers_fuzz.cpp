// Every reader of TIFF bytes on any input: the directory reader (both
// directories), the radiograph main image and thumbnail readers, the still
// reader, the bitmap reader, the information reader and the planning of
// the information update. Inputs whose declared image would need
// more than a few megabytes are passed over, so that each run stays fast;
// the sizes change nothing in the paths taken.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "info_update.h"
#include "radio_info_reader.h"
#include "radio_readers.h"
#include "still_tiff.h"
#include "strip_reader.h"
#include "tiff_directory.h"
#include "tiff_to_dib.h"

namespace {

constexpr std::uint64_t kMaxFuzzPixels = 4u << 20;

bool small_enough(radfiles::ByteSource& src, bool thumbnail) {
    radfiles::TiffReadFields f;
    if (!radfiles::ReadTiffDirectory(src, f, thumbnail)) return true; // fails early anyway
    const radfiles::StripPlan plan(f);
    return (plan.block_rows() + 1) * (std::uint64_t(f.width) * 3 + 4) <= kMaxFuzzPixels;
}

class NoJpeg : public radfiles::JpegStripReader {
  public:
    Outcome read_pixels(std::uint64_t, std::vector<std::uint8_t>& block) override {
        block.assign(100, 1);
        return Outcome::Image;
    }
    Outcome read_rows(std::uint64_t, std::uint32_t, std::uint32_t,
                      std::vector<std::uint8_t>& block) override {
        block.assign(100, 2);
        return Outcome::Image;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    radfiles::MemorySource src({data, size});
    NoJpeg jpeg;
    if (small_enough(src, false)) {
        radfiles::PixelBlock block;
        radfiles::ReadMainRadio(src, block, &jpeg);
        std::vector<std::uint8_t> dib;
        radfiles::ReadTiffToDib(src, dib, &jpeg);
        radfiles::PixelBlock still;
        radfiles::ReadStillImage(src, still);
    }
    if (small_enough(src, true)) {
        radfiles::PixelBlock thumb;
        radfiles::ReadSmallRadio(src, thumb);
    }
    RadioInfo record{};
    radio_info::sign(record);
    record.image_marker = radio_info::kBitmapMarker;
    std::vector<std::vector<std::uint8_t>> drawings;
    radfiles::ReadRadioInfo(src, record, true, nullptr, drawings);
    radfiles::Record32 make;
    radfiles::ReadTiffMakeRecord(src, make);
    record.physical_width = record.physical_height = 300;
    radfiles::InfoUpdatePlan plan;
    radfiles::PlanInfoUpdate(src, record, {}, true, 640, 480, plan);
    return 0;
}
