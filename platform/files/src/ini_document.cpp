/*
 * Parses INI text into classified lines, answers queries on them and edits them in place. Each
 * line keeps its original text for writing back, next to the trimmed name and value used for
 * lookups. A section has no object of its own: it is the range from its header to the next header,
 * worked out anew for each call, so indexes must not be used after lines before them were added or
 * removed. Changed lines go through classify again, which keeps text and parsed fields in step.
 */
#include "ini_document.h"

#include "zw/codepage.h"

namespace zw::files {

namespace {

constexpr std::size_t npos = std::string::npos;

std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

} // namespace

// The first character after leading blanks decides the kind, and only then is '=' looked for, so
// ";a=1" is a comment and not a key.
IniDocument::Line IniDocument::classify(std::string text) {
    Line line;
    std::string_view t = trim(text);
    if (t.empty()) {
        line.kind = Kind::Blank;
    } else if (t.front() == ';') {
        line.kind = Kind::Comment;
    } else if (t.front() == '[') {
        line.kind = Kind::Section;
        std::string_view inner = t.substr(1);
        std::size_t close = inner.find(']');
        // Text after the closing bracket is ignored for the name: "[ Main ] x" is section "Main".
        // Without a closing bracket the rest of the line is the name.
        line.name = std::string(trim(close == npos ? inner : inner.substr(0, close)));
    } else if (std::size_t eq = t.find('='); eq != npos) {
        // The first '=' splits the line, so "a = b = c" has the name "a" and the value "b = c".
        line.kind = Kind::Key;
        line.name = std::string(trim(t.substr(0, eq)));
        line.value = std::string(trim(t.substr(eq + 1)));
    } else {
        line.kind = Kind::Other;
        line.name = std::string(t);
    }
    // The move has to come last, because t is a view into text. name and value are copies by now.
    line.text = std::move(text);
    return line;
}

// Accepts lines ending in LF or CR LF, and a last line without an ending. A final line break does
// not add an empty line: "a=1\r\nb=2" and "a=1\r\nb=2\r\n" both give two lines.
IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument doc;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        std::size_t end = nl == npos ? bytes.size() : nl;
        std::string_view raw = bytes.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        doc.lines_.push_back(classify(std::string(raw)));
        pos = nl == npos ? bytes.size() : nl + 1;
    }
    return doc;
}

// Line endings are not remembered, so a file with bare LF endings comes out with CR LF throughout.
std::string IniDocument::serialize() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += "\r\n";
    }
    return out;
}

// Only the requested name needs trimming, as classify has already trimmed the stored ones.
std::size_t IniDocument::find_section(std::string_view section) const {
    std::string_view want = trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && zw::equal_nocase_1252(lines_[i].name, want))
            return i;
    return npos;
}

std::size_t IniDocument::section_end(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return i;
}

// Blank lines at the end of a section count as the gap before the next one. With the header at 0,
// a key at 1, a blank at 2 and the next header at 3, the result is 2 and the gap stays. It never
// goes below header + 1, so an empty section gets its entry right after the header.
std::size_t IniDocument::insertion_point(std::size_t header) const {
    std::size_t end = section_end(header);
    while (end > header + 1 && lines_[end - 1].kind == Kind::Blank) --end;
    return end;
}

// A name that occurs again in any case is listed once, in its first spelling and position.
std::vector<std::string> IniDocument::section_names() const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        if (line.kind != Kind::Section) continue;
        bool seen = false;
        for (const auto& n : names) seen = seen || zw::equal_nocase_1252(n, line.name);
        if (!seen) names.push_back(line.name);
    }
    return names;
}

bool IniDocument::has_section(std::string_view section) const {
    return find_section(section) != npos;
}

// A key with nothing after '=' yields an empty string; nullopt means that the section or the key
// is missing.
std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    std::size_t h = find_section(section);
    if (h == npos) return std::nullopt;
    std::string_view want = trim(key);
    for (std::size_t i = h + 1, end = section_end(h); i < end; ++i)
        if (lines_[i].kind == Kind::Key && zw::equal_nocase_1252(lines_[i].name, want))
            return lines_[i].value;
    return std::nullopt;
}

std::vector<std::string> IniDocument::key_names(std::string_view section) const {
    std::vector<std::string> keys;
    std::size_t h = find_section(section);
    if (h == npos) return keys;
    for (std::size_t i = h + 1, end = section_end(h); i < end; ++i) {
        if (lines_[i].kind != Kind::Key) continue;
        bool seen = false;
        for (const auto& k : keys) seen = seen || zw::equal_nocase_1252(k, lines_[i].name);
        if (!seen) keys.push_back(lines_[i].name);
    }
    return keys;
}

// Entries are rebuilt from the trimmed parts, so "a = 1" is returned as "a=1". Unlike key_names,
// this keeps repeated keys.
std::vector<std::string> IniDocument::section_entries(std::string_view section) const {
    std::vector<std::string> entries;
    std::size_t h = find_section(section);
    if (h == npos) return entries;
    for (std::size_t i = h + 1, end = section_end(h); i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Key)
            entries.push_back(line.name + "=" + line.value);
        else if (line.kind == Kind::Other)
            entries.push_back(line.name);
    }
    return entries;
}

void IniDocument::append_section(std::string_view section) {
    // Sets the new section off with one blank line, unless the document is empty or already ends
    // in one.
    if (!lines_.empty() && lines_.back().kind != Kind::Blank) lines_.push_back(classify(""));
    lines_.push_back(classify("[" + std::string(trim(section)) + "]"));
}

// Changes the first matching key in place, or else adds the key to the section, or else adds both
// at the end of the document.
void IniDocument::set_value(std::string_view section, std::string_view key,
                            std::string_view value) {
    std::string_view k = trim(key);
    std::size_t h = find_section(section);
    if (h == npos) {
        append_section(section);
        lines_.push_back(classify(std::string(k) + "=" + std::string(value)));
        return;
    }
    for (std::size_t i = h + 1, end = section_end(h); i < end; ++i) {
        if (lines_[i].kind == Kind::Key && zw::equal_nocase_1252(lines_[i].name, k)) {
            // The key keeps the spelling it has in the file, not the caller's, but blanks around
            // its '=' are lost.
            lines_[i] = classify(lines_[i].name + "=" + std::string(value));
            return;
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertion_point(h)),
                  classify(std::string(k) + "=" + std::string(value)));
}

// Removes only the first match. If the section repeats the key, the next one becomes the one that
// value finds.
bool IniDocument::delete_key(std::string_view section, std::string_view key) {
    std::size_t h = find_section(section);
    if (h == npos) return false;
    std::string_view k = trim(key);
    for (std::size_t i = h + 1, end = section_end(h); i < end; ++i) {
        if (lines_[i].kind == Kind::Key && zw::equal_nocase_1252(lines_[i].name, k)) {
            // The erase shifts the later lines, so i and end no longer fit and the loop must end
            // here.
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

// Comments and blank lines up to the next header go as well. A later section of the same name
// stays and is the one found from then on.
bool IniDocument::delete_section(std::string_view section) {
    std::size_t h = find_section(section);
    if (h == npos) return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h),
                 lines_.begin() + static_cast<std::ptrdiff_t>(section_end(h)));
    return true;
}

void IniDocument::replace_section(std::string_view section,
                                  const std::vector<std::string>& entries) {
    std::size_t h = find_section(section);
    std::vector<Line> fresh;
    for (const auto& e : entries) fresh.push_back(classify(e));
    if (h == npos) {
        append_section(section);
        lines_.insert(lines_.end(), fresh.begin(), fresh.end());
        return;
    }
    std::size_t end = insertion_point(h);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h + 1),
                 lines_.begin() + static_cast<std::ptrdiff_t>(end));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(h + 1), fresh.begin(), fresh.end());
}

} // namespace zw::files
