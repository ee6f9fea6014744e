// Little-endian reading of outside bytes: every read checks that the bytes
// are there first, and a failed read leaves the position unchanged.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace zw::gdi {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool seek(std::size_t pos) {
        if (pos > data_.size()) return false;
        pos_ = pos;
        return true;
    }
    bool skip(std::size_t n) { return n <= remaining() ? (pos_ += n, true) : false; }

    bool u8(std::uint8_t& v) { return read(&v, 1); }
    bool u16(std::uint16_t& v) { return read(&v, 2); }
    bool u32(std::uint32_t& v) { return read(&v, 4); }
    bool i32(std::int32_t& v) { return read(&v, 4); }
    bool bytes(std::span<const std::uint8_t>& out, std::size_t n) {
        if (n > remaining()) return false;
        out = data_.subspan(pos_, n);
        pos_ += n;
        return true;
    }

private:
    bool read(void* out, std::size_t n) {
        if (n > remaining()) return false;
        std::memcpy(out, data_.data() + pos_, n);  // the host is little-endian, as the files are
        pos_ += n;
        return true;
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

// Appends little-endian fields to a byte vector.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void u16(std::uint16_t v) { put(&v, 2); }
    void u32(std::uint32_t v) { put(&v, 4); }
    void i32(std::int32_t v) { put(&v, 4); }
    void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }

private:
    void put(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    std::vector<std::uint8_t>& out_;
};

}  // namespace zw::gdi
