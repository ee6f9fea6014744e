// FindFirstFile / FindNextFile / FindClose.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "file_metadata.h"
#include "path_resolver.h"
#include "wildcard.h"
#include "win/files.h"
#include "zw/codepage.h"
#include "zw/kernel_objects.h"
#include "zw/paths.h"

using namespace zw::files;

namespace {

// One running search. The names are collected and sorted when the search starts, so files created
// later do not show up in it; sizes, times and attributes are read only when an entry is handed
// out.
class FindObject : public zw::KernelObject {
  public:
    std::filesystem::path folder;
    std::vector<std::pair<std::string, std::string>> entries; // (Windows name, Linux name)
    std::size_t next = 0;
};

// Fills the record of one entry; false when it vanished meanwhile.
bool fill(const FindObject& find, std::size_t index, WIN32_FIND_DATA& data) {
    const auto& [win, lin] = find.entries[index];
    // Both "." and ".." report the data of the searched folder itself.
    std::filesystem::path p = lin == "." || lin == ".." ? find.folder : find.folder / lin;
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return false;
    std::memset(&data, 0, sizeof data);
    FileTimes t = read_times(p, st);
    data.dwFileAttributes = read_attributes(p, st);
    data.ftCreationTime = t.creation;
    data.ftLastAccessTime = t.access;
    data.ftLastWriteTime = t.write;
    // Folders report size 0. The size is split over two 32-bit fields: 5 GiB is 0x140000000, which
    // gives high 1 and low 0x40000000.
    auto size = static_cast<std::uint64_t>(S_ISDIR(st.st_mode) ? 0 : st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    std::memcpy(data.cFileName, win.c_str(), win.size() + 1);
    return true;
}

// Moves next past an entry before its outcome is known, so one that can no longer be read is
// skipped and not tried again. Once the list is used up, each further call returns false.
bool next_entry(FindObject& find, WIN32_FIND_DATA& data) {
    while (find.next < find.entries.size())
        if (fill(find, find.next++, data)) return true;
    return false;
}

} // namespace

// Splits the path into a folder and a last part, gathers the matching names of that folder, and
// returns a handle only if at least one entry could be filled in. For "C:\DATA\*.TXT" the folder
// is C:\DATA and the pattern "*.TXT".
HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData) {
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto parsed = parse_windows_path(lpFileName, Wildcards::AllowInLast);
    if (!parsed) return INVALID_HANDLE_VALUE;
    std::string raw = lpFileName;
    bool ends_with_separator = !raw.empty() && (raw.back() == '\\' || raw.back() == '/');
    if (parsed->parts.empty() || ends_with_separator) {
        // "C:\" or "dir\": Windows finds nothing to match.
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string pattern = parsed->parts.back();
    WinPath folder_path = *parsed;
    folder_path.parts.pop_back();
    auto folder = locate(folder_path);
    if (!folder) return INVALID_HANDLE_VALUE;
    struct stat st {};
    if (!folder->exists || ::stat(folder->linux_path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    auto find = std::make_unique<FindObject>();
    find->folder = folder->linux_path;
    // A plain name needs no folder scan: match_entry gives the name as it is on disk. Without a
    // match the list stays empty, and next_entry below turns that into ERROR_FILE_NOT_FOUND.
    if (!has_wildcards(pattern)) {
        if (auto on_disk = match_entry(folder->linux_path, pattern))
            find->entries.emplace_back(zw::windows_name_from_linux(*on_disk), *on_disk);
    } else {
        DIR* dir = ::opendir(folder->linux_path.c_str());
        if (!dir) {
            SetLastError(zw::error_from_errno(errno));
            return INVALID_HANDLE_VALUE;
        }
        std::vector<std::pair<std::string, std::string>> names;
        while (dirent* e = ::readdir(dir)) {
            std::string lin = e->d_name;
            // A drive's root has no "." and "..", as on the target system.
            if ((lin == "." || lin == "..") && folder->is_root()) continue;
            std::string win = zw::windows_name_from_linux(lin);
            // The record's name field holds MAX_PATH characters with the NUL, and fill copies the
            // name without a check of its own, so longer names are left out here.
            if (win.size() >= MAX_PATH) continue;
            if (wildcard_match(pattern, win)) names.emplace_back(std::move(win), std::move(lin));
        }
        ::closedir(dir);
        // readdir returns names in no useful order. The folder entries come first, then names
        // regardless of case. Names that differ only in case, such as "README" and "readme", are
        // ordered by their Linux names, so the result does not depend on the order on disk.
        std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
            bool da = a.second == "." || a.second == "..", db = b.second == "." || b.second == "..";
            if (da != db) return da;
            int c = zw::compare_nocase_1252(a.first, b.first);
            return c != 0 ? c < 0 : a.second < b.second;
        });
        find->entries = std::move(names);
    }
    // An empty list and a list whose entries have all vanished end the same way, as no file found.
    if (!next_entry(*find, *lpFindFileData)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = zw::insert_kernel_object(std::move(find));
    if (!h) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(NO_ERROR);
    return h;
}

// Continues from the position kept in the object. The end of the list is reported as FALSE with
// ERROR_NO_MORE_FILES, which callers need to tell it from a real failure.
BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData) {
    auto* find = zw::find_kernel_object_as<FindObject>(hFindFile);
    if (!find || !lpFindFileData) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!next_entry(*find, *lpFindFileData)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

// The lookup by type comes first so that a handle to some other kind of object is refused here and
// not closed.
BOOL FindClose(HANDLE hFindFile) {
    if (!zw::find_kernel_object_as<FindObject>(hFindFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(hFindFile);
}
