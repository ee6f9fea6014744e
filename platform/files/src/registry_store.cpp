/*
 * Turns REGEDIT4 text into a map of keys and back, and answers lookups in that map. The map is
 * ordered by case-folded path, which gives case-insensitive search, puts a parent before its
 * sub-keys when written, and lets a key's descendants be found by prefix. parse feeds each section
 * through create, so a path must begin with one of the known roots, and it clears a flag when a
 * line cannot be read. The value helpers come in pairs, quote with unquote and hex_bytes with
 * parse_hex_bytes, and each pair must stay in step or a value would change on its way through the
 * file.
 */
#include "registry_store.h"

#include <cstdio>
#include <cstdlib>

#include "zw/codepage.h"

namespace zw::files {

namespace {

// A path must start with one of these in some case; create refuses others. HKEY_CLASSES_ROOT is
// absent, so a section under that name counts as unreadable.
constexpr const char* kRoots[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_USERS"};
constexpr DWORD kSz = 1, kDword = 4;

// Puts a backslash before backslashes and quotes, so C:\A is written as "C:\\A".
std::string quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Reads a quoted string at s[pos] (the opening quote); pos moves past it.
std::optional<std::string> unquote(std::string_view s, std::size_t& pos) {
    if (pos >= s.size() || s[pos] != '"') return std::nullopt;
    std::string out;
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        // The character after a backslash is taken literally, whatever it is, which undoes quote
        // and keeps an escaped quote from ending the string.
        if (c == '\\' && pos + 1 < s.size()) c = s[++pos];
        out += c;
    }
    // The text ran out before a closing quote.
    return std::nullopt;
}

std::string hex_bytes(std::string_view data) {
    std::string out;
    char b[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The cast keeps bytes from 80 up from being sign-extended and printed as more than two
        // digits. The buffer fits exactly a comma, two digits and the NUL.
        std::snprintf(b, sizeof b, i ? ",%02x" : "%02x", static_cast<unsigned char>(data[i]));
        out += b;
    }
    return out;
}

std::optional<std::string> parse_hex_bytes(std::string_view s) {
    std::string out;
    std::size_t i = 0;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Blanks and commas are skipped freely, since a joined continuation line brings its
    // indentation along. Each byte needs exactly two digits: 2f gives 2 * 16 + 15 = 47, while a
    // lone digit fails the whole value.
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == ',')) ++i;
        if (i >= s.size()) break;
        if (i + 1 >= s.size() || digit(s[i]) < 0 || digit(s[i + 1]) < 0) return std::nullopt;
        out += static_cast<char>(digit(s[i]) * 16 + digit(s[i + 1]));
        i += 2;
    }
    return out;
}

// A REG_SZ that reads well as a quoted string: one NUL, at its end, and no
// line breaks or other control characters.
bool plain_string(std::string_view data) {
    // The quoted form leaves the final NUL out and parse_value adds it back. Data without one
    // would come back a byte longer, so it is written as hex instead.
    if (data.empty() || data.back() != '\0') return false;
    for (std::size_t i = 0; i + 1 < data.size(); ++i)
        if (static_cast<unsigned char>(data[i]) < 0x20) return false;
    return true;
}

std::optional<RegistryValue> parse_value(std::string_view line) {
    RegistryValue v;
    std::size_t pos = 0;
    // The caller passes only lines that start with a quote or @, so line is not empty. For @ the
    // name stays empty, which marks the default value.
    if (line[0] == '@') {
        pos = 1;
    } else {
        auto name = unquote(line, pos);
        if (!name) return std::nullopt;
        v.name = *name;
    }
    if (pos >= line.size() || line[pos] != '=') return std::nullopt;
    std::string_view rest = line.substr(pos + 1);
    if (!rest.empty() && rest[0] == '"') {
        std::size_t p = 0;
        auto text = unquote(rest, p);
        if (!text) return std::nullopt;
        v.type = kSz;
        v.data = *text + '\0';
        return v;
    }
    if (rest.rfind("dword:", 0) == 0) {
        std::string digits(rest.substr(6));
        // Exactly eight digits, as serialize writes them; the check on end then rejects any that
        // are not hex.
        if (digits.size() != 8) return std::nullopt;
        char* end = nullptr;
        auto value = static_cast<std::uint32_t>(std::strtoul(digits.c_str(), &end, 16));
        if (*end) return std::nullopt;
        v.type = kDword;
        // Copies the number in the host's byte order, while serialize takes the first byte as the
        // lowest; the two agree on a little-endian host.
        v.data.assign(reinterpret_cast<const char*>(&value), 4);
        return v;
    }
    if (rest.rfind("hex", 0) == 0) {
        std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        // What stands between hex and the colon: nothing for type 3, or the type in brackets, in
        // hex as serialize prints it. For hex(2): kind is (2).
        std::string_view kind = rest.substr(3, colon - 3);
        if (kind.empty()) {
            v.type = 3;
        } else {
            if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')') return std::nullopt;
            v.type = static_cast<DWORD>(
                std::strtoul(std::string(kind.substr(1, kind.size() - 2)).c_str(), nullptr, 16));
        }
        auto bytes = parse_hex_bytes(rest.substr(colon + 1));
        if (!bytes) return std::nullopt;
        v.data = *bytes;
        return v;
    }
    return std::nullopt;
}

} // namespace

// The pointer goes into the values vector, so it is good only until a value is added or removed.
RegistryValue* RegistryKey::find_value(std::string_view name) {
    for (auto& v : values)
        if (zw::equal_nocase_1252(v.name, name)) return &v;
    return nullptr;
}

bool RegistryStore::is_root(std::string_view path) {
    for (const char* r : kRoots)
        if (zw::equal_nocase_1252(path, r)) return true;
    return false;
}

RegistryStore RegistryStore::parse(std::string_view text, bool* clean) {
    RegistryStore store;
    *clean = true;
    RegistryKey* current = nullptr;
    std::size_t pos = 0;
    std::string pending;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, (nl == std::string_view::npos ? text.size() : nl) - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // A trailing backslash continues a long hex line.
        if (!raw.empty() && raw.back() == '\\' &&
            (!pending.empty() || raw.find("=hex") != std::string_view::npos)) {
            pending.append(raw.substr(0, raw.size() - 1));
            continue;
        }
        std::string line = pending + std::string(raw);
        pending.clear();
        std::size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos) continue;
        std::string_view l = std::string_view(line).substr(b);
        // Comment lines are not kept in the store, so they are gone after the next rewrite.
        if (l == "REGEDIT4" || l[0] == ';') continue;
        if (l[0] == '[') {
            // The last bracket closes the section, because a key name may itself contain one.
            std::size_t close = l.rfind(']');
            if (close == std::string_view::npos) {
                *clean = false;
                // Without this, values after a broken header would land in the key before it.
                current = nullptr;
                continue;
            }
            std::string path(l.substr(1, close - 1));
            bool created = false;
            current = store.create(path, &created);
            if (!current) *clean = false;
            continue;
        }
        auto value = (l[0] == '"' || l[0] == '@') ? parse_value(l) : std::nullopt;
        if (!value || !current) {
            *clean = false;
            continue;
        }
        // When a name appears twice in a section, the later line wins and takes the earlier one's
        // position.
        if (RegistryValue* old = current->find_value(value->name))
            *old = *value;
        else
            current->values.push_back(*value);
    }
    return store;
}

std::string RegistryStore::serialize() const {
    std::string out = "REGEDIT4\r\n";
    for (const auto& [folded, key] : keys_) {
        out += "\r\n[" + key.path + "]\r\n";
        for (const auto& v : key.values) {
            out += v.name.empty() ? std::string("@") : quote(v.name);
            out += '=';
            char buf[16];
            // A string that cannot be quoted without loss falls through to the last branch and is
            // written as hex(1):. Likewise a DWORD that is not 4 bytes long becomes hex(4):.
            if (v.type == kSz && plain_string(v.data)) {
                out += quote(std::string_view(v.data).substr(0, v.data.size() - 1));
            } else if (v.type == kDword && v.data.size() == 4) {
                std::uint32_t d = 0;
                // Builds the number from the highest byte down: bytes 01 02 00 00 give
                // dword:00000201.
                for (int i = 3; i >= 0; --i) d = d << 8 | static_cast<unsigned char>(v.data[i]);
                std::snprintf(buf, sizeof buf, "dword:%08x", d);
                out += buf;
            } else if (v.type == 3) {
                out += "hex:" + hex_bytes(v.data);
            } else {
                std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
                out += buf + hex_bytes(v.data);
            }
            out += "\r\n";
        }
    }
    return out;
}

RegistryKey* RegistryStore::find(std::string_view path) {
    auto it = keys_.find(zw::fold_1252(path));
    if (it != keys_.end()) return &it->second;
    // Roots exist even when the file never mentions them, so a lookup may add one to the map.
    if (is_root(path)) {
        bool created = false;
        return create(path, &created);
    }
    return nullptr;
}

RegistryKey* RegistryStore::create(std::string_view path, bool* created) {
    *created = false;
    std::size_t first = path.find('\\');
    // Without a backslash first is npos and the whole path is compared.
    if (!is_root(path.substr(0, first))) return nullptr;
    RegistryKey* key = nullptr;
    std::size_t end = first;
    for (;;) {
        std::string_view prefix = path.substr(0, end);
        // Walks the path one component at a time: HKEY_USERS\A\B visits HKEY_USERS, HKEY_USERS\A
        // and the full path. A key already there is left alone and keeps its spelling.
        auto [it, inserted] = keys_.try_emplace(zw::fold_1252(prefix));
        if (inserted) {
            it->second.path = std::string(prefix);
            // Only the last component counts as created; parents made on the way do not.
            if (end == path.size() || end == std::string_view::npos) *created = true;
        }
        key = &it->second;
        if (end == std::string_view::npos || end >= path.size()) break;
        end = path.find('\\', end + 1);
        if (end == std::string_view::npos) end = path.size();
    }
    return key;
}

bool RegistryStore::remove(std::string_view path) {
    std::string f = zw::fold_1252(path);
    auto it = keys_.find(f);
    if (it == keys_.end()) return false;
    std::string prefix = f + "\\";
    it = keys_.erase(it);
    while (it != keys_.end() && it->first.rfind(prefix, 0) == 0) it = keys_.erase(it);
    return true;
}

std::vector<std::string> RegistryStore::children(std::string_view path) const {
    std::vector<std::string> out;
    std::string prefix = zw::fold_1252(path) + "\\";
    // The prefix ends in a backslash, so a sibling such as AB is not taken for a child of A. Names
    // with a further backslash are deeper keys and are passed over.
    for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.rfind(prefix, 0) == 0;
         ++it) {
        std::string_view rest = std::string_view(it->first).substr(prefix.size());
        if (rest.find('\\') != std::string_view::npos) continue;
        // Cut from the stored path to keep its case; this relies on folding leaving the length
        // unchanged.
        out.push_back(it->second.path.substr(prefix.size()));
    }
    return out;
}

} // namespace zw::files
