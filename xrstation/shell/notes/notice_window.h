// The notice popup of class "ZWMSGW": a borderless window showing a picture
// file (the splash) or a bordered one showing one line of text, centred on
// its owner. At most one at a time.
#pragma once

#include "win/types.h"

// open 1: shows the notice for `title` (a title containing ".BMP" shows the
// picture of that file, sized to it); nothing is shown for an empty title
// or an unreadable picture. open 0: fades out and destroys the notice when
// there is one. Returns 1.
int ShowNotice(HWND owner, int open, LPCSTR title);

// The notice window, or null.
HWND NoticeWindow();

LRESULT CALLBACK NoticeWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
