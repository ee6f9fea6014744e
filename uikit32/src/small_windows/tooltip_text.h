// The tooltip a "BB:" caption carries, read as text: the part after the
// face text's separator, cut where the caption's other parts begin.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace uikit32 {

// The tooltip text of a caption, or nothing when the caption is shorter than
// 4 characters or does not begin with "BB:". The Japanese interface
// separates with "^^" instead of "^".
std::optional<std::string> TooltipText(std::string_view caption, bool japanese);

// How long a shown tooltip stays, in timer ticks beyond the ten every
// tooltip gets: a third of the caption's length.
inline int TooltipDisplayBudget(std::string_view caption) {
    return static_cast<int>(caption.size() / 3);
}

} // namespace uikit32
