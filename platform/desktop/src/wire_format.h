// The frames that processes of the desktop exchange over their sockets.
// Every frame is a 16-byte header and a body of fixed-width little-endian
// fields, optionally followed by payload bytes:
//
//   header   u32 magic "ZWDM", u16 version, u16 kind, u32 body size, u32 0
//   Send     hwnd, message, wParam, lParam, payload kind, capacity, tag, bytes
//   Post     the same, without payload
//   Call     hwnd, call, six arguments
//   Reply    result, status, last error, rectangle, bytes
//   KeepAlive  no body: the receiver still looks at its messages
//
// Decoding checks every size against the bytes actually there: the bytes
// come from another process.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zw::desktop::wire {

inline constexpr std::uint32_t kMagic = 0x4D44575A; // "ZWDM"
inline constexpr std::uint16_t kVersion = 1;
// The largest body accepted (a WM_COPYDATA of a large colour image fits).
inline constexpr std::uint32_t kMaxBody = 256u << 20;

enum class Kind : std::uint16_t { Send = 1, Post = 2, Call = 3, Reply = 4, KeepAlive = 5 };

// How a message's pointer parameter travels.
enum class Payload : std::uint32_t {
    None = 0,     // wParam and lParam are numbers
    TextIn = 1,   // lParam: a NUL-terminated text (WM_SETTEXT...)
    NullText = 2, // lParam: a NULL text pointer
    TextOut = 3,  // lParam: a buffer of `capacity` characters to fill (WM_GETTEXT)
    CopyData = 4, // lParam: a COPYDATASTRUCT with `tag` as dwData and the bytes
};

enum class Status : std::uint32_t {
    Done = 0,
    NoWindow = 1, // the window is not (or no longer) there
    Hung = 2,     // the receiver has not looked at its messages for too long
    Refused = 3,  // the request cannot be carried out
};

#pragma pack(push, 1)
struct FrameHeader {
    std::uint32_t magic;
    std::uint16_t version;
    std::uint16_t kind;
    std::uint32_t body_size;
    std::uint32_t reserved;
};
static_assert(sizeof(FrameHeader) == 16);

struct MessageFields {
    std::uint32_t hwnd;
    std::uint32_t message;
    std::int64_t wparam;
    std::int64_t lparam;
    std::uint32_t payload;
    std::uint32_t capacity;
    std::uint64_t tag;
};
static_assert(sizeof(MessageFields) == 40);

struct CallFields {
    std::uint32_t hwnd;
    std::uint32_t call;
    std::int64_t args[6];
};
static_assert(sizeof(CallFields) == 56);

struct ReplyFields {
    std::int64_t result;
    std::uint32_t status;
    std::uint32_t error;
    std::int32_t rect[4];
};
static_assert(sizeof(ReplyFields) == 32);
#pragma pack(pop)

struct MessageFrame {
    MessageFields fields{};
    std::vector<std::uint8_t> bytes;
};
struct CallFrame {
    CallFields fields{};
};
struct ReplyFrame {
    ReplyFields fields{};
    std::vector<std::uint8_t> bytes;
};

// Whole frames, header included.
std::vector<std::uint8_t> encode_header(Kind kind, std::uint32_t body_size);
std::vector<std::uint8_t> encode_message(Kind kind, const MessageFields& fields,
                                         std::span<const std::uint8_t> bytes);
// A message frame's header and fields only, for a sender that writes the
// `payload_size` payload bytes after it from where they lie.
std::vector<std::uint8_t> encode_message_head(Kind kind, const MessageFields& fields,
                                              std::size_t payload_size);
std::vector<std::uint8_t> encode_call(const CallFields& fields);
std::vector<std::uint8_t> encode_reply(const ReplyFields& fields,
                                       std::span<const std::uint8_t> bytes);

// A header that can be believed (magic, version, known kind, body size
// within the limit and fitting the kind), or nullopt.
std::optional<FrameHeader> decode_header(std::span<const std::uint8_t> bytes);
std::optional<MessageFrame> decode_message(std::span<const std::uint8_t> body);
std::optional<CallFrame> decode_call(std::span<const std::uint8_t> body);
std::optional<ReplyFrame> decode_reply(std::span<const std::uint8_t> body);

// Gathers frames from a stream that arrives in pieces.
class FrameAssembler {
  public:
    struct Frame {
        Kind kind;
        std::vector<std::uint8_t> body;
    };
    // Takes bytes; false once the stream is not a stream of frames.
    bool feed(std::span<const std::uint8_t> bytes);
    // The next whole frame, if one has arrived.
    std::optional<Frame> next();
    bool broken() const { return broken_; }
    // No bytes wait beyond the frames taken.
    bool empty() const { return start_ == buffer_.size(); }

  private:
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;
    bool broken_ = false;
};

} // namespace zw::desktop::wire
