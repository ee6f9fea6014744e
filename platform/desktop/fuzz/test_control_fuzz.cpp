// The test control's readers of outside bytes: request frames, key names
// and the answers file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "answer_script.h"
#include "control_wire.h"
#include "key_names.h"

// Gives the same input to each reader in turn and drops the results: what counts is that none
// crashes or reads out of bounds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zw::control;
    std::span<const std::uint8_t> bytes(data, size);
    if (size >= sizeof(wire::RequestHeader)) {
        auto check = wire::check_request_header(bytes.first(sizeof(wire::RequestHeader)));
        if (check.error.empty()) {
            auto rest = bytes.subspan(sizeof(wire::RequestHeader));
            // The body size is the header's own claim, so it is capped at the bytes present: 1000
            // claimed with 20 left decodes 20.
            if (auto words = wire::decode_request_body(
                    rest.first(std::min<std::size_t>(rest.size(), check.body_size))))
                for (const auto& w : *words) parse_key(w);
        }
    }
    // Input shorter than a header goes in as it is.
    wire::decode_reply_header(bytes.first(std::min<std::size_t>(size, sizeof(wire::ReplyHeader))));
    std::string_view text(reinterpret_cast<const char*>(data), size);
    parse_answer_script(text);
    parse_window_list(text);
    return 0;
}
