// What the dialog manager keeps for a dialog beside its window.
#pragma once

#include <string>

#include "win/types.h"

namespace zw::win {

struct DialogData {
    LONG_PTR msg_result = 0; // DWL_MSGRESULT
    DLGPROC proc = nullptr;  // DWL_DLGPROC
    LONG_PTR user = 0;       // DWL_USER
    HWND saved_focus;        // the control to focus again on reactivation
    UINT def_id = 0;         // DM_SETDEFID; 0 = the first default push button
    bool def_id_set = false;
    bool ended = false; // EndDialog called
    INT_PTR result = 0;
    bool modal = false;
    HFONT font;          // WM_GETFONT: the template's font or one WM_SETFONT gave
    HFONT template_font; // the font made from the template, deleted with the dialog
    int base_x = 0; // dialog base units of the dialog's font
    int base_y = 0;
    std::string name; // template name or "#id", for the test log
};

} // namespace zw::win
