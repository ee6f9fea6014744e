/*
 * Turns a string into drawable lines with a pixel advance for each character, from DT_* flags and
 * the caller's measuring function. layout_text splits the text into paragraphs, strips the
 * prefixes, wraps, and last shortens what is still too wide. Prefixes must go before wrapping,
 * because the underline is an index into the characters that are drawn. make_line builds the lines
 * and keeps text, advances and width in step, so the ellipsis helpers rebuild a line instead of
 * editing it.
 */
#include "text_layout.h"

#include "win/gdi.h"

namespace zw::gdi {

namespace {

// Holds the measuring function by reference, so a Measure must not outlive the call that was given
// it.
struct Measure {
    const std::function<int(unsigned char)>& advance;
    int tab_width;
    bool expand_tabs;

    // Advances of a line's characters, tabs jumping to the next stop from
    // the line's start.
    std::vector<int> of(std::string_view s) const {
        std::vector<int> out(s.size());
        int x = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            int a;
            // With stops 40 pixels apart, a tab at x = 25 advances 15 and one at x = 40 a full 40.
            // The width test keeps the modulo from dividing by zero; a tab that is not expanded
            // takes no room.
            if (s[i] == '\t' && expand_tabs && tab_width > 0)
                a = tab_width - x % tab_width;
            else if (s[i] == '\t' || s[i] == '\r' || s[i] == '\n')
                a = 0;
            else
                a = advance(static_cast<unsigned char>(s[i]));
            out[i] = a;
            x += a;
        }
        return out;
    }
    // Measures from x = 0. Tabs depend on their position, so the widths of two pieces need not add
    // up to the width of both together.
    int width(std::string_view s) const {
        int w = 0;
        for (int a : of(s)) w += a;
        return w;
    }
};

// Removes "&" prefixes: "&&" stays one "&", "&x" underlines x.
std::string strip_prefix(std::string_view s, int& underline) {
    std::string out;
    underline = -1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                ++i;
                continue;
            }
            // The index counts output characters: "a&bc" gives "abc" and 1. A later prefix
            // replaces an earlier one, and a lone "&" at the end vanishes without underlining.
            if (i + 1 < s.size()) underline = static_cast<int>(out.size());
            continue;
        }
        out += s[i];
    }
    return out;
}

LayoutLine make_line(std::string text, int underline, const Measure& m) {
    LayoutLine line;
    // Measured before the text is moved out below.
    line.advances = m.of(text);
    for (int a : line.advances) line.width += a;
    line.text = std::move(text);
    // An index past the end, such as one on a trimmed blank, becomes -1.
    line.underline = underline < static_cast<int>(line.text.size()) ? underline : -1;
    return line;
}

// Shortens a line with "..." until it fits the width.
void end_ellipsis(LayoutLine& line, int width, const Measure& m, bool at_word) {
    if (line.width <= width) return;
    const std::string dots = "...";
    std::string text = line.text;
    while (!text.empty()) {
        // At least one character goes before the first test, since the whole line is known not to
        // fit. If nothing fits, the line ends up as the dots alone.
        text.pop_back();
        if (at_word) {
            // "one two three" is cut to "one two", then to "one"; without a blank nothing of the
            // text is left.
            std::size_t space = text.find_last_of(' ');
            text = space == std::string::npos ? std::string() : text.substr(0, space);
        }
        if (m.width(text + dots) <= width) break;
    }
    // An underlined character that was cut off must not pass its underline to a dot.
    int underline = line.underline < static_cast<int>(text.size()) ? line.underline : -1;
    line = make_line(text + dots, underline, m);
}

// Replaces the middle of a path with "...", keeping its last component.
void path_ellipsis(LayoutLine& line, int width, const Measure& m) {
    if (line.width <= width) return;
    const std::string dots = "...";
    std::size_t slash = line.text.find_last_of('\\');
    // The tail keeps its backslash, so "C:\dir\file.txt" can become "C:\...\file.txt" as the head
    // loses characters from its end.
    std::string tail = slash == std::string::npos ? line.text : line.text.substr(slash);
    std::string head = slash == std::string::npos ? std::string() : line.text.substr(0, slash);
    while (!head.empty() && m.width(head + dots + tail) > width) head.pop_back();
    line = make_line(head + dots + tail, -1, m);
}

}  // namespace

std::vector<LayoutLine> layout_text(std::string_view text, const LayoutOptions& o,
                                    const std::function<int(unsigned char)>& advance) {
    const unsigned f = o.format;
    Measure m{advance, o.tab_width, (f & DT_EXPANDTABS) != 0};
    std::vector<std::string_view> paragraphs;
    if (f & DT_SINGLELINE) {
        paragraphs.push_back(text);
    } else {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            // The loop runs one step past the last character to add the final piece; an empty text
            // therefore gives one empty paragraph.
            if (i == text.size()) {
                paragraphs.push_back(text.substr(start));
                break;
            }
            if (text[i] == '\r' || text[i] == '\n') {
                paragraphs.push_back(text.substr(start, i - start));
                // CR LF counts as one break.
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                start = i + 1;
            }
        }
        // A final line break does not open an empty line.
        if (paragraphs.size() > 1 && paragraphs.back().empty()) paragraphs.pop_back();
    }

    std::vector<LayoutLine> lines;
    for (std::string_view para : paragraphs) {
        int underline = -1;
        std::string plain = (f & DT_NOPREFIX) ? std::string(para) : strip_prefix(para, underline);
        if (f & DT_HIDEPREFIX) underline = -1;
        if (!(f & DT_WORDBREAK) || (f & DT_SINGLELINE)) {
            lines.push_back(make_line(std::move(plain), underline, m));
            continue;
        }
        // Break between words: a line ends at the last blank before the
        // edge; a word wider than the rectangle stays whole on its own line.
        std::size_t pos = 0;
        // Lets an empty paragraph through once, so that it still yields a blank line.
        bool first = true;
        while (pos < plain.size() || first) {
            first = false;
            std::size_t end = pos, last_break = std::string::npos;
            int w = 0;
            // Measured again from the start of this line, because its tabs count from there.
            std::vector<int> adv = m.of(std::string_view(plain).substr(pos));
            while (end < plain.size()) {
                int a = adv[end - pos];
                if (plain[end] == ' ') last_break = end;
                // Blanks may hang over the edge, and the first character is accepted at whatever
                // width, so the loop moves on. With 10-pixel characters and width 30, "ab cd"
                // stops at "c" and is cut at the blank.
                if (w + a > o.width && end > pos && plain[end] != ' ') break;
                w += a;
                ++end;
            }
            std::size_t cut = end;
            if (end < plain.size()) {
                // A blank at pos itself does not count: cutting there would give an empty line.
                if (last_break != std::string::npos && last_break > pos) {
                    cut = last_break;
                } else {
                    std::size_t next = plain.find(' ', end);
                    cut = next == std::string::npos ? plain.size() : next;
                }
            }
            std::string piece = plain.substr(pos, cut - pos);
            while (!piece.empty() && piece.back() == ' ') piece.pop_back();
            // From paragraph to line index: underline 7 in a line from 5 to 9 becomes 2.
            int u = underline >= static_cast<int>(pos) && underline < static_cast<int>(cut) ? underline - static_cast<int>(pos) : -1;
            lines.push_back(make_line(std::move(piece), u, m));
            pos = cut;
            while (pos < plain.size() && plain[pos] == ' ') ++pos;
        }
    }
    if (f & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        for (LayoutLine& line : lines) {
            // The path form wins when several ellipsis flags are set.
            if (f & DT_PATH_ELLIPSIS)
                path_ellipsis(line, o.width, m);
            else
                end_ellipsis(line, o.width, m, (f & DT_WORD_ELLIPSIS) != 0);
        }
    }
    return lines;
}

}  // namespace zw::gdi
