// Not built yet: the call is logged and closing forgets the window.
#include "notes_window.h"

#include "call_log.h"
#include "program_state.h"
#include "win/user.h"

void ToggleNotesWindow(int open) {
    LogCall(open ? "ToggleNotesWindow 1" : "ToggleNotesWindow 0");
    if (!open && MainWindows.notes) {
        DestroyWindow(MainWindows.notes);
        MainWindows.notes = HWND();
    }
}
