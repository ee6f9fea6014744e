// Where the readers take a file's bytes from: an open file or a block of
// memory, read at any offset. Every read says how many bytes it got, so no
// reader ever looks past what is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace radfiles {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Copies up to buf.size() bytes from `offset`; returns how many it copied
    // (fewer at the end of the data or on a read error).
    virtual std::size_t read_at(std::uint64_t offset, std::span<std::uint8_t> buf) = 0;
    // Bytes in the source.
    virtual std::uint64_t size() = 0;
};

class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t read_at(std::uint64_t offset, std::span<std::uint8_t> buf) override;
    std::uint64_t size() override { return bytes_.size(); }

  private:
    std::span<const std::uint8_t> bytes_;
};

// A read position over a source, with a small read-ahead buffer so that byte
// by byte reading (PackBits rows) stays cheap.
class SourceCursor {
  public:
    explicit SourceCursor(ByteSource& source) : source_(source) {}

    void seek(std::uint64_t pos) { pos_ = pos; }
    std::uint64_t tell() const { return pos_; }

    // Reads up to buf.size() bytes; returns how many were read.
    std::size_t read(std::span<std::uint8_t> buf);
    // True when all of buf was filled.
    bool read_exact(std::span<std::uint8_t> buf) { return read(buf) == buf.size(); }
    // Next byte, or false at the end of the data.
    bool get(std::uint8_t& b) {
        if (pos_ >= window_start_ && pos_ < window_start_ + window_len_) {
            b = window_[pos_++ - window_start_];
            return true;
        }
        return get_slow(b);
    }

  private:
    bool get_slow(std::uint8_t& b);

    static constexpr std::size_t kWindow = 32768;
    ByteSource& source_;
    std::uint64_t pos_ = 0;
    std::vector<std::uint8_t> window_;
    std::uint64_t window_start_ = 0;
    std::size_t window_len_ = 0;
};

} // namespace radfiles
