/*
 * Takes paths and filter lists apart and puts them together as plain text, without asking the
 * disk. file_part decides where a name begins, and folder_part, extension, name_offsets and the
 * validity check build on it, so a change there shifts them all. The functions keep no state, and
 * those that return a string_view point into the caller's text, which must outlive the result.
 */
#include "file_names.h"

namespace zw::controls {

std::vector<FileFilter> parse_filters(const char* filters) {
    std::vector<FileFilter> out;
    if (!filters) return out;
    const char* p = filters;
    // At most a few hundred pairs: a filter list without its final empty
    // string stops there rather than running through memory.
    for (int guard = 0; *p && guard < 256; ++guard) {
        std::string description = p;
        p += description.size() + 1;
        // A description without a pattern closes the list and matches all files. Stopping here
        // also keeps `p` from stepping past the final empty string.
        if (!*p) {
            out.push_back({description, "*.*"});
            break;
        }
        std::string patterns = p;
        p += patterns.size() + 1;
        out.push_back({std::move(description), std::move(patterns)});
    }
    return out;
}

std::vector<std::string> split_patterns(std::string_view patterns) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // "*.tif; *.jpg" gives "*.tif" and "*.jpg". After the last piece `start` is size + 1, which
    // ends the loop; empty pieces are dropped.
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string_view::npos) end = patterns.size();
        std::string_view p = patterns.substr(start, end - start);
        while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
        while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
        if (!p.empty()) out.emplace_back(p);
        start = end + 1;
    }
    if (out.empty()) out.emplace_back("*.*");
    return out;
}

bool has_wildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

bool valid_file_name(std::string_view path) {
    if (path.empty()) return false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (c < 32) return false;
        // A colon is accepted only as the second character, where it follows a drive letter.
        if (c == ':' && i != 1) return false;
        if (c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*') return false;
    }
    std::string_view name = file_part(path);
    return !name.empty();
}

std::string_view file_part(std::string_view path) {
    std::size_t cut = path.find_last_of("\\/");
    // A drive without a separator still counts as a folder: "C:a.tif" has the name "a.tif".
    if (cut == std::string_view::npos && path.size() >= 2 && path[1] == ':') cut = 1;
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Keeps the closing separator, so folder_part and file_part joined give the path again: "C:\X\"
// and "a.tif".
std::string_view folder_part(std::string_view path) {
    std::string_view name = file_part(path);
    return path.substr(0, path.size() - name.size());
}

// "a." and "a" both give an empty result, so a caller that treats them differently must look for
// the dot itself.
std::string_view extension(std::string_view name) {
    std::string_view file = file_part(name);
    std::size_t dot = file.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    return file.substr(dot + 1);
}

std::string with_default_extension(std::string_view name, std::string_view ext) {
    std::string out(name);
    std::string_view file = file_part(name);
    if (ext.empty() || file.find('.') != std::string_view::npos) return out;
    while (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
    if (ext.empty()) return out;
    out += '.';
    out.append(ext);
    return out;
}

std::string join_path(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // Nothing is added after a colon, since "C:\a" would name another place than "C:a".
    if (!out.empty() && out.back() != '\\' && out.back() != '/' && out.back() != ':') out += '\\';
    out.append(name);
    return out;
}

// For "C:\X\a.tif" the name starts at 5 and its dot is at 1 within it, so the extension is at 5 +
// 1 + 1 = 7.
NameOffsets name_offsets(std::string_view path) {
    NameOffsets o;
    std::string_view name = file_part(path);
    o.file = static_cast<unsigned>(path.size() - name.size());
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        o.extension = static_cast<unsigned>(path.size());
    else if (dot + 1 == name.size())
        o.extension = 0;
    else
        o.extension = o.file + static_cast<unsigned>(dot) + 1;
    return o;
}

} // namespace zw::controls
