// The memory card dialog's small utilities: the library's strings in the
// user's language, its message boxes, its folder, a file test, one message
// dispatched, and the card settings of "zwusbcam.ini" beside the library.
#pragma once

#include <string>

#include "win/types.h"

namespace camcapture::card {

// The camera model whose name stands for the camera's own card.
inline constexpr char kCameraModel[] = "NOVA Lu-K";

int CameraStringOffset();
// Forgets the language found, so that the next string looks again.
void ForgetCameraLanguage();
int LoadCameraString(UINT id, char* buffer, int size);
std::string CameraString(UINT id);
int LocalMessageBox(HWND owner, UINT id, UINT flags);
// The library's folder with its final backslash; 1.
int GetLibraryFolder(char* buffer, int size);
bool FileFound(const std::string& path);
void PumpOneMessage();

// "zwusbcam.ini", section "Memcard".
std::string CardSettingsPath();
std::string SavedCardDrive();
void SaveCardDriveValue(const std::string& value);
// The master folder keys' values; a missing or empty one gets its default,
// written back.
std::string MasterFolderValue(const char* key, const char* last_folder);

} // namespace camcapture::card
