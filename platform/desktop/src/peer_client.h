// The sending side: requests to another process of the desktop over its
// socket, answered while the calling thread serves what is sent to it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "desktop_paths.h"
#include "wire_format.h"

namespace zw::desktop {

struct Answer {
    wire::ReplyFields fields{};
    std::vector<std::uint8_t> bytes;
    wire::Status status() const { return static_cast<wire::Status>(fields.status); }
};

enum class RequestFailure {
    Unreachable, // no such process, or it ended before or during the request
    Silent,      // the process answered nothing at all for too long
};

struct RequestResult {
    std::optional<Answer> answer;
    RequestFailure failure = RequestFailure::Unreachable;
};

// Sends one frame (head, then payload) to a process and waits for its reply,
// serving meanwhile the messages sent to the calling thread.
RequestResult request(const DesktopPaths& paths, std::uint32_t pid,
                      std::span<const std::uint8_t> head, std::span<const std::uint8_t> payload);

} // namespace zw::desktop
