// The settings sheet of a printer (paper, orientation, resolution, output
// target), shown by DocumentProperties with DM_IN_PROMPT.
#pragma once

#include "win/types.h"
#include "zw/printing.h"

namespace zw::printing {

// IDOK with the settings changed, or IDCANCEL with them untouched.
int show_settings_sheet(HWND owner, const Printer& printer, PrintSettings& settings);

} // namespace zw::printing
