/*
 * Encodes and decodes the frames exchanged between desktop processes, and cuts a byte stream back
 * into frames. Encoders put a header in front of a packed field block and any payload. On the
 * receiving side, FrameAssembler collects bytes, uses decode_header to learn where each frame
 * ends, and hands out its kind and body. The caller then passes the body to the decoder for that
 * kind, which checks the contents the header says nothing about.
 */
#include "wire_format.h"

#include <cstring>

namespace zw::desktop::wire {

namespace {

// The fixed part each kind's body begins with.
std::size_t fixed_size(Kind kind) {
    switch (kind) {
    case Kind::Send:
    case Kind::Post:
        return sizeof(MessageFields);
    case Kind::Call:
        return sizeof(CallFields);
    case Kind::Reply:
        return sizeof(ReplyFields);
    case Kind::KeepAlive:
        return 0;
    }
    return 0;
}

// Relies on the kinds being numbered without gaps from Send to KeepAlive; a kind added at the end
// must replace the upper bound here and get its size in fixed_size.
bool known_kind(std::uint16_t k) {
    return k >= static_cast<std::uint16_t>(Kind::Send) &&
           k <= static_cast<std::uint16_t>(Kind::KeepAlive);
}

// Copies the value as it lies in memory, so the packed layout of the struct is the layout on the
// wire; reordering its fields changes the protocol.
template <class T>
void append(std::vector<std::uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

// Copies instead of casting the pointer because the bytes may lie at an unaligned address. The
// caller must have checked that sizeof(T) bytes are there.
template <class T>
T read_at(std::span<const std::uint8_t> bytes) {
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

} // namespace

std::vector<std::uint8_t> encode_header(Kind kind, std::uint32_t body_size) {
    std::vector<std::uint8_t> out;
    out.reserve(sizeof(FrameHeader));
    append(out, FrameHeader{kMagic, kVersion, static_cast<std::uint16_t>(kind), body_size, 0});
    return out;
}

std::vector<std::uint8_t> encode_message_head(Kind kind, const MessageFields& fields,
                                              std::size_t payload_size) {
    // The header already counts the payload that is not appended here: with 10 payload bytes it
    // says 50. The sender must write exactly that many afterwards, or the receiver loses the next
    // frame's start.
    auto out = encode_header(kind, static_cast<std::uint32_t>(sizeof fields + payload_size));
    append(out, fields);
    return out;
}

std::vector<std::uint8_t> encode_message(Kind kind, const MessageFields& fields,
                                         std::span<const std::uint8_t> bytes) {
    auto out = encode_message_head(kind, fields, bytes.size());
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::vector<std::uint8_t> encode_call(const CallFields& fields) {
    auto out = encode_header(Kind::Call, sizeof fields);
    append(out, fields);
    return out;
}

std::vector<std::uint8_t> encode_reply(const ReplyFields& fields,
                                       std::span<const std::uint8_t> bytes) {
    auto out = encode_header(Kind::Reply, static_cast<std::uint32_t>(sizeof fields + bytes.size()));
    append(out, fields);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::optional<FrameHeader> decode_header(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < sizeof(FrameHeader)) return std::nullopt;
    auto h = read_at<FrameHeader>(bytes);
    // The kind is checked before it is cast to the enum and used for the size rules below. Bytes
    // beyond the header are ignored, which lets the assembler pass all it has.
    if (h.magic != kMagic || h.version != kVersion || !known_kind(h.kind)) return std::nullopt;
    if (h.body_size > kMaxBody) return std::nullopt;
    auto kind = static_cast<Kind>(h.kind);
    if (h.body_size < fixed_size(kind)) return std::nullopt;
    // Only Send and Reply may carry bytes after their fields; the others must match their fixed
    // size exactly, 56 for a Call and 0 for a KeepAlive.
    if ((kind == Kind::Call || kind == Kind::KeepAlive || kind == Kind::Post) &&
        h.body_size != fixed_size(kind))
        return std::nullopt;
    return h;
}

std::optional<MessageFrame> decode_message(std::span<const std::uint8_t> body) {
    if (body.size() < sizeof(MessageFields)) return std::nullopt;
    MessageFrame f;
    f.fields = read_at<MessageFields>(body);
    auto rest = body.subspan(sizeof(MessageFields));
    switch (static_cast<Payload>(f.fields.payload)) {
    case Payload::None:
    case Payload::NullText:
    case Payload::TextOut:
        if (!rest.empty()) return std::nullopt;
        break;
    // The first NUL must also be the last byte: "ab\0" passes, "a\0b\0" does not. An empty rest is
    // refused before back() is called on it.
    case Payload::TextIn:
        // The text and its terminator, and nothing after it.
        if (rest.empty() || rest.back() != 0 ||
            std::memchr(rest.data(), 0, rest.size()) != rest.data() + rest.size() - 1)
            return std::nullopt;
        break;
    // Any number of bytes is accepted, including none, since the block has no structure known
    // here.
    case Payload::CopyData:
        break;
    default:
        return std::nullopt;
    }
    f.bytes.assign(rest.begin(), rest.end());
    return f;
}

std::optional<CallFrame> decode_call(std::span<const std::uint8_t> body) {
    if (body.size() != sizeof(CallFields)) return std::nullopt;
    return CallFrame{read_at<CallFields>(body)};
}

std::optional<ReplyFrame> decode_reply(std::span<const std::uint8_t> body) {
    if (body.size() < sizeof(ReplyFields)) return std::nullopt;
    ReplyFrame f;
    f.fields = read_at<ReplyFields>(body);
    if (f.fields.status > static_cast<std::uint32_t>(Status::Refused)) return std::nullopt;
    auto rest = body.subspan(sizeof(ReplyFields));
    f.bytes.assign(rest.begin(), rest.end());
    return f;
}

// Only stores the bytes. A bad header is noticed by next(), so false is returned from the first
// feed after that.
bool FrameAssembler::feed(std::span<const std::uint8_t> bytes) {
    if (broken_) return false;
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

std::optional<FrameAssembler::Frame> FrameAssembler::next() {
    if (broken_) return std::nullopt;
    std::span<const std::uint8_t> pending(buffer_.data() + start_, buffer_.size() - start_);
    if (pending.size() < sizeof(FrameHeader)) return std::nullopt;
    auto h = decode_header(pending);
    if (!h) {
        // Without a valid header the end of the frame is unknown, so the stream cannot be picked
        // up again and the state stays broken.
        broken_ = true;
        return std::nullopt;
    }
    // Nothing is consumed for a partial frame; its header is decoded again on the next call. A
    // 56-byte Post arriving as 30 and 26 bytes comes out after the second piece.
    if (pending.size() - sizeof(FrameHeader) < h->body_size) return std::nullopt;
    auto body = pending.subspan(sizeof(FrameHeader), h->body_size);
    // The body is copied out before the buffer is cleared below, as the span points into it.
    Frame f{static_cast<Kind>(h->kind), std::vector<std::uint8_t>(body.begin(), body.end())};
    start_ += sizeof(FrameHeader) + h->body_size;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return f;
}

} // namespace zw::desktop::wire
