// The text forms of the channel: escaped fields and the window list.

#include "whole_number.h"
#include "zw/test_control.h"

namespace zw::control {

namespace {

// Yields one piece more than there are separators, so an empty line gives one empty piece and
// "a\n" split at '\n' gives "a" and "". The pieces are views into the caller's text and must not
// outlive it.
std::vector<std::string_view> split(std::string_view line, char separator) {
    std::vector<std::string_view> out;
    for (;;) {
        auto at = line.find(separator);
        out.push_back(line.substr(0, at));
        if (at == std::string_view::npos) return out;
        line.remove_prefix(at + 1);
    }
}

// On text that doesn't parse, value keeps what it held before.
template <typename T>
bool number(std::string_view text, T& value) {
    auto v = whole_number<T>(text);
    if (v) value = *v;
    return v.has_value();
}

} // namespace

// Leaves no raw tab or newline in a field, so both can serve as separators. The backslash is
// doubled too: otherwise a literal backslash followed by 't' would read back as a tab.
std::string escape_field(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string unescape_field(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// The field order is a contract with parse_window_list, which reads by index: 0-2 handles, 3
// class, 4 id, 5-8 rectangle, 9-10 flags, 11 text. No newline is added here; add_subtree appends
// it.
std::string format_window_line(const WindowInfo& w) {
    std::string line;
    for (long long v : {static_cast<long long>(w.handle), static_cast<long long>(w.parent),
                        static_cast<long long>(w.owner)})
        line += std::to_string(v) + '\t';
    line += escape_field(w.class_name) + '\t';
    for (int v : {w.id, w.left, w.top, w.right, w.bottom}) line += std::to_string(v) + '\t';
    line += w.visible ? "1\t" : "0\t";
    line += w.enabled ? "1\t" : "0\t";
    line += escape_field(w.text);
    return line;
}

// One malformed line rejects the whole list. Empty text gives an empty list, not a failure.
std::optional<std::vector<WindowInfo>> parse_window_list(std::string_view text) {
    std::vector<WindowInfo> out;
    for (std::string_view line : split(text, '\n')) {
        // The newline after the last window leaves an empty final piece.
        if (line.empty()) continue;
        // Split first, unescape after: the other way round, a tab inside a title would add a
        // field.
        auto f = split(line, '\t');
        if (f.size() != 12) return std::nullopt;
        WindowInfo w;
        w.class_name = unescape_field(f[3]);
        w.text = unescape_field(f[11]);
        bool good = number(f[0], w.handle) && number(f[1], w.parent) && number(f[2], w.owner) &&
                    number(f[4], w.id) && number(f[5], w.left) && number(f[6], w.top) &&
                    number(f[7], w.right) && number(f[8], w.bottom) &&
                    (f[9] == "0" || f[9] == "1") && (f[10] == "0" || f[10] == "1");
        if (!good) return std::nullopt;
        w.visible = f[9] == "1";
        w.enabled = f[10] == "1";
        out.push_back(std::move(w));
    }
    return out;
}

const char* status_name(Status status) {
    switch (status) {
    case Status::Ok:
        return "ok";
    case Status::BadRequest:
        return "bad request";
    case Status::NoWindow:
        return "no such window";
    case Status::NotIdle:
        return "not idle";
    case Status::NotAnswering:
        return "not answering";
    case Status::Failed:
        return "failed";
    case Status::NotEnabled:
        return "test control not enabled";
    case Status::Lost:
        return "connection lost";
    }
    // Reached only by a value outside the cases above, such as one cast from a number.
    return "unknown status";
}

} // namespace zw::control
