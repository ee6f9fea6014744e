#include "resampled_regions.h"

#include <algorithm>
#include <mutex>

#include <xxhash.h>

#include "locked_image.h"
#include "packed_dib.h"

namespace {

// A few panes shown at once (the viewer's modes show up to four) and the
// thumbnails drawn beside them.
constexpr std::size_t kKeptRegions = 8;
// A resampled region above this size is drawn but not kept.
constexpr std::size_t kLargestKept = std::size_t{32} << 20;

struct Kept {
    ResampledRegionKey key;
    std::shared_ptr<const PackedImage> image;
};

std::mutex g_lock;
// Most recently used first.
std::vector<Kept>& kept() {
    static std::vector<Kept> regions; // plain memory: nothing of the platform to free at exit
    return regions;
}

std::shared_ptr<const PackedImage> packed_copy(HGLOBAL block) {
    LockedImage image(block);
    if (!image) return nullptr;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.header());
    return std::make_shared<const PackedImage>(
        bytes, bytes + packed_dib::total_size(*image.header()));
}

} // namespace

std::uint64_t ImageFingerprint(std::span<const std::uint8_t> packed) {
    return XXH3_64bits(packed.data(), packed.size());
}

std::shared_ptr<const PackedImage> FindOrResample(const ResampledRegionKey& key,
                                                  const std::function<HGLOBAL()>& resample) {
    {
        std::lock_guard guard(g_lock);
        auto& regions = kept();
        const auto found = std::find_if(regions.begin(), regions.end(),
                                        [&](const Kept& k) { return k.key == key; });
        if (found != regions.end()) {
            std::rotate(regions.begin(), found, found + 1);
            return regions.front().image;
        }
    }
    OwnedBlock block(resample());
    auto image = packed_copy(block.get());
    if (!image || image->size() > kLargestKept) return image;
    std::lock_guard guard(g_lock);
    auto& regions = kept();
    if (regions.size() >= kKeptRegions) regions.pop_back();
    regions.insert(regions.begin(), Kept{key, image});
    return image;
}

void ForgetResampledRegions() {
    std::lock_guard guard(g_lock);
    kept().clear();
}
