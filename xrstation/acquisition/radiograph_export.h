// The export of a radiograph's image for the suite (beside the stored file
// or through a save dialog).
#pragma once

#include "radio_info.h"
#include "win/types.h"

// Exports a copy of the locked record's image: with its display adjustments
// when `processed`; with `sourceChoice`, the working image (processed) or the
// unfiltered copy, loaded when the record has none, else only a working image
// in memory; beside the stored file without asking a name when
// `besideOriginal`. Nothing is written when the user declines or cancels.
void ExportRadiographFile(HWND owner, RadioInfo* record, int processed, int sourceChoice,
                          int besideOriginal);

// The export's work once the file is named: the image copied (and its
// adjustments baked in when `processed`) and written with a record of its
// own. 1 when written.
int ExportRadiographTo(const char* path, RadioInfo& record, int processed, int sourceChoice);

// Whether the path's last three characters are "TIF" / "JPG", in any case.
int IsTifPath(const char* path);
int IsJpgPath(const char* path);
