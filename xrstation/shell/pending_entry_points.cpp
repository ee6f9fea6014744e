// Not built yet: each entry point logs its call and does the least its
// callers rely on.
#include "pending_entry_points.h"

#include <string>

#include "call_log.h"
#include "namesake_chooser.h"
#include "win/dialog.h"
#include "win/user.h"

int OpenPatientSearch(HWND) {
    LogCall("OpenPatientSearch");
    return 0;
}

int ChooseNamesake(HWND) {
    LogCall("ChooseNamesake");
    return 2;
}
