/*
 * Settles which practice, workstation and data folder the program runs with, and holds the exit
 * settings, the flag lists and the switch to an alternate database. LoadStartupConfig starts the
 * record engine, finds the data folder, reads the constants found through it and ends with the
 * password check; each of its failures stops the engine again. CreateSharedGdi follows once the
 * main window exists, and SaveShutdownConfig is its counterpart at exit. The alternate database
 * works by overwriting the global folder names in place and putting the saved ones back.
 */
#include "startup_config.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "access_password.h"
#include "data_folder.h"
#include "file_checks.h"
#include "file_version.h"
#include "language_code.h"
#include "message_boxes.h"
#include "notice_window.h"
#include "practice_config.h"
#include "preferences.h"
#include "program_library.h"
#include "program_state.h"
#include "record_manager_gate.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "uikit32/uikit32.h"
#include "win/files.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/process_environment.h"
#include "win/profile.h"
#include "win/user.h"
#include "xrres_ids.h"

char ProgramVersionText[64] = "";
COLORREF PracticeColours[9][2] = {};

namespace {

constexpr char kConstantsFile[] = "CONST_W.DAT";
// The leading ".\" matters: the profile functions look for a bare file name in the Windows folder,
// not in the current one.
constexpr char kAltDatabaseFile[] = ".\\ZWALTDB.INI";
constexpr int kFolderCount = 5;

// A digit 1 to 9 at the start of the environment variable, else 0.
int digit_of_variable(LPCSTR name) {
    // Only the first character counts: "3B" gives 3, "12" gives 1, and "0" or a letter gives 0.
    char value[8] = "";
    if (GetEnvironmentVariable(name, value, sizeof value) == 0) return 0;
    return value[0] >= '1' && value[0] <= '9' ? value[0] - '0' : 0;
}

// The data folder named by the constants file beside the program; false
// after the start-up error box.
bool read_program_folder_constants(LPCSTR command_line) {
    HANDLE f = CreateFile(kConstantsFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) {
        StartupError(IDS_NO_CONSTANTS_FILE, 3);
        return false;
    }
    std::uint8_t head[practice_constants::kDataFolderSize] = {};
    DWORD n = 0;
    ReadFile(f, head, sizeof head, &n, nullptr);
    CloseHandle(f);
    // Only the n bytes actually read are passed on, so a short file gives a shorter span and not
    // zero padding.
    auto folder = DataFolderOfHeader(std::span<const std::uint8_t>(head, n));
    // The length must stay below the size of DataFolder, which also has to hold the terminator
    // that strcpy writes.
    if (!folder || folder->size() >= sizeof DataFolder) {
        StartupError(IDS_CONSTANTS_WITHOUT_FOLDER, 4);
        return false;
    }
    // A command line beginning with a letter from C to Z, in either case, replaces the drive: "d"
    // turns "C:\DATA" into "D:\DATA". Other first characters leave the folder as it is.
    char drive = command_line ? static_cast<char>(std::toupper(static_cast<unsigned char>(command_line[0]))) : 0;
    if (drive >= 'C' && drive <= 'Z') (*folder)[0] = drive;
    std::strcpy(DataFolder, folder->c_str());
    return true;
}

void read_practice_names(std::uint16_t count) {
    std::uint8_t shift = ConstantsTextShift();
    for (int p = 1; p <= 9; ++p) std::memset(CurrentPractice.names[p - 1], 0, 33);
    for (int p = 1; p <= count; ++p) {
        // Each pass replaces CurrentPractice.record, so after the loop it holds the last practice;
        // LoadStartupConfig therefore loads the chosen one again.
        LoadPracticeRecord(p);
        char* entry = CurrentPractice.names[p - 1];
        entry[0] = ' ';
        // Stored characters are shifted by a fixed amount, which is subtracted here: with a shift
        // of 1, a stored 'B' reads as 'A'. The name starts at position 1, after a leading space.
        for (std::size_t i = 0; i < practice_constants::kPracticeNameSize; ++i)
            entry[1 + i] = static_cast<char>(CurrentPractice.record[i] - shift);
        entry[31] = ' ';
        entry[32] = '\0';
    }
}

void fail_opening_constants() {
    std::string path = ConstantsFilePath();
    ShowNotice(HWND(), 0, nullptr);
    BtrieveStop();
    MessageBox(HWND(), path.c_str(), MessageCaption, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

// alternate holds the folders read from the file, empty where none is usable, and saved holds the
// main ones. in_use tells which set was last switched to.
struct AltDatabase {
    bool configured = false;
    bool in_use = false;
    char alternate[kFolderCount][261] = {};
    char saved[kFolderCount][261] = {};
} g_alt;

// Data, radiographs, video images, radiograph archive, video image archive.
char* current_folder(int i) {
    char* const folders[kFolderCount] = {DataFolder, ImageRootFolders.xrays,
                                         ImageRootFolders.stills, ImageRootFolders.xrayArchive,
                                         ImageRootFolders.stillArchive};
    return folders[i];
}

// Folders are kept in fields of kImageRootSize characters with their terminator.
void copy_folder(char* to, const char* from) {
    // A longer path is cut to fit.
    std::snprintf(to, kImageRootSize, "%s", from);
}

} // namespace

int StartBtrieveEngine() {
    return BtrieveStart("/P:2048") ? 1 : 0;
}

void StartupError(UINT id, int number) {
    ShowNotice(HWND(), 0, nullptr);
    BtrieveStop();
    if (id != 0) ShowStartupErrorBox(id, number);
}

int LoadStartupConfig(LPCSTR command_line) {
    // The stored setting comes first, then the environment variable, then practice 1. The number
    // is checked against the real count only after the header has been read.
    int practice = ReadSettingInt("CABINET", "CABINET");
    if (practice == 0) practice = digit_of_variable("CABINET");
    if (practice == 0) practice = 1;
    int workstation = digit_of_variable("POSTE");
    WorkstationNumber = static_cast<std::uint16_t>(workstation ? workstation : 1);

    if (!StartBtrieveEngine()) {
        StartupError(IDS_ENGINE_NOT_STARTED, 1);
        return 0;
    }
    // The constants file is consulted only when the registry gives no folder, so the command
    // line's drive letter has no effect otherwise.
    if (!ReadRegistryDataFolder() && !read_program_folder_constants(command_line)) return 0;

    std::uint8_t header[practice_constants::kRecordSize] = {};
    if (!ReadConstHeader(header)) {
        fail_opening_constants();
        return 0;
    }
    std::uint16_t count = PracticeCountOfHeader(header);
    // A stored practice 4 with only three practices in the header falls back to 1.
    if (practice < 1 || practice > count) practice = 1;
    if (IsFrance()) count = 1, practice = 1;
    CurrentPractice.count = count;
    CurrentPractice.number = static_cast<std::uint16_t>(practice);
    // A single character, so it suits practices 1 to 9; SaveShutdownConfig writes it back for the
    // next start.
    CurrentPractice.digit = static_cast<char>('0' + practice);
    read_practice_names(count);
    LoadPracticeRecord(practice);

    SetCommonDataPath(DataFolder);
    LoadPracticeColours();

    std::string password = PasswordOfHeader(header);
    std::memcpy(CurrentPractice.password, password.c_str(), sizeof CurrentPractice.password);
    if (!CheckAccessPassword(HWND())) {
        // Id 0 shows no box: a refused password only closes the notice and stops the engine.
        StartupError(0, 0);
        return 0;
    }
    return 1;
}

void LoadPracticeColours() {
    // Needs CurrentPractice.count, so it runs after the header is read. Practice p uses row p - 1
    // of the table.
    for (int p = 1; p <= CurrentPractice.count && p <= 9; ++p) {
        int type = 0;
        ReadCabColorFromIni(p, &type, &PracticeColours[p - 1][0], &PracticeColours[p - 1][1]);
    }
}

int CreateSharedGdi(LPCSTR) {
    char program[MAX_PATH] = "";
    GetModuleFileName(HMODULE(), program, sizeof program);
    GetFileVersionText(program, ProgramVersionText, nullptr);
    // An already loaded bitmap library is kept, so a repeated call does not load it twice.
    if (!Modules.bitmaps) Modules.bitmaps = LoadProgramLibrary("zwbmp32.dll");
    CreateSharedGdiObjects(MainWindows.main);
    LoadPreferences();
    return 1;
}

int SaveShutdownConfig() {
    char digit[2] = {CurrentPractice.digit, '\0'};
    WriteSetting("CABINET", "CABINET", digit);
    // Of the preferences, only these flags are written at exit; the others are stored by
    // SavePreferences.
    WriteFlagList(Prefs.radio_info_flags, 16, "Radios", "Infos");
    DeleteSharedGdiObjects();
    // Windows refuses to unregister a class that still has windows, so these must be destroyed by
    // now.
    UnregisterClass(kStatusLineClassName, Modules.program);
    UnregisterClass(kMainClassName, Modules.program);
    return 1;
}

void WriteFlagList(std::uint16_t flags, int count, LPCSTR section, LPCSTR key) {
    std::string text(66, ',');
    for (int i = 0; i < 16; ++i) text[2 * static_cast<std::size_t>(i)] = (flags >> i) & 1 ? '1' : '0';
    // The cut drops the comma after the last digit: flags 5 with count 3 give "1,0,1", and count
    // 16 gives 31 characters. A count outside 1 to 33 leaves the text at its full 66.
    int cut = 2 * count - 1;
    if (cut >= 0 && cut < static_cast<int>(text.size())) text.resize(static_cast<std::size_t>(cut));
    WriteSetting(section, key, text.c_str());
}

// Bits beyond the end of the text stay 0, so a list cut by WriteFlagList reads back without its
// higher flags: "1,0,1" gives 5.
std::uint16_t ReadFlagList(LPCSTR section, LPCSTR key) {
    char text[67] = "";
    ReadSettingString(section, key, text, sizeof text);
    std::uint16_t flags = 0;
    for (int i = 0; i < 16; ++i)
        if (std::strlen(text) > 2 * static_cast<std::size_t>(i) && text[2 * i] == '1')
            flags = static_cast<std::uint16_t>(flags | 1 << i);
    return flags;
}

int ReadAltDatabase() {
    // Cleared first, so every early return leaves the alternate database switched off.
    g_alt.configured = false;
    if (GetPrivateProfileInt("AltDbase", "UseAltDbase", 0, kAltDatabaseFile) == 0) return 0;
    static const char* const keys[kFolderCount] = {"PatientPath", "XrayPath", "ImagesPath",
                                                   "ArchXrayPath", "ArchImgPath"};
    for (int i = 0; i < kFolderCount; ++i) {
        char folder[261] = "";
        GetPrivateProfileString("AltDbase", keys[i], "", folder, sizeof folder, kAltDatabaseFile);
        // The first three folders must be named; the two archives may be missing. A folder that is
        // named but not found is left empty, and UseAltDatabase then keeps the current one in that
        // place.
        if (i < 3 && !folder[0]) return 0;
        g_alt.alternate[i][0] = '\0';
        if (folder[0] && FolderExists(folder)) copy_folder(g_alt.alternate[i], folder);
    }
    g_alt.configured = true;
    return 1;
}

int UseAltDatabase() {
    if (!g_alt.configured || g_alt.in_use) return 0;
    // The main folders are saved before the first one is overwritten. Entries already filled are
    // kept, so later switches return to the folders saved the first time.
    for (int i = 0; i < kFolderCount; ++i)
        if (!g_alt.saved[i][0]) copy_folder(g_alt.saved[i], current_folder(i));
    // Existence is tested again because a folder may have gone since the file was read.
    for (int i = 0; i < kFolderCount; ++i)
        if (g_alt.alternate[i][0] && FolderExists(g_alt.alternate[i]))
            copy_folder(current_folder(i), g_alt.alternate[i]);
    g_alt.in_use = true;
    return 1;
}

int UseMainDatabase() {
    if (!g_alt.configured || !g_alt.in_use) return 0;
    for (int i = 0; i < kFolderCount; ++i)
        if (g_alt.saved[i][0] && FolderExists(g_alt.saved[i]))
            copy_folder(current_folder(i), g_alt.saved[i]);
    g_alt.in_use = false;
    return 1;
}

bool AltDatabaseConfigured() {
    return g_alt.configured;
}

bool AltDatabaseInUse() {
    return g_alt.in_use;
}
