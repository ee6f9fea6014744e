// The outside libraries the file library loads when first needed: the JPEG
// library "ZWJPEG32.DLL", bound by ordinal, and the message library
// "ZWTIFFRC.DLL". Both stay loaded until the library is detached.
#pragma once

#include "win/types.h"

namespace radfiles {

// The JPEG library's entry for an ordinal (2 to 11, 100 to 102), binding the
// library first while that entry is still empty; null when the library or
// the ordinal is missing, so that a library put in place later is found.
FARPROC JpegEntry(int ordinal);

// Loads the JPEG library when it is not loaded and looks up all of its
// ordinals; 1 when the library is loaded.
int BindJpegLibrary();

// The text of file message `id` (100 to 104): from the message library's
// ordinal 2 when it has one, else from this library's own strings, French
// for a user language beginning with "FR", else the others' (id + 1000).
void GetTiffMessage(int id, LPSTR buffer, int size);

// The library's own module handle, known once it is attached.
HINSTANCE LibraryInstance();

// Entry point work: remembers the instance at the first attachment; frees the
// message library, then the JPEG library, at detachment.
void AttachLibrary(HINSTANCE instance);
void ReleaseOutsideLibraries();

} // namespace radfiles
