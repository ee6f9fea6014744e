/*
 * Builds a demonstration setup out of small steps, most of which return false on failure.
 * MakeDemoInstallation sets the interface language, makes the data folder, writes the registry,
 * has the record manager create the patient file and writes the constants file last. The presence
 * of that constants file marks an installation as made, so a run that stopped at an earlier step
 * is taken up again by the next call. MakeDemoDeviceConfig can be called without it and shares
 * only the folder and file helpers.
 */
#include "demo_installation.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "layouts.h"
#include "practice_constants.h"
#include "win/files.h"
#include "win/locale.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/registry.h"
#include "zw/locale_table.h"
#include "zwbtrdll.h"

namespace {

constexpr char kRegistryKey[] = "SOFTWARE\\Zenla\\Zenla";

// WIN.INI [Intl] as the control panel writes it for the user's locale,
// unless an interface language is already set.
void write_interface_language() {
    char language[8] = "";
    // Only the returned length counts: above zero means sLanguage already has a value, and then
    // none of the four entries is touched.
    if (GetProfileString("Intl", "sLanguage", "", language, sizeof language) > 0) return;
    LCID locale = zw::user_locale();
    const std::pair<const char*, DWORD> items[] = {{"sLanguage", LOCALE_SABBREVLANGNAME},
                                                   {"sCountry", LOCALE_SCOUNTRY},
                                                   {"iCountry", LOCALE_ICOUNTRY},
                                                   {"sDecimal", LOCALE_SDECIMAL}};
    // A locale value that cannot be read is passed over, and the remaining entries are still
    // written.
    for (const auto& [key, item] : items)
        if (auto value = zw::locale_value(locale, item))
            WriteProfileString("Intl", key, value->c_str());
}

bool write_registry(std::string& message) {
    HKEY key;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRegistryKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr) != ERROR_SUCCESS) {
        message = "the registry key cannot be created";
        return false;
    }
    // The size of REG_SZ data includes the terminating NUL, hence size() + 1: "Yes" is stored as 4
    // bytes.
    auto set = [&](const char* name, const std::string& text) {
        return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
    };
    // The && stops at the first failure, so Datas is not written when UseDatasPath could not be.
    // The key is closed on either outcome.
    bool ok = set("UseDatasPath", "Yes") && set("Datas", kDemoDataFolder);
    RegCloseKey(key);
    if (!ok) message = "the registry values cannot be written";
    return ok;
}

bool make_folders(const std::string& folder) {
    // Starts at 3 to step over the drive root. "C:\ZENLA\DATAS\" gives "C:\ZENLA" at 8,
    // "C:\ZENLA\DATAS" at 14 and the whole text at 15, so each parent exists before its child.
    for (std::size_t at = 3; at <= folder.size(); ++at)
        if (at == folder.size() || folder[at] == '\\')
            CreateDirectory(folder.substr(0, at).c_str(), nullptr);
    // CreateDirectory also fails for a folder that is already there, so its results are ignored
    // and this lookup decides.
    return GetFileAttributes(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The header and one practice; no password (blanks).
std::vector<std::uint8_t> practice_constants_file() {
    using namespace practice_constants;
    // Two records of equal size, the header at offset 0 and the practice at kRecordSize. The spans
    // below are views into this vector, which must not be resized while they are in use.
    std::vector<std::uint8_t> file(2 * kRecordSize, 0);
    std::span<std::uint8_t> header(file.data(), kRecordSize);
    std::span<std::uint8_t> practice(file.data() + kRecordSize, kRecordSize);
    put_text(header, kDataFolder, kDataFolderSize, std::string(kDemoDataFolder) + "@", false);
    put_text(header, kPassword, kPasswordSize, "", true);
    // Has to agree with the number of practice records that follow the header.
    header[kPracticeCount] = 1;
    put_text(header, kDefaultPostCode, 5, "75001", false);
    put_text(header, kDefaultCity, 30, "PARIS", false);
    put_text(practice, kPracticeName, kPracticeNameSize, "CABINET DE DEMONSTRATION", true);
    put_text(practice, kPracticeTexts[0], kPracticeTextSize, "Dr DEMO", false);
    put_text(practice, kPracticeTexts[1], kPracticeTextSize, "1 rue des Lilas", false);
    put_text(practice, kPracticeTexts[2], kPracticeTextSize, "75001 PARIS", false);
    practice[kOutsideProgramLetter] = 'N';
    return file;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // CREATE_NEW refuses a path that exists, so a file is never overwritten here; both callers
    // look for the file first.
    HANDLE f = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as a failure too.
    bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(f);
    return ok;
}

// An empty patient file, made by the record manager itself.
bool create_patient_file(const std::string& path, std::string& message) {
    HMODULE manager = LoadLibrary("zwbtrdll.dll");
    if (!manager) {
        message = "the record manager zwbtrdll.dll cannot be loaded";
        return false;
    }
    // The entry point is looked up by ordinal, not by name.
    auto call = reinterpret_cast<zwbtrdll::CallProc>(
        GetProcAddress(manager, MAKEINTRESOURCE(zwbtrdll::kOrdinalCall)));
    // Stays at -1 when the entry point is not found, so that case ends in the failure message
    // below.
    std::int16_t status = -1;
    if (call) {
        const zwbtr::FileSpec& spec = btrtool::find_layout("clients")->spec;
        std::vector<std::uint8_t> data(zwbtrdll::kFileSpecSize, 0);
        spec.write(data);
        std::array<std::uint8_t, zwbtrdll::kPositionBlockSize> position{};
        std::array<char, 255> key{};
        // copy() adds no NUL. The zeroed array and the limit of 254 characters keep the path
        // terminated.
        path.copy(key.data(), key.size() - 1);
        auto length = static_cast<std::uint16_t>(spec.byte_size());
        status = call(zwbtrdll::op::kCreate, position.data(), data.data(), &length, key.data(),
                      static_cast<std::uint8_t>(key.size()), zwbtrdll::kCreateNew);
    }
    // The function pointer is invalid from here on, so any further record manager call belongs
    // above this line.
    FreeLibrary(manager);
    // Status 59 says that the file already exists. It is accepted so that a repeated run keeps the
    // patient file of an earlier, unfinished one.
    if (status != 0 && status != 59) {
        message = "the patient file cannot be created (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

} // namespace

bool MakeDemoInstallation(std::string& message) {
    write_interface_language();
    const std::string folder = kDemoDataFolder;
    const std::string constants = folder + "CONST_W.DAT";
    if (GetFileAttributes(constants.c_str()) != INVALID_FILE_ATTRIBUTES) {
        message = "the installation exists: " + folder;
        // The registry is written again even for an existing installation. The message set above
        // stays on success and is replaced on failure.
        return write_registry(message);
    }
    if (!make_folders(folder)) {
        message = "the data folder cannot be created: " + folder;
        return false;
    }
    if (!write_registry(message) || !create_patient_file(folder + "CLIENTS.DAT", message))
        return false;
    if (!write_file(constants, practice_constants_file())) {
        message = "the practice constants cannot be written: " + constants;
        return false;
    }
    message = "demonstration installation made: " + folder;
    return true;
}

bool MakeDemoDeviceConfig(const std::string& program_folder, std::string& message) {
    // Comes before the check for xray.cfg, so the radiograph folder is made even when an existing
    // configuration is kept.
    if (!make_folders(kDemoRadiographFolder)) {
        message = std::string("the radiograph folder cannot be created: ") + kDemoRadiographFolder;
        return false;
    }
    const std::string path = program_folder + "xray.cfg";
    if (GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        message = "the device configuration exists: " + path;
        return true;
    }
    const std::string text = std::string("[Radios]\r\nRVGMODEL=15\r\nRVGPC=1\r\nPATH=") +
                             kDemoRadiographFolder + "\r\n";
    if (!write_file(path, std::vector<std::uint8_t>(text.begin(), text.end()))) {
        message = "the device configuration cannot be written: " + path;
        return false;
    }
    message = "device configuration made: " + path;
    return true;
}
