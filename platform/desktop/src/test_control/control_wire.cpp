/*
 * Builds and parses the byte frames of the test-control channel in both directions. A receiver
 * checks the fixed-size header first, learns from it how many bytes follow, and only then decodes
 * the body. Malformed input comes back as an error text or nullopt, and nothing is remembered
 * between calls.
 */
#include "control_wire.h"

#include <cstring>

#include "byte_io.h"

namespace zw::control::wire {

using zw::desktop::ByteReader;
using zw::desktop::ByteWriter;

std::vector<std::uint8_t> encode_request(const std::vector<std::string>& words) {
    ByteWriter body;
    for (const auto& w : words) {
        body.u32(static_cast<std::uint32_t>(w.size()));
        body.bytes(w.data(), w.size());
    }
    // The words are gathered in a writer of their own because the header in front must state their
    // total size: "key" and "F5" make 4 + 3 + 4 + 2 = 13 bytes.
    ByteWriter out;
    out.u32(kRequestMagic);
    out.u32(kVersion);
    out.u32(static_cast<std::uint32_t>(body.out().size()));
    out.bytes(body.out().data(), body.out().size());
    return std::move(out.out());
}

HeaderCheck check_request_header(std::span<const std::uint8_t> header) {
    RequestHeader h{};
    if (header.size() != sizeof h) return {0, "short header"};
    std::memcpy(&h, header.data(), sizeof h);
    if (h.magic != kRequestMagic) return {0, "not a test-control frame"};
    if (h.version != kVersion) return {0, "unknown version " + std::to_string(h.version)};
    if (h.body_size > kMaxRequestBody)
        return {0, "request of " + std::to_string(h.body_size) + " bytes is too large"};
    return {h.body_size, {}};
}

std::optional<std::vector<std::string>> decode_request_body(std::span<const std::uint8_t> body) {
    ByteReader r(body);
    std::vector<std::string> words;
    while (r.remaining() > 0) {
        std::uint32_t size = 0;
        std::string word;
        // The count is tested before another word is read, so bytes left over after 256 words
        // refuse the whole body rather than being dropped.
        if (words.size() >= kMaxWords || !r.u32(size) || !r.text(size, word)) return std::nullopt;
        words.push_back(std::move(word));
    }
    if (words.empty()) return std::nullopt;
    return words;
}

std::vector<std::uint8_t> encode_reply(const Reply& reply) {
    // An overlong message is cut to the limit, since decode_reply_header refuses a larger one and
    // the whole reply would be lost with it.
    std::size_t message_size = std::min<std::size_t>(reply.message.size(), kMaxMessage);
    ByteWriter out;
    out.u32(kReplyMagic);
    out.u32(static_cast<std::uint32_t>(reply.status));
    out.u32(static_cast<std::uint32_t>(message_size));
    out.u32(static_cast<std::uint32_t>(reply.data.size()));
    out.bytes(reply.message.data(), message_size);
    out.bytes(reply.data.data(), reply.data.size());
    return std::move(out.out());
}

std::optional<ReplyHeader> decode_reply_header(std::span<const std::uint8_t> header) {
    ReplyHeader h{};
    if (header.size() != sizeof h) return std::nullopt;
    std::memcpy(&h, header.data(), sizeof h);
    if (h.magic != kReplyMagic || h.message_size > kMaxMessage || h.data_size > kMaxData)
        return std::nullopt;
    return h;
}

} // namespace zw::control::wire
