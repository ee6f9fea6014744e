/*
 * Turns process and window records into bytes and back for files that processes share. Each
 * encoder cuts over-long strings first, so the lengths it writes match the bytes that follow. Each
 * decoder reads the fields in the same order and gives nullopt at the first mismatch, so callers
 * get a whole record or none. A change of layout must be made in both halves of a pair, with a new
 * kVersion so that older files are refused.
 */
#include "record_files.h"

#include "byte_io.h"

namespace zw::desktop {

namespace {

constexpr std::uint32_t kProcessMagic = 0x5250575A; // "ZWPR"
constexpr std::uint32_t kWindowMagic = 0x5257575A;  // "ZWWR"
constexpr std::uint16_t kVersion = 1;
// The one bit used in a window's flags; decode_window ignores the others.
constexpr std::uint32_t kVisible = 1;

// Counts bytes, not characters.
std::string cut(const std::string& s, std::size_t n) {
    return s.size() > n ? s.substr(0, n) : s;
}

} // namespace

// The fixed part takes 20 bytes, so a program named "game" gives a record of 24.
std::vector<std::uint8_t> encode_process(const ProcessRecord& r) {
    std::string name = cut(r.program, 255);
    ByteWriter w;
    w.u32(kProcessMagic);                           // magic
    w.u16(kVersion);                                // version
    w.u16(static_cast<std::uint16_t>(name.size())); // name length
    w.u32(r.pid);                                   // pid
    w.u64(r.start_time);                            // start time
    w.bytes(name.data(), name.size());              // name
    // out() belongs to the local writer, so the move hands over its buffer without a copy.
    return std::move(w.out());
}

std::optional<ProcessRecord> decode_process(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    std::uint32_t magic = 0;
    std::uint16_t version = 0, name_length = 0;
    ProcessRecord r;
    // The tests run left to right and each read advances the reader, so their order is the file
    // layout. Bytes left over after the name also make the record invalid.
    if (!in.u32(magic) || magic != kProcessMagic || !in.u16(version) || version != kVersion ||
        !in.u16(name_length) || !in.u32(r.pid) || !in.u64(r.start_time) ||
        !in.text(name_length, r.program) || in.remaining() != 0)
        return std::nullopt;
    return r;
}

// The fixed part takes 48 bytes; class "Edit" with text "Hi" gives 54. The order field stands
// before both strings, though it is written after their lengths.
std::vector<std::uint8_t> encode_window(const WindowRecord& r) {
    std::string cls = cut(r.class_name, 256);
    std::string text = cut(r.text, kMaxRecordedText);
    ByteWriter w;
    w.u32(kWindowMagic);                            // magic
    w.u16(kVersion);                                // version
    w.u16(static_cast<std::uint16_t>(cls.size()));  // class length
    w.u32(r.handle);                                // handle
    w.u32(r.pid);                                   // pid
    w.u64(r.start_time);                            // start time
    w.u32(r.thread);                                // thread
    w.u32(r.owner);                                 // owner
    w.u32(r.visible ? kVisible : 0);                // flags
    w.u32(static_cast<std::uint32_t>(text.size())); // text length
    w.u64(r.order);                                 // order
    w.bytes(cls.data(), cls.size());                // class
    w.bytes(text.data(), text.size());              // text
    return std::move(w.out());
}

std::optional<WindowRecord> decode_window(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    std::uint32_t magic = 0, flags = 0, text_length = 0;
    std::uint16_t version = 0, class_length = 0;
    WindowRecord r;
    // Both lengths are held to the limits encode_window cuts to, before any string is read.
    // Raising a limit in the encoder alone would make its own records unreadable.
    if (!in.u32(magic) || magic != kWindowMagic || !in.u16(version) || version != kVersion ||
        !in.u16(class_length) || class_length > 256 || !in.u32(r.handle) || !in.u32(r.pid) ||
        !in.u64(r.start_time) || !in.u32(r.thread) || !in.u32(r.owner) || !in.u32(flags) ||
        !in.u32(text_length) || text_length > kMaxRecordedText || !in.u64(r.order) ||
        !in.text(class_length, r.class_name) || !in.text(text_length, r.text) ||
        in.remaining() != 0)
        return std::nullopt;
    r.visible = (flags & kVisible) != 0;
    return r;
}

} // namespace zw::desktop
