// How the text of an edit control breaks into lines, and the word rules of
// the caret and of double clicks. Pure functions over the text and a width
// measure, so they are tested without a window.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace zw::controls {

struct LineSpan {
    std::size_t start = 0;  // index of the line's first character
    std::size_t length = 0; // characters shown (the line break left out)
    std::size_t next = 0;   // where the next line starts
};

// Pixel width of a piece of one line.
using WidthOf = std::function<int(std::string_view)>;

// Lines of a multi-line text: broken at every CR LF and, when `wrap`, where
// a line passes `max_width` (after the last blank that fits, else before the
// first character that does not; a line keeps at least one character).
// Always at least one line; a text ending in CR LF ends with an empty line.
std::vector<LineSpan> break_lines(std::string_view text, bool wrap, int max_width,
                                  const WidthOf& width);

// The line holding character `pos` (the last line for the text's end).
std::size_t line_of(const std::vector<LineSpan>& lines, std::size_t pos);

// Word movement of Ctrl+Left / Ctrl+Right and the word a double click
// selects (blanks and line breaks separate words).
std::size_t previous_word_start(std::string_view text, std::size_t pos);
std::size_t next_word_start(std::string_view text, std::size_t pos);
struct WordRange {
    std::size_t start = 0, end = 0;
};
WordRange word_at(std::string_view text, std::size_t pos);

// One character back or forward, a CR LF counting as one.
std::size_t previous_char(std::string_view text, std::size_t pos);
std::size_t next_char(std::string_view text, std::size_t pos);

// The character boundary of a line nearest to pixel `x` (0 = the line's
// left edge).
std::size_t boundary_at(std::string_view line, int x, const WidthOf& width);

} // namespace zw::controls
