#include "new_radiograph.h"

#include <cstdio>
#include <cstring>

#include "acquisition.h"
#include "date_order.h"
#include "radio_lists.h"
#include "language_code.h"
#include "listed_names.h"
#include "message_boxes.h"
#include "patient_folders.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_images.h"
#include "radio_listing.h"
#include "radio_paths.h"
#include "radio_records.h"
#include "settings_store.h"
#include "store_globals.h"
#include "tooth_index.h"
#include "wait_cursor.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/input.h"
#include "win/memory.h"
#include "win/modules.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace new_radiograph {

std::set<int> NumbersInFolder(const std::string& folder) {
    std::set<int> taken;
    WIN32_FIND_DATA found{};
    HANDLE search = FindFirstFile((folder + "*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return taken;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const ListedName name = ParseListedName(found.cFileName);
        if (name.accepted && name.number > 0) taken.insert(name.number);
    } while (FindNextFile(search, &found));
    FindClose(search);
    return taken;
}

int FreeNumber(int first, const std::set<int>& taken) {
    for (int n = first < 1 ? 1 : first; n <= kHighestFileNumber; ++n)
        if (!taken.contains(n)) return n;
    return 0;
}

} // namespace new_radiograph

namespace {

constexpr int kMouthDateItem = 101;
constexpr int kSensorWithFilter = 12;

using new_radiograph::FreeNumber;

enum class Create { Made, Exists, Failed };

// Creates an empty file under the name, never over another: the store then
// writes it whole.
Create create_exclusively(const char* path) {
    HANDLE file =
        CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Anything already under the name (a folder too) makes it taken.
        const DWORD error = GetLastError();
        const bool exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                            GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
        return exists ? Create::Exists : Create::Failed;
    }
    CloseHandle(file);
    return Create::Made;
}

// A file (or folder) under the name, or a write of it under way or cut short.
bool name_taken(const char* path) {
    return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES ||
           GetFileAttributes((std::string(path) + ".TMP").c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool folder_reachable(const char* path) {
    std::string folder(path);
    const std::size_t slash = folder.rfind('\\');
    folder.resize(slash == std::string::npos ? 0 : slash);
    const DWORD attributes = GetFileAttributes(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool has_tooth(const ToothSelection& s) {
    return s.quadrant >= 0 && s.tooth >= 0;
}

std::int16_t context_i16(std::size_t offset) {
    std::int16_t value;
    std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(Context) + offset, sizeof value);
    return value;
}

void set_date(RadioInfo& r) {
    char date[16] = "";
    if (MainWindows.mouth) GetDlgItemText(MainWindows.mouth, kMouthDateItem, date, 16);
    DateFromLocalOrder(date);
    if (date[0] == ' ') date[0] = '0';
    std::memset(r.date, 0, sizeof r.date);
    std::memcpy(r.date, date, 10);
}

void set_adjustments(RadioInfo& r, int kind) {
    r.contrast = 0;
    r.brightness = 0;
    r.display_flags = 0;
    r.compression = 5;
    r.gamma = 100;
    if (!Context->keepAdjustments) {
        // Gamma, contrast and brightness, 4 bytes apart: intra-oral, then panoramic.
        const std::size_t base = offsetof(WorkstationContext, defaultAdjustments) +
                                 (kind == radio_info::kKindPanoramic ? 12 : 0);
        r.gamma = context_i16(base);
        r.contrast = context_i16(base + 4);
        r.brightness = context_i16(base + 8);
    }
    if (r.gamma < 5) r.gamma = 100;
}

void set_marks(RadioInfo& r, int kind) {
    const bool extraOral = kind == radio_info::kKindPanoramic || Context->acquiredExtraOral;
    r.delete_mark = (extraOral || IsBritishEnglish())           ? 0
                    : ReadSettingInt("Radios", "Aeffacer") == 0 ? 1
                                                                : 0;
    r.second_mark = ReadSettingInt("Radios", "CoterZ");
    r.archive_mark = 0;
    r.archived = 0;
    r.level = Context->levelByte;
}

// The new record, numbered `number`, for the image of the hand-over.
HGLOBAL new_record(int kind, int number, HGLOBAL dib) {
    HGLOBAL block = NewRadioInfo();
    if (!block) return nullptr;
    auto* r = static_cast<RadioInfo*>(GlobalLock(block));
    r->kind = static_cast<std::uint8_t>(kind);
    const ToothSelection tooth = SelectedTooth;
    r->tooth[0] = has_tooth(tooth) ? static_cast<char>('1' + tooth.quadrant) : ' ';
    r->tooth[1] = has_tooth(tooth) ? static_cast<char>('1' + tooth.tooth) : ' ';
    r->tooth_end = 0;
    std::snprintf(r->base_name, sizeof r->base_name, "%03d", number);
    r->file_number = static_cast<std::int16_t>(number);
    set_date(*r);
    set_adjustments(*r, kind);
    set_marks(*r, kind);
    if (kind == radio_info::kKindPanoramic) {
        r->jpeg_file = 1;
        r->compression = 6;
        r->panoramic = 1;
        std::memcpy(r->exposure_data, Context->panoExpoData, sizeof r->exposure_data);
    }
    if (SensorType == kSensorWithFilter && SensorFilterOn)
        r->display_flags |= radio_info::kFlagFiltered;
    r->image_marker = radio_info::kBitmapMarker;
    SetPhysicalSizeFromDib(*r, dib);
    GlobalUnlock(block);
    return block;
}

void renumber(HGLOBAL block, int number) {
    auto* r = static_cast<RadioInfo*>(GlobalLock(block));
    std::memset(r->base_name, 0, sizeof r->base_name);
    std::snprintf(r->base_name, sizeof r->base_name, "%03d", number);
    r->file_number = static_cast<std::int16_t>(number);
    GlobalUnlock(block);
}

std::string program_folder() {
    char path[MAX_PATH] = "";
    GetModuleFileName(HMODULE(), path, sizeof path);
    std::string folder(path);
    const std::size_t slash = folder.rfind('\\');
    folder.resize(slash == std::string::npos ? 0 : slash + 1);
    return folder;
}

// The pending folder's file for a target path: <program folder>XRAYTMP\
// <name of the target's folder>\ and the first free "%03d" + extension.
std::string pending_path(const std::string& target, const char* extension) {
    const std::size_t slash = target.rfind('\\');
    const std::string folder = target.substr(0, slash == std::string::npos ? 0 : slash);
    const std::size_t parent = folder.rfind('\\');
    const std::string folderName = folder.substr(parent == std::string::npos ? 0 : parent + 1);
    std::string pending = program_folder() + "XRAYTMP";
    CreateDirectory(pending.c_str(), nullptr);
    pending += "\\" + folderName;
    CreateDirectory(pending.c_str(), nullptr);
    for (int n = 1; n <= kHighestFileNumber; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "\\%03d%s", n, extension);
        const std::string path = pending + name;
        switch (create_exclusively(path.c_str())) {
        case Create::Made:
            return path;
        case Create::Exists:
            continue;
        case Create::Failed:
            return {};
        }
    }
    return {};
}

// Writes the radiograph in the pending folder and copies it to the target
// without overwriting. 1 when it was written somewhere (2 when it reached
// the target), 0 when nothing was written.
int store_pending(const std::string& target, const char* extension, HGLOBAL record, HGLOBAL dib) {
    const std::string pending = pending_path(target, extension);
    if (pending.empty()) return 0;
    if (!TIFFSaveMainRadio(pending.c_str(), record, dib)) {
        DeleteFile(pending.c_str());
        return 0;
    }
    EnsureFileFolder(target.c_str());
    if (CopyFile(pending.c_str(), target.c_str(), TRUE)) {
        DeleteFile(pending.c_str());
        return 2;
    }
    ShowInfoMessage(HWND(), IDS_RADIOGRAPH_PENDING);
    return 1;
}

// Adds the stored record to the index as the one stored last.
void index_record(HGLOBAL block) {
    const ToothSelection tooth = SelectedTooth;
    int quadrant = tooth.quadrant > 3 ? tooth.quadrant - 4 : tooth.quadrant;
    int unit = tooth.tooth;
    if (quadrant < 0 || quadrant > 3 || unit < 0 || unit > 7) quadrant = unit = -1;
    if (SensorType == kSensorWithFilter && SensorFilterOn) {
        auto* r = static_cast<RadioInfo*>(GlobalLock(block));
        r->display_flags &= static_cast<std::uint8_t>(~radio_info::kFlagFiltered);
        GlobalUnlock(block);
    }
    const HGLOBAL list = AddToToothIndex(*Context, quadrant, unit, block);
    if (!list) return;
    Context->currentRecordList = list;
    Context->currentRecordIndex = static_cast<std::int16_t>(Context->lastAddedIndex);
    // The new radiograph joins the tooth browser's items, selected.
    RefreshToothBrowserLists();
}

// Writes the record under the first free number in the patient folder; the
// result of store_pending when the folder cannot be written.
int store(HGLOBAL block, HGLOBAL dib, int number, std::set<int>& taken, const char* extension) {
    for (;;) {
        renumber(block, number);
        char path[MAX_PATH];
        char base[12];
        std::snprintf(base, sizeof base, "%03d", number);
        if (!XrayFilePath(path, sizeof path, base, extension)) return 0;
        EnsureFileFolder(path);
        // A folder out of reach (a drive without medium) goes to the pending
        // folder at once, without the file library's error box.
        if (!folder_reachable(path)) return store_pending(path, extension, block, dib);
        // The file library writes "<name>.TMP" and renames it to the name,
        // never over a file that appeared meanwhile: the name never exists
        // empty or short, even when the program is stopped midway.
        if (!name_taken(path)) {
            if (TIFFSaveMainRadio(path, block, dib)) return 2;
            if (!name_taken(path)) return store_pending(path, extension, block, dib);
        }
        taken.insert(number);
        number = FreeNumber(number + 1, taken);
        if (!number) return -1;
    }
}

} // namespace

int SaveNewRadiograph(int kind) {
    if (!Context || !Context->acquiredDib) return 0;
    const HCURSOR previous = ShowWaitCursor();
    std::set<int> taken = new_radiograph::NumbersInFolder(Context->patientXrayFolder);
    const int number = FreeNumber(HighestXrayNumber() + 1, taken);
    const HGLOBAL dib = Context->acquiredDib;
    HGLOBAL block = number ? new_record(kind, number, dib) : nullptr;
    int result = 0;
    if (!number) {
        ShowInfoMessage(HWND(), IDS_NO_FREE_RADIOGRAPH_NUMBER);
    } else if (block) {
        const char* extension =
            kind == radio_info::kKindPanoramic ? ".JPG" : Context->fileExtension;
        const int stored = store(block, dib, number, taken, extension);
        if (stored < 0)
            ShowInfoMessage(HWND(), IDS_NO_FREE_RADIOGRAPH_NUMBER);
        else if (stored == 0)
            ShowInfoMessage(HWND(), IDS_RADIOGRAPH_NOT_STORED);
        if (stored == 2) index_record(block);
        result = stored > 0 ? 1 : 0;
    }
    if (block) GlobalFree(block);
    SetCursor(previous);
    return result;
}
