// A little-endian writer and a checked reader for the desktop's records.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zw::desktop {

// Each value is appended in the host's own byte order, so the little-endian layout holds on a
// little-endian host.
class ByteWriter {
  public:
    void u16(std::uint16_t v) { put(&v, 2); }
    void u32(std::uint32_t v) { put(&v, 4); }
    void u64(std::uint64_t v) { put(&v, 8); }
    void bytes(const void* p, std::size_t n) { put(p, n); }
    // Handed out as a mutable reference so that an encoder can move the finished bytes out.
    std::vector<std::uint8_t>& out() { return out_; }

  private:
    void put(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    std::vector<std::uint8_t> out_;
};

// Reads front to back over bytes it does not own, which must outlive it. A read that does not fit
// returns false and leaves both target and position unchanged.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool u16(std::uint16_t& v) { return get(&v, 2); }
    bool u32(std::uint32_t& v) { return get(&v, 4); }
    bool u64(std::uint64_t& v) { return get(&v, 8); }
    bool text(std::size_t n, std::string& s) {
        if (remaining() < n) return false;
        s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    // Cannot wrap below zero: each advance of pos_ follows a check against this value.
    std::size_t remaining() const { return bytes_.size() - pos_; }

  private:
    bool get(void* p, std::size_t n) {
        if (remaining() < n) return false;
        std::memcpy(p, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

} // namespace zw::desktop
