#include "edit_layout.h"

#include <algorithm>

namespace zw::controls {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}
bool separator(char c) {
    return blank(c) || c == '\r' || c == '\n';
}

// Where a wrapped line that starts at `start` (and runs to `end` at most)
// breaks.
std::size_t wrap_point(std::string_view text, std::size_t start, std::size_t end, int max_width,
                       const WidthOf& width) {
    // The longest prefix that fits, by bisection (widths grow with length).
    std::size_t lo = start + 1, hi = end;
    if (width(text.substr(start, end - start)) <= max_width) return end;
    while (lo < hi) {
        std::size_t mid = (lo + hi + 1) / 2;
        if (width(text.substr(start, mid - start)) <= max_width)
            lo = mid;
        else
            hi = mid - 1;
    }
    std::size_t fit = lo; // at least one character
    // Blanks after the fitting part stay on this line.
    std::size_t cut = fit;
    while (cut < end && blank(text[cut])) ++cut;
    if (cut > fit) return cut;
    // Otherwise break after the last blank inside the fitting part.
    for (std::size_t i = fit; i > start; --i)
        if (blank(text[i - 1])) return i;
    return fit;
}

} // namespace

std::vector<LineSpan> break_lines(std::string_view text, bool wrap, int max_width,
                                  const WidthOf& width) {
    std::vector<LineSpan> lines;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hard = text.find("\r\n", pos);
        std::size_t end = hard == std::string_view::npos ? text.size() : hard;
        std::size_t start = pos;
        while (wrap && start < end) {
            std::size_t cut = wrap_point(text, start, end, std::max(max_width, 1), width);
            if (cut >= end) break;
            lines.push_back({start, cut - start, cut});
            start = cut;
        }
        if (hard == std::string_view::npos) {
            lines.push_back({start, end - start, end});
            break;
        }
        lines.push_back({start, end - start, hard + 2});
        pos = hard + 2;
    }
    return lines;
}

std::size_t line_of(const std::vector<LineSpan>& lines, std::size_t pos) {
    if (lines.empty()) return 0;
    // The first line whose next start lies beyond pos; a position at a wrap
    // point belongs to the following line.
    auto it = std::upper_bound(lines.begin(), lines.end(), pos,
                               [](std::size_t p, const LineSpan& l) { return p < l.next; });
    if (it == lines.end()) return lines.size() - 1;
    std::size_t i = static_cast<std::size_t>(it - lines.begin());
    // The end of a hard line (before its CR LF) is on that line.
    return i;
}

std::size_t previous_char(std::string_view text, std::size_t pos) {
    if (pos == 0) return 0;
    if (pos >= 2 && text[pos - 2] == '\r' && text[pos - 1] == '\n') return pos - 2;
    return pos - 1;
}

std::size_t next_char(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
    return pos + 1;
}

std::size_t previous_word_start(std::string_view text, std::size_t pos) {
    pos = std::min(pos, text.size());
    while (pos > 0 && separator(text[pos - 1])) {
        // A line break is a stop of its own.
        if (text[pos - 1] == '\n') return previous_char(text, pos);
        --pos;
    }
    while (pos > 0 && !separator(text[pos - 1])) --pos;
    return pos;
}

std::size_t next_word_start(std::string_view text, std::size_t pos) {
    std::size_t n = text.size();
    if (pos >= n) return n;
    if (text[pos] == '\r') return next_char(text, pos);
    while (pos < n && !separator(text[pos])) ++pos;
    while (pos < n && blank(text[pos])) ++pos;
    return pos;
}

WordRange word_at(std::string_view text, std::size_t pos) {
    std::size_t n = text.size();
    pos = std::min(pos, n);
    if (n == 0) return {0, 0};
    std::size_t at = pos < n ? pos : n - 1;
    if (separator(text[at]) && pos > 0 && !separator(text[pos - 1])) at = pos - 1;
    std::size_t start = at, end = at;
    if (separator(text[at])) {
        while (start > 0 && blank(text[start - 1]) && blank(text[at])) --start;
        while (end < n && blank(text[end]) && blank(text[at])) ++end;
        if (end == start) end = start + 1;
        return {start, end};
    }
    while (start > 0 && !separator(text[start - 1])) --start;
    while (end < n && !separator(text[end])) ++end;
    // The blanks after a word go with it, as a double click selects them.
    while (end < n && blank(text[end])) ++end;
    return {start, end};
}

std::size_t boundary_at(std::string_view line, int x, const WidthOf& width) {
    if (x <= 0 || line.empty()) return 0;
    int total = width(line);
    if (x >= total) return line.size();
    // Bisection for the first boundary at or right of x, then the nearer one.
    std::size_t lo = 0, hi = line.size();
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (width(line.substr(0, mid)) < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0) return 0;
    int right = width(line.substr(0, lo));
    int left = width(line.substr(0, lo - 1));
    return (x - left) < (right - x) ? lo - 1 : lo;
}

} // namespace zw::controls
