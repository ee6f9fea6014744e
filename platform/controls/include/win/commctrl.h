// Common controls: the trackbar ("msctls_trackbar32").
#pragma once

#include "win/types.h"

// Gives programs the numbers they need to create a trackbar, configure it by message and read its
// scroll codes, plus the calls that initialise the common controls. A window of this class is
// created with TBS_ styles and driven with TBM_ messages, and it reports movement to its parent
// through the TB_ codes.
#define TRACKBAR_CLASS "msctls_trackbar32"
#define TRACKBAR_CLASSA TRACKBAR_CLASS

// Trackbar styles.
#define TBS_AUTOTICKS 0x0001
#define TBS_VERT 0x0002
// Zero-valued styles such as this one are defaults and cannot be tested with a bitwise AND: a
// trackbar is horizontal when TBS_VERT is absent.
#define TBS_HORZ 0x0000
#define TBS_TOP 0x0004
#define TBS_BOTTOM 0x0000
// Shares its bit with TBS_TOP; TBS_VERT decides which of the two meanings applies.
#define TBS_LEFT 0x0004
#define TBS_RIGHT 0x0000
#define TBS_BOTH 0x0008
#define TBS_NOTICKS 0x0010
#define TBS_ENABLESELRANGE 0x0020
#define TBS_FIXEDLENGTH 0x0040
#define TBS_NOTHUMB 0x0080
#define TBS_TOOLTIPS 0x0100

// Trackbar messages.
#define TBM_GETPOS (0x0400 + 0)
// The numbers count up from WM_USER (0x0400), so they mean this only to a trackbar window; another
// class may use the same value differently.
#define TBM_GETRANGEMIN (0x0400 + 1)
#define TBM_GETRANGEMAX (0x0400 + 2)
#define TBM_GETTIC (0x0400 + 3)
#define TBM_SETTIC (0x0400 + 4)
#define TBM_SETPOS (0x0400 + 5)
#define TBM_SETRANGE (0x0400 + 6)
#define TBM_SETRANGEMIN (0x0400 + 7)
#define TBM_SETRANGEMAX (0x0400 + 8)
#define TBM_CLEARTICS (0x0400 + 9)
#define TBM_SETSEL (0x0400 + 10)
#define TBM_SETSELSTART (0x0400 + 11)
#define TBM_SETSELEND (0x0400 + 12)
#define TBM_GETPTICS (0x0400 + 14)
#define TBM_GETTICPOS (0x0400 + 15)
#define TBM_GETNUMTICS (0x0400 + 16)
#define TBM_GETSELSTART (0x0400 + 17)
#define TBM_GETSELEND (0x0400 + 18)
#define TBM_CLEARSEL (0x0400 + 19)
#define TBM_SETTICFREQ (0x0400 + 20)
#define TBM_SETPAGESIZE (0x0400 + 21)
#define TBM_GETPAGESIZE (0x0400 + 22)
#define TBM_SETLINESIZE (0x0400 + 23)
#define TBM_GETLINESIZE (0x0400 + 24)
#define TBM_GETTHUMBRECT (0x0400 + 25)
#define TBM_GETCHANNELRECT (0x0400 + 26)
#define TBM_SETTHUMBLENGTH (0x0400 + 27)
#define TBM_GETTHUMBLENGTH (0x0400 + 28)

// Scroll codes of the trackbar's WM_HSCROLL / WM_VSCROLL.
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// The common controls are registered when the library loads; these
// calls are kept for the programs that make them.
#define ICC_BAR_CLASSES 0x00000004
#define ICC_WIN95_CLASSES 0x000000FF
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
