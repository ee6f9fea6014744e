// The notice popup: a small borderless window showing a picture file (the
// splash) or a bordered one showing a text, above everything else.
#pragma once

#include "win/types.h"

// open 1: shows the notice for `title` (a path containing ".BMP" shows that
// picture); open 0: closes the notice when there is one. Returns 1.
int ShowNotice(HWND owner, int open, LPCSTR title);

// The notice window, or null.
HWND NoticeWindow();
