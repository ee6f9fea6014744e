/*
 * Looks for another practice program by window title and moves the panel's name controls to other
 * ids, keeping table and controls in step.
 */
#include "foreign_practice.h"

#include <cstring>
#include <initializer_list>

#include "win/characters.h"
#include "win/user.h"

HWND PatientPanel;
int PatientNameIds[4] = {101, 102, 105, 196};

namespace {

bool names_foreign_program(HWND window) {
    char title[256] = "";
    GetWindowText(window, title, sizeof title);
    CharUpper(title);
    for (const char* word : {"VISIODE", "STADENT", "TROPHY"})
        if (std::strstr(title, word)) return true;
    return false;
}

} // namespace

int DetectForeignPracticeWindow() {
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!names_foreign_program(w)) continue;
        if (PatientPanel && IsWindow(PatientPanel)) {
            ShiftPatientNameIds();
            // One match is enough; a second shift in the same call would move the ids again.
            break;
        }
    }
    return 0;
}

void ShiftPatientNameIds() {
    for (int& id : PatientNameIds) {
        HWND control = GetDlgItem(PatientPanel, id);
        if (!control) continue;
        // Repeated calls cycle: 101 becomes 5101, then 10101 and so on to 30101, which returns to
        // 101.
        id = id > 30000 ? id - 30000 : id + 5000;
        SetWindowLong(control, GWL_ID, id);
    }
}
