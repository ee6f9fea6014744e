/*
 * Reads the camera strings through a language offset that is found once and kept in g_offset, and
 * keeps the card settings in an ini file whose path is built from the library's own folder.
 * CameraString and LocalMessageBox end in LoadCameraString, which adds the offset to the
 * identifier. The drive and master folder values go through CardSettingsPath, which works the path
 * out anew at each call.
 */
#include "card_support.h"

#include <cstring>

#include "card_rules.h"
#include "library_state.h"
#include "win/files.h"
#include "win/locale.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/resources.h"
#include "win/user.h"

namespace camcapture::card {
namespace {

constexpr char kSection[] = "Memcard";
int g_offset = -1; // -1: the language is not known yet

} // namespace

int CameraStringOffset() {
    // A failed language query leaves g_offset at -1: this call then gives 0, and the next one asks
    // again.
    if (g_offset < 0) {
        char language[16] = {};
        if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, language, sizeof language) >
            0)
            g_offset = string_offset_for(language);
    }
    return g_offset < 0 ? 0 : g_offset;
}

void ForgetCameraLanguage() {
    g_offset = -1;
}

int LoadCameraString(UINT id, char* buffer, int size) {
    return LoadString(library().module, id + static_cast<UINT>(CameraStringOffset()), buffer, size);
}

std::string CameraString(UINT id) {
    // Zeroed, so that an identifier without a string gives an empty text.
    char text[257] = {};
    LoadCameraString(id, text, sizeof text);
    return text;
}

int LocalMessageBox(HWND owner, UINT id, UINT flags) {
    return MessageBox(owner, CameraString(id).c_str(), "ZENLA", flags);
}

int GetLibraryFolder(char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    char path[kPathRoom] = {};
    const DWORD n = GetModuleFileName(library().module, path, sizeof path);
    // A path that fills the whole buffer was cut short and counts as no path. A folder that does
    // not fit `size` with its terminator becomes empty too, and the result is still 1.
    std::string folder(path, n < sizeof path ? n : 0);
    const auto slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    if (folder.size() + 1 > static_cast<std::size_t>(size)) folder.clear();
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return 1;
}

bool FileFound(const std::string& path) {
    return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void PumpOneMessage() {
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

std::string CardSettingsPath() {
    char folder[kPathRoom] = {};
    GetLibraryFolder(folder, sizeof folder);
    return std::string(folder) + "zwusbcam.ini";
}

std::string SavedCardDrive() {
    char value[kPathRoom] = {};
    GetPrivateProfileString(kSection, "Drive", "", value, sizeof value, CardSettingsPath().c_str());
    return value;
}

void SaveCardDriveValue(const std::string& value) {
    WritePrivateProfileString(kSection, "Drive", value.c_str(), CardSettingsPath().c_str());
}

std::string MasterFolderValue(const char* key, const char* last_folder) {
    const std::string path = CardSettingsPath();
    char value[kPathRoom] = {};
    // The empty default makes a missing key and an empty one look the same to the test below.
    GetPrivateProfileString(kSection, key, "", value, sizeof value, path.c_str());
    if (value[0]) return value;
    const std::string fallback =
        std::string("Tandrik\\") + kCameraModel + "\\master\\" + last_folder;
    WritePrivateProfileString(kSection, key, fallback.c_str(), path.c_str());
    return fallback;
}

} // namespace camcapture::card
