// Builds small TIFF files by hand for the readers' tests: any byte order,
// any entries (values inline or as data blobs placed after the directory),
// and raw strip bytes. Entries are written in the order given.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace radfiles::test {

class TiffBuilder {
  public:
    using Bytes = std::vector<std::uint8_t>;
    explicit TiffBuilder(bool big_endian = false) : big_(big_endian) {}

    // An entry whose value field holds `value` (SHORT values in the field's
    // first two bytes).
    TiffBuilder& entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                       std::uint32_t value) {
        entries_.push_back({tag, type, count, value, {}, false});
        return *this;
    }
    TiffBuilder& shortv(std::uint16_t tag, std::uint16_t v) { return entry(tag, 3, 1, v); }
    TiffBuilder& longv(std::uint16_t tag, std::uint32_t v) { return entry(tag, 4, 1, v); }
    // An entry whose values are `data`, placed after the directory; the
    // value field gets its offset.
    TiffBuilder& blob(std::uint16_t tag, std::uint16_t type, std::uint32_t count, Bytes data) {
        entries_.push_back({tag, type, count, 0, std::move(data), true});
        return *this;
    }
    TiffBuilder& shorts(std::uint16_t tag, const std::vector<std::uint16_t>& v) {
        if (v.size() == 1) return shortv(tag, v[0]);
        Bytes d;
        for (auto x : v) put16(d, x);
        return v.size() <= 2 ? entry(tag, 3, static_cast<std::uint32_t>(v.size()), inline_of(d))
                             : blob(tag, 3, static_cast<std::uint32_t>(v.size()), d);
    }
    TiffBuilder& longs(std::uint16_t tag, const std::vector<std::uint32_t>& v) {
        Bytes d;
        for (auto x : v) put32(d, x);
        return v.size() == 1 ? longv(tag, v[0])
                             : blob(tag, 4, static_cast<std::uint32_t>(v.size()), d);
    }
    TiffBuilder& rational(std::uint16_t tag, std::uint32_t num, std::uint32_t den) {
        Bytes d;
        put32(d, num);
        put32(d, den);
        return blob(tag, 5, 1, d);
    }
    // Strips: placed after the blobs; StripOffsets (273) and StripByteCounts
    // (279) are added as LONG entries.
    TiffBuilder& strips(std::vector<Bytes> s) {
        strips_ = std::move(s);
        return *this;
    }
    // Raw bytes appended at the very end (a second directory, say).
    TiffBuilder& next_ifd(std::uint32_t offset) {
        next_ = offset;
        return *this;
    }

    Bytes build() const {
        Bytes out;
        out.push_back(big_ ? 'M' : 'I');
        out.push_back(big_ ? 'M' : 'I');
        put16(out, 42);
        put32(out, 8);
        std::vector<Entry> all = entries_;
        if (!strips_.empty()) {
            all.push_back({273, 4, static_cast<std::uint32_t>(strips_.size()), 0, {}, false});
            all.push_back({279, 4, static_cast<std::uint32_t>(strips_.size()), 0, {}, false});
        }
        const std::uint32_t dir_end = 8 + 2 + 12 * static_cast<std::uint32_t>(all.size()) + 4;
        // Place blobs, then the strips and their tables.
        Bytes tail;
        std::vector<std::uint32_t> at(all.size(), 0);
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!all[i].has_blob) continue;
            at[i] = dir_end + static_cast<std::uint32_t>(tail.size());
            tail.insert(tail.end(), all[i].blob.begin(), all[i].blob.end());
        }
        // Strip tables before the strips, so that the last strip ends the
        // file and cutting the file cuts it.
        const std::uint32_t n = static_cast<std::uint32_t>(strips_.size());
        const std::uint32_t tables_at = dir_end + static_cast<std::uint32_t>(tail.size());
        std::uint32_t data_at = tables_at + (n > 1 ? 8 * n : 0);
        std::vector<std::uint32_t> offsets, counts;
        for (const Bytes& s : strips_) {
            offsets.push_back(data_at);
            counts.push_back(static_cast<std::uint32_t>(s.size()));
            data_at += static_cast<std::uint32_t>(s.size());
        }
        if (n == 1) {
            all[all.size() - 2].value = offsets[0];
            all[all.size() - 1].value = counts[0];
        } else if (n > 1) {
            all[all.size() - 2].value = tables_at;
            all[all.size() - 1].value = tables_at + 4 * n;
            for (auto o : offsets) put32(tail, o);
            for (auto c : counts) put32(tail, c);
        }
        for (const Bytes& s : strips_) tail.insert(tail.end(), s.begin(), s.end());
        put16(out, static_cast<std::uint16_t>(all.size()));
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Entry& e = all[i];
            put16(out, e.tag);
            put16(out, e.type);
            put32(out, e.count);
            if (e.has_blob) {
                put32(out, at[i]);
            } else if (e.type == 3 && e.count == 1) {
                put16(out, static_cast<std::uint16_t>(e.value));
                put16(out, 0);
            } else if (e.type == 3 && e.count == 2) {
                // Two SHORTs already in file order (see shorts()).
                out.push_back(static_cast<std::uint8_t>(e.value));
                out.push_back(static_cast<std::uint8_t>(e.value >> 8));
                out.push_back(static_cast<std::uint8_t>(e.value >> 16));
                out.push_back(static_cast<std::uint8_t>(e.value >> 24));
            } else {
                put32(out, e.value);
            }
        }
        put32(out, next_);
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    }

    void put16(Bytes& b, std::uint16_t v) const {
        if (big_) {
            b.push_back(static_cast<std::uint8_t>(v >> 8));
            b.push_back(static_cast<std::uint8_t>(v));
        } else {
            b.push_back(static_cast<std::uint8_t>(v));
            b.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    void put32(Bytes& b, std::uint32_t v) const {
        if (big_) {
            put16(b, static_cast<std::uint16_t>(v >> 16));
            put16(b, static_cast<std::uint16_t>(v));
        } else {
            put16(b, static_cast<std::uint16_t>(v));
            put16(b, static_cast<std::uint16_t>(v >> 16));
        }
    }

  private:
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count, value;
        Bytes blob;
        bool has_blob;
    };
    static std::uint32_t inline_of(const Bytes& d) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < d.size() && i < 4; ++i) v |= std::uint32_t(d[i]) << (8 * i);
        return v;
    }
    bool big_;
    std::vector<Entry> entries_;
    std::vector<Bytes> strips_;
    std::uint32_t next_ = 0;
};

} // namespace radfiles::test
