// INI files through the profile calls.
#include <cstring>
#include <string>
#include <vector>

#include "ini_document.h"
#include "path_resolver.h"
#include "settings_file.h"
#include "win/profile.h"
#include "zw/paths.h"

using namespace zw::files;

namespace {

// A bare file name names a file of the Windows folder.
std::optional<Located> ini_location(LPCSTR file) {
    if (!file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    std::string name = file;
    if (name.find_first_of("\\/:") == std::string::npos)
        name = zw::windows_directory() + "\\" + name;
    return locate(name);
}

// The document of the file; empty (last error ERROR_FILE_NOT_FOUND) when it
// cannot be read.
IniDocument load(LPCSTR file) {
    auto where = ini_location(file);
    if (!where) return {};
    auto bytes = read_settings_file(*where);
    return bytes ? IniDocument::parse(*bytes) : IniDocument{};
}

std::string strip_quotes(std::string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// One string: truncated to the buffer, the count excludes the NUL.
DWORD copy_string(const std::string& s, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    std::size_t n = s.size() < size ? s.size() : size - 1;
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// A list of strings, each ending with a NUL and the list with another; when
// the buffer is too small the last string is cut, two NULs end the buffer
// and the count is the size minus two.
DWORD copy_list(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    std::string all;
    for (const auto& item : items) {
        // A NUL inside an entry would end the list early; such an entry is cut there.
        all.append(item.c_str());
        all += '\0';
    }
    if (all.size() + 1 <= size) {
        std::memcpy(buffer, all.data(), all.size());
        buffer[all.size()] = '\0';
        if (all.empty() && size >= 2) buffer[1] = '\0';
        return static_cast<DWORD>(all.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, all.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// Line breaks inside a written key or value would split its line and add
// lines of the writer's choosing to the file; they are written as blanks.
std::string one_line(LPCSTR text) {
    std::string s = text;
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

std::optional<std::string> serialize_if_changed(const std::optional<std::string>& old,
                                                const IniDocument& doc) {
    std::string fresh = doc.serialize();
    if (old && *old == fresh) return std::nullopt;
    return fresh;
}

} // namespace

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                              LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    if (!lpReturnedString || nSize == 0) return 0;
    SetLastError(NO_ERROR);
    IniDocument doc = load(lpFileName);
    if (!lpAppName) return copy_list(doc.section_names(), lpReturnedString, nSize);
    if (!lpKeyName) return copy_list(doc.key_names(lpAppName), lpReturnedString, nSize);
    if (auto value = doc.value(lpAppName, lpKeyName))
        return copy_string(strip_quotes(*value), lpReturnedString, nSize);
    std::string def = lpDefault ? lpDefault : "";
    while (!def.empty() && def.back() == ' ') def.pop_back();
    return copy_string(def, lpReturnedString, nSize);
}

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    char buf[256];
    if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
    if (GetPrivateProfileString(lpAppName, lpKeyName, "", buf, sizeof buf, lpFileName) == 0)
        return static_cast<UINT>(nDefault);
    // A leading number: decimal, or hexadecimal after "0x"; a minus sign
    // gives the negative value as an unsigned one, which a caller casts to int.
    const char* p = buf;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    std::uint32_t value = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        for (p += 2;; ++p) {
            int d = (*p >= '0' && *p <= '9')   ? *p - '0'
                    : (*p >= 'a' && *p <= 'f') ? *p - 'a' + 10
                    : (*p >= 'A' && *p <= 'F') ? *p - 'A' + 10
                                               : -1;
            if (d < 0) break;
            value = value * 16 + static_cast<std::uint32_t>(d);
        }
    } else {
        for (; *p >= '0' && *p <= '9'; ++p)
            value = value * 10 + static_cast<std::uint32_t>(*p - '0');
    }
    return negative ? 0u - value : value;
}

DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                               LPCSTR lpFileName) {
    if (!lpAppName) return 0;
    return copy_list(load(lpFileName).section_entries(lpAppName), lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNames(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
    return copy_list(load(lpFileName).section_names(), lpszReturnBuffer, nSize);
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName) {
    if (!lpAppName && !lpKeyName && !lpString) return TRUE; // a flush: nothing is cached
    if (!lpAppName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto where = ini_location(lpFileName);
    if (!where) return FALSE;
    std::string section = one_line(lpAppName);
    return rewrite_settings_file(
        *where, [&](const std::optional<std::string>& old) -> std::optional<std::string> {
            IniDocument doc = IniDocument::parse(old.value_or(""));
            if (!lpKeyName) {
                if (!doc.delete_section(section)) return std::nullopt;
            } else if (!lpString) {
                if (!doc.delete_key(section, one_line(lpKeyName))) return std::nullopt;
            } else {
                doc.set_value(section, one_line(lpKeyName), one_line(lpString));
            }
            return serialize_if_changed(old, doc);
        });
}

BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
    if (!lpAppName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto where = ini_location(lpFileName);
    if (!where) return FALSE;
    std::vector<std::string> entries;
    for (const char* p = lpString; p && *p; p += std::strlen(p) + 1) entries.push_back(one_line(p));
    std::string section = one_line(lpAppName);
    return rewrite_settings_file(
        *where, [&](const std::optional<std::string>& old) -> std::optional<std::string> {
            IniDocument doc = IniDocument::parse(old.value_or(""));
            if (!lpString) {
                if (!doc.delete_section(section)) return std::nullopt;
            } else {
                doc.replace_section(section, entries);
            }
            return serialize_if_changed(old, doc);
        });
}

DWORD GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                       DWORD nSize) {
    return GetPrivateProfileString(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize,
                                   "WIN.INI");
}

UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault) {
    return GetPrivateProfileInt(lpAppName, lpKeyName, nDefault, "WIN.INI");
}

DWORD GetProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize) {
    return GetPrivateProfileSection(lpAppName, lpReturnedString, nSize, "WIN.INI");
}

BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
    return WritePrivateProfileString(lpAppName, lpKeyName, lpString, "WIN.INI");
}

BOOL WriteProfileSection(LPCSTR lpAppName, LPCSTR lpString) {
    return WritePrivateProfileSection(lpAppName, lpString, "WIN.INI");
}
