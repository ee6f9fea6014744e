// Share modes for descriptors that the platform did not open through
// CreateFile: a library that keeps its own descriptor of a user's file (the
// record manager keeps one per data file) joins the same share-mode checks,
// so DeleteFile, MoveFile and conflicting opens in any process see it.
#pragma once

#include "win/types.h"

namespace zw {

// Takes a share reservation on `fd` as CreateFile would for `desired_access`
// (GENERIC_READ, GENERIC_WRITE, DELETE) and `share_mode` (FILE_SHARE_*). The
// reservation lasts until the descriptor is closed. False (last error 32)
// when it conflicts with a handle open now, in this process or another.
bool reserve_file_share(int fd, DWORD desired_access, DWORD share_mode);

}  // namespace zw
