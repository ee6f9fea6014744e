/*
 * Implements bounded reads from memory and a cursor that mixes buffered single bytes with direct
 * block reads. Both share one position, so they can be interleaved freely.
 */
#include "byte_source.h"

#include <algorithm>
#include <cstring>

namespace radfiles {

std::size_t MemorySource::read_at(std::uint64_t offset, std::span<std::uint8_t> buf) {
    // Testing the offset first keeps the subtraction below from wrapping.
    if (offset >= bytes_.size() || buf.empty()) return 0;
    std::size_t n = std::min<std::uint64_t>(buf.size(), bytes_.size() - offset);
    std::memcpy(buf.data(), bytes_.data() + offset, n);
    return n;
}

std::size_t SourceCursor::read(std::span<std::uint8_t> buf) {
    std::size_t done = 0;
    // Serve what the read-ahead window already holds, then read the rest
    // directly.
    if (pos_ >= window_start_ && pos_ < window_start_ + window_len_) {
        std::size_t from = static_cast<std::size_t>(pos_ - window_start_);
        done = std::min(buf.size(), window_len_ - from);
        std::memcpy(buf.data(), window_.data() + from, done);
        pos_ += done;
    }
    // A direct read leaves the window as it was, so seeking back can still use it.
    if (done < buf.size()) {
        std::size_t got = source_.read_at(pos_, buf.subspan(done));
        pos_ += got;
        done += got;
    }
    return done;
}

bool SourceCursor::get_slow(std::uint8_t& b) {
    window_.resize(kWindow);
    window_start_ = pos_;
    window_len_ = source_.read_at(pos_, window_);
    // The empty window makes the next get() try the source again.
    if (window_len_ == 0) return false;
    b = window_[0];
    ++pos_;
    return true;
}

} // namespace radfiles
