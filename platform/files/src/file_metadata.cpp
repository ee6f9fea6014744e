/*
 * Translates between Linux file state and the attributes and FILETIME values that Windows programs
 * expect. Reads combine a stored attribute word with a stat result the caller has already taken;
 * writes adjust the permission bits first and then store the word. Storage goes to an extended
 * attribute, or to one table shared by the process when that is refused. Table entries are keyed
 * by path, so a delete or rename must be followed by forget_metadata or move_metadata, whereas
 * extended attributes stay with the file itself.
 */
#include "file_metadata.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>

#include "file_replace.h"
#include "win/files.h"
#include "zw/folders.h"

namespace zw::files {

namespace {

constexpr const char* kAttributesName = "user.zenla.attributes";
constexpr const char* kCreatedName = "user.zenla.created";
constexpr std::int64_t kEpochDifference = 11644473600LL; // seconds from 1601 to 1970
constexpr DWORD kStoredMask = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// Bit that marks a stored value, so "no attributes at all" differs from "never set".
constexpr DWORD kStoredFlag = 0x80000000u;

// While set, attributes go straight to the table, and creation times are neither read nor stored.
std::atomic<bool> g_force_fallback{false};

// Decides whether a failed call leads to the table. Other errors, such as EACCES or ENOSPC, do
// not, so store_attributes returns them to its caller.
bool xattr_unsupported(int err) {
    return err == ENOTSUP || err == EOPNOTSUPP || err == EPERM;
}

// The fallback table: "<hex attributes>\t<Linux path>" lines in the user root.
class FallbackTable {
  public:
    std::optional<DWORD> get(const std::filesystem::path& file) {
        std::lock_guard lock(mutex_);
        auto t = load();
        auto it = t.find(key(file));
        if (it == t.end()) return std::nullopt;
        return it->second;
    }
    // Loads the table only after taking both locks, so f edits the current content and the rewrite
    // drops no earlier change. The mutex is not recursive: f must not call get or change.
    void change(const std::function<void(std::map<std::string, DWORD>&)>& f) {
        std::lock_guard lock(mutex_);
        std::filesystem::path root = zw::ensure_folder(zw::user_root());
        FolderLock folder_lock(root);
        auto t = load();
        f(t);
        if (t.empty()) {
            ::unlink(file().c_str());  // nothing kept: no table left behind
            return;
        }
        std::ostringstream out;
        for (const auto& [path, attrs] : t) out << std::hex << attrs << '\t' << path << '\n';
        replace_file(file(), out.str());
    }
    // Needs no lock because it only tests for the file. change removes an empty table, so the
    // cheap test normally tells whether there are entries to look after.
    bool in_use() {
        std::error_code ec;
        return std::filesystem::exists(file(), ec);
    }
    // Normalises by text alone: "/a/./b/../c" becomes "/a/c", and symbolic links are not resolved.
    // A relative path depends on the current folder.
    static std::string key(const std::filesystem::path& p) {
        std::error_code ec;
        return std::filesystem::absolute(p, ec).lexically_normal().string();
    }

  private:
    static std::filesystem::path file() { return zw::user_root() / "attributes.tab"; }
    // Takes no lock itself; callers hold mutex_. An unreadable file counts as an empty table, and
    // the last of several lines for one path wins.
    std::map<std::string, DWORD> load() {
        std::map<std::string, DWORD> t;
        std::istringstream in(read_whole_file(file()).value_or(""));
        std::string line;
        while (std::getline(in, line)) {
            // Splits at the first tab, so a path may contain tabs itself: "80000002\t/a\tb" yields
            // the key "/a\tb".
            std::size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            t[line.substr(tab + 1)] =
                static_cast<DWORD>(std::strtoul(line.substr(0, tab).c_str(), nullptr, 16));
        }
        return t;
    }
    std::mutex mutex_;
};

FallbackTable& fallback() {
    static FallbackTable t;
    return t;
}

std::optional<DWORD> stored_attributes(const std::filesystem::path& file) {
    if (!g_force_fallback) {
        std::uint32_t v = 0;
        ssize_t n = ::getxattr(file.c_str(), kAttributesName, &v, sizeof v);
        if (n == sizeof v) return v;
        // A value of another size, or an error such as ENODATA, means nothing is stored. errno is
        // looked at only when n is negative, since a successful call does not set it.
        if (n >= 0 || !xattr_unsupported(errno)) return std::nullopt;
    }
    return fallback().get(file);
}

int store_attributes(const std::filesystem::path& file, DWORD value) {
    if (!g_force_fallback) {
        std::uint32_t v = value;
        if (::setxattr(file.c_str(), kAttributesName, &v, sizeof v, 0) == 0) return 0;
        if (!xattr_unsupported(errno)) return errno;
    }
    std::string k = FallbackTable::key(file);
    fallback().change([&](auto& t) { t[k] = value; });
    return 0;
}

} // namespace

// Counts 100 ns ticks since 1601: one second and 500 ns after the Unix epoch gives 11644473601 *
// 10000000 + 5. Times before 1601 become 0.
FILETIME filetime_from_timespec(const timespec& ts) {
    std::int64_t ticks =
        (static_cast<std::int64_t>(ts.tv_sec) + kEpochDifference) * 10000000LL + ts.tv_nsec / 100;
    if (ticks < 0) ticks = 0;
    auto u = static_cast<std::uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(u & 0xFFFFFFFFu), static_cast<DWORD>(u >> 32)};
}

// Inverse of filetime_from_timespec, except that anything finer than 100 ns is already lost: 1234
// ns comes back as 1200.
timespec timespec_from_filetime(const FILETIME& ft) {
    std::uint64_t u = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    auto ticks = static_cast<std::int64_t>(u);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ticks / 10000000LL - kEpochDifference);
    ts.tv_nsec = static_cast<long>((ticks % 10000000LL) * 100);
    return ts;
}

FILETIME now_filetime() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return filetime_from_timespec(ts);
}

// Folders are never read-only here, whatever their permission bits.
bool is_read_only(const struct stat& st) {
    return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

DWORD read_attributes(const std::filesystem::path& file, const struct stat& st) {
    DWORD attrs = 0;
    auto stored = stored_attributes(file);
    if (stored) {
        // The mask also strips kStoredFlag, which must not reach callers.
        attrs = *stored & kStoredMask;
    } else if (!S_ISDIR(st.st_mode)) {
        attrs = FILE_ATTRIBUTE_ARCHIVE; // a file never marked otherwise, as a new file is
    }
    if (S_ISDIR(st.st_mode)) {
        attrs |= FILE_ATTRIBUTE_DIRECTORY;
    } else {
        // The permission bits overrule a stored READONLY bit, so a chmod from a Linux tool shows
        // at once.
        attrs &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
        if (is_read_only(st)) attrs |= FILE_ATTRIBUTE_READONLY;
    }
    // NORMAL stands only for the absence of all other bits, for instance a writable file whose
    // stored word is just the flag.
    return attrs ? attrs : FILE_ATTRIBUTE_NORMAL;
}

int write_attributes(const std::filesystem::path& file, const struct stat& st, DWORD attributes) {
    DWORD value = attributes & kStoredMask;
    if (S_ISREG(st.st_mode)) {
        mode_t mode = st.st_mode & 07777;
        // Setting READONLY turns 0755 into 0555. Clearing it turns 0555 into 0755, giving write
        // permission to the owner alone, while 0664 stays as it is.
        mode_t wanted = (value & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222)
                                                          : ((mode & 0222) ? mode : mode | 0200);
        if (wanted != mode && ::chmod(file.c_str(), wanted) != 0) return errno;
    }
    // Reached only if the mode is right, so a failed chmod leaves the stored word unchanged.
    return store_attributes(file, value | kStoredFlag);
}

void mark_changed(const std::filesystem::path& file) {
    auto stored = stored_attributes(file);
    // A file with no stored word already reads as ARCHIVE, so nothing needs writing for it.
    if (stored && !(*stored & FILE_ATTRIBUTE_ARCHIVE))
        store_attributes(file, *stored | FILE_ATTRIBUTE_ARCHIVE);
}

FileTimes read_times(const std::filesystem::path& file, const struct stat& st) {
    FileTimes t;
    t.write = filetime_from_timespec(st.st_mtim);
    t.access = filetime_from_timespec(st.st_atim);
    t.creation = t.write;
    if (!g_force_fallback) {
        std::uint64_t v = 0;
        // Only a value of exactly eight bytes replaces the last-write time used as the default.
        if (::getxattr(file.c_str(), kCreatedName, &v, sizeof v) == sizeof v)
            t.creation = FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
    }
    return t;
}

void store_creation_time(const std::filesystem::path& file, int fd, const FILETIME& created) {
    if (g_force_fallback) return;
    std::uint64_t v =
        (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    if (fd >= 0)
        ::fsetxattr(fd, kCreatedName, &v, sizeof v, 0);
    else
        ::setxattr(file.c_str(), kCreatedName, &v, sizeof v, 0);
}

namespace {

// unit is in 100 ns ticks and must not be zero. With 20000000, a time of 5 s becomes 4 s.
FILETIME round_down(const FILETIME& ft, std::uint64_t unit) {
    std::uint64_t u = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    u -= u % unit;
    return FILETIME{static_cast<DWORD>(u & 0xFFFFFFFFu), static_cast<DWORD>(u >> 32)};
}

} // namespace

// The drive's time fault is handled before write protection, so an Ignored drive reports success
// even when protected.
BOOL apply_times(int fd, const std::filesystem::path& file, const DriveSettings& drive,
                 const FILETIME* creation, const FILETIME* access, const FILETIME* write) {
    FILETIME c{}, a{}, w{};
    switch (drive.time_fault) {
    case TimeFault::Ignored:
        return TRUE;
    case TimeFault::Fails:
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    case TimeFault::Fat:
        // FAT keeps the last write in 2 s, the access date to the day and the
        // creation time in 10 ms.
        if (creation) c = round_down(*creation, 100000ULL), creation = &c;
        // The pointers are redirected to locals, which leaves the caller's values untouched; the
        // locals live outside the switch because the pointers are used after it.
        if (access) a = round_down(*access, 864000000000ULL), access = &a;
        if (write) w = round_down(*write, 20000000ULL), write = &w;
        break;
    case TimeFault::None:
        break;
    }
    if (drive.write_protected) {
        SetLastError(ERROR_WRITE_PROTECT);
        return FALSE;
    }
    if (access || write) {
        timespec ts[2];
        // UTIME_OMIT makes futimens leave that time alone when only the other one is given.
        ts[0] = access ? timespec_from_filetime(*access) : timespec{0, UTIME_OMIT};
        ts[1] = write ? timespec_from_filetime(*write) : timespec{0, UTIME_OMIT};
        if (::futimens(fd, ts) != 0) {
            zw::set_last_error_from_errno(errno);
            return FALSE;
        }
    }
    if (creation) store_creation_time(file, fd, *creation);
    return TRUE;
}

void forget_metadata(const std::filesystem::path& file) {
    // Returns before change would create the user root and take its lock for nothing.
    if (!fallback().in_use()) return;
    std::string k = FallbackTable::key(file);
    fallback().change([&](auto& t) {
        for (auto it = t.begin(); it != t.end();) {
            // The added slash keeps siblings apart: forgetting "/a/b" drops "/a/b/c" but not
            // "/a/bc".
            bool inside = it->first == k || it->first.rfind(k + "/", 0) == 0;
            it = inside ? t.erase(it) : std::next(it);
        }
    });
}

void move_metadata(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!fallback().in_use()) return;
    std::string f = FallbackTable::key(from), d = FallbackTable::key(to);
    fallback().change([&](auto& t) {
        // Renamed entries are gathered apart and merged after the loop, so the iteration cannot
        // meet a key it has just added.
        std::map<std::string, DWORD> moved;
        for (auto it = t.begin(); it != t.end();) {
            if (it->first == f || it->first.rfind(f + "/", 0) == 0) {
                // Keeps the part below the moved folder: from "/a/b" to "/x", the key "/a/b/c"
                // becomes "/x/c".
                moved[d + it->first.substr(f.size())] = it->second;
                it = t.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& [k, v] : moved) t[k] = v;
    });
}

void set_force_fallback(bool on) {
    g_force_fallback = on;
}

} // namespace zw::files
