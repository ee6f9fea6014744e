/*
 * Looks for the exact name first and, failing that, scans the folder for a regular file whose name
 * is equal but for case. The folder part is used as given.
 */
#include "path_lookup.h"

#include <sys/stat.h>

#include <system_error>

#include "cp1252.h"
#include "zw/codepage.h"

namespace zwbtr {

namespace {

bool is_regular(const std::filesystem::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::optional<std::filesystem::path> find_existing(const std::filesystem::path& path) {
    if (is_regular(path)) return path;
    auto wanted = utf8_to_cp1252(path.filename().string());
    if (!wanted || wanted->empty()) return std::nullopt;
    std::filesystem::path folder = path.parent_path();
    // A bare file name has no parent, so the current folder is scanned; the result is still joined
    // to the empty parent and gains no "./".
    if (folder.empty()) folder = ".";
    std::error_code ec;
    // With ec, a folder that cannot be read ends the search instead of throwing.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        auto name = utf8_to_cp1252(it->path().filename().string());
        if (name && zw::equal_nocase_1252(*name, *wanted) && is_regular(it->path())) {
            return path.parent_path() / it->path().filename();
        }
    }
    return std::nullopt;
}

} // namespace zwbtr
