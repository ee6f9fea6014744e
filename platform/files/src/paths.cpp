// The zw:: path API that the other areas use.
#include "zw/paths.h"

#include <mutex>
#include <system_error>

#include "path_resolver.h"
#include "win/files.h"
#include "zw/codepage.h"

namespace zw {

using files::locate;

namespace {

// Guards g_program_windows, which stays empty until register_program_folder stores a path.
std::mutex g_program_mutex;
std::string g_program_windows;

// The Windows path of a lexically normal absolute Linux path, matching the
// drives' folders as given or, failing that, as resolved on disk.
std::optional<std::string> windows_path_under_drives(const std::filesystem::path& p,
                                                     const files::DriveTable& table,
                                                     bool canonical) {
    std::optional<std::string> best;
    // Length of the best drive folder so far, in characters. The longest match wins: with drives
    // at /srv/c and /srv/c/games, /srv/c/games/a.exe belongs to the second. On equal lengths the
    // earlier letter stays.
    std::size_t best_depth = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const auto* d = table.find(letter);
        if (!d) continue;
        std::filesystem::path folder = d->folder.lexically_normal();
        if (canonical) {
            std::error_code ec;
            folder = std::filesystem::weakly_canonical(d->folder, ec);
            // A drive whose folder cannot be resolved is passed over, not treated as a failure of
            // the whole lookup.
            if (ec) continue;
        }
        std::string f = folder.string();
        while (f.size() > 1 && f.back() == '/') f.pop_back();
        std::string s = p.string();
        // The added "/" stops /mnt/cd from matching a drive at /mnt/c. A drive at "/" needs its
        // own test, because "//" would match no normal path.
        if (s != f && s.rfind(f + "/", 0) != 0 && !(f == "/" && s.rfind("/", 0) == 0)) continue;
        if (best && f.size() <= best_depth) continue;
        std::string win;
        win += letter;
        win += ":";
        std::filesystem::path rel = s == f ? std::filesystem::path() : p.lexically_relative(folder);
        for (const auto& part : rel) {
            if (part.empty() || part == ".") continue;
            win += "\\";
            win += windows_name_from_linux(part.string());
        }
        // The drive's own folder gives "C:\"; "C:" alone would mean the current folder of that
        // drive.
        if (win.size() == 2) win += "\\";
        best = win;
        best_depth = f.size();
    }
    return best;
}

} // namespace

// Succeeds for a file that does not exist yet as long as its drive is usable; the last field tells
// the two cases apart.
std::optional<ResolvedPath> resolve_windows_path(std::string_view windows_path) {
    auto where = locate(windows_path);
    if (!where) return std::nullopt;
    return ResolvedPath{where->windows, where->linux_path, where->win.drive, where->exists};
}

std::optional<std::filesystem::path> to_linux_path(std::string_view windows_path) {
    auto where = locate(windows_path);
    if (!where) return std::nullopt;
    return where->linux_path;
}

// init_current_locked calls this while holding the current-folder lock, so nothing here may call
// locate or parse_windows_path: they take the same lock, which is not recursive.
std::optional<std::string> to_windows_path(const std::filesystem::path& linux_path) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(linux_path, ec).lexically_normal();
    if (ec) return std::nullopt;
    std::string s = abs.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    abs = s;
    auto table = files::drive_table();
    // The path is first compared as written, so one that goes through a symbolic link inside a
    // drive keeps the link's name. Only when no drive matches are the links resolved, on both
    // sides.
    if (auto win = windows_path_under_drives(abs, *table, false)) return win;
    std::filesystem::path canon = std::filesystem::weakly_canonical(abs, ec);
    if (ec) return std::nullopt;
    return windows_path_under_drives(canon, *table, true);
}

std::optional<std::string> full_windows_path(std::string_view windows_path) {
    // Works on the text alone, filling in the current drive and folder where needed; a drive
    // letter missing from the drive table is not refused.
    auto parsed = files::parse_windows_path(windows_path);
    if (!parsed) return std::nullopt;
    return files::format_windows_path(*parsed);
}

std::string linux_name_from_windows(std::string_view windows_name) {
    return cp1252_to_utf8(windows_name);
}
// No best fit: a Linux name with a character Windows-1252 lacks shows that
// character as '?', as the ANSI calls of the target system do.
std::string windows_name_from_linux(std::string_view linux_name) {
    return utf8_to_cp1252(linux_name, nullptr, false);
}

std::string register_program_folder(const std::filesystem::path& linux_folder) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::weakly_canonical(linux_folder, ec);
    // If the folder cannot be resolved, the path is used as it was given.
    if (ec) folder = linux_folder;
    // Must come before the lookup and the search for a free letter, as both read the drive table
    // that this call changes.
    files::set_program_drive(0, {});
    std::string win;
    if (auto under = to_windows_path(folder)) {
        win = *under;
    } else {
        auto table = files::drive_table();
        char letter = 0;
        // Tries P to Z first, then D to O; A, B and C are never taken.
        for (char c : std::string_view("PQRSTUVWXYZDEFGHIJKLMNO"))
            if (!table->find(c)) {
                letter = c;
                break;
            }
        // With no letter free, win stays empty and OpenFile's search leaves the program folder
        // out.
        if (letter) {
            files::set_program_drive(letter, folder);
            // The folder itself becomes the root of the new drive, so its Windows path is just
            // "P:\" when P is free.
            win = std::string(1, letter) + ":\\";
        }
    }
    // Taken only for the store, after the drive table work is done.
    std::lock_guard lock(g_program_mutex);
    g_program_windows = win;
    return win;
}

std::string program_folder() {
    std::lock_guard lock(g_program_mutex);
    return g_program_windows;
}

std::filesystem::path current_linux_directory() {
    auto where = locate(files::current_directory());
    // An empty path means the current drive is unknown or not ready.
    return where ? where->linux_path : std::filesystem::path();
}

namespace {

// Creates a special folder on first use; returns its Windows path.
std::string special_folder(const std::string& windows_path) {
    // If the drive cannot be used, the configured path is returned as it stands and nothing is
    // created.
    auto where = locate(windows_path);
    if (!where) return windows_path;
    if (!where->exists) {
        std::error_code ec;
        std::filesystem::create_directories(where->linux_path, ec);
    }
    return where->windows;
}

} // namespace

std::string windows_directory() {
    return special_folder(files::drive_table()->windows_folder);
}

std::filesystem::path windows_directory_linux() {
    // Going through windows_directory first creates the folder if it is missing, before its Linux
    // path is looked up.
    auto where = locate(windows_directory());
    return where ? where->linux_path : std::filesystem::path();
}

std::string system_directory() {
    // Missing parents are created as well, so this call alone can also bring the Windows folder
    // into being.
    return special_folder(files::drive_table()->windows_folder + "\\SYSTEM");
}

} // namespace zw
