/*
 * Reads and writes registry texts and, on top of that, keeps the global DataFolder in step with
 * the installation's "Datas" value. Reading copies the registry's folder into the global. Storing
 * first checks the folder's "CONST_W.DAT", then writes the registry, and changes the global only
 * once "Datas" has been recorded.
 */
#include "data_folder.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>

#include "program_state.h"
#include "win/files.h"
#include "win/registry.h"

int ReadRegistryText(HKEY root, LPCSTR subkey, LPCSTR name, LPSTR buffer, DWORD length) {
    HKEY key;
    if (RegOpenKeyEx(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    if (length > 0) {
        std::memset(buffer, 0, length);
        DWORD size = 0;
        DWORD type = 0;
        // The first query asks for the size alone, so that a value longer than the caller's buffer
        // can still be read whole and then cut to length - 1 bytes.
        if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size > 0) {
            std::vector<char> value(size + 1, '\0');
            if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                                &size) == ERROR_SUCCESS)
                std::memcpy(buffer, value.data(), std::min<std::size_t>(size, length - 1));
        }
    }
    RegCloseKey(key);
    // This 1 says only that the key was opened; a missing value shows as an empty buffer.
    return 1;
}

int WriteRegistryText(HKEY root, LPCSTR subkey, LPCSTR name, LPCSTR text, DWORD length) {
    HKEY key;
    if (RegOpenKeyEx(root, subkey, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &key) !=
            ERROR_SUCCESS &&
        RegCreateKey(root, subkey, &key) != ERROR_SUCCESS)
        return 0;
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), length);
    RegCloseKey(key);
    return 1;
}

int ReadRegistryDataFolder() {
    char use[8] = "";
    char folder[261] = "";
    if (!ReadRegistryText(HKEY_LOCAL_MACHINE, kInstallationKey, "UseDatasPath", use, sizeof use) ||
        std::toupper(static_cast<unsigned char>(use[0])) != 'Y')
        return 0;
    ReadRegistryText(HKEY_LOCAL_MACHINE, kInstallationKey, "Datas", folder, sizeof folder);
    std::string text = folder;
    if (text.empty()) return 0;
    if (text.back() != '\\') text += '\\';
    // The terminator needs a place too: 260 characters fit, 261 are refused and DataFolder stays
    // as it was.
    if (text.size() >= sizeof DataFolder) return 0;
    std::strcpy(DataFolder, text.c_str());
    return 1;
}

int StoreDataFolder(LPCSTR folder) {
    if (!folder) return 0;
    std::string path = std::string(folder) + "CONST_W.DAT";
    HANDLE f = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return 0;
    DWORD high = 0;
    DWORD size = GetFileSize(f, &high);
    CloseHandle(f);
    // A failed GetFileSize gives 0xFFFFFFFF, which the upper limit refuses as well.
    if (high != 0 || size < 1024 || size >= 32768) return 0;
    auto length = static_cast<DWORD>(std::strlen(folder));
    if (length >= sizeof DataFolder) return 0;
    if (!WriteRegistryText(HKEY_LOCAL_MACHINE, kInstallationKey, "Datas", folder, length)) return 0;
    std::strcpy(DataFolder, folder);
    // ReadRegistryDataFolder ignores "Datas" unless this switch begins with Y.
    WriteRegistryText(HKEY_LOCAL_MACHINE, kInstallationKey, "UseDatasPath", "Yes", 3);
    return 1;
}
