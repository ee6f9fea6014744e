/*
 * Asks for the system's own hourglass by passing a null instance.
 */
#include "wait_cursor.h"

#include "win/user.h"
#include "win/user_draw.h"

HCURSOR ShowWaitCursor() {
    return SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
}
