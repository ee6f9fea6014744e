// The tool settings files beside the library, section [Cursors]:
// "ZWRTCH.INI" (read and written) and the older, read-only defaults file
// "ZWRTOUCH.INI", which seeds the settings while the first does not exist.
#pragma once

#include <string>

#include "tool_settings.h"

namespace retoucher {

inline constexpr const char* kSettingsFileName = "ZWRTCH.INI";
inline constexpr const char* kDefaultsFileName = "ZWRTOUCH.INI";

// `folder` ends with a backslash (the library's folder).
void WriteSettingsFile(const std::string& folder, const ToolSettingsTable& records,
                       const LOGFONT& font);
void ReadSettingsFile(const std::string& folder, ToolSettingsTable& records, LOGFONT& font);
void ReadDefaultsFile(const std::string& folder, ToolSettingsTable& records, LOGFONT& font);
// The settings file when it exists, else the defaults file.
void ReadToolSettingsFiles(const std::string& folder, ToolSettingsTable& records, LOGFONT& font);

// The folder of a module's file, up to and including its last backslash.
std::string ModuleFolder(HINSTANCE module);

} // namespace retoucher

// On the run's record, in the library's folder; each answers 1.
BOOL SaveToolSettings();
BOOL LoadToolSettings();
BOOL LoadDefaultToolSettings();
