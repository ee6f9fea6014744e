// Any text as the scanner server's status and image replies.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "digora_reply.h"

// Takes the same bytes through both parsers and traps when a parsed text exceeds its field limit,
// which the fuzzer sees as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const phosphorlink::DsdStatus status = phosphorlink::ParseStatusReply(reply);
    for (const auto& t : status.texts)
        if (t.size() > phosphorlink::kDsdTextChars) __builtin_trap();
    phosphorlink::DsdReadoutParams params;
    phosphorlink::GreyWindow window;
    phosphorlink::ParseImageReply(reply, params, window);
    // The image reply's single text keeps the same limit as the status texts.
    if (params.text.size() > phosphorlink::kDsdTextChars) __builtin_trap();
    return 0;
}
