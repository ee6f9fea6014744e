// LB_DIR and the DlgDirList family: files, folders and drives of the
// platform's Windows paths in a list box.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "dialogs/file_names.h"
#include "list_box_control.h"
#include "win/combo_box.h"
#include "win/core.h"
#include "win/files.h"

namespace zw::controls {

namespace {

bool wanted(const WIN32_FIND_DATA& fd, UINT attrs) {
    DWORD a = fd.dwFileAttributes;
    bool dir = (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (dir) {
        if (!(attrs & DDL_DIRECTORY)) return false;
        if (std::strcmp(fd.cFileName, ".") == 0) return false;
    } else if (attrs & DDL_EXCLUSIVE) {
        // Only files with one of the attributes asked for.
        DWORD asked = (attrs & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE));
        if (!(a & asked)) return false;
    }
    if ((a & FILE_ATTRIBUTE_HIDDEN) && !(attrs & DDL_HIDDEN)) return false;
    if ((a & FILE_ATTRIBUTE_SYSTEM) && !(attrs & DDL_SYSTEM)) return false;
    if (!dir && (a & FILE_ATTRIBUTE_READONLY) && !(attrs & DDL_READONLY)) return false;
    if (dir && (attrs & DDL_EXCLUSIVE) && !(attrs & DDL_DIRECTORY)) return false;
    return true;
}

// Whether the path `spec` names a folder's contents below a drive root (so
// that ".." exists).
bool below_root(const char* spec) {
    char full[MAX_PATH];
    if (!GetFullPathName(spec, MAX_PATH, full, nullptr)) return false;
    std::string f(full);
    auto slash = f.find_last_of('\\');
    if (slash == std::string::npos) return false;
    return slash > 2; // "C:\x" has its last backslash at 2
}

} // namespace

// The strings LB_DIR adds for a directory listing, in the order found:
// files that match the pattern; folders (all of them, whatever the
// pattern, so that the user can walk the tree); drives.
std::vector<std::string> directory_listing(UINT attrs, const char* spec) {
    std::vector<std::string> out;
    if (!spec || !*spec) spec = "*.*";
    std::string pattern = spec;
    auto cut = pattern.find_last_of("\\/:");
    std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
    std::string all = folder + "*.*";
    bool saw_parent = false;
    auto scan = [&](const std::string& what, bool folders) {
        WIN32_FIND_DATA fd{};
        HANDLE find = FindFirstFile(what.c_str(), &fd);
        if (find == INVALID_HANDLE_VALUE) return;
        do {
            bool dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (dir != folders || !wanted(fd, attrs)) continue;
            if (dir) {
                if (std::strcmp(fd.cFileName, "..") == 0) saw_parent = true;
                out.push_back("[" + std::string(fd.cFileName) + "]");
            } else {
                out.emplace_back(fd.cFileName);
            }
        } while (FindNextFile(find, &fd));
        FindClose(find);
    };
    if (!((attrs & DDL_EXCLUSIVE) && (attrs & DDL_DIRECTORY))) scan(pattern, false);
    if (attrs & DDL_DIRECTORY) {
        scan(all, true);
        if (!saw_parent && below_root(spec)) out.emplace_back("[..]");
    }
    if (attrs & DDL_DRIVES) {
        DWORD drives = GetLogicalDrives();
        for (int d = 0; d < 26; ++d)
            if (drives & (1u << d)) out.push_back(std::string("[-") + static_cast<char>('a' + d) + "-]");
    }
    return out;
}

int add_directory_listing(ListBoxState& s, UINT attrs, const char* spec) {
    std::vector<std::string> names = directory_listing(attrs, spec);
    int last = LB_ERR;
    bool sorted = (s.style() & LBS_SORT) != 0;
    for (std::string& n : names) {
        int at = add_item(s, std::move(n), 0, -1, sorted);
        if (at < 0) return LB_ERRSPACE;
        last = at;
    }
    return last;
}

namespace {

// Splits "C:\DATA\*.TIF" into the folder to enter and the pattern; a path
// that names a folder means every file in it.
void split_spec(const char* spec, std::string& folder, std::string& pattern) {
    std::string s = spec && *spec ? spec : "*.*";
    DWORD a = GetFileAttributes(s.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
        folder = s;
        pattern = "*.*";
        return;
    }
    folder = folder_part(s);
    if (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    pattern = file_part(s);
    if (pattern.empty()) pattern = "*.*";
}

std::string current_folder() {
    char dir[MAX_PATH];
    DWORD n = GetCurrentDirectory(MAX_PATH, dir);
    return n && n < MAX_PATH ? std::string(dir) : std::string();
}

int dir_list(HWND dialog, LPSTR spec, int list_id, int static_id, UINT type, bool combo) {
    std::string folder, pattern;
    split_spec(spec, folder, pattern);
    if (!folder.empty() && !SetCurrentDirectory(folder.c_str())) return FALSE;
    if (list_id) {
        HWND list = GetDlgItem(dialog, list_id);
        if (!list) return FALSE;
        SendMessage(list, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
        SendMessage(list, combo ? CB_DIR : LB_DIR, type & ~DDL_POSTMSGS,
                    reinterpret_cast<LPARAM>(pattern.c_str()));
    }
    if (static_id) {
        std::string cur = current_folder();
        CharLowerBuff(cur.data(), static_cast<DWORD>(cur.size()));
        SetDlgItemText(dialog, static_id, cur.c_str());
    }
    if (spec) {
        // The caller's string is rewritten to the pattern; only its own
        // length is known to be writable.
        std::size_t room = std::strlen(spec);
        std::size_t n = std::min(pattern.size(), room);
        std::memmove(spec, pattern.data(), n);
        spec[n] = 0;
    }
    return TRUE;
}

// "[name]" is a folder, "[-x-]" a drive; anything else a file.
BOOL dir_select(const std::string& item, LPSTR path, int count) {
    std::string out = item;
    BOOL folder = FALSE;
    if (item.size() >= 5 && item.compare(0, 2, "[-") == 0 && item.compare(item.size() - 2, 2, "-]") == 0) {
        out = item.substr(2, item.size() - 4) + ":";
        folder = TRUE;
    } else if (item.size() >= 2 && item.front() == '[' && item.back() == ']') {
        out = item.substr(1, item.size() - 2) + "\\";
        folder = TRUE;
    }
    if (path && count > 0) {
        std::size_t n = std::min<std::size_t>(out.size(), static_cast<std::size_t>(count - 1));
        std::memcpy(path, out.data(), n);
        path[n] = 0;
    }
    return folder;
}

// The text of the selected item of a list box or combo box (through its
// own three messages), or nullopt when none is selected.
std::optional<std::string> selected_item(HWND control, UINT get_selection, UINT get_length,
                                         UINT get_text) {
    if (!control) return std::nullopt;
    LRESULT sel = SendMessage(control, get_selection, 0, 0);
    if (sel < 0) return std::nullopt;
    LRESULT len = SendMessage(control, get_length, static_cast<WPARAM>(sel), 0);
    if (len < 0) return std::nullopt;
    std::string item(static_cast<std::size_t>(len) + 1, '\0');
    SendMessage(control, get_text, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<std::size_t>(len));
    return item;
}

} // namespace

} // namespace zw::controls

using namespace zw::controls;

int DlgDirList(HWND dialog, LPSTR path_spec, int list_id, int static_path_id, UINT file_type) {
    return dir_list(dialog, path_spec, list_id, static_path_id, file_type, false);
}

int DlgDirListComboBox(HWND dialog, LPSTR path_spec, int combo_id, int static_path_id,
                       UINT file_type) {
    return dir_list(dialog, path_spec, combo_id, static_path_id, file_type, true);
}

BOOL DlgDirSelectEx(HWND dialog, LPSTR path, int count, int list_id) {
    auto item = selected_item(GetDlgItem(dialog, list_id), LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT);
    return item ? dir_select(*item, path, count) : FALSE;
}

BOOL DlgDirSelectComboBoxEx(HWND dialog, LPSTR path, int count, int combo_id) {
    auto item =
        selected_item(GetDlgItem(dialog, combo_id), CB_GETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT);
    return item ? dir_select(*item, path, count) : FALSE;
}
