// Little-endian fields over a byte span: the reader checks the bytes are
// there before each read, the writer that they fit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace zwbtr {

// at_ never passes the end of the span, so the subtractions below cannot wrap. A read that fails
// moves nothing and leaves its target unchanged.
class LittleEndianReader {
  public:
    explicit LittleEndianReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool u16(std::uint16_t& v) { return take(v); }
    bool u32(std::uint32_t& v) { return take(v); }
    bool skip(std::size_t n) {
        if (bytes_.size() - at_ < n) return false;
        at_ += n;
        return true;
    }

  private:
    template <class T>
    bool take(T& v) {
        if (bytes_.size() - at_ < sizeof(T)) return false;
        T value = 0;
        // The lowest byte comes first: 34 12 in hexadecimal gives 0x1234.
        for (std::size_t i = 0; i < sizeof(T); ++i) value |= T(bytes_[at_ + i]) << (8 * i);
        v = value;
        at_ += sizeof(T);
        return true;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Puts fields one after another and gives no sign when one does not fit.
class LittleEndianWriter {
  public:
    explicit LittleEndianWriter(std::span<std::uint8_t> out) : out_(out) {}

    void u16(std::uint16_t v) { put(v); }
    void u32(std::uint32_t v) { put(v); }
    void zeros(std::size_t n) {
        // Cut to the room left, unlike put, which writes a field whole or not at all.
        n = std::min(n, out_.size() - at_);
        std::memset(out_.data() + at_, 0, n);
        at_ += n;
    }

  private:
    template <class T>
    void put(T v) {
        if (out_.size() - at_ < sizeof(T)) return;
        for (std::size_t i = 0; i < sizeof(T); ++i) out_[at_ + i] = std::uint8_t(v >> (8 * i));
        at_ += sizeof(T);
    }
    std::span<std::uint8_t> out_;
    std::size_t at_ = 0;
};

// The caller must have four bytes at p. Each byte is widened before its shift, so a top byte of
// 0x80 or more does not run into the sign bit of an int.
inline std::uint32_t read_u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

inline void write_u32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

} // namespace zwbtr
