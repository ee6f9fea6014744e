// The implant slices' flag, kept here until their tool is built.
#include "pane_tools.h"

int ImplantSlicesOn = 0;

