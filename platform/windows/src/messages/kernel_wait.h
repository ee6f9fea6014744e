// Waiting on kernel objects (processes, mutexes) from a message wait.
#pragma once

#include "win/types.h"

namespace zw::win {

// Without blocking: WAIT_OBJECT_0 + i for the signalled object (or all of
// them), else WAIT_TIMEOUT; WAIT_FAILED for a bad handle.
DWORD poll_kernel_objects(DWORD count, const HANDLE* handles, bool all);

} // namespace zw::win
