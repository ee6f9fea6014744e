/*
 * Loads a file's version block into memory, takes the first language and code page pair of its
 * translation table, and uses that pair to build the key of each text wanted. Each text is looked
 * up under that pair first and under a fixed one second.
 */
#include "file_version.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "win/version.h"

namespace {

constexpr std::size_t kTextCapacity = 64;

bool query_text(const std::vector<char>& block, const std::string& key, LPSTR out) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(block.data(), key.c_str(), &value, &length) || !value) return false;
    // The length bounds the read from the block, and the capacity cuts the copy to 63 characters
    // and a terminator.
    std::snprintf(out, kTextCapacity, "%.*s", static_cast<int>(length),
                  static_cast<const char*>(value));
    return true;
}

bool find_text(const std::vector<char>& block, const char* translation, const char* name,
               LPSTR out) {
    return query_text(block, std::string("\\StringFileInfo\\") + translation + "\\" + name, out) ||
           query_text(block, std::string("\\StringFileInfo\\040904E4\\") + name, out);
}

} // namespace

int GetFileVersionText(LPCSTR path, LPSTR file_version, LPSTR product_version) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSize(path, &handle);
    if (size == 0) return 0;
    std::vector<char> block(size);
    if (!GetFileVersionInfo(path, handle, size, block.data())) return 0;
    void* value = nullptr;
    UINT length = 0;
    // Four bytes make one pair of two words; a shorter table holds none.
    if (!VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length) || !value ||
        length < 4)
        return 0;
    WORD pair[2];
    std::memcpy(pair, value, sizeof pair);
    char translation[9];
    // The words 0x0409 and 0x04E4 give "040904E4", eight digits and a terminator.
    std::snprintf(translation, sizeof translation, "%04X%04X", pair[0], pair[1]);
    if (product_version) {
        product_version[0] = '\0';
        find_text(block, translation, "ProductVersion", product_version);
    }
    // Only the file version decides the result; a missing product version does not.
    return find_text(block, translation, "FileVersion", file_version) ? 1 : 0;
}
