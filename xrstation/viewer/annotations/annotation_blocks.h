// Bounded access to a list block and its object blocks. Lists and objects
// come from radiograph files too, so every walk is bounded by the block's
// size and the object's own size field, whichever is smaller; an object too
// short for its type answers no data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "annotation_objects.h"
#include "win/memory.h"

namespace annotation {

// A block locked for the life of the object.
class LockedBlock {
  public:
    explicit LockedBlock(HGLOBAL block) : block_(block) {
        if (!block) return;
        size_ = GlobalSize(block);
        data_ = static_cast<std::uint8_t*>(GlobalLock(block));
        if (!data_) size_ = 0;
    }
    ~LockedBlock() {
        if (data_) GlobalUnlock(block_);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    explicit operator bool() const { return data_ != nullptr; }
    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    HGLOBAL block_;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// A list: its count, bounded by the handles the block holds.
class ListView {
  public:
    explicit ListView(HGLOBAL list) : block_(list) {
        if (!block_ || block_.size() < 4) return;
        std::int32_t count;
        std::memcpy(&count, block_.data(), 4);
        const std::size_t room = (block_.size() - 4) / 4;
        count_ = count <= 0 ? 0 : (static_cast<std::size_t>(count) > room ? int(room) : count);
    }
    explicit operator bool() const { return bool(block_); }
    int count() const { return count_; }
    // The handle of object `index` (1-based); 0 outside the list.
    HGLOBAL object(int index) const {
        if (index < 1 || index > count_) return HGLOBAL();
        std::uint32_t handle;
        std::memcpy(&handle, block_.data() + 4 * index, 4);
        return HGLOBAL(handle);
    }

  private:
    LockedBlock block_;
    int count_ = 0;
};

// One object with the length its walks may read.
class ObjectView {
  public:
    explicit ObjectView(HGLOBAL object) : block_(object) {
        if (!block_ || block_.size() < sizeof(AnnotationHeader)) return;
        std::memcpy(&header_, block_.data(), sizeof header_);
        length_ = header_.size < block_.size() ? header_.size : block_.size();
        valid_ = length_ >= sizeof(AnnotationHeader);
    }
    explicit operator bool() const { return valid_; }
    const AnnotationHeader& header() const { return header_; }
    std::uint8_t* data() const { return block_.data(); }
    std::size_t length() const { return length_; }
    // Whether the object holds `bytes` bytes (header included).
    bool holds(std::size_t bytes) const { return valid_ && length_ >= bytes; }

    // A stroke's points, bounded by the object.
    std::size_t stroke_points() const {
        if (!valid_) return 0;
        const std::size_t counted = (header_.count >> 1) & 0x3FFF;
        const std::size_t room = (length_ - sizeof(AnnotationHeader)) / sizeof(AnnotationPoint);
        return counted < room ? counted : room;
    }
    AnnotationPoint point(std::size_t i) const {
        AnnotationPoint p;
        std::memcpy(&p, block_.data() + sizeof(AnnotationHeader) + 4 * i, 4);
        return p;
    }
    void set_point(std::size_t i, AnnotationPoint p) {
        std::memcpy(block_.data() + sizeof(AnnotationHeader) + 4 * i, &p, 4);
    }
    // Boxes, lines and symbols: their fixed data, or false when too short.
    bool box(AnnotationBoxObject* out) const {
        if (!holds(sizeof *out)) return false;
        std::memcpy(out, block_.data(), sizeof *out);
        return true;
    }
    bool symbol(AnnotationSymbolObject* out) const {
        if (!holds(sizeof *out)) return false;
        std::memcpy(out, block_.data(), sizeof *out);
        return true;
    }
    bool text_head(AnnotationTextHead* out) const {
        if (!holds(sizeof *out)) return false;
        std::memcpy(out, block_.data(), sizeof *out);
        return true;
    }
    // The text's characters up to its zero or the object's end.
    std::size_t text_length() const {
        if (!holds(sizeof(AnnotationTextHead))) return 0;
        const auto* text = block_.data() + sizeof(AnnotationTextHead);
        const std::size_t room = length_ - sizeof(AnnotationTextHead);
        const void* zero = std::memchr(text, 0, room);
        return zero ? static_cast<const std::uint8_t*>(zero) - text : room;
    }
    const char* text() const {
        return reinterpret_cast<const char*>(block_.data() + sizeof(AnnotationTextHead));
    }

  private:
    LockedBlock block_;
    AnnotationHeader header_{};
    std::size_t length_ = 0;
    bool valid_ = false;
};

} // namespace annotation
