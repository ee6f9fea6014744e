/*
 * Writes CurrentStatusLayout to disk, either as a newly numbered file or over the file it came
 * from. A new save makes sure of the folder, gets the highest listed number, copies the tiles,
 * area and date from the windows into the record, and then create_new_file picks the number and
 * writes. An update skips the numbering and the date and hands the record to WriteLayoutRecord.
 * The record's number and path tell the two cases apart, together with the "new" flags of
 * FreeLayout.
 */
#include "layout_saving.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "date_order.h"
#include "free_layout_state.h"
#include "layout_files.h"
#include "layout_lists.h"
#include "message_boxes.h"
#include "mouth_window.h"
#include "program_state.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// Not simply the opposite of has_file: a record with a number but no path passes neither test, so
// it can be neither created nor updated.
bool never_saved(const StatusLayoutRecord& r) {
    return r.fileNumber == 0 && r.path[0] == '\0';
}

// The last comparison demands a terminator inside the array, so a path filling all 256 bytes is
// not taken for a file name.
bool has_file(const StatusLayoutRecord& r) {
    const std::size_t n = strnlen(r.path, sizeof r.path);
    return r.fileNumber != 0 && n != 0 && n < sizeof r.path;
}

// Creates the last level alone: CreateDirectory fails when the parent is missing. A plain file
// already bearing the name also makes this fail.
bool ensure_folder(const std::string& folder) {
    if (folder.size() < 2) return false;
    const std::string bare = folder.substr(0, folder.size() - 1);
    const DWORD attributes = GetFileAttributes(bare.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return CreateDirectory(bare.c_str(), nullptr) != 0;
}

// Tile positions in the tile area's client coordinates, and the area's size.
void take_geometry(StatusLayoutRecord& r) {
    const HWND area = FreeLayout.tileArea;
    for (int i = 0; i < kMaxLayoutTiles; ++i) {
        const HWND tile = FreeLayout.tiles[i];
        // An entry without a window keeps the position it had in the record.
        if (!tile) continue;
        RECT box{};
        GetWindowRect(tile, &box);
        POINT corner{box.left, box.top};
        // GetWindowRect gives screen coordinates. Mapped into the tile area, the stored corner no
        // longer depends on where the window stands on the screen.
        MapWindowPoints(nullptr, area, &corner, 1);
        r.tiles[i].x = std::int16_t(corner.x);
        r.tiles[i].y = std::int16_t(corner.y);
    }
    RECT client{};
    if (area && GetClientRect(area, &client)) {
        r.areaWidth = std::int16_t(client.right - client.left);
        r.areaHeight = std::int16_t(client.bottom - client.top);
    }
}

void take_mouth_date(StatusLayoutRecord& r) {
    char date[16] = {};
    const HWND mouth = FreeLayout.mouth ? FreeLayout.mouth : MainWindows.mouth;
    if (mouth) GetDlgItemText(mouth, kMouthDateItem, date, sizeof date);
    DateFromLocalOrder(date);
    // A day padded with a blank is stored with a zero: " 5/11/2003" becomes "05/11/2003".
    if (date[0] == ' ') date[0] = '0';
    // The field holds exactly ten characters and no terminator, so dateEnd behind it is what ends
    // the text.
    std::memcpy(r.date, date, sizeof r.date);
    r.dateEnd = 0;
}

// A tile window showing nothing stores 0, which clears the number of a radiograph it held at an
// earlier save. Entries without a tile window are not touched.
void take_tile_radiographs(StatusLayoutRecord& r, bool clear_delete_marks) {
    for (int i = 0; i < kMaxLayoutTiles; ++i) {
        if (!FreeLayout.tiles[i]) continue;
        RadioInfo* shown = FreeLayout.tileRadios[i];
        r.tiles[i].fileNumber = shown ? std::uint16_t(shown->file_number) : 0;
        if (shown && clear_delete_marks) shown->delete_mark = 0;
    }
}

enum class Created { Written, Failed, NumbersExhausted };

// Numbers and creates the new file exclusively; a failure removes what was
// created and clears the record's number and path.
Created create_new_file(StatusLayoutRecord& r, const std::string& folder, const char* suffix,
                        int highest_listed) {
    // The list and the file names are both consulted, because a file that cannot be read is
    // missing from the list. With 4 as the highest listed and "007pat.sta" in the folder, the new
    // file is "008pat.sta".
    const int highest = std::max(highest_listed, HighestNumberOfFiles(folder, suffix));
    const auto forget = [&r] {
        r.fileNumber = 0;
        std::memset(r.path, 0, sizeof r.path);
    };
    // After 999 the next number would take four digits, which the numbering does not recognise.
    if (highest >= 999) return Created::NumbersExhausted;
    char path[sizeof r.path + 16];
    const int n = std::snprintf(path, sizeof path, "%s%03d%s.sta", folder.c_str(), highest + 1, suffix);
    // Returns before the record is touched, so its number and path are still the empty ones of a
    // layout never saved.
    if (n < 0 || std::size_t(n) >= sizeof r.path) return Created::Failed;
    // Number and path are part of the bytes written, so they must be in the record before
    // WriteFile. That is why the failures below have to take them back with forget.
    r.fileNumber = std::uint16_t(highest + 1);
    std::snprintf(r.path, sizeof r.path, "%s", path);
    // CREATE_NEW fails if the file has appeared since the numbers were read, for instance from
    // another workstation, so an existing layout is not overwritten.
    HANDLE file = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (file == INVALID_HANDLE_VALUE || !file) {
        forget();
        return Created::Failed;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, &r, kLayoutRecordSize, &written, nullptr) &&
                    written == kLayoutRecordSize;
    // A failed close counts as a failed save too, since the data may not have reached the disk.
    const bool closed = CloseHandle(file) != 0;
    if (!ok || !closed) {
        DeleteFile(path);
        forget();
        return Created::Failed;
    }
    return Created::Written;
}

int save_new(const std::string& folder, const char* suffix, int (*highest_listed)(),
             bool patient) {
    StatusLayoutRecord& r = CurrentStatusLayout;
    if (folder.empty() || !ensure_folder(folder)) return 0;
    // Refills the window's list, which frees its record blocks. The record being saved is
    // CurrentStatusLayout, not one of those blocks.
    const int listed = highest_listed();
    if (patient) {
        take_tile_radiographs(r, true);
    } else {
        // A template carries geometry without radiographs, so the numbers left from a patient's
        // layout are wiped before writing.
        for (int i = 0; i < kMaxLayoutTiles; ++i)
            if (FreeLayout.tiles[i]) r.tiles[i].fileNumber = 0;
    }
    take_geometry(r);
    take_mouth_date(r);
    switch (create_new_file(r, folder, suffix, listed < 0 ? 0 : listed)) {
    case Created::Written:
        return 1;
    case Created::NumbersExhausted:
        ShowInfoMessage(ContextWindow(offsetof(WorkstationContext, freeLayoutWindow)),
                        kLayoutNumbersExhaustedString);
        return 0;
    case Created::Failed:
        return 0;
    }
    return 0;
}

} // namespace

int SaveNewTemplateFile() {
    if (!never_saved(CurrentStatusLayout) || !FreeLayout.newTemplate) return 0;
    if (!save_new(TemplateFolder(), "std", HighestTemplateNumber, false)) return 0;
    // Cleared after success alone: a failed save can be tried again, and UpdateTemplateFile
    // refuses as long as the flag is set.
    FreeLayout.newTemplate = 0;
    return 1;
}

int SaveNewPatientLayoutFile() {
    if (!never_saved(CurrentStatusLayout) || !FreeLayout.newPatientLayout) return 0;
    return save_new(PatientLayoutFolder(), "pat", HighestPatientLayoutNumber, true);
}

int UpdateTemplateFile() {
    StatusLayoutRecord& r = CurrentStatusLayout;
    if (!has_file(r) || FreeLayout.newTemplate) return 0;
    // The date is left as it was at the first save; the tile positions and the area size are what
    // an update takes from the windows.
    take_geometry(r);
    return WriteLayoutRecord(r);
}

int UpdatePatientLayoutFile() {
    StatusLayoutRecord& r = CurrentStatusLayout;
    if (!has_file(r) || FreeLayout.newPatientLayout) return 0;
    // The delete marks of the radiographs shown are left alone here, unlike at the first save.
    take_tile_radiographs(r, false);
    take_geometry(r);
    return WriteLayoutRecord(r);
}
