// The QRN540 sensor's filter setting: "QRN540.INI" of the Windows folder,
// else the program folder's.
#include <cstdlib>
#include <string>

#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_paths.h"
#include "win/files.h"
#include "win/profile.h"

int SensorFilterOn = 0;

namespace {

constexpr char kFilterFile[] = "QRN540.INI";
constexpr char kFilterSection[] = "QRN540";

// Decided anew on each call. The program folder's path is returned even when no file is there.
std::string filter_file() {
    std::string windows = WindowsFolderFile(kFilterFile);
    if (GetFileAttributes(windows.c_str()) != INVALID_FILE_ATTRIBUTES) return windows;
    return ProgramFolderFile(kFilterFile);
}

} // namespace

void LoadSensorFilterSetting() {
    // A missing or empty value reads as length 0 and leaves SensorFilterOn as it was.
    char value[16] = "";
    if (GetPrivateProfileString(kFilterSection, "Filters", "", value, sizeof value,
                                filter_file().c_str()) > 0)
        SensorFilterOn = std::atoi(value);
}

void SaveSensorFilterSetting() {
    // Any setting other than 1 is written as 0, so a 2 read from the file goes back as 0.
    WritePrivateProfileString(kFilterSection, "Filters", SensorFilterOn == 1 ? "1" : "0",
                              filter_file().c_str());
}

// Written to the Windows folder whatever filter_file() would choose; once that file exists,
// filter_file() prefers it.
void SetHideFilterOsp() {
    WritePrivateProfileString(kFilterSection, "HIDE_FILTER_OSP", "1",
                              WindowsFolderFile(kFilterFile).c_str());
}
