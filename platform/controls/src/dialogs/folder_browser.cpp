// SHBrowseForFolder: walking the folders of the platform's drives in a
// list (".." goes up, a double click goes in), with the caller's callback
// told of the selection and able to set it, enable OK and show a status.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common_dialog.h"
#include "file_names.h"
#include "win/core.h"
#include "win/files.h"
#include "win/standard_controls.h"
#include "zw/codepage.h"

namespace zw::controls {

namespace {

constexpr WORD kList = 14145, kTitle = 14146, kStatus = 14147, kEdit = 14148, kPath = 14149, kDrive = 14150;

// State of one browse, held on SHBrowseForFolderA's stack while the modal dialog runs. `current`
// and `selection` differ after a single click, which selects a folder without listing it; enter
// sets both. An empty `root` means there is no limit.
struct FolderBrowser {
    BROWSEINFOA* bi = nullptr;
    std::string root;      // never above it (pidlRoot)
    std::string current;   // whose folders are listed
    std::string selection; // what OK returns
    std::string title;
    bool finished = false;
    bool ok = false;
};

FolderBrowser* of(HWND dlg) {
    return reinterpret_cast<FolderBrowser*>(GetWindowLongPtr(dlg, DWLP_USER));
}

bool is_folder(const std::string& path) {
    DWORD a = GetFileAttributes(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string full_path(const std::string& path) {
    char full[MAX_PATH] = {};
    DWORD n = GetFullPathName(path.c_str(), MAX_PATH, full, nullptr);
    std::string out = n && n < MAX_PATH ? std::string(full) : path;
    // Drops a closing separator, so "C:\X\" and "C:\X" compare as equal. "C:\" keeps its own,
    // because "C:" alone means the current folder on that drive.
    if (out.size() > 3 && (out.back() == '\\' || out.back() == '/')) out.pop_back();
    return out;
}

// "C:\X\Y" gives "C:\X". For "C:\X" the last backslash is at 2, so the first three characters are
// kept and the result is "C:\". A drive root is its own parent.
std::string parent_of(const std::string& path) {
    if (path.size() <= 3) return path;
    auto cut = path.find_last_of('\\');
    if (cut == std::string::npos) return path;
    return cut <= 2 ? path.substr(0, 3) : path.substr(0, cut);
}

// A matching beginning is not enough: with the root "C:\X", "C:\XY" is refused because no
// backslash follows, while "C:\X\Y" passes. A root such as "C:\" ends in the backslash itself,
// hence the last test.
bool within_root(const FolderBrowser& b, const std::string& path) {
    if (b.root.empty()) return true;
    if (path.size() < b.root.size()) return false;
    return zw::equal_nocase_1252(std::string_view(path).substr(0, b.root.size()), b.root) &&
           (path.size() == b.root.size() || path[b.root.size()] == '\\' || b.root.back() == '\\');
}

// Builds an item list with a single item: a two-byte size, the path with its NUL, then a two-byte
// zero that ends the list. For "C:\X" the item takes 2 + 4 + 1 = 7 bytes and the block 9.
// SHGetPathFromIDListA reads this same layout, so the two must change together. The receiver of
// the block must free it.
LPITEMIDLIST make_pidl(const std::string& path) {
    std::size_t item = 2 + path.size() + 1;
    auto* p = static_cast<BYTE*>(CoTaskMemAlloc(item + 2));
    if (!p) return nullptr;
    USHORT cb = static_cast<USHORT>(item);
    std::memcpy(p, &cb, 2);
    std::memcpy(p + 2, path.c_str(), path.size() + 1);
    p[item] = p[item + 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(p);
}

int call_back(HWND dlg, FolderBrowser& b, UINT message, LPARAM lParam) {
    if (!b.bi->lpfn) return 0;
    return b.bi->lpfn(dlg, message, lParam, b.bi->lParam);
}

// The item list is freed as soon as the callback returns, so a callback must copy what it wants to
// keep. One that sets the selection from here comes back through enter and is called again before
// this call ends.
void tell_selection(HWND dlg, FolderBrowser& b) {
    if (!b.bi->lpfn) return;
    LPITEMIDLIST pidl = make_pidl(b.selection);
    call_back(dlg, b, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(pidl));
    CoTaskMemFree(pidl);
}

// The edit field exists only with BIF_EDITBOX. A drive root has no name part, so its whole path is
// shown.
void show_edit(HWND dlg, const FolderBrowser& b) {
    if (!GetDlgItem(dlg, kEdit)) return;
    std::string name(file_part(b.selection));
    SetDlgItemText(dlg, kEdit, name.empty() ? b.selection.c_str() : name.c_str());
}

void fill(HWND dlg, FolderBrowser& b) {
    HWND list = GetDlgItem(dlg, kList);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // The way up is left out at a drive root, whose path has three characters, and at the caller's
    // root, so the list offers no step above either.
    if (b.current.size() > 3 && !(within_root(b, b.current) && zw::equal_nocase_1252(b.current, b.root)))
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("[..]"));
    std::string all = join_path(b.current, "*.*");
    WIN32_FIND_DATA fd{};
    HANDLE find = FindFirstFile(all.c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // In a do-while loop `continue` goes on to the condition, so FindNextFile still runs
            // for the entries passed over here.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
            if (!std::strcmp(fd.cFileName, ".") || !std::strcmp(fd.cFileName, "..")) continue;
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fd.cFileName));
        } while (FindNextFile(find, &fd));
        FindClose(find);
    }
    SetDlgItemText(dlg, kPath, b.current.c_str());
    HWND drives = GetDlgItem(dlg, kDrive);
    LRESULT n = SendMessage(drives, CB_GETCOUNT, 0, 0);
    // Makes the combo follow the listed folder, comparing its capital letter with the one init
    // stored as item data.
    for (LRESULT i = 0; i < n; ++i)
        if (static_cast<char>(SendMessage(drives, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == (b.current[0] & ~0x20))
            SendMessage(drives, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

// Lists a folder and selects it.
void enter(HWND dlg, FolderBrowser& b, const std::string& folder) {
    // A folder that is missing or outside the root is ignored without a message, so callers can
    // pass unchecked paths. Both fields are set before the callback is told, because it may change
    // the selection again.
    std::string f = full_path(folder);
    if (!is_folder(f) || !within_root(b, f)) return;
    b.current = f;
    b.selection = f;
    fill(dlg, b);
    show_edit(dlg, b);
    tell_selection(dlg, b);
}

// Empty when no row is selected or the name would not fit the buffer. The "[..]" row stands for
// the parent of the listed folder, not of the selected one.
std::string item_path(HWND dlg, const FolderBrowser& b) {
    HWND list = GetDlgItem(dlg, kList);
    LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (sel < 0) return {};
    char name[MAX_PATH] = {};
    if (SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) >= MAX_PATH) return {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(name));
    if (!std::strcmp(name, "[..]")) return parent_of(b.current);
    return join_path(b.current, name);
}

TemplateWriter layout_template(const FolderBrowser& b) {
    bool edit = b.bi->ulFlags & BIF_EDITBOX;
    TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 0, 0, 212, 182, b.title);
    t.control("Static", b.bi->lpszTitle ? b.bi->lpszTitle : "", kTitle, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 6,
              4, 200, 18)
        .control("Static", "", kStatus, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 6, 24, 200, 9)
        .control("Static", "", kPath, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 6, 36, 200, 9)
        .control("ListBox", "", kList,
                 WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS, 6,
                 48, 200, 90);
    // Created only on request. show_edit and on_ok test for the control itself and not for the
    // flag.
    if (edit)
        t.control("Edit", "", kEdit, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 142, 200, 12);
    t.control("ComboBox", "", kDrive, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 6, 162, 60, 80)
        .control("Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 104, 162, 48, 14)
        .control("Button", tr("Annuler", "Cancel"), IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 158, 162, 48, 14);
    return t;
}

void init(HWND dlg, FolderBrowser& b) {
    if (!(b.bi->ulFlags & BIF_STATUSTEXT)) ShowWindow(GetDlgItem(dlg, kStatus), SW_HIDE);
    HWND drives = GetDlgItem(dlg, kDrive);
    DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i))) continue;
        std::string root = std::string(1, static_cast<char>('A' + i)) + ":\\";
        // Below a given root only that root's drive is offered, since enter would refuse the
        // others.
        if (!b.root.empty() && (b.root[0] & ~0x20) != 'A' + i) continue;
        char name[4] = {static_cast<char>('a' + i), ':', 0, 0};
        LRESULT at = SendMessage(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessage(drives, CB_SETITEMDATA, static_cast<WPARAM>(at), 'A' + i);
    }
    // The starting folder counts as selected, so pressing OK at once returns it.
    b.selection = b.current;
    fill(dlg, b);
    show_edit(dlg, b);
    // The callback hears of the initialisation first and may set a selection there. The message
    // that follows then reports the selection that resulted.
    call_back(dlg, b, BFFM_INITIALIZED, 0);
    tell_selection(dlg, b);
}

void on_ok(HWND dlg, FolderBrowser& b) {
    if (GetDlgItem(dlg, kEdit)) {
        char typed[MAX_PATH] = {};
        GetDlgItemText(dlg, kEdit, typed, sizeof typed);
        std::string t = typed;
        std::string shown(file_part(b.selection));
        // A text equal to the selection's name or full path is what show_edit put there, so it is
        // not treated as typed input. An empty field also leaves the selection as it is.
        if (!t.empty() && t != shown && t != b.selection) {
            // A name without a drive is taken below the selected folder: with "C:\X" selected, "Y"
            // means "C:\X\Y".
            std::string path = (t.size() >= 2 && t[1] == ':') ? full_path(t) : full_path(join_path(b.selection, t));
            if (is_folder(path) && within_root(b, path)) {
                b.selection = path;
            } else if (b.bi->ulFlags & BIF_VALIDATE) {
                // A nonzero answer from the callback keeps the dialog open. With zero, or without
                // a callback, the dialog closes and returns the earlier selection, not the typed
                // text.
                if (call_back(dlg, b, BFFM_VALIDATEFAILEDA, reinterpret_cast<LPARAM>(typed)) != 0) return;
            } else {
                return;
            }
        }
    }
    b.ok = true;
    b.finished = true;
    EndDialog(dlg, IDOK);
}

bool apply_answer(HWND dlg, FolderBrowser& b, const zw::ui::Answer& a) {
    if (a.texts.empty()) return false;
    std::string path = full_path(a.texts[0]);
    if (!is_folder(path)) return false;
    enter(dlg, b, path);
    // enter gives no result, so the selection is compared to see whether the folder was taken.
    // False here means that OK is not pressed.
    return zw::equal_nocase_1252(b.selection, path);
}

INT_PTR CALLBACK browser_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    FolderBrowser* b = of(dlg);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        init(dlg, *reinterpret_cast<FolderBrowser*>(lParam));
        // Posted so that the script plays after init, once the caller's callback has seen its
        // first messages.
        PostMessage(dlg, zw::commdlg::kPlayScriptMessage, 0, 0);
        return TRUE;
    case zw::commdlg::kPlayScriptMessage:
        if (b)
            play_script(dlg, "SHBrowseForFolder", [&](const zw::ui::Answer& a) { return apply_answer(dlg, *b, a); },
                        [&] { return b->finished; });
        return TRUE;
    case BFFM_SETSELECTIONA:
        if (b && lParam) {
            // wParam tells the form of lParam: nonzero for a path string, zero for an item list.
            // An item list that yields no path leaves the selection alone.
            std::string path = wParam ? std::string(reinterpret_cast<const char*>(lParam)) : std::string();
            if (!wParam) {
                char p[MAX_PATH] = {};
                if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), p)) path = p;
            }
            if (!path.empty()) enter(dlg, *b, path);
        }
        return TRUE;
    case BFFM_ENABLEOK:
        EnableWindow(GetDlgItem(dlg, IDOK), lParam != 0);
        return TRUE;
    case BFFM_SETSTATUSTEXTA:
        SetDlgItemText(dlg, kStatus, lParam ? reinterpret_cast<const char*>(lParam) : "");
        return TRUE;
    case WM_COMMAND: {
        if (!b) return FALSE;
        int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case IDOK:
            on_ok(dlg, *b);
            return TRUE;
        case IDCANCEL:
            b->finished = true;
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case kList:
            // A single click moves only the selection and tells the callback; the list stays. A
            // double click goes through enter, which checks the root itself.
            if (code == LBN_SELCHANGE) {
                std::string p = item_path(dlg, *b);
                if (!p.empty() && within_root(*b, p)) {
                    b->selection = p;
                    show_edit(dlg, *b);
                    tell_selection(dlg, *b);
                }
            } else if (code == LBN_DBLCLK) {
                std::string p = item_path(dlg, *b);
                if (!p.empty()) enter(dlg, *b, p);
            }
            return TRUE;
        case kDrive:
            if (code == CBN_SELCHANGE) {
                LRESULT sel = SendDlgItemMessage(dlg, kDrive, CB_GETCURSEL, 0, 0);
                if (sel >= 0) {
                    char letter = static_cast<char>(SendDlgItemMessage(dlg, kDrive, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
                    enter(dlg, *b, std::string(1, letter) + ":\\");
                }
            }
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// Has no state and is not counted: AddRef and Release answer 1 and destroy nothing. Realloc can
// use std::realloc because CoTaskMemAlloc and CoTaskMemFree are malloc and free here, so the three
// must stay on the same heap. The -1 answers mean that the size or origin of a block is unknown.
struct TaskMalloc final : IMalloc {
    long QueryInterface(const void*, void** object) override {
        if (object) *object = this;
        return 0;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    void* Alloc(SIZE_T size) override { return CoTaskMemAlloc(size); }
    void* Realloc(void* block, SIZE_T size) override { return std::realloc(block, size); }
    void Free(void* block) override { CoTaskMemFree(block); }
    SIZE_T GetSize(void*) override { return static_cast<SIZE_T>(-1); }
    int DidAlloc(void*) override { return -1; }
    void HeapMinimize() override {}
};

} // namespace

} // namespace zw::controls

using namespace zw::controls;

void* CoTaskMemAlloc(SIZE_T size) {
    // malloc(0) may return null. Asking for at least one byte means that null stands for a failed
    // allocation alone.
    return std::malloc(size ? size : 1);
}

void CoTaskMemFree(void* block) {
    std::free(block);
}

void ILFree(LPITEMIDLIST pidl) {
    CoTaskMemFree(pidl);
}

long SHGetMalloc(LPMALLOC* malloc) {
    // One object serves all callers and stays valid after their Release.
    static TaskMalloc task;
    if (!malloc) return static_cast<long>(0x80070057); // E_INVALIDARG
    *malloc = &task;
    return 0;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path) {
    if (!pidl || !path) return FALSE;
    USHORT cb = 0;
    std::memcpy(&cb, pidl, 2);
    // An item needs its two size bytes and at least one more. An empty list starts with a size of
    // 0 and ends here.
    if (cb < 3) return FALSE;
    const char* text = reinterpret_cast<const char*>(pidl) + 2;
    // The scan stops at the item's end even if no NUL is found, and at MAX_PATH - 1, so `path`
    // must have room for MAX_PATH characters. Only the first item is read.
    std::size_t n = strnlen(text, std::min<std::size_t>(cb - 2, MAX_PATH - 1));
    std::memcpy(path, text, n);
    path[n] = 0;
    return n > 0 ? TRUE : FALSE;
}

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA bi) {
    if (!bi) return nullptr;
    FolderBrowser b;
    b.bi = bi;
    char root[MAX_PATH] = {};
    if (bi->pidlRoot && SHGetPathFromIDListA(bi->pidlRoot, root)) b.root = full_path(root);
    char cur[MAX_PATH] = {};
    GetCurrentDirectory(MAX_PATH, cur);
    // Starts at the caller's root, or in the current folder when there is none or its item list
    // gives no path.
    b.current = !b.root.empty() ? b.root : full_path(cur);
    b.title = tr("Rechercher un dossier", "Browse for Folder");
    zw::commdlg::Asked asked{"SHBrowseForFolder", bi->lpszTitle ? bi->lpszTitle : "", "dir=" + b.current,
                             owner_window(bi->hwndOwner), bi->ulFlags};
    INT_PTR r = run_dialog(owner_window(bi->hwndOwner), layout_template(b), browser_proc, reinterpret_cast<LPARAM>(&b));
    // A script or the user must have gone through on_ok: `ok` is set there just before the dialog
    // ends.
    bool ok = r == IDOK && b.ok;
    zw::commdlg::record(asked, ok, ok ? std::vector<std::string>{b.selection} : std::vector<std::string>{});
    if (!ok) return nullptr;
    if (bi->pszDisplayName) {
        std::string name(file_part(b.selection));
        // A drive root such as "C:\" has no name part, so the whole path serves as display name.
        // The copy takes the caller's buffer to hold MAX_PATH characters.
        if (name.empty()) name = b.selection;
        std::size_t n = std::min<std::size_t>(name.size(), MAX_PATH - 1);
        std::memcpy(bi->pszDisplayName, name.data(), n);
        bi->pszDisplayName[n] = 0;
    }
    // The caller owns the returned list and frees it with CoTaskMemFree, ILFree or the allocator
    // from SHGetMalloc. Null can also mean that memory ran out.
    return make_pidl(b.selection);
}
