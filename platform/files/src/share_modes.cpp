/*
 * Takes a share reservation for a descriptor and reports a refusal as ERROR_SHARING_VIOLATION in
 * the last error.
 */
#include "zw/share_modes.h"

#include "share_lock.h"
#include "win/errors.h"

namespace zw {

bool reserve_file_share(int fd, DWORD desired_access, DWORD share_mode) {
    if (!files::reserve_share(fd, files::access_of(desired_access), share_mode)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    return true;
}

}  // namespace zw
