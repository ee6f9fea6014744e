// Little-endian reading and writing of the binary resource layouts. The
// reader checks that the bytes are there before every read and remembers the
// first failure, so a parser reads field after field and tests ok() once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zw::res {

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t offset = 0)
        : bytes_(bytes), pos_(offset), ok_(offset <= bytes.size()) {}

    bool ok() const { return ok_; }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    std::uint8_t u8() { return static_cast<std::uint8_t>(read_le(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(read_le(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(read_le(4)); }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }

    // The next n bytes (empty and failed when they are not all there).
    std::span<const std::uint8_t> take(std::size_t n) {
        if (!need(n)) return {};
        auto s = bytes_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    void skip(std::size_t n) { (void)take(n); }
    // Moves to the next multiple of `alignment` counted from `base`.
    void align(std::size_t alignment, std::size_t base = 0) {
        if (!ok_) return;
        std::size_t rel = pos_ - base;
        std::size_t pad = (alignment - rel % alignment) % alignment;
        if (pos_ + pad > bytes_.size()) {
            // Padding at the very end may be cut off; that is no error.
            pos_ = bytes_.size();
            return;
        }
        pos_ += pad;
    }
    void seek(std::size_t offset) {
        if (offset > bytes_.size())
            ok_ = false;
        else
            pos_ = offset;
    }
    void fail() { ok_ = false; }

    // A NUL-terminated UTF-16 string; fails when no NUL is found.
    std::u16string utf16z() {
        std::u16string s;
        for (;;) {
            if (!need(2)) return {};
            char16_t c = static_cast<char16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
            pos_ += 2;
            if (c == 0) return s;
            s.push_back(c);
        }
    }

  private:
    bool need(std::size_t n) {
        if (!ok_ || n > bytes_.size() - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }
    std::uint32_t read_le(std::size_t n) {
        if (!need(n)) return 0;
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_;
    bool ok_;
};

class ByteWriter {
  public:
    std::size_t size() const { return out_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return out_; }
    std::vector<std::uint8_t> take() { return std::move(out_); }

    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v) { put_le(v, 2); }
    void u32(std::uint32_t v) { put_le(v, 4); }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void append(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void append(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
    // NUL-terminated UTF-16.
    void utf16z(std::u16string_view s) {
        for (char16_t c : s) u16(static_cast<std::uint16_t>(c));
        u16(0);
    }
    void align(std::size_t alignment, std::size_t base = 0) {
        while ((out_.size() - base) % alignment != 0) out_.push_back(0);
    }
    // Overwrites a 16- or 32-bit field written earlier (lengths known late).
    void patch_u16(std::size_t at, std::uint16_t v) {
        out_[at] = static_cast<std::uint8_t>(v);
        out_[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void patch_u32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

  private:
    void put_le(std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> out_;
};

} // namespace zw::res
