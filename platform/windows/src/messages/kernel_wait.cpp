/*
 * Polls through WaitForMultipleObjects with a timeout of zero, so it returns immediately.
 */
#include "kernel_wait.h"

#include "win/process.h"

namespace zw::win {

DWORD poll_kernel_objects(DWORD count, const HANDLE* handles, bool all) {
    return WaitForMultipleObjects(count, handles, all ? TRUE : FALSE, 0);
}

} // namespace zw::win
