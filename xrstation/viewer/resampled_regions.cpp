#include "resampled_regions.h"

#include <algorithm>
#include <cstring>
#include <mutex>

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

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

} // namespace

std::uint64_t ImageFingerprint(std::span<const std::uint8_t> packed) {
    // Four independent lanes over 32-byte steps keep the multiplier busy;
    // each word is multiplied in by position-dependent odd constants.
    constexpr std::uint64_t k0 = 0x9e3779b97f4a7c15ull, k1 = 0xc2b2ae3d27d4eb4full,
                            k2 = 0x165667b19e3779f9ull, k3 = 0xd6e8feb86659fd93ull;
    std::uint64_t a = k0, b = k1, c = k2, d = k3;
    const std::uint8_t* p = packed.data();
    std::size_t n = packed.size();
    for (; n >= 32; n -= 32, p += 32) {
        a = (a ^ load64(p)) * k1 + (a >> 29);
        b = (b ^ load64(p + 8)) * k2 + (b >> 29);
        c = (c ^ load64(p + 16)) * k3 + (c >> 29);
        d = (d ^ load64(p + 24)) * k0 + (d >> 29);
    }
    std::uint64_t tail = 0;
    for (std::size_t i = 0; i < n; ++i) tail |= std::uint64_t{p[i]} << (8 * (i % 8));
    return mix(a ^ mix(b + 1) ^ mix(c + 2) ^ mix(d + 3) ^ mix(tail ^ packed.size()));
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
