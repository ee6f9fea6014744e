#include "tooltip_text.h"

#include "caption_text.h"

namespace uikit32 {
namespace {

bool is_control(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 31;
}

} // namespace

std::optional<std::string> TooltipText(std::string_view caption, bool japanese) {
    if (caption.size() < 4 || !caption.starts_with("BB:")) return std::nullopt;
    const std::string_view sep = japanese ? "^^" : "^";
    std::string_view t = caption.substr(3);
    if (auto bmp = t.find(kBmpMark); bmp != std::string_view::npos) t = t.substr(0, bmp);

    // The face text ends at the first separator, when one starts before the
    // last character.
    if (auto p = t.find(sep); p != std::string_view::npos && p + 1 < t.size())
        t = t.substr(p + sep.size());

    // A control character (line feeds break lines, they stay) or a second
    // separator starts the text again after it.
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        std::size_t skip = 0;
        if (is_control(t[i]) && t[i] != '\n')
            skip = 1;
        else if (t.substr(i).starts_with(sep))
            skip = sep.size();
        if (!skip) continue;
        t = t.substr(i + skip);
        while (!t.empty() && is_control(t.front())) t.remove_prefix(1);
        break;
    }

    std::size_t end = t.find_first_of("@#");
    if (auto s = t.find(sep); s < end) end = s;
    return std::string(t.substr(0, end));
}

} // namespace uikit32
