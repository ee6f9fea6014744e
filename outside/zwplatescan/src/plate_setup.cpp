/*
 * Turns the installer's option and value pairs into an installation (folders, registry values and
 * INI entries) and reads the resulting paths back for a scan. ReadInstallOptions fills the options
 * that Install carries out; ReadScannerPaths later takes the jobs folder and the settings file
 * name from the registry, then the images folder from that settings file. Both sides must
 * therefore use the same key, value and section names, because the registry and the INI files are
 * the only state they share. Install stops at a failed registry or INI write and leaves the steps
 * already done in place.
 */
#include "zwplatescan/plate_setup.h"

#include <charconv>

#include "win/files.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/registry.h"

namespace zwplatescan {

namespace {

// An empty folder becomes a lone backslash, so the result is never empty and callers may cut its
// last character off.
std::string with_backslash(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

// Keeps the closing backslash: "C:\A\B.ini" gives "C:\A\", and a bare file name gives an empty
// string.
std::string folder_of(const std::string& file) {
    const auto cut = file.find_last_of('\\');
    return cut == std::string::npos ? std::string() : file.substr(0, cut + 1);
}

// Makes every level of a Windows folder path.
void make_folders(const std::string& folder) {
    // The search starts behind "C:\" so the drive root is not created. For "C:\A\B" the loop makes
    // "C:\A" and the call after it makes the full path. Results are ignored because a level that
    // already exists also reports failure.
    for (std::size_t at = folder.find('\\', 3); at != std::string::npos;
         at = folder.find('\\', at + 1))
        CreateDirectory(folder.substr(0, at).c_str(), nullptr);
    CreateDirectory(folder.c_str(), nullptr);
}

// The whole text must be a number: "12x" stops early, an empty text has no digits, and a value
// beyond int sets ec. A minus sign is accepted, so callers check the range.
std::optional<int> number_of(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string> split_commas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The comparison includes the end of the text, so "a," gives "a" and an empty part, and an
    // empty text gives one empty part.
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

std::string read_value(HKEY key, const char* name) {
    char buffer[261] = {};
    // One byte is held back so the zeroed buffer still ends the text when the stored value carries
    // no final zero. A value too long for it makes the query fail and reads as empty, just like a
    // missing one.
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) !=
        ERROR_SUCCESS)
        return {};
    return std::string(buffer);
}

} // namespace

std::optional<InstallOptions> ReadInstallOptions(const std::vector<std::string>& arguments) {
    InstallOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Each option takes a value, so an option in last place refuses the whole list.
        if (i + 1 >= arguments.size()) return std::nullopt;
        const std::string& value = arguments[++i];
        if (option == "--jobs") {
            options.jobs = value;
        } else if (option == "--images") {
            options.images = value;
        } else if (option == "--settings") {
            options.settings = value;
        } else if (option == "--program") {
            options.program = value;
        } else if (option == "--types") {
            options.types = split_commas(value);
        } else if (option == "--last") {
            if (value == "none") {
                options.last.reset();
            } else {
                // "-1" parses as a number but is refused as negative; "none" is the way to ask for
                // no value.
                options.last = number_of(value);
                if (!options.last || *options.last < 0) return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    // Install takes the folder from this path, both to create it and to place kConfigFile beside
    // the settings, so a bare file name is refused.
    if (options.settings.find('\\') == std::string::npos) return std::nullopt;
    return options;
}

bool Install(const InstallOptions& options, std::string& error) {
    std::string program = options.program;
    // Without a program option, the running executable is registered under its own path.
    if (program.empty()) {
        char own[MAX_PATH] = {};
        if (GetModuleFileName(HMODULE(), own, sizeof own) == 0) {
            error = "cannot name this program";
            return false;
        }
        program = own;
    }
    const std::string jobs = with_backslash(options.jobs);
    make_folders(jobs.substr(0, jobs.size() - 1));
    if (!options.images.empty()) make_folders(with_backslash(options.images).substr(
                                     0, with_backslash(options.images).size() - 1));
    const std::string settings_folder = folder_of(options.settings);
    // The folder must exist before the INI writes below, which create files but not directories.
    make_folders(settings_folder.substr(0, settings_folder.size() - 1));

    HKEY key{};
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        error = "cannot create the registry key";
        return false;
    }
    bool written = true;
    // After one failed write the rest are skipped, yet the key is still closed below. The sizes
    // include the final zero, as REG_SZ data requires.
    for (const auto& [name, value] : {std::pair{kProgramValue, program}, std::pair{kJobsValue, jobs},
                                      std::pair{kSettingsValue, options.settings}})
        written = written && RegSetValueEx(key, name, 0, REG_SZ,
                                           reinterpret_cast<const BYTE*>(value.c_str()),
                                           static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!written) {
        error = "cannot write the registry values";
        return false;
    }

    const char* file = options.settings.c_str();
    written = WritePrivateProfileString("Scanner", "ImagePath", options.images.c_str(), file);
    for (std::size_t i = 0; i < options.types.size(); ++i) {
        // Sections count from 1: types "intra" and "pano" go to Param_#1 and Param_#2.
        const std::string section = "Param_#" + std::to_string(i + 1);
        written = written && WritePrivateProfileString(section.c_str(), "ImgTypes",
                                                       options.types[i].c_str(), file);
    }
    const std::string config = settings_folder + kConfigFile;
    // A null value deletes the entry, so a number from an earlier installation does not survive
    // "none". The temporary string lives until the call returns.
    written = written && WritePrivateProfileString("VSESettings", "LastParamSet",
                                                   options.last ? std::to_string(*options.last).c_str()
                                                                : nullptr,
                                                   config.c_str());
    if (!written) error = "cannot write the settings files";
    return written;
}

// Removes the registry key only; folders and INI files stay. It also returns false when the key
// was not there.
bool Uninstall() {
    return RegDeleteKey(HKEY_LOCAL_MACHINE, kRegistryKey) == ERROR_SUCCESS;
}

std::optional<ScannerPaths> ReadScannerPaths() {
    HKEY key{};
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    ScannerPaths paths{read_value(key, kJobsValue), read_value(key, kSettingsValue), {}};
    RegCloseKey(key);
    // Either value missing or empty counts as not installed.
    if (paths.jobs.empty() || paths.settings.empty()) return std::nullopt;
    paths.jobs = with_backslash(paths.jobs);
    char images[261] = {};
    GetPrivateProfileString("Scanner", "ImagePath", "", images, sizeof images,
                            paths.settings.c_str());
    // Install stores the images folder as it was given, so the closing backslash is added here.
    paths.images = with_backslash(images);
    return paths;
}

} // namespace zwplatescan
