// The version texts of a file's version block.
#pragma once

#include "win/types.h"

// Copies the file's "FileVersion" text (and its "ProductVersion" text when
// `product_version` is given, empty when missing), looked up under the
// first language of its translation table, then under US English 1252.
// 1 when the file version was found; 0 with nothing copied otherwise.
// Both outputs hold at least 64 characters.
int GetFileVersionText(LPCSTR path, LPSTR file_version, LPSTR product_version);
