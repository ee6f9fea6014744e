// The desktop area's part of the Windows-style interface: 16-bit window
// handles and starting programs. (Messages, windows and the clipboard
// between processes are the windowing layer's calls, win/user.h.)
#pragma once

#include "win/programs.h"
#include "win/wow_handles.h"
