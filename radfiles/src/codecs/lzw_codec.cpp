#include "lzw_codec.h"

#include <array>
#include <cstring>

namespace radfiles {

namespace {

constexpr unsigned kClear = 256;
constexpr unsigned kEnd = 257;
constexpr unsigned kFirstEntry = 258;
constexpr unsigned kMaxCode = 4095;

// ---------------------------------------------------------------------------
// Encoder.
// ---------------------------------------------------------------------------

// The encoder clears its table once entry 4,093 is added, so the highest
// code it ever writes fits in 12 bits with room for the decoder's early
// width change.
constexpr unsigned kEncoderClearAt = 4094;

// Open-addressed table of 8,192 slots: key (prefix * 256 + byte, 20 bits)
// in the upper bits, code in the low 12 bits; all bits set means empty.
class StringTable {
  public:
    static constexpr std::size_t kSlots = 8192;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    void clear() { std::memset(slots_.data(), 0xFF, sizeof slots_); }

    // Finds the key's code, or returns -1 and leaves `slot` at the empty slot
    // where the key belongs.
    int find(std::uint32_t key, std::size_t& slot) const {
        slot = ((key >> 12) ^ key) & (kSlots - 1);
        for (;;) {
            std::uint32_t v = slots_[slot];
            if (v == kEmpty) return -1;
            if ((v >> 12) == key) return static_cast<int>(v & 0xFFF);
            slot = (slot + 1) & (kSlots - 1);
        }
    }
    void put(std::size_t slot, std::uint32_t key, unsigned code) {
        slots_[slot] = (key << 12) | code;
    }

  private:
    std::array<std::uint32_t, kSlots> slots_;
};

// Writes codes most significant bit first.
class CodeWriter {
  public:
    explicit CodeWriter(std::uint8_t* out) : out_(out) {}
    void put(unsigned code, unsigned width) {
        bits_ = (bits_ << width) | code;
        count_ += width;
        while (count_ >= 8) {
            count_ -= 8;
            out_[written_++] = static_cast<std::uint8_t>(bits_ >> count_);
        }
    }
    // Pads the pending bits to a byte; with none pending writes a zero byte,
    // so a stream always ends with exactly one flush byte.
    void flush() {
        out_[written_++] = count_ ? static_cast<std::uint8_t>(bits_ << (8 - count_)) : 0;
        count_ = 0;
    }
    std::uint32_t written() const { return written_; }

  private:
    std::uint8_t* out_;
    std::uint32_t written_ = 0;
    std::uint64_t bits_ = 0;
    unsigned count_ = 0;
};

} // namespace

std::uint32_t LzwEncodeStrip(std::span<std::uint8_t> out, std::span<const std::uint8_t> in) {
    if (in.empty() || out.size() < lzw_encode_bound(in.size())) return 0;
    StringTable table;
    table.clear();
    CodeWriter writer(out.data());
    unsigned next = kFirstEntry, width = 9, limit = 512;

    writer.put(kClear, width);
    unsigned prefix = in[0];
    for (std::size_t i = 1; i < in.size(); ++i) {
        std::uint8_t b = in[i];
        std::uint32_t key = (prefix << 8) | b;
        std::size_t slot;
        int found = table.find(key, slot);
        if (found >= 0) {
            prefix = static_cast<unsigned>(found);
            continue;
        }
        writer.put(prefix, width);
        table.put(slot, key, next++);
        prefix = b;
        if (next == limit) {
            ++width;
            limit <<= 1;
        }
        if (next == kEncoderClearAt) {
            writer.put(kClear, width);
            next = kFirstEntry;
            width = 9;
            limit = 512;
            table.clear();
        }
    }
    writer.put(prefix, width);
    writer.put(kEnd, width);
    writer.flush();
    return writer.written();
}

// ---------------------------------------------------------------------------
// Decoder.
// ---------------------------------------------------------------------------

namespace {

constexpr std::uint16_t kUndefined = 4096;

// Reads codes most significant bit first (TIFF 6.0).
class MsbReader {
  public:
    explicit MsbReader(std::span<const std::uint8_t> in) : in_(in) {}
    bool get(unsigned width, unsigned& code) {
        if (count_ < width) {
            if (pos_ + 4 <= in_.size()) {
                const std::uint8_t* p = in_.data() + pos_;
                bits_ = (bits_ << 32) | (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                        (std::uint32_t(p[2]) << 8) | p[3];
                pos_ += 4;
                count_ += 32;
            } else {
                while (count_ < width) {
                    if (pos_ == in_.size()) return false;
                    bits_ = (bits_ << 8) | in_[pos_++];
                    count_ += 8;
                }
            }
        }
        count_ -= width;
        code = static_cast<unsigned>(bits_ >> count_) & ((1u << width) - 1);
        return true;
    }

  private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    std::uint64_t bits_ = 0;
    unsigned count_ = 0;
};

// Reads codes least significant bit first (the older variant).
class LsbReader {
  public:
    explicit LsbReader(std::span<const std::uint8_t> in) : in_(in) {}
    bool get(unsigned width, unsigned& code) {
        while (count_ < width) {
            if (pos_ == in_.size()) return false;
            bits_ |= static_cast<std::uint64_t>(in_[pos_++]) << count_;
            count_ += 8;
        }
        code = static_cast<unsigned>(bits_) & ((1u << width) - 1);
        bits_ >>= width;
        count_ -= width;
        return true;
    }

  private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    std::uint64_t bits_ = 0;
    unsigned count_ = 0;
};

// One string of the table: its prefix code and last byte, with its length
// and first byte kept so that strings are written back to front at once.
struct Entry {
    std::uint16_t prefix;
    std::uint16_t length;
    std::uint8_t suffix;
    std::uint8_t first;
};

struct DecoderTables {
    std::array<Entry, 4096> e;

    DecoderTables() {
        for (unsigned c = 0; c < 256; ++c) {
            const auto b = static_cast<std::uint8_t>(c);
            e[c] = {0, 1, b, b};
        }
        reset();
    }
    void reset() {
        for (unsigned c = kFirstEntry; c <= kMaxCode; ++c) e[c].prefix = kUndefined;
    }
    bool defined(unsigned code) const { return code < 256 || e[code].prefix != kUndefined; }
};

// Counts one more code. Past entry 4,095 no entry is defined any more, so
// the counter stops there instead of wrapping.
inline void count_code(unsigned& counter, unsigned& width, unsigned& limit) {
    if (counter < kMaxCode + 3) ++counter;
    if (counter > limit && width < 12) {
        ++width;
        limit <<= 1;
    }
}

// Decodes until out.size() bytes are produced. The output cursor and the
// table stay in locals: stores through the byte pointer would otherwise
// make the compiler reload them after every byte.
template <bool kEarlyChange, class Reader>
int decode(DecoderTables& tables, Reader& reader, std::span<std::uint8_t> out) {
    Entry* const t = tables.e.data();
    std::uint8_t* const dst = out.data();
    const std::size_t n = out.size();
    std::size_t produced = 0;

    // Writes the string of a defined code back to front, as much as fits.
    auto emit = [&](unsigned code) {
        const std::size_t room = n - produced;
        std::size_t len = t[code].length;
        if (len > room) {
            for (std::size_t k = len; k > room; --k) code = t[code].prefix;
            len = room;
        }
        std::uint8_t* p = dst + produced + len - 1;
        while (code >= kFirstEntry) {
            const Entry& e = t[code];
            *p-- = e.suffix;
            code = e.prefix;
        }
        *p = static_cast<std::uint8_t>(code);
        produced += len;
    };

    unsigned counter = kFirstEntry, width = 9, limit = 512;
    unsigned prev = kUndefined;
    while (produced < n) {
        if constexpr (kEarlyChange) count_code(counter, width, limit);
        unsigned code;
        if (!reader.get(width, code)) return 0; // the strip's bytes ran out
        if constexpr (!kEarlyChange) count_code(counter, width, limit);

        if (code == kEnd) return produced + 1 == n ? 1 : 0;
        if (code == kClear) {
            tables.reset();
            counter = kFirstEntry;
            width = 9;
            limit = 512;
            prev = kUndefined;
            continue;
        }
        // The entry that this code defines, once known: the previous string
        // followed by the first byte of this one.
        const unsigned entry = counter - 2;
        std::uint8_t first;
        if (code < 256) {
            first = static_cast<std::uint8_t>(code);
            dst[produced++] = first;
        } else if (t[code].prefix != kUndefined) {
            first = t[code].first;
            emit(code);
        } else {
            if (prev == kUndefined || code != entry) return 0;
            first = t[prev].first;
            emit(prev);
            if (produced < n) dst[produced++] = first;
        }
        if (prev != kUndefined && entry >= kFirstEntry && entry <= kMaxCode) {
            const Entry& p = t[prev];
            t[entry] = {static_cast<std::uint16_t>(prev), static_cast<std::uint16_t>(p.length + 1),
                        first, p.first};
        }
        prev = code;
    }
    return 1;
}

} // namespace

int LzwDecodeStrip(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    if (out.empty()) return 1;
    if (in.empty()) return 0;
    DecoderTables tables;
    if (in[0] == 0x80) {
        MsbReader reader(in);
        return decode<true>(tables, reader, out);
    }
    LsbReader reader(in);
    return decode<false>(tables, reader, out);
}

} // namespace radfiles
