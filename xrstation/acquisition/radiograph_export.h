// The export of a radiograph's image for the suite (beside the stored file
// or through a save dialog).
#pragma once

#include "radio_info.h"
#include "win/types.h"

// Exports a copy of the locked record's image: with its display adjustments
// when `processed`, the working image when `useWorkingImage`, beside the
// stored file without asking when `besideOriginal`.
void ExportRadiographFile(HWND owner, RadioInfo* record, int processed, int useWorkingImage,
                          int besideOriginal);
