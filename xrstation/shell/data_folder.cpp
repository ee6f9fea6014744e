/*
 * Reads two registry strings and, when the switch value allows it, copies the folder into the
 * global DataFolder.
 */
#include "data_folder.h"

#include <cctype>
#include <cstring>
#include <string>

#include "program_state.h"
#include "win/registry.h"

namespace {

constexpr char kRegistryKey[] = "SOFTWARE\\Zenla\\Zenla";

std::string read_value(HKEY key, const char* name) {
    char text[261] = "";
    // Registry strings need not end in a zero. Withholding the last byte of the zeroed buffer,
    // together with strnlen, keeps the read inside it.
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    return std::string(text, strnlen(text, size));
}

} // namespace

int ReadRegistryDataFolder() {
    HKEY key;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    std::string use = read_value(key, "UseDatasPath");
    std::string folder = read_value(key, "Datas");
    RegCloseKey(key);
    if (use.empty() || std::toupper(static_cast<unsigned char>(use[0])) != 'Y' || folder.empty())
        return 0;
    if (folder.back() != '\\') folder += '\\';
    // Tested after the backslash is added, so the final text and its terminator must both fit.
    if (folder.size() >= sizeof DataFolder) return 0;
    std::strcpy(DataFolder, folder.c_str());
    return 1;
}
