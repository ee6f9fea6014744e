/*
 * Splits a reply at its bars and picks numbers and texts by position, so a short or malformed
 * reply gives zeros and empty texts instead of an error. The fields are views into the reply,
 * which must live until parsing ends; the results hold their own copies.
 */
#include "digora_reply.h"

#include <cstdlib>
#include <vector>

namespace phosphorlink {
namespace {

std::vector<std::string_view> fields(std::string_view reply) {
    std::vector<std::string_view> out;
    // An empty reply gives one empty field, and a trailing bar adds an empty last one.
    for (std::size_t start = 0;;) {
        const std::size_t bar = reply.find('|', start);
        out.push_back(reply.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}

std::uint16_t number(const std::vector<std::string_view>& f, std::size_t i) {
    if (i >= f.size()) return 0;
    // strtoul needs a terminated string, which a view is not. Only the low 16 bits are kept:
    // "12345" gives 0x2345.
    const std::string text(f[i].substr(0, 16));
    return static_cast<std::uint16_t>(std::strtoul(text.c_str(), nullptr, 16));
}

std::string text(const std::vector<std::string_view>& f, std::size_t i) {
    if (i >= f.size()) return {};
    std::string t(f[i].substr(0, kDsdTextChars));
    if (const auto nul = t.find('\0'); nul != std::string::npos) t.resize(nul);
    return t;
}

} // namespace

bool IsBusyState(int state) {
    return state == 2 || IsClosingBusyState(state);
}

bool IsClosingBusyState(int state) {
    return state >= 8 && state <= 12;
}

DsdStatus ParseStatusReply(std::string_view reply) {
    const auto f = fields(reply);
    DsdStatus s;
    // Field 0 is skipped, so the state in values[1] comes from field 2.
    for (int i = 0; i < 4; ++i) s.values[i] = number(f, 1 + i);
    for (int i = 0; i < 3; ++i) s.texts[i] = text(f, 5 + i);
    return s;
}

void ParseImageReply(std::string_view reply, DsdReadoutParams& params, GreyWindow& window) {
    const auto f = fields(reply);
    for (int i = 0; i < 4; ++i) params.values[i] = number(f, 1 + i);
    params.text = text(f, 5);
    window.low = number(f, 6);
    window.high = number(f, 7);
    window.extra[0] = number(f, 8);
    window.extra[1] = number(f, 9);
}

} // namespace phosphorlink
