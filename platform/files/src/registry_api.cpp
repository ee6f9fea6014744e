// The registry calls over the registry file of the Windows folder.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file_metadata.h"
#include "path_resolver.h"
#include "registry_store.h"
#include "settings_file.h"
#include "win/registry.h"
#include "zw/codepage.h"
#include "zw/handle_table.h"
#include "zw/paths.h"

using namespace zw::files;

namespace {

// A handle keeps only the key's path, since a store is parsed from the file for one call and gone
// when it returns. If the key is removed meanwhile, the handle stays in the table and calls that
// look the key up through key_of answer ERROR_KEY_DELETED; once a key exists at that path again,
// the same handle works on it.
struct OpenKey {
    std::string path;
};

zw::HandleTable<OpenKey>& key_table() {
    static zw::HandleTable<OpenKey> t(zw::HandleKind::Registry);
    return t;
}

// The path a handle stands for, or nullopt.
std::optional<std::string> path_of(HKEY key) {
    // Predefined handles are fixed numbers that need no table entry, so they are matched before
    // the table is searched. The first stands for a path below a root, which the store treats as
    // an ordinary key.
    switch (key.value) {
    case 0x78000000u:
        return std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes");
    case 0x78000001u:
        return std::string("HKEY_CURRENT_USER");
    case 0x78000002u:
        return std::string("HKEY_LOCAL_MACHINE");
    case 0x78000003u:
        return std::string("HKEY_USERS");
    default:
        break;
    }
    if (OpenKey* k = key_table().find(key.value)) return k->path;
    return std::nullopt;
}

// The bounds have to cover exactly the cases path_of lists; a new predefined handle must be added
// in both places.
bool is_predefined(HKEY key) {
    return key.value >= 0x78000000u && key.value <= 0x78000003u;
}

// The key a handle names in a store; a predefined key always exists.
RegistryKey* key_of(RegistryStore& store, HKEY handle, const std::string& path) {
    // The key is made in the store at hand when the file has no section for it. In a snapshot it
    // disappears with the store; under change_registry it reaches the file only if the change sets
    // dirty.
    if (is_predefined(handle)) {
        bool created = false;
        return store.create(path, &created);
    }
    return store.find(path);
}

// The full path of a sub-key; empty components are skipped.
std::string join(const std::string& base, LPCSTR sub) {
    std::string out = base;
    if (!sub) return out;
    std::string_view s = sub;
    std::size_t pos = 0;
    while (pos <= s.size()) {
        std::size_t sep = s.find('\\', pos);
        std::size_t end = sep == std::string_view::npos ? s.size() : sep;
        if (end > pos) {
            out += '\\';
            out += s.substr(pos, end - pos);
        }
        if (sep == std::string_view::npos) break;
        pos = sep + 1;
    }
    return out;
}

std::optional<Located> registry_file() {
    return locate(zw::windows_directory() + "\\REGISTRY.REG");
}

// What one read-only call works on. The time is that of the whole file, so the calls report the
// same time for whichever key they are asked about; it stays zero when there is no file.
struct Snapshot {
    RegistryStore store;
    FILETIME written{};
};

// The registry as the file says now.
Snapshot read_registry() {
    Snapshot s;
    auto where = registry_file();
    // Without a file the store is empty, yet the roots are still found, because find and key_of
    // create them on demand.
    if (!where) return s;
    // Reading goes on with whatever lines could be parsed; the flag matters only to
    // change_registry, which must not write an incomplete store back.
    bool clean = true;
    if (auto bytes = read_settings_file(*where)) {
        s.store = RegistryStore::parse(*bytes, &clean);
        struct stat st {};
        if (::stat(where->linux_path.c_str(), &st) == 0)
            s.written = filetime_from_timespec(st.st_mtim);
    }
    return s;
}

// Changes the registry under the file's lock. change returns an error code;
// the file is written only when it returns ERROR_SUCCESS and *dirty is set.
LONG change_registry(const std::function<LONG(RegistryStore&, bool& dirty)>& change) {
    auto where = registry_file();
    if (!where) return static_cast<LONG>(GetLastError());
    // Set inside the callback, because rewrite_settings_file can only report whether the file was
    // handled, not why a change was turned down.
    LONG result = ERROR_SUCCESS;
    BOOL ok = rewrite_settings_file(
        *where, [&](const std::optional<std::string>& old) -> std::optional<std::string> {
            bool clean = true;
            // A file that does not exist yet parses as empty text and counts as clean, so the
            // first change creates it.
            RegistryStore store = RegistryStore::parse(old.value_or(""), &clean);
            bool dirty = false;
            result = change(store, dirty);
            // Nullopt leaves the file alone and still makes rewrite_settings_file return TRUE, so
            // the change's own code gets through. This comes before the damage check, so opening
            // an existing key through create_key works even on a damaged file.
            if (result != ERROR_SUCCESS || !dirty) return std::nullopt;
            if (!clean) {
                // A damaged file is not written over: what could not be read would be lost.
                result = ERROR_REGISTRY_CORRUPT;
                return std::nullopt;
            }
            return store.serialize();
        });
    // Checked before result: when the write itself fails, result still holds the ERROR_SUCCESS of
    // the change that never reached the file.
    if (!ok) return static_cast<LONG>(GetLastError());
    return result;
}

LONG new_handle(const std::string& path, PHKEY result) {
    std::uint32_t h = key_table().insert(std::make_unique<OpenKey>(OpenKey{path}));
    if (!h) return ERROR_NOT_ENOUGH_MEMORY;
    *result = HKEY(h);
    return ERROR_SUCCESS;
}

// The start opening and creating a key share: the result cleared, the base
// key's path found, and a predefined key asked for itself (with
// `same_handle_for_empty`) answered with its own handle. Nullopt when that
// answered the call, with `answer` the call's code.
std::optional<std::string> request_base(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult,
                                        bool same_handle_for_empty, LONG& answer) {
    // This has to come first, as the next step writes through the pointer. Clearing the result
    // before the handle is checked means a failed call leaves a null handle behind.
    if (!phkResult) {
        answer = ERROR_INVALID_PARAMETER;
        return std::nullopt;
    }
    *phkResult = nullptr;
    auto base = path_of(hKey);
    if (!base) {
        answer = ERROR_INVALID_HANDLE;
        return std::nullopt;
    }
    // Nullopt together with ERROR_SUCCESS means the call is finished and *phkResult already filled
    // in; callers return answer as it is.
    answer = ERROR_SUCCESS;
    if (same_handle_for_empty && is_predefined(hKey) && (!lpSubKey || !*lpSubKey)) {
        *phkResult = hKey;
        return std::nullopt;
    }
    return base;
}

LONG open_key(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult, bool same_handle_for_empty) {
    LONG answer = ERROR_SUCCESS;
    const auto base = request_base(hKey, lpSubKey, phkResult, same_handle_for_empty, answer);
    if (!base) return answer;
    std::string full = join(*base, lpSubKey);
    Snapshot s = read_registry();
    // Besides finding a deleted base, this puts a predefined key into the snapshot, so it must run
    // before the search below. Otherwise opening the first predefined key with an empty sub-key
    // could fail when the file has no section for it.
    if (!key_of(s.store, hKey, *base)) return ERROR_KEY_DELETED;
    RegistryKey* key = s.store.find(full);
    if (!key) return ERROR_FILE_NOT_FOUND;
    // The stored path is used instead of the caller's spelling, so the handle carries the case the
    // key was first created with.
    return new_handle(key->path, phkResult);
}

LONG create_key(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult, LPDWORD disposition,
                bool same_handle_for_empty) {
    LONG answer = ERROR_SUCCESS;
    const auto base = request_base(hKey, lpSubKey, phkResult, same_handle_for_empty, answer);
    if (!base) return answer;
    std::string full = join(*base, lpSubKey);
    std::string created_path;
    bool created = false;
    LONG r = change_registry([&](RegistryStore& store, bool& dirty) -> LONG {
        // The base must still exist; without this check, create would quietly bring back a deleted
        // base as a missing parent. A predefined base is made here first, so asking for that key
        // itself counts as opening an existing one.
        if (!key_of(store, hKey, *base)) return ERROR_KEY_DELETED;
        RegistryKey* key = store.create(full, &created);
        if (!key) return ERROR_BADKEY;
        // Copied out because the store, and the key in it, are gone once change_registry returns.
        created_path = key->path;
        // Opening a key that exists writes nothing; only a new one causes the file to be replaced.
        dirty = created;
        return ERROR_SUCCESS;
    });
    if (r != ERROR_SUCCESS) return r;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return new_handle(created_path, phkResult);
}

// Copies a name: in *size the buffer's size in characters, NUL included;
// out the length copied without the NUL.
LONG copy_name(const std::string& name, LPSTR buffer, LPDWORD size) {
    if (!buffer || !size) return ERROR_INVALID_PARAMETER;
    // A short buffer gets no part of the name and *size stays as it was. "Zenla" needs *size to be
    // at least 6 and leaves 5 in it.
    if (name.size() + 1 > *size) return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Copies value data by the query rules: no buffer gives the size; a short
// buffer gives ERROR_MORE_DATA and the size needed.
LONG copy_data(const std::string& data, LPBYTE buffer, LPDWORD size) {
    if (buffer && !size) return ERROR_INVALID_PARAMETER;
    // With neither buffer nor size the caller only asks whether the value exists.
    if (!size) return ERROR_SUCCESS;
    DWORD needed = static_cast<DWORD>(data.size());
    if (buffer) {
        // Nothing is copied in part: for 4 bytes of data and *size 2, the buffer is untouched,
        // *size becomes 4 and the call can be repeated.
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        std::memcpy(buffer, data.data(), data.size());
    }
    *size = needed;
    return ERROR_SUCCESS;
}

} // namespace

// The access mask is ignored. An empty sub-key gives a new handle to the same key, even for a
// predefined one, where RegOpenKey hands back the predefined handle itself.
LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
    return open_key(hKey, lpSubKey, phkResult, false);
}

LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return open_key(hKey, lpSubKey, phkResult, true);
}

LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                    PHKEY phkResult, LPDWORD lpdwDisposition) {
    // Only a null sub-key is refused; an empty one goes on and opens the base key under a new
    // handle.
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    return create_key(hKey, lpSubKey, phkResult, lpdwDisposition, false);
}

LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return create_key(hKey, lpSubKey, phkResult, nullptr, true);
}

LONG RegCloseKey(HKEY hKey) {
    // Predefined handles have no table entry to erase, so closing them succeeds and they stay
    // usable. RegSetValue relies on this.
    if (is_predefined(hKey)) return ERROR_SUCCESS;
    return key_table().erase(hKey.value) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Each change is written to the file before its call returns, so nothing waits to be flushed and
// only the handle is checked.
LONG RegFlushKey(HKEY hKey) {
    return path_of(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData) {
    auto path = path_of(hKey);
    if (!path) return ERROR_INVALID_HANDLE;
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    Snapshot s = read_registry();
    RegistryKey* key = key_of(s.store, hKey, *path);
    if (!key) return ERROR_KEY_DELETED;
    // A null name means the default value, which is stored under the empty name.
    RegistryValue* v = key->find_value(lpValueName ? lpValueName : "");
    if (!v) return ERROR_FILE_NOT_FOUND;
    // Set before the data is copied, so the caller learns the type even when the buffer turns out
    // too short.
    if (lpType) *lpType = v->type;
    return copy_data(v->data, lpData, lpcbData);
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                   DWORD cbData) {
    auto path = path_of(hKey);
    if (!path) return ERROR_INVALID_HANDLE;
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    std::string name = lpValueName ? lpValueName : "";
    // A null lpData with cbData 0 stores an empty value. The bytes are kept as given, and no NUL
    // is added to strings.
    std::string data(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0);
    return change_registry([&](RegistryStore& store, bool& dirty) -> LONG {
        RegistryKey* key = key_of(store, hKey, *path);
        if (!key) return ERROR_KEY_DELETED;
        RegistryValue* v = key->find_value(name);
        // An existing value is changed in place and keeps its position and the case of its name,
        // so the indexes RegEnumValue uses do not move; a new one goes to the end.
        if (!v) {
            key->values.push_back(RegistryValue{name, dwType, data});
        } else {
            v->type = dwType;
            v->data = data;
        }
        dirty = true;
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData) {
    auto base = path_of(hKey);
    if (!base) return ERROR_INVALID_HANDLE;
    Snapshot s = read_registry();
    RegistryKey* key = s.store.find(join(*base, lpSubKey));
    if (!key) return ERROR_FILE_NOT_FOUND;
    RegistryValue* v = key->find_value("");
    // A key without a default value reads as an empty string: one NUL, size 1.
    std::string data = v ? v->data : std::string(1, '\0');
    if (!lpcbData) return lpData ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    // copy_data works on a DWORD, so the size passes through a local. It is written back on
    // ERROR_MORE_DATA too, which is how the caller learns the size needed.
    DWORD size = static_cast<DWORD>(*lpcbData);
    LONG r = copy_data(data, reinterpret_cast<LPBYTE>(lpData), &size);
    *lpcbData = static_cast<LONG>(size);
    return r;
}

LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD) {
    if (dwType != REG_SZ || !lpData) return ERROR_INVALID_PARAMETER;
    HKEY sub = nullptr;
    // Creating the key and setting its default value are two separate rewrites of the file, so if
    // the second fails the new key remains.
    LONG r = create_key(hKey, lpSubKey, &sub, nullptr, true);
    if (r != ERROR_SUCCESS) return r;
    r = RegSetValueEx(sub, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                      static_cast<DWORD>(std::strlen(lpData) + 1));
    RegCloseKey(sub);
    return r;
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName) {
    auto path = path_of(hKey);
    if (!path) return ERROR_INVALID_HANDLE;
    std::string name = lpValueName ? lpValueName : "";
    return change_registry([&](RegistryStore& store, bool& dirty) -> LONG {
        RegistryKey* key = key_of(store, hKey, *path);
        if (!key) return ERROR_KEY_DELETED;
        for (auto it = key->values.begin(); it != key->values.end(); ++it) {
            if (zw::equal_nocase_1252(it->name, name)) {
                // The erase invalidates the iterator, so the loop has to be left at once.
                key->values.erase(it);
                dirty = true;
                return ERROR_SUCCESS;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey) {
    auto base = path_of(hKey);
    if (!base) return ERROR_INVALID_HANDLE;
    if (!lpSubKey || !*lpSubKey) return ERROR_BADKEY;
    std::string full = join(*base, lpSubKey);
    // A sub-key of only backslashes passes the check above but joins to the base itself; with
    // HKEY_USERS as the base, full would then be a root.
    if (RegistryStore::is_root(full)) return ERROR_ACCESS_DENIED;
    return change_registry([&](RegistryStore& store, bool& dirty) -> LONG {
        if (!store.remove(full)) return ERROR_FILE_NOT_FOUND;
        dirty = true;
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                  LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    auto path = path_of(hKey);
    if (!path) return ERROR_INVALID_HANDLE;
    Snapshot s = read_registry();
    // children gives an empty list for a missing key, so without this check a deleted key would
    // look like one with no sub-keys.
    if (!key_of(s.store, hKey, *path)) return ERROR_KEY_DELETED;
    auto names = s.store.children(*path);
    // Indexes refer to the file as it is at this call. Deleting sub-key 0 moves the next one to
    // index 0, so a caller that deletes while counting upwards skips keys.
    if (dwIndex >= names.size()) return ERROR_NO_MORE_ITEMS;
    LONG r = copy_name(names[dwIndex], lpName, lpcchName);
    if (r != ERROR_SUCCESS) return r;
    if (lpClass && lpcchClass && *lpcchClass) *lpClass = '\0';
    if (lpcchClass) *lpcchClass = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = s.written;
    return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
    // cchName is this call's own copy, so the length written back does not reach the caller.
    return RegEnumKeyEx(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    auto path = path_of(hKey);
    if (!path) return ERROR_INVALID_HANDLE;
    Snapshot s = read_registry();
    RegistryKey* key = key_of(s.store, hKey, *path);
    if (!key) return ERROR_KEY_DELETED;
    if (dwIndex >= key->values.size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& v = key->values[dwIndex];
    // The name goes first. If the data buffer is then too short, *lpcchValueName already holds the
    // name's length, so a retry has to set the buffer size again.
    LONG r = copy_name(v.name, lpValueName, lpcchValueName);
    if (r != ERROR_SUCCESS) return r;
    if (lpType) *lpType = v.type;
    return copy_data(v.data, lpData, lpcbData);
}

LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                     LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                     LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                     LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
    auto path = path_of(hKey);
    if (!path) return ERROR_INVALID_HANDLE;
    Snapshot s = read_registry();
    RegistryKey* key = key_of(s.store, hKey, *path);
    if (!key) return ERROR_KEY_DELETED;
    auto names = s.store.children(*path);
    // Longest name lengths leave out the NUL, while data sizes count stored bytes with any NUL.
    // Sub-keys Run and Zenla give 5, so a caller needs a 6 character buffer for RegEnumKeyEx.
    DWORD max_sub = 0, max_name = 0, max_data = 0;
    for (const auto& n : names) max_sub = std::max<DWORD>(max_sub, static_cast<DWORD>(n.size()));
    for (const auto& v : key->values) {
        max_name = std::max<DWORD>(max_name, static_cast<DWORD>(v.name.size()));
        max_data = std::max<DWORD>(max_data, static_cast<DWORD>(v.data.size()));
    }
    if (lpClass && lpcchClass && *lpcchClass) *lpClass = '\0';
    if (lpcchClass) *lpcchClass = 0;
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(names.size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = max_sub;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = static_cast<DWORD>(key->values.size());
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = max_name;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = max_data;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = s.written;
    return ERROR_SUCCESS;
}
