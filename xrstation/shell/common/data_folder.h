// Where the practice's data lies, as the installation records it under
// HKEY_LOCAL_MACHINE "SOFTWARE\Zenla\Zenla".
#pragma once

#include "win/types.h"

inline constexpr char kInstallationKey[] = "SOFTWARE\\Zenla\\Zenla";

// 0 when the key cannot be opened for reading; otherwise the buffer holds
// the value (at most `length` bytes, terminated within them; empty when the
// value is missing) and 1.
int ReadRegistryText(HKEY root, LPCSTR subkey, LPCSTR name, LPSTR buffer, DWORD length);
// Opens or creates the key and writes the value as REG_SZ of `length` bytes;
// 0 when the key can be neither opened nor created.
int WriteRegistryText(HKEY root, LPCSTR subkey, LPCSTR name, LPCSTR text, DWORD length);

// Sets DataFolder from "Datas" (a backslash appended when missing) when
// "UseDatasPath" begins with Y or y. 1 when set; 0 leaves DataFolder as it was.
int ReadRegistryDataFolder();

// A folder (ending with a backslash) whose "CONST_W.DAT" holds a header and
// at least one practice (1,024 to 32,767 bytes) becomes the data folder,
// recorded in the registry; 1, or 0 with nothing changed.
int StoreDataFolder(LPCSTR folder);
