#include "right_presses.h"

#include <strings.h>

#include "dialog_utilities.h"
#include "win/user.h"
#include "win/window.h"

void LetRightPressesReach(HWND dialog, std::initializer_list<int> ids) {
    for (int id : ids) {
        HWND control = GetDlgItem(dialog, id);
        if (!control) continue;
        char name[32] = "";
        GetClassName(control, name, sizeof name);
        // Both ways at once would run the press's command twice.
        if (strcasecmp(name, "Bouton") != 0) EnableParentNotify(control);
    }
}
