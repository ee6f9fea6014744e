// Installations for tests: a practice constants file and the registry key
// that names the data folder.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "data_folder.h"
#include "practice_constants.h"
#include "win/registry.h"
#include "zw/paths.h"

namespace shell_test {

// "CONST_W.DAT" bytes: a header with the count and the password, then one
// record per name (at least one record).
inline std::vector<std::uint8_t> constants_bytes(std::uint16_t count, const std::string& password,
                                                 const std::vector<std::string>& names) {
    using namespace practice_constants;
    std::size_t records = 1 + std::max<std::size_t>(names.size(), 1);
    std::vector<std::uint8_t> bytes(records * kRecordSize, 0);
    std::span<std::uint8_t> header(bytes.data(), kRecordSize);
    put_text(header, kPassword, kPasswordSize, password, true);
    header[kPracticeCount] = static_cast<std::uint8_t>(count);
    header[kPracticeCount + 1] = static_cast<std::uint8_t>(count >> 8);
    for (std::size_t i = 0; i < names.size(); ++i)
        put_text(std::span<std::uint8_t>(bytes.data() + (i + 1) * kRecordSize, kRecordSize),
                 kPracticeName, kPracticeNameSize, names[i], true);
    return bytes;
}

inline void write_bytes(const std::string& windows_path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(*zw::to_linux_path(windows_path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// "UseDatasPath" and "Datas" of the installation's key; an empty folder
// removes the key's values.
inline void set_registry_folder(const std::string& use, const std::string& folder) {
    HKEY key;
    RegCreateKey(HKEY_LOCAL_MACHINE, kInstallationKey, &key);
    if (use.empty()) {
        RegDeleteValue(key, "UseDatasPath");
        RegDeleteValue(key, "Datas");
    } else {
        RegSetValueEx(key, "UseDatasPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(use.c_str()),
                      static_cast<DWORD>(use.size() + 1));
        RegSetValueEx(key, "Datas", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                      static_cast<DWORD>(folder.size() + 1));
    }
    RegCloseKey(key);
}

} // namespace shell_test
