// The mouth window's image session: the one patient whose radiographs and
// stills the tooth index holds, the import of radiographs that waited in the
// pending folder, and the release of every image when the session ends.
#pragma once

#include "win/types.h"

// Imports the patient's pending radiographs ("XRAYTMP\<n>" beside the
// program) into the patient's radiograph folder under the next free numbers;
// a file whose copy fails stays pending, its number used up. Nothing for 0.
void ImportPendingXrays(long patient);

// The highest file number among the TIF, PCX, JPG and GIF files of the
// patient radiograph folder; 0 when there is none.
int HighestFolderNumber();

// The extension a pending file keeps when imported: the characters after the
// first '.' of the name's first eight, at most three, cut at the first one
// that could not stand in a file name's extension. Empty without one.
void PendingFileExtension(LPCSTR name, char (&extension)[4]);
