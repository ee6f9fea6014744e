// The frames of the test-control channel (see zw/test_control.h).
//
//   request  u32 magic "ZWTC", u32 version, u32 body size; the body is the
//            command's words, each a u32 size and its UTF-8 bytes
//   reply    u32 magic "ZWTR", u32 status, u32 message size, u32 data size;
//            then the message (UTF-8) and the data (a PNG, a window list)
//
// Every size is checked against its limit before anything is read or
// allocated: the bytes come from another process.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zw/test_control.h"

namespace zw::control::wire {

inline constexpr std::uint32_t kRequestMagic = 0x4354575A; // "ZWTC"
inline constexpr std::uint32_t kReplyMagic = 0x5254575A;   // "ZWTR"
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::uint32_t kMaxRequestBody = 1u << 20;
inline constexpr std::uint32_t kMaxWords = 256;
inline constexpr std::uint32_t kMaxMessage = 1u << 20;
inline constexpr std::uint32_t kMaxData = 256u << 20;

#pragma pack(push, 1)
struct RequestHeader {
    std::uint32_t magic;
    std::uint32_t version;
    std::uint32_t body_size;
};
struct ReplyHeader {
    std::uint32_t magic;
    std::uint32_t status;
    std::uint32_t message_size;
    std::uint32_t data_size;
};
#pragma pack(pop)
static_assert(sizeof(RequestHeader) == 12);
static_assert(sizeof(ReplyHeader) == 16);

std::vector<std::uint8_t> encode_request(const std::vector<std::string>& words);
// The body's size, or what is wrong with the header.
struct HeaderCheck {
    std::uint32_t body_size = 0;
    std::string error; // empty: good
};
HeaderCheck check_request_header(std::span<const std::uint8_t> header);
std::optional<std::vector<std::string>> decode_request_body(std::span<const std::uint8_t> body);

std::vector<std::uint8_t> encode_reply(const Reply& reply);
// Sizes checked against the limits; nullopt for a header that is not ours.
std::optional<ReplyHeader> decode_reply_header(std::span<const std::uint8_t> header);

} // namespace zw::control::wire
