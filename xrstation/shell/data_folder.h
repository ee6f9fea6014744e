// Where the practice's data lies, as the installation records it.
#pragma once

// Sets DataFolder from HKEY_LOCAL_MACHINE "SOFTWARE\Zenla\Zenla": "Datas"
// (a backslash appended when missing) when "UseDatasPath" begins with Y or
// y. 1 when set; 0 leaves DataFolder as it was.
int ReadRegistryDataFolder();
