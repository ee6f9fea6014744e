// Laying out DrawText's text: lines, word breaks, tabs, the "&" prefix and
// ellipses, in device pixels, from a measure of single characters. Pure
// logic, tested without a DC.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zw::gdi {

struct LayoutLine {
    std::string text;             // characters to draw (prefixes removed)
    std::vector<int> advances;    // per character, tabs expanded
    int width = 0;
    int underline = -1;           // index of the character the prefix underlines
};

struct LayoutOptions {
    unsigned format = 0;    // DT_* flags
    int width = 0;          // the rectangle's width
    int tab_width = 0;      // pixels between tab stops
};

// `advance` gives one character's advance in pixels.
std::vector<LayoutLine> layout_text(std::string_view text, const LayoutOptions& options,
                                    const std::function<int(unsigned char)>& advance);

}  // namespace zw::gdi
