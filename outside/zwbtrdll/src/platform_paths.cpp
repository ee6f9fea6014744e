/*
 * Turns a Windows-1252 path into a Linux one; text starting with a slash is only converted to
 * UTF-8.
 */
#include "zwbtr/platform_paths.h"

#include "zw/codepage.h"
#include "win/errors.h"
#include "zw/paths.h"
#include "zwbtrdll.h"

namespace zwbtr {

std::optional<std::filesystem::path> platform_path(std::string_view path_text,
                                                   std::int16_t& status) {
    if (!path_text.empty() && path_text.front() == '/') {
        return std::filesystem::path(zw::cp1252_to_utf8(path_text));
    }
    auto path = zw::to_linux_path(path_text);
    if (!path) {
        // Read straight after the failure, before another call can replace it. status is written
        // only on this path.
        DWORD error = GetLastError();
        status = (error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME)
                     ? zwbtrdll::status::kInvalidFileName
                     : zwbtrdll::status::kFileNotFound;
    }
    return path;
}

} // namespace zwbtr
