// Dialog base units: the average character size of the dialog's font, from
// which dialog units become pixels. Pinned to the target system's values
// for the dialog fonts the system uses, so that template geometry does not
// depend on which free font draws the text.
#pragma once

#include "win/types.h"

namespace zw::win {

struct BaseUnits {
    int x = 8;
    int y = 16;
};

// Base units of the system font (GetDialogBaseUnits).
BaseUnits system_base_units();
// Base units of a template font (face and point size); measured from the
// font for faces without pinned values.
BaseUnits font_base_units(const char* face, int point_size, HFONT font);
RECT map_dialog_rect(const RECT& r, BaseUnits u);
// A template's position and size: each mapped on its own, as the target
// system does, so that the size does not depend on the position.
RECT map_dialog_box(int x, int y, int cx, int cy, BaseUnits u);

} // namespace zw::win
