/*
 * Tests whether files and folders exist, creates folder paths and reads whole files. The two path
 * tests first check the length and drop a trailing backslash, then let the drive answer for a
 * root, and search the disk by name only for other paths. QuietErrors covers those searches and
 * the folder creation, and puts the earlier error mode back on every way out.
 */
#include "file_checks.h"

#include <string>

#include "win/files.h"
#include "win/system_info.h"

namespace {

// Critical-error boxes suppressed for the object's life.
class QuietErrors {
  public:
    QuietErrors() : old_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~QuietErrors() { SetErrorMode(old_); }
    // A copy would restore the old mode a second time, possibly while another object still needs
    // the quiet one.
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

  private:
    UINT old_;
};

// Unknown tells the caller to go on and search for the path itself.
enum class Root { Exists, Missing, Unknown };

Root drive_root(const std::string& path) {
    std::string drive = path.substr(0, 1) + ":\\";
    UINT type = GetDriveType(drive.c_str());
    if (type == DRIVE_NO_ROOT_DIR) return Root::Missing;
    if (type == DRIVE_UNKNOWN) return Root::Unknown;
    return Root::Exists;
}

// A path of three characters at most ("C:\") is a drive's root, which
// its drive answers for; Unknown for any other path.
Root root_of(LPCSTR typed, const std::string& path) {
    // The typed text is measured because `path` has already lost its backslash: "C:\" counts 3
    // although only "C:" is left of it.
    return std::string(typed).size() <= 3 ? drive_root(path) : Root::Unknown;
}

// The path without its trailing backslash, when its length is in range.
bool checked_path(LPCSTR path, std::size_t most, std::string& out) {
    if (!path) return false;
    out = path;
    if (out.size() < 3 || out.size() > most) return false;
    // FindFirstFile does not accept a trailing backslash.
    if (out.back() == '\\') out.pop_back();
    return true;
}

} // namespace

int FileExists(LPCSTR path) {
    std::string p;
    if (!checked_path(path, 256, p)) return 0;
    if (Root root = root_of(path, p); root != Root::Unknown) return root == Root::Exists ? 1 : 0;
    QuietErrors quiet;
    WIN32_FIND_DATA found{};
    HANDLE search = FindFirstFile(p.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        // An empty file counts as missing.
        return found.nFileSizeLow != 0 || found.nFileSizeHigh != 0 ? 1 : 0;
    }
    // Reached when the search finds nothing: the file then counts if it can be opened unshared and
    // its pointer moved. Moving the pointer past the end does not lengthen the file.
    HANDLE f = CreateFile(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return 0;
    DWORD size = GetFileSize(f, nullptr);
    int result = SetFilePointer(f, static_cast<LONG>(size) + 1, nullptr, FILE_BEGIN) !=
                         INVALID_SET_FILE_POINTER
                     ? 1
                     : 0;
    CloseHandle(f);
    return result;
}

int SystemFileExists(LPCSTR name) {
    char folder[MAX_PATH] = "";
    GetSystemDirectory(folder, sizeof folder);
    std::string path = std::string(folder) + "\\" + (name ? name : "");
    return FileExists(path.c_str());
}

int FolderExists(LPCSTR path) {
    std::string p;
    if (!checked_path(path, 66, p)) return 0;
    if (Root root = root_of(path, p); root != Root::Unknown) return root == Root::Exists ? 1 : 0;
    QuietErrors quiet;
    WIN32_FIND_DATA found{};
    // Whatever entry matches is enough, so an empty file passes here though FileExists refuses it.
    HANDLE search = FindFirstFile(p.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    FindClose(search);
    return 1;
}

int CreateFolderPath(LPCSTR path) {
    if (!path) return 0;
    std::string p(path);
    // Three characters or fewer name at most a drive root, which leaves nothing to create.
    if (p.size() < 4) return 1;
    if (p.size() > 65) return 0;
    QuietErrors quiet;
    // Starts behind "C:\" and runs one past the last character, so that the last folder is made
    // too: "C:\A\B" tries "C:\A" at 4 and "C:\A\B" at 6.
    for (std::size_t i = 3; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '\\') continue;
        std::string prefix = p.substr(0, i);
        // Doubled and trailing backslashes give a prefix that was already handled.
        if (prefix.empty() || prefix.back() == '\\') continue;
        DWORD attributes = GetFileAttributes(prefix.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) continue;
        // Folders made before a failure stay in place.
        if (!CreateDirectory(prefix.c_str(), nullptr)) return 0;
    }
    return 1;
}

std::optional<std::string> ReadWholeFile(LPCSTR path, DWORD share, std::uint64_t most_bytes) {
    HANDLE f = CreateFile(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    DWORD high = 0;
    const DWORD low = GetFileSize(f, &high);
    const std::uint64_t size = (std::uint64_t{high} << 32) | low;
    std::optional<std::string> bytes;
    // The limit is tested before the buffer is allocated.
    if (low != INVALID_FILE_SIZE && size <= most_bytes) {
        bytes.emplace(static_cast<std::size_t>(size), '\0');
        DWORD got = 0;
        // A short read counts as a failure, so callers get the whole content or nothing.
        if (!ReadFile(f, bytes->data(), static_cast<DWORD>(size), &got, nullptr) || got != size)
            bytes.reset();
    }
    CloseHandle(f);
    return bytes;
}
