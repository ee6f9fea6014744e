// The registry as a text file in the REGEDIT4 format:
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Zenla\Zenla]
//   "Datas"="C:\\ZENLA\\DATAS"
//   "UseDatasPath"=dword:00000001
//   "Raw"=hex:01,02,03
//   "Path"=hex(2):25,57,49,4e,25,00
//   @="the key's default value"
//
// Key and value names are found case-insensitively and keep their case.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace zw::files {

struct RegistryValue {
    std::string name; // empty: the default value
    DWORD type = 0;
    std::string data; // the bytes as stored
};

struct RegistryKey {
    std::string path; // full path as first created: "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zenla"
    std::vector<RegistryValue> values; // in the order they were created

    RegistryValue* find_value(std::string_view name);
};

class RegistryStore {
  public:
    // Parses the file; *clean is false when some line could not be read (the
    // store then refuses to be written back, so nothing of it is lost).
    static RegistryStore parse(std::string_view text, bool* clean);
    std::string serialize() const;

    static bool is_root(std::string_view path);
    RegistryKey* find(std::string_view path);
    // Creates the key and any missing parent; returns it and whether it was new.
    RegistryKey* create(std::string_view path, bool* created);
    // Removes the key and everything below it.
    bool remove(std::string_view path);
    // Direct sub-keys' names, ordered without regard to case.
    std::vector<std::string> children(std::string_view path) const;

  private:
    std::map<std::string, RegistryKey> keys_; // by folded path
};

} // namespace zw::files
