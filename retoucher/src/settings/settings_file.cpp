/*
 * Moves the tool records and the text font between the run's state and two INI files in the
 * library's folder. Each record travels as one line under a key made from its tool id, and the
 * font under a key of its own; the line formats are left to the settings_lines functions. Reading
 * changes only what has a non-empty line, so the records should hold usable values beforehand. The
 * three entry points at the end do nothing when there is no current state.
 */
#include "settings_file.h"

#include "retouch_state.h"
#include "settings_lines.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/profile.h"

namespace retoucher {

namespace {

constexpr const char* kSection = "Cursors";

std::string key_of(LONG tool) {
    return "T" + std::to_string(tool);
}

// The defaults file names Contrast by its own id and the others one lower.
std::string defaults_key_of(LONG tool) {
    // Contrast (114) is looked up as T114, while Brush (117) is looked up as T116.
    return key_of(tool == kToolContrast ? tool : tool - 1);
}

// The key's text cut to the line room; empty when the key is missing.
std::string read_line(const std::string& path, const std::string& key) {
    // One byte more than the line room, so that 128 characters fit together with their terminator.
    char text[kSettingsLineRoom + 1] = {};
    GetPrivateProfileString(kSection, key.c_str(), "", text, sizeof text, path.c_str());
    return text;
}

void read_font(const std::string& path, LOGFONT& font) {
    const std::string line = read_line(path, "Font");
    if (!line.empty()) ReadFontLine(line, font);
}

} // namespace

void WriteSettingsFile(const std::string& folder, const ToolSettingsTable& records,
                       const LOGFONT& font) {
    const std::string path = folder + kSettingsFileName;
    for (const ToolSettings& r : records)
        WritePrivateProfileString(kSection, key_of(r.toolId).c_str(), FormatSettingsLine(r).c_str(),
                                  path.c_str());
    WritePrivateProfileString(kSection, "Font", FormatFontLine(font).c_str(), path.c_str());
}

void ReadSettingsFile(const std::string& folder, ToolSettingsTable& records, LOGFONT& font) {
    const std::string path = folder + kSettingsFileName;
    for (ToolSettings& r : records) {
        const std::string line = read_line(path, key_of(r.toolId));
        if (!line.empty()) ReadSettingsLine(line, r);
    }
    read_font(path, font);
}

void ReadDefaultsFile(const std::string& folder, ToolSettingsTable& records, LOGFONT& font) {
    const std::string path = folder + kDefaultsFileName;
    for (ToolSettings& r : records) {
        // Its id 115 lowered by one would give T114, the key of Contrast, so this record is passed
        // over and keeps its values.
        if (r.toolId == kToolUnused) continue;
        const std::string line = read_line(path, defaults_key_of(r.toolId));
        if (!line.empty()) ReadDefaultsLine(line, r);
    }
    read_font(path, font);
}

void ReadToolSettingsFiles(const std::string& folder, ToolSettingsTable& records, LOGFONT& font) {
    // The choice is made for the whole file: a key missing from an existing settings file is not
    // looked up among the defaults.
    if (GetFileAttributes((folder + kSettingsFileName).c_str()) != INVALID_FILE_ATTRIBUTES)
        ReadSettingsFile(folder, records, font);
    else
        ReadDefaultsFile(folder, records, font);
}

std::string ModuleFolder(HINSTANCE module) {
    char path[MAX_PATH] = {};
    GetModuleFileName(module, path, sizeof path);
    std::string folder(path);
    const auto slash = folder.find_last_of('\\');
    // The backslash is kept because the callers append the file name directly. A path without one
    // gives an empty folder.
    return slash == std::string::npos ? std::string{} : folder.substr(0, slash + 1);
}

} // namespace retoucher

using namespace retoucher;

BOOL SaveToolSettings() {
    if (RetouchState* s = CurrentState())
        WriteSettingsFile(ModuleFolder(library().module), s->toolSettings, s->textFont);
    return 1;
}

BOOL LoadToolSettings() {
    if (RetouchState* s = CurrentState())
        ReadToolSettingsFiles(ModuleFolder(library().module), s->toolSettings, s->textFont);
    return 1;
}

BOOL LoadDefaultToolSettings() {
    // Goes to the defaults file even when a settings file exists. Its lines carry no fade, so each
    // record keeps the fade it had.
    if (RetouchState* s = CurrentState())
        ReadDefaultsFile(ModuleFolder(library().module), s->toolSettings, s->textFont);
    return 1;
}
