// What the phosphor-plate scanner's installer leaves, and what the scanner
// program reads back from it: the three registry values under
// HKEY_LOCAL_MACHINE "Software\Duerr\VistaScan", the settings file with
// [Scanner] "ImagePath" and the parameter sets' "ImgTypes", and
// "VistaScanConfig.ini" beside it with [VSESettings] "LastParamSet".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zwplatescan {

inline constexpr char kRegistryKey[] = "Software\\Duerr\\VistaScan";
inline constexpr char kProgramValue[] = "VistaScanEasyApp";
inline constexpr char kJobsValue[] = "VistaScanEasyJobs";
inline constexpr char kSettingsValue[] = "IniFile";
inline constexpr char kConfigFile[] = "VistaScanConfig.ini";

struct InstallOptions {
    std::string program;                          // the command line; this program's path when empty
    std::string jobs = "C:\\VistaScan\\Jobs";     // a backslash is appended
    std::string images = "C:\\VistaScan\\Images"; // written as given
    std::string settings = "C:\\VistaScan\\VistaScan.ini";
    std::vector<std::string> types = {"intra"}; // "ImgTypes" of "Param_#1", "Param_#2"...
    std::optional<int> last = 0;                // "LastParamSet"; none: not written
};

// Reads `install` options ("--jobs F", "--images F", "--settings FILE",
// "--types a,b", "--last N", "--program LINE"); nullopt when one is wrong.
std::optional<InstallOptions> ReadInstallOptions(const std::vector<std::string>& arguments);

// Writes the key, the settings files and makes the folders; false with the
// reason in `error`.
bool Install(const InstallOptions& options, std::string& error);
// Removes the key (the files stay, as an uninstaller leaves data).
bool Uninstall();

// The paths the scanner program works with, from the registry and the
// settings file; nullopt when the scanner is not installed.
struct ScannerPaths {
    std::string jobs;     // ends with a backslash
    std::string settings; // the settings file
    std::string images;   // [Scanner] "ImagePath", a backslash appended
};
std::optional<ScannerPaths> ReadScannerPaths();

} // namespace zwplatescan
