/*
 * Keeps one error code per thread and translates errno values into Win32 codes. A failing call
 * passes its errno to set_last_error_from_errno, which maps it, stores it for GetLastError on the
 * same thread and returns it.
 */
#include <cerrno>

#include "win/errors.h"

namespace {
thread_local DWORD t_last_error = 0;
}

DWORD GetLastError() { return t_last_error; }

void SetLastError(DWORD code) { t_last_error = code; }

namespace zw {

// Several errno values share a code, so the mapping cannot be reversed: EACCES, EPERM and EISDIR
// all give ERROR_ACCESS_DENIED.
DWORD error_from_errno(int err) {
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBUSY: return ERROR_BUSY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EIO: return ERROR_GEN_FAILURE;
    case ENXIO:
    case ENODEV: return ERROR_NOT_READY;
    case ESPIPE: return ERROR_SEEK;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case EAGAIN: return ERROR_SHARING_VIOLATION;
    // An errno without a case still yields a failure code, never ERROR_SUCCESS.
    default: return ERROR_GEN_FAILURE;
    }
}

DWORD set_last_error_from_errno(int err) {
    DWORD code = error_from_errno(err);
    SetLastError(code);
    return code;
}

}  // namespace zw
