#include "path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <mutex>

#include "win/files.h"
#include "zw/codepage.h"
#include "zw/paths.h"

namespace zw::files {

namespace {

bool is_bad_char(unsigned char c, bool allow_wildcards) {
    if (c < 0x20) return true;
    switch (c) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '|':
        return true;
    case '*':
    case '?':
        return !allow_wildcards;
    default:
        return false;
    }
}

struct CurrentFolders {
    bool initialised = false;
    char drive = 'C';
    std::array<std::vector<std::string>, 26> per_drive;
};

std::mutex g_cwd_mutex;
CurrentFolders g_cwd;

// Applies the components of rest ("\\"-separated, after any drive) to out:
// "." and empty names skipped, ".." going up. False with the last error set
// for a bad name, ".." above the root or a full path of MAX_PATH or more.
bool append_parts(std::string_view rest, Wildcards wildcards, WinPath& out) {
    std::size_t pos = 0;
    while (pos <= rest.size()) {
        std::size_t sep = rest.find('\\', pos);
        std::size_t end = sep == std::string_view::npos ? rest.size() : sep;
        std::string part(rest.substr(pos, end - pos));
        bool last = sep == std::string_view::npos;
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (out.parts.empty()) {
                SetLastError(ERROR_BAD_PATHNAME);
                return false;
            }
            out.parts.pop_back();
            continue;
        }
        bool allow = wildcards == Wildcards::AllowInLast && last;
        // Windows drops trailing dots and blanks of a name (a search pattern
        // keeps them: "*." finds the names without a dot).
        bool pattern = allow && part.find_first_of("*?") != std::string::npos;
        while (!pattern && !part.empty() && (part.back() == '.' || part.back() == ' '))
            part.pop_back();
        if (part.empty()) continue;
        for (char c : part) {
            if (is_bad_char(static_cast<unsigned char>(c), allow)) {
                SetLastError(ERROR_INVALID_NAME);
                return false;
            }
        }
        out.parts.push_back(std::move(part));
    }
    // "C:\\" alone, else "C:" and a separator before every name.
    std::size_t length = out.parts.empty() ? 3 : 2;
    for (const auto& p : out.parts) length += 1 + p.size();
    if (length >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return true;
}

void init_current_locked() {
    if (g_cwd.initialised) return;
    g_cwd.initialised = true;
    // A process starts in the Windows folder that its Linux working folder
    // stands for (a parent sets that for its child); else at C:\.
    // The caller holds the current-folder lock, so the path is split without
    // parse_windows_path, which would take that lock again: to_windows_path
    // gives a full path ("C:\\..."), needing no current folder.
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return;
    auto win = zw::to_windows_path(buf); // takes the drive table lock only
    if (!win || win->size() < 2 || (*win)[1] != ':') return;
    WinPath parsed;
    parsed.drive = static_cast<char>(std::toupper(static_cast<unsigned char>((*win)[0])));
    if (parsed.drive < 'A' || parsed.drive > 'Z') return;
    if (!append_parts(std::string_view(*win).substr(2), Wildcards::Refuse, parsed)) return;
    g_cwd.drive = parsed.drive;
    g_cwd.per_drive[parsed.drive - 'A'] = std::move(parsed.parts);
}

} // namespace

std::optional<WinPath> parse_windows_path(std::string_view path, Wildcards wildcards) {
    std::string s(path);
    for (char& c : s)
        if (c == '/') c = '\\';
    if (s.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    if (s.rfind("\\\\?\\", 0) == 0) s.erase(0, 4);
    if (s.rfind("\\\\", 0) == 0) {
        SetLastError(ERROR_BAD_NETPATH);
        return std::nullopt;
    }

    WinPath out;
    std::string_view rest = s;
    bool absolute = false;
    bool has_drive = s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
    if (has_drive) {
        out.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        rest.remove_prefix(2);
        absolute = !rest.empty() && rest.front() == '\\';
    } else {
        absolute = rest.front() == '\\';
    }
    {
        std::lock_guard lock(g_cwd_mutex);
        if (!has_drive || !absolute) {
            init_current_locked();
            if (!has_drive) out.drive = g_cwd.drive;
            if (!absolute) out.parts = g_cwd.per_drive[out.drive - 'A'];
        }
    }

    if (!append_parts(rest, wildcards, out)) return std::nullopt;
    return out;
}

std::string format_windows_path(const WinPath& path) {
    std::string s;
    s += path.drive;
    s += ":";
    if (path.parts.empty()) return s + "\\";
    for (const auto& p : path.parts) {
        s += '\\';
        s += p;
    }
    return s;
}

std::optional<std::string> match_entry(const std::filesystem::path& folder,
                                       std::string_view windows_name) {
    std::string exact = zw::cp1252_to_utf8(windows_name);
    struct stat st {};
    if (::lstat((folder / exact).c_str(), &st) == 0) return exact;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> best;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (!zw::equal_nocase_1252(zw::windows_name_from_linux(name), windows_name)) continue;
        // Several Linux names may differ only in case: take the first in
        // byte order, so every process picks the same one.
        if (!best || name < *best) best = std::string(name);
    }
    ::closedir(dir);
    return best;
}

std::optional<Located> locate(const WinPath& path) {
    Located out;
    out.win = path;
    out.windows = format_windows_path(path);
    out.table = drive_table();
    out.drive = out.table->find(path.drive);
    if (!out.drive) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    if (!out.drive->ready) {
        SetLastError(ERROR_NOT_READY);
        return std::nullopt;
    }
    struct stat st {};
    if (::stat(out.drive->folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        bool media = out.drive->type == DRIVE_REMOVABLE || out.drive->type == DRIVE_CDROM;
        SetLastError(media ? ERROR_NOT_READY : ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    std::filesystem::path cur = out.drive->folder;
    bool existing = true;
    out.parent_exists = true;
    for (std::size_t i = 0; i < path.parts.size(); ++i) {
        if (i + 1 == path.parts.size()) out.parent_exists = existing;
        std::optional<std::string> on_disk;
        if (existing) on_disk = match_entry(cur, path.parts[i]);
        if (on_disk) {
            cur /= *on_disk;
            // A file in the middle of a path ends the existing part.
            if (i + 1 < path.parts.size() &&
                (::stat(cur.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
                existing = false;
        } else {
            existing = false;
            cur /= zw::cp1252_to_utf8(path.parts[i]);
        }
    }
    out.exists = existing && ::stat(cur.c_str(), &st) == 0;
    out.linux_path = cur;
    return out;
}

std::optional<Located> locate(std::string_view path, Wildcards wildcards) {
    auto parsed = parse_windows_path(path, wildcards);
    if (!parsed) return std::nullopt;
    return locate(*parsed);
}

WinPath current_directory() {
    std::lock_guard lock(g_cwd_mutex);
    init_current_locked();
    WinPath p;
    p.drive = g_cwd.drive;
    p.parts = g_cwd.per_drive[g_cwd.drive - 'A'];
    return p;
}

void set_current_directory(const WinPath& path) {
    std::lock_guard lock(g_cwd_mutex);
    init_current_locked();
    g_cwd.drive = path.drive;
    g_cwd.per_drive[path.drive - 'A'] = path.parts;
}

bool drive_writable(const Located& where) {
    if (where.drive->write_protected) {
        SetLastError(ERROR_WRITE_PROTECT);
        return false;
    }
    return true;
}

} // namespace zw::files
