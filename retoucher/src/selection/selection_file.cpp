/*
 * Turns a selection's picture and mask into a three-directory TIFF in memory and reads such a file
 * back into bitmaps. SelectionFileBytes builds the thumbnail first, as that step also rejects
 * unfit pictures, then appends each directory followed by the data it points to. ReadSelectionInfo
 * checks the first directory and works out where the mask and thumbnail lie; both bitmap readers
 * start from its result. The later directories are not parsed on reading, so the distances 178 and
 * 184 must stay equal in writer and reader. Bitmaps hold blue, green, red and the file red, green,
 * blue, hence the byte swaps.
 */
#include "selection_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "dib_lock.h"
#include "dib_utils.h"

namespace retoucher {

namespace {

constexpr std::uint16_t kShort = 3, kLong = 4, kRational = 5, kByte = 1, kAscii = 2;
// A directory is a 2-byte entry count, 13 entries of 12 bytes and a 4-byte offset of the next
// directory: 162 bytes. The places computed below all build on this.
constexpr std::uint32_t kIfdBytes = 2 + 13 * 12 + 4;

// Little-endian output.
struct Out {
    // Held by reference, so the vector must outlive the Out. Appending is the sole way to write,
    // which means every offset has to be known before the bytes it points to exist.
    std::vector<BYTE>& b;
    void u16(std::uint32_t v) {
        b.push_back(static_cast<BYTE>(v));
        b.push_back(static_cast<BYTE>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
};

struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
};
using Ifd = std::array<Entry, 13>;

// Positions in the Ifd array, in the order image_ifd fills it. SelectionFileBytes patches entries
// through these names, so the two lists must keep the same order; TIFF also wants the tags
// ascending.
enum : std::size_t {
    kSubfile,
    kWidth,
    kHeight,
    kBits,
    kCompression,
    kPhotometric,
    kStripOffsets,
    kSamples,
    kRowsPerStrip,
    kStripBytes,
    kXResolution,
    kYResolution,
    kResolutionUnit
};

void put_ifd(Out& o, const Ifd& ifd, std::uint32_t next) {
    o.u16(13);
    for (const Entry& e : ifd) {
        o.u16(e.tag);
        o.u16(e.type);
        o.u32(e.count);
        // A SHORT value can be written as 32 bits because the low half comes first in
        // little-endian order, which is where a reader looks for it in the 4-byte field.
        o.u32(e.value);
    }
    o.u32(next);
}

struct Resolution {
    LONG x, y;
};

Resolution resolution_of(const DibLock& d) {
    return {DotsPerInch(d.header()->biXPelsPerMeter), DotsPerInch(d.header()->biYPelsPerMeter)};
}

// The first directory's template for a w x h picture, its values placed one
// after another from `next` (BitsPerSample, the resolutions, the strip).
Ifd image_ifd(LONG w, LONG h, std::uint32_t& next) {
    // Three SHORTs take 6 bytes and do not fit in the value field, so they get a place of their
    // own, as do the two 8-byte RATIONALs. With `next` at 170 this gives bits 170, xres 176, yres
    // 184 and strip 192.
    const std::uint32_t bits = next, xres = bits + 6, yres = xres + 8, strip = yres + 8;
    next = strip;
    const auto W = static_cast<std::uint32_t>(w), H = static_cast<std::uint32_t>(h);
    return Ifd{{{254, kLong, 1, 0},
                {256, kShort, 1, W},
                {257, kShort, 1, H},
                {258, kShort, 3, bits},
                {259, kShort, 1, 1},
                {262, kShort, 1, 2},
                {273, kLong, 1, strip},
                {277, kShort, 1, 3},
                {278, kShort, 1, H},
                {279, kLong, 1, 3 * W * H},
                {282, kRational, 1, xres},
                {283, kRational, 1, yres},
                {296, kShort, 1, 2}}};
}

// Only pure black counts as inside; a pixel with any non-zero byte is outside.
bool is_inside(const BYTE* mask_pixel) {
    return mask_pixel[0] == 0 && mask_pixel[1] == 0 && mask_pixel[2] == 0;
}

} // namespace

LONG DotsPerInch(LONG ppm) {
    // One metre is 10000/254 inches. The product is taken in 64 bits so that a large value cannot
    // overflow a LONG. 11811 pixels per metre give (2999994 + 127) / 10000 = 300.
    return static_cast<LONG>((static_cast<std::int64_t>(ppm) * 254 + 127) / 10000);
}

LONG PixelsPerMetre(std::uint32_t numerator, std::uint32_t denominator, unsigned unit) {
    // A resolution missing from the file arrives here as 0/0 and gives 0, which also keeps the
    // division below from a zero denominator.
    if (numerator == 0 || denominator == 0) return 0;
    const std::int64_t per_unit = numerator / denominator;
    std::int64_t v = 0;
    if (unit == 2)
        v = (per_unit * 10000 - 127) / 254;
    else if (unit == 3)
        v = per_unit * 100;
    // Units other than 2 (inch) and 3 (centimetre) leave v at 0. The upper limit matters because a
    // numerator near 2^32 times 100 does not fit in a LONG.
    return static_cast<LONG>(std::clamp<std::int64_t>(v, 0, INT32_MAX));
}

bool BuildSelectionThumbnail(HGLOBAL image, HGLOBAL mask, std::span<BYTE, kThumbBytes> out) {
    DibLock im(image), ma(mask);
    if (!im.is24() || !ma.is24() || im.width() != ma.width() || im.height() != ma.height())
        return false;
    const std::int64_t W = im.width(), H = im.height();
    // Fits the width first and falls back to the height when the result is too tall. For 400 x
    // 600, th would be 60, so th becomes 30 and tw 30 * 400 / 600 = 20, which leaves mx = 10 and
    // my = 0.
    std::int64_t tw = kThumbWidth, th = kThumbWidth * H / W;
    if (th > kThumbHeight) {
        th = kThumbHeight;
        tw = kThumbHeight * W / H;
    }
    const std::int64_t mx = (kThumbWidth - tw) / 2, my = (kThumbHeight - th) / 2;
    std::fill(out.begin(), out.end(), BYTE{192});
    // A span of one pixel samples the first row or column.
    const std::int64_t across = std::max<std::int64_t>(kThumbWidth - 2 * mx - 1, 1),
                       down = std::max<std::int64_t>(kThumbHeight - 2 * my - 1, 1);
    for (std::int64_t ty = my; ty < kThumbHeight - my; ++ty) {
        // Maps the first thumbnail row to source row 0 and the last to H - 1, by nearest lower
        // pixel without blending. With 600 rows and down = 29, row 29 reads 29 * 599 / 29 = 599.
        const auto sy = static_cast<LONG>((ty - my) * (H - 1) / down);
        for (std::int64_t tx = mx; tx < kThumbWidth - mx; ++tx) {
            const auto sx = static_cast<LONG>((tx - mx) * (W - 1) / across);
            // Pixels outside the mask keep the grey laid down by the fill.
            if (!is_inside(ma.row(sy) + sx * 3)) continue;
            const BYTE* p = im.row(sy) + sx * 3;
            BYTE* t = out.data() + (ty * kThumbWidth + tx) * 3;
            t[0] = p[2];
            t[1] = p[1];
            t[2] = p[0];
        }
    }
    return true;
}

std::vector<BYTE> SelectionFileBytes(HGLOBAL image, HGLOBAL mask) {
    std::vector<BYTE> b;
    std::array<BYTE, kThumbBytes> thumb{};
    // Runs before anything is written, as it also proves both pictures 24-bit and of equal size;
    // the loops below rely on that for their row access.
    if (!BuildSelectionThumbnail(image, mask, thumb)) return b;
    DibLock im(image), ma(mask);
    const LONG w = im.width(), h = im.height();
    // The side limit keeps the 32-bit offsets from wrapping: at 32766 x 32766 the picture takes
    // 3220832268 bytes and the mask 134209536, together still below 2^32.
    if (w > kMaxSelectionSide || h > kMaxSelectionSide) return b;
    const auto W = static_cast<std::uint32_t>(w), H = static_cast<std::uint32_t>(h);
    const std::uint32_t M = (W + 7) / 8;
    // p1 and p2 are the offsets of the second and third directories. 192 is where the picture's
    // strip starts, and 178 is the mask's directory (162) plus two resolutions (16). A 100 x 50
    // picture gives p1 = 15192, M = 13 and p2 = 15370 + 650 = 16020.
    const std::uint32_t p1 = 192 + 3 * W * H, p2 = p1 + 178 + H * M;
    b.reserve(p2 + 184 + kThumbBytes);
    Out o{b};
    const Resolution ri = resolution_of(im), rm = resolution_of(ma);

    b.insert(b.end(), {'I', 'I'});
    o.u16(42);
    o.u32(8);
    std::uint32_t next = 8 + kIfdBytes;
    Ifd ifd = image_ifd(w, h, next);
    put_ifd(o, ifd, p1);
    // From here the order and size of the writes must match the offsets image_ifd assigned: bits,
    // x resolution, y resolution, strip.
    for (int i = 0; i < 3; ++i) o.u16(8);
    o.u32(static_cast<std::uint32_t>(ri.x));
    o.u32(1);
    o.u32(static_cast<std::uint32_t>(ri.y));
    o.u32(1);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            const BYTE* p = im.row(y) + x * 3;
            b.insert(b.end(), {p[2], p[1], p[0]});
        }

    // The mask: the same template, one bit per pixel.
    const std::uint32_t mxres = p1 + kIfdBytes, myres = mxres + 8, mstrip = myres + 8;
    ifd[kSubfile].value = 4;
    ifd[kBits].count = 1;
    // With a count of 1 the SHORT fits in the entry, so this is the bit depth itself and no longer
    // an offset. The mask therefore has no 6-byte block, and its resolutions follow the directory
    // at once.
    ifd[kBits].value = 1;
    ifd[kPhotometric].value = 4;
    ifd[kSamples].value = 1;
    ifd[kStripBytes].value = H * M;
    ifd[kXResolution].value = mxres;
    ifd[kYResolution].value = myres;
    ifd[kStripOffsets].value = mstrip;
    put_ifd(o, ifd, p2);
    o.u32(static_cast<std::uint32_t>(rm.x));
    o.u32(1);
    o.u32(static_cast<std::uint32_t>(rm.y));
    o.u32(1);
    for (LONG y = 0; y < h; ++y) {
        const std::size_t start = b.size();
        // The new bytes are zero, so only outside pixels need a bit set and the padding bits at
        // the end of a row stay 0. Pixel x = 9 sets 0x40 in the row's second byte.
        b.resize(start + M);
        const BYTE* row = ma.row(y);
        for (LONG x = 0; x < w; ++x)
            if (row[x * 3 + 2] != 0) b[start + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }

    // The thumbnail: RowsPerStrip keeps H.
    const std::uint32_t tbits = p2 + kIfdBytes, txres = tbits + 6, tyres = txres + 8,
                        tstrip = tyres + 8;
    ifd[kSubfile].value = 1;
    ifd[kWidth].value = kThumbWidth;
    ifd[kHeight].value = kThumbHeight;
    // Back to three samples: the count and the offset must be restored together, since the mask
    // had changed both.
    ifd[kBits].count = 3;
    ifd[kBits].value = tbits;
    ifd[kPhotometric].value = 2;
    ifd[kSamples].value = 3;
    ifd[kStripBytes].value = kThumbBytes;
    ifd[kXResolution].value = txres;
    ifd[kYResolution].value = tyres;
    ifd[kStripOffsets].value = tstrip;
    // A next offset of 0 ends the chain of directories.
    put_ifd(o, ifd, 0);
    for (int i = 0; i < 3; ++i) o.u16(8);
    o.u32(static_cast<std::uint32_t>(rm.x));
    o.u32(1);
    o.u32(static_cast<std::uint32_t>(rm.y));
    o.u32(1);
    b.insert(b.end(), thumb.begin(), thumb.end());
    return b;
}

bool MemorySource::read(std::uint64_t offset, void* into, std::size_t count) {
    // Compares count with what is left after offset instead of adding the two, so a huge offset
    // cannot wrap round. With 10 bytes, offset 8 and count 3 fail because 3 > 2.
    if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
    std::memcpy(into, bytes_.data() + offset, count);
    return true;
}

namespace {

class TiffReader {
  public:
    explicit TiffReader(ByteSource& s) : s_(s) {}

    // Must succeed before any number is read, as it sets the byte order for the rest.
    bool start() {
        BYTE order[2];
        if (!s_.read(0, order, 2)) return false;
        if (order[0] == 'I' && order[1] == 'I')
            big_ = false;
        else if (order[0] == 'M' && order[1] == 'M')
            big_ = true;
        else
            return false;
        return true;
    }
    std::uint32_t u16_at(const BYTE* p) const {
        return big_ ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
    }
    std::uint32_t u32_at(const BYTE* p) const {
        // The top byte is widened to unsigned before the shift; as an int, a value of 128 or more
        // would be shifted into the sign bit.
        return big_ ? (std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3])
                    : (std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]);
    }
    static unsigned size_of(std::uint16_t type) {
        switch (type) {
        case kByte:
        case kAscii:
            return 1;
        case kShort:
            return 2;
        case kLong:
            return 4;
        case kRational:
            return 8;
        }
        return 0;
    }
    // The values of an entry (at most 80 bytes of them), from its value
    // field when they fit in it, else from the offset there. RATIONAL values
    // come as two numbers each.
    bool values(const BYTE* entry, std::vector<std::uint32_t>& out) const {
        const std::uint16_t type = static_cast<std::uint16_t>(u16_at(entry + 2));
        const std::uint32_t count = u32_at(entry + 4);
        const unsigned size = size_of(type);
        // An unknown type has no known size, so the entry cannot be decoded and the call fails.
        if (size == 0) return false;
        const std::uint32_t n = std::min<std::uint32_t>(count, 80 / size);
        std::array<BYTE, 80> raw{};
        // The size is computed in 64 bits: 0x80000000 SHORTs would wrap to 0 in 32 bits and pass
        // for an inline value. A count of 0 succeeds with an empty list, so callers must check
        // before using v[0].
        if (std::uint64_t{count} * size <= 4) {
            std::memcpy(raw.data(), entry + 8, 4);
        } else if (!s_.read(u32_at(entry + 8), raw.data(), n * size)) {
            return false;
        }
        out.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            const BYTE* p = raw.data() + i * size;
            if (size == 1)
                out.push_back(p[0]);
            else if (size == 2)
                out.push_back(u16_at(p));
            else if (size == 4)
                out.push_back(u32_at(p));
            else {
                out.push_back(u32_at(p));
                out.push_back(u32_at(p + 4));
            }
        }
        return true;
    }
    bool u32(std::uint64_t at, std::uint32_t& v) {
        BYTE b[4];
        if (!s_.read(at, b, 4)) return false;
        v = u32_at(b);
        return true;
    }
    bool u16(std::uint64_t at, std::uint32_t& v) {
        BYTE b[2];
        if (!s_.read(at, b, 2)) return false;
        v = u16_at(b);
        return true;
    }

  private:
    ByteSource& s_;
    bool big_ = false;
};

bool single(const BYTE* entry, const TiffReader& r, const std::vector<std::uint32_t>& v,
            bool shortOrLong) {
    const auto type = r.u16_at(entry + 2);
    // The size test also turns away a lone RATIONAL, which decodes to two numbers.
    if (r.u32_at(entry + 4) != 1 || v.size() != 1) return false;
    return !shortOrLong || type == kShort || type == kLong;
}

} // namespace

bool ReadSelectionInfo(ByteSource& source, SelectionFileInfo& info) {
    info = SelectionFileInfo{};
    TiffReader r(source);
    std::uint32_t first = 0, count = 0;
    if (!r.start() || !r.u32(4, first) || !r.u16(first, count)) return false;
    const std::uint64_t entries = std::uint64_t{first} + 2;
    // The whole directory, with the next offset after it, has to fit in the source before its
    // entries are read. `first` comes from the file, hence the 64-bit sum.
    if (entries + std::uint64_t{count} * 12 + 4 > source.size()) return false;
    std::uint64_t strip_bytes = 0;
    bool have_width = false, have_height = false, have_bits = false, have_strip = false,
         have_samples = false, have_photometric = false, have_counts = false;
    // The unit starts as 2, inches, and stays so when the file has no tag 296.
    std::uint32_t xres[2] = {}, yres[2] = {}, unit = 2;
    std::vector<std::uint32_t> v;
    for (std::uint32_t i = 0; i < count; ++i) {
        BYTE e[12];
        if (!source.read(entries + std::uint64_t{i} * 12, e, 12)) return false;
        const std::uint32_t tag = r.u16_at(e), type = r.u16_at(e + 2);
        switch (tag) {
        case 254:
        case 256:
        case 257:
        case 258:
        case 259:
        case 262:
        case 273:
        case 277:
        case 279:
        case 282:
        case 283:
        case 296:
            if (!r.values(e, v)) return false;
            break;
        default:
            // Other tags are passed over undecoded, so an unsupported type or a bad offset in one
            // of them does not fail the file.
            continue;
        }
        switch (tag) {
        case 254:
            if (type != kLong || !single(e, r, v, false) || v[0] != 0) return false;
            break;
        case 256:
        case 257:
            if (!single(e, r, v, true) || v[0] < 1 || v[0] > kMaxSelectionSide) return false;
            (tag == 256 ? info.width : info.height) = static_cast<LONG>(v[0]);
            (tag == 256 ? have_width : have_height) = true;
            break;
        case 258:
            if (r.u32_at(e + 4) != 3 || v.size() != 3 || v[0] != 8 || v[1] != 8 || v[2] != 8)
                return false;
            have_bits = true;
            break;
        case 259:
            if (v.empty() || v[0] != 1) return false;
            break;
        case 262:
            if (v.empty() || v[0] != 2) return false;
            have_photometric = true;
            break;
        case 273:
            if (!single(e, r, v, true)) return false;
            info.imageOffset = v[0];
            have_strip = true;
            break;
        case 277:
            if (!single(e, r, v, false) || v[0] != 3) return false;
            have_samples = true;
            break;
        case 279:
            if (v.empty()) return false;
            strip_bytes = v[0];
            have_counts = true;
            break;
        case 282:
        case 283:
            if (type != kRational || v.size() < 2) return false;
            std::copy_n(v.begin(), 2, tag == 282 ? xres : yres);
            break;
        case 296:
            if (v.empty()) return false;
            unit = v[0];
            break;
        }
    }
    // Tags 254 and 259 are checked when present but not required. The resolutions are optional too
    // and become 0 when absent.
    if (!have_width || !have_height || !have_bits || !have_strip || !have_samples ||
        !have_photometric || !have_counts)
        return false;
    const std::uint64_t image_bytes = std::uint64_t(info.width) * std::uint64_t(info.height) * 3;
    // The strip must hold exactly the whole picture: 100 x 50 needs 15000 bytes. The loops in
    // ReadPicturesFrom step through it on that basis.
    if (strip_bytes != image_bytes) return false;
    std::uint32_t next = 0;
    if (!r.u32(entries + std::uint64_t{count} * 12, next)) return false;
    info.hasNextDirectory = next != 0;
    // Mirrors the writer's layout: 178 is a directory plus two resolutions, and 184 adds the 6
    // bytes of bit depths. For 100 x 50 with the strip at 192, the mask is at 15370 and the
    // thumbnail at 15370 + 650 + 184 = 16204. Neither place is compared with the file's size here;
    // the callers' reads do that.
    info.maskOffset = info.imageOffset + image_bytes + 178;
    info.thumbOffset = info.maskOffset + info.maskRowBytes() * std::uint64_t(info.height) + 184;
    info.xPixelsPerMetre = PixelsPerMetre(xres[0], xres[1], unit);
    info.yPixelsPerMetre = PixelsPerMetre(yres[0], yres[1], unit);
    return true;
}

namespace {

void set_resolution(HGLOBAL dib, const SelectionFileInfo& info) {
    DibLock d(dib);
    if (!d.ok()) return;
    d.header()->biXPelsPerMeter = info.xPixelsPerMetre;
    d.header()->biYPelsPerMeter = info.yPixelsPerMetre;
}

// Frees its handle on every early return unless release() has given it up. It must not be copied,
// or two destructors would free the same handle.
struct Owned {
    HGLOBAL h{};
    ~Owned() {
        if (h) GlobalFree(h);
    }
    HGLOBAL release() { return std::exchange(h, HGLOBAL()); }
};

} // namespace

HGLOBAL ReadThumbnailFrom(ByteSource& source) {
    SelectionFileInfo info;
    if (!ReadSelectionInfo(source, info) || !info.hasNextDirectory) return nullptr;
    std::array<BYTE, kThumbBytes> raw{};
    if (!source.read(info.thumbOffset, raw.data(), raw.size())) return nullptr;
    Owned dib{DibCreate(kThumbWidth, kThumbHeight, 24)};
    // Declared after `dib`, so it is destroyed first and the lock object is gone before the memory
    // can be freed.
    DibLock d(dib.h);
    if (!d.is24()) return nullptr;
    for (LONG y = 0; y < kThumbHeight; ++y)
        for (LONG x = 0; x < kThumbWidth; ++x) {
            const BYTE* p = raw.data() + (y * kThumbWidth + x) * 3;
            BYTE* q = d.row(y) + x * 3;
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
        }
    d.header()->biXPelsPerMeter = info.xPixelsPerMetre;
    d.header()->biYPelsPerMeter = info.yPixelsPerMetre;
    return dib.release();
}

bool ReadPicturesFrom(ByteSource& source, HGLOBAL& image, HGLOBAL& mask) {
    SelectionFileInfo info;
    if (!ReadSelectionInfo(source, info)) return false;
    const std::uint64_t row = std::uint64_t(info.width) * 3, M = info.maskRowBytes();
    // Both strips lie in the file before anything is allocated for them.
    if (info.imageOffset + row * info.height > source.size() ||
        info.maskOffset + M * info.height > source.size())
        return false;
    // If just one of the two allocations succeeds, its Owned frees it on the way out, which keeps
    // the result both or none.
    Owned im{DibCreate(info.width, info.height, 24)}, ma{DibCreate(info.width, info.height, 24)};
    {
        // This scope ends both DibLock objects before set_resolution locks the same handles again
        // and before they are handed to the caller.
        DibLock di(im.h), dm(ma.h);
        if (!di.is24() || !dm.is24()) return false;
        // One read for each strip.
        std::vector<BYTE> strip(static_cast<std::size_t>(row * info.height));
        if (!source.read(info.imageOffset, strip.data(), strip.size())) return false;
        for (LONG y = 0; y < info.height; ++y) {
            const BYTE* p = strip.data() + row * y;
            BYTE* q = di.row(y);
            for (LONG x = 0; x < info.width; ++x) {
                q[x * 3] = p[x * 3 + 2];
                q[x * 3 + 1] = p[x * 3 + 1];
                q[x * 3 + 2] = p[x * 3];
            }
        }
        strip.assign(static_cast<std::size_t>(M * info.height), 0);
        if (!source.read(info.maskOffset, strip.data(), strip.size())) return false;
        for (LONG y = 0; y < info.height; ++y) {
            const BYTE* bits = strip.data() + M * y;
            BYTE* q = dm.row(y);
            for (LONG x = 0; x < info.width; ++x) {
                // The inverse of the writer's packing: a set bit becomes white, outside, and a
                // clear one black. In a row, pixel 9 is tested with 0x40 in byte 1.
                const BYTE v = (bits[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
                q[x * 3] = q[x * 3 + 1] = q[x * 3 + 2] = v;
            }
        }
    }
    set_resolution(im.h, info);
    set_resolution(ma.h, info);
    // The outputs are assigned only once nothing can fail any more, so on false the caller's
    // handles are unchanged. Earlier handles in them are overwritten, not freed.
    image = im.release();
    mask = ma.release();
    return true;
}

} // namespace retoucher
