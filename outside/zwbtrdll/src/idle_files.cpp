/*
 * Lays aside the connections of closed files and hands one back only if its file still looks the
 * same. keep stores a connection with the look its caller recorded; take removes it from the list,
 * compares the file with that look in two steps, and either passes ownership to the caller or lets
 * the connection close.
 */
#include "idle_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace zwbtr {

bool FileLook::operator==(const FileLook& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && header == o.header;
}

std::optional<FileLook> identity_of(const std::filesystem::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // The header stays all zeros here; only look_at fills it, so this look alone should not be
    // compared whole with a kept one.
    FileLook look;
    look.dev = st.st_dev;
    look.ino = st.st_ino;
    look.size = st.st_size;
    look.mtime = st.st_mtim;
    return look;
}

std::optional<FileLook> look_at(const std::filesystem::path& path, sqlite3_file* file) {
    auto look = identity_of(path);
    if (!look || !file || !file->pMethods) return std::nullopt;
    // SQLite reports a short read as an error, so a file under 100 bytes gives no look.
    if (file->pMethods->xRead(file, look->header.data(), int(look->header.size()), 0) !=
        SQLITE_OK) {
        return std::nullopt;
    }
    return look;
}

IdleFiles& IdleFiles::instance() {
    static IdleFiles files;
    return files;
}

std::unique_ptr<IdleFile> IdleFiles::take(const std::filesystem::path& path) {
    auto it = std::find_if(kept_.begin(), kept_.end(),
                           [&](const auto& idle) { return idle->path == path; });
    if (it == kept_.end()) return nullptr;
    std::unique_ptr<IdleFile> idle = std::move(*it);
    // Taken off the list before the checks, so each failing return below destroys the connection.
    kept_.erase(it);
    // The header is read only from a file of the size it had: SQLite reads
    // it from its map of the file's head, which a shorter file no longer backs.
    auto now = identity_of(path);
    if (!now || now->dev != idle->look.dev || now->ino != idle->look.ino ||
        now->size != idle->look.size) {
        return nullptr; // closed here
    }
    now = look_at(path, idle->file);
    if (!now || !(*now == idle->look)) return nullptr;
    return idle;
}

void IdleFiles::keep(std::unique_ptr<IdleFile> idle) {
    // Keeps at most one connection for a path, and may free a place before the oldest is pushed
    // out.
    drop(idle->path);
    if (kept_.size() >= kMaxKept) kept_.erase(kept_.begin());
    kept_.push_back(std::move(idle));
}

void IdleFiles::drop_all() {
    kept_.clear();
}

void IdleFiles::drop(const std::filesystem::path& path) {
    std::erase_if(kept_, [&](const auto& idle) { return idle->path == path; });
}

} // namespace zwbtr
