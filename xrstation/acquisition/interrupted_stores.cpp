/*
 * Recovers radiographs left under a temporary name. The folder is searched for candidates, then
 * each one is dropped, renamed or removed, and the counts of the last two go back to the caller,
 * which can pass them to the reporting function for display. The search is finished before any
 * file is touched, so renames and deletions cannot disturb it.
 */
#include "interrupted_stores.h"

#include <vector>

#include "listed_names.h"
#include "message_boxes.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_records.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "xrres_ids.h"

namespace {

bool ends_with_tmp(const std::string& name) {
    // Five characters leave at least one before the extension. Setting bit 0x20 folds case: 'T'
    // (0x54) becomes 't' (0x74).
    if (name.size() < 5) return false;
    const char* tail = name.c_str() + name.size() - 4;
    return tail[0] == '.' && (tail[1] | 0x20) == 't' && (tail[2] | 0x20) == 'm' &&
           (tail[3] | 0x20) == 'p';
}

// The record, the image and its thumbnail all read: the whole file is there
// (the thumbnail is written last).
bool reads_whole(const std::string& path) {
    // Each block is freed as soon as its read succeeds, since only success matters here.
    HGLOBAL record = NewRadioInfo();
    if (!record) return false;
    const bool info = TIFFGetInfoRadios(path.c_str(), record) != 0;
    GlobalFree(record);
    if (!info) return false;
    WORD width = 0, height = 0;
    HGLOBAL image = TIFFGetMainRadio(path.c_str(), &width, &height);
    if (!image) return false;
    GlobalFree(image);
    HGLOBAL small = TIFFGetSmallRadio(path.c_str(), &width, &height);
    if (!small) return false;
    GlobalFree(small);
    return true;
}

bool exists(const std::string& path) {
    return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

InterruptedStores FinishInterruptedStores(const std::string& folder) {
    InterruptedStores found;
    std::vector<std::string> temporaries;
    WIN32_FIND_DATA entry{};
    HANDLE search = FindFirstFile((folder + "*.TMP").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::string name = entry.cFileName;
        // Checked again because a Windows search for a three-letter extension can also return
        // longer ones through short file names.
        if (!ends_with_tmp(name)) continue;
        if (!ParseListedName(name.substr(0, name.size() - 4)).exact) continue;
        temporaries.push_back(name);
    } while (FindNextFile(search, &entry));
    FindClose(search);

    for (const std::string& name : temporaries) {
        const std::string temp = folder + name;
        const std::string target = folder + name.substr(0, name.size() - 4);
        // This case is counted neither as finished nor as removed, so the user is not told of it.
        if (exists(target)) {
            // The file stayed whole under its name: only the rewrite is lost.
            DeleteFile(temp.c_str());
            continue;
        }
        // Without the replace flag the move fails if the name has been taken since the check; the
        // temporary file then stays for a later pass.
        if (!MoveFileEx(temp.c_str(), target.c_str(), 0)) continue;
        if (reads_whole(target)) {
            ++found.finished;
        } else if (DeleteFile(target.c_str())) {
            // Counted only when the deletion succeeded.
            ++found.removed;
        }
    }
    return found;
}

void ReportInterruptedStores(const InterruptedStores& found) {
    auto tell = [](UINT id, int count) {
        if (count == 0) return;
        const std::string text = FormatWithNumber(LanguageString(id, 511), count);
        // A text that comes back empty shows no box.
        if (text.empty()) return;
        MessageBox(HWND(), text.c_str(), MessageCaption,
                   MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
    };
    tell(IDS_INTERRUPTED_STORES_FINISHED, found.finished);
    tell(IDS_INTERRUPTED_STORES_REMOVED, found.removed);
}
