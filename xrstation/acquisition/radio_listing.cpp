/*
 * Turns the files of the patient's two image folders into records of the tooth index, then answers
 * questions about the radiograph records and writes one record back to its file. In loading, each
 * found name is parsed, the file library fills a new block, the record's tooth digits choose its
 * place, and the block is freed once the index function returns. The two queries share one walk
 * over the radiograph lists, which leaves out the video stills. All entry points that load or
 * query need the global Context and answer 0 without it.
 */
#include "radio_listing.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "interrupted_stores.h"
#include "language_code.h"
#include "listed_names.h"
#include "orientation.h"
#include "radfiles/radfiles.h"
#include "radio_paths.h"
#include "radio_records.h"
#include "tooth_index.h"
#include "wait_cursor.h"
#include "win/files.h"
#include "win/input.h"
#include "win/memory.h"
#include "win/time.h"
#include "workstation_context.h"

namespace {

// Last-write time as day/month/year; the file library writes file times in
// the UTC calendar, so the date is read in it too.
void file_date(const FILETIME& written, char (&date)[11]) {
    SYSTEMTIME t{};
    // Cleared first, so a time that cannot be converted leaves an empty date instead of old text.
    std::memset(date, 0, sizeof date);
    if (!FileTimeToSystemTime(&written, &t)) return;
    char text[16];
    // The remainders hold each number to its width, so the text is exactly ten characters: 5 March
    // 2021 gives "05/03/2021". The eleventh byte of the date stays zero as its terminator.
    std::snprintf(text, sizeof text, "%02u/%02u/%04u", unsigned{t.wDay} % 100,
                  unsigned{t.wMonth} % 100, unsigned{t.wYear} % 10000);
    std::memcpy(date, text, 10);
}

// Quadrant 0..3 and tooth 0..7 of the record's tooth digits; -1 for none.
void tooth_of(const RadioInfo& record, int* quadrant, int* tooth) {
    // First digits 5 to 8 fold onto quadrants 0 to 3: "53" gives q = 4, then 0, with t = 2. A
    // blank gives a negative value and fails the range test below.
    int q = record.tooth[0] - '1';
    if (q > 3) q -= 4;
    const int t = record.tooth[1] - '1';
    const bool valid = q >= 0 && q <= 3 && t >= 0 && t <= 7;
    *quadrant = valid ? q : -1;
    *tooth = valid ? t : -1;
}

// Reads one listed file into a new record; null when it is refused.
HGLOBAL listed_record(const std::string& path, const ListedName& name, const FILETIME& written,
                      bool stillFolder) {
    HGLOBAL block = NewRadioInfo();
    if (!block) return nullptr;
    if (!TIFFGetInfoRadios(path.c_str(), block)) {
        GlobalFree(block);
        return nullptr;
    }
    auto* r = static_cast<RadioInfo*>(GlobalLock(block));
    file_date(written, r->date);
    std::memset(r->base_name, 0, sizeof r->base_name);
    std::memcpy(r->base_name, name.base, std::strlen(name.base));
    r->file_number = static_cast<std::int16_t>(name.number);
    // Zero counts as no orientation code; only then is one derived from the display flags.
    if (r->orientation == 0)
        r->orientation = static_cast<std::uint8_t>(OrientationFromFlags(r->display_flags));
    const std::string_view extension(name.extension);
    // The folder outranks the extension: a ".PCX" among the stills is still a video still. The
    // comparisons match capitals only.
    if (stillFolder)
        r->kind = radio_info::kKindVideoStill;
    else if (extension == ".PCX")
        r->kind = radio_info::kKindPcx;
    else if (extension == ".GIF")
        r->kind = radio_info::kKindGif;
    // Marks read from the file are dropped, so a freshly listed record starts unmarked.
    r->delete_mark = 0;
    r->second_mark = 0;
    r->archive_mark = 0;
    const bool jpeg = extension == ".JPG";
    r->jpeg_file = jpeg ? 1 : 0;
    // A JPEG in the radiograph folder is taken as panoramic. For other files the flag keeps the
    // value the file library gave it.
    if (jpeg && !stillFolder) r->panoramic = 1;
    GlobalUnlock(block);
    return block;
}

// The folder text must end in its separator, because the search pattern and the file paths are
// made by plain joining.
void list_folder(WorkstationContext& context, const char* folder, bool stillFolder) {
    WIN32_FIND_DATA found{};
    HANDLE search = FindFirstFile((std::string(folder) + "*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // In this do-while loop, continue jumps to the FindNextFile test, so a skipped entry does
        // not stop the search.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const ListedName name = ParseListedName(found.cFileName);
        // A name that is not exactly number and extension would give a
        // record that names another file.
        if (!name.exact) continue;
        HGLOBAL block = listed_record(std::string(folder) + found.cFileName, name,
                                      found.ftLastWriteTime, stillFolder);
        if (!block) continue;
        int quadrant = -1, tooth = -1;
        if (const auto* r = static_cast<const RadioInfo*>(GlobalLock(block))) {
            tooth_of(*r, &quadrant, &tooth);
            GlobalUnlock(block);
        }
        if (stillFolder)
            AddToImageIndex(context, quadrant, tooth, block);
        else
            AddToToothIndex(context, quadrant, tooth, block);
        GlobalFree(block);
    } while (FindNextFile(search, &found));
    FindClose(search);
}

// Calls `visit` with every radiograph record until it answers true.
template <class Visit>
bool any_xray_record(WorkstationContext& context, Visit visit) {
    for (const RecordList& l : XrayLists(context))
        for (int i = 0; i < l.count; ++i) {
            const RadioInfo* r = radio_records::LockRecord(l.list, i);
            // A record that cannot be locked ends the walk of its own list; the following lists
            // are still visited.
            if (!r) break;
            // The answer is kept and the list unlocked before returning, so a visitor must not
            // hold on to the record's address.
            const bool stop = visit(*r);
            GlobalUnlock(l.list);
            if (stop) return true;
        }
    return false;
}

} // namespace

int LoadPatientRadiographs() {
    if (!Context) return 0;
    const HCURSOR previous = ShowWaitCursor();
    // Runs before the folder is listed, so that whatever it changes there is seen by the listing.
    // Its result is reported only after the cursor is restored.
    const InterruptedStores interrupted = FinishInterruptedStores(Context->patientXrayFolder);
    list_folder(*Context, Context->patientXrayFolder, false);
    list_folder(*Context, Context->imageFolder, true);
    RefreshPanoramicStrip();
    SetCursor(previous);
    ReportInterruptedStores(interrupted);
    return 1;
}

std::int16_t HighestXrayNumber() {
    if (!Context) return 0;
    int highest = 0;
    // The visitor answers false each time so that the walk covers every list. File numbers 3, 12
    // and 1500 give 12.
    any_xray_record(*Context, [&](const RadioInfo& r) {
        if (r.file_number < 1000 && r.file_number > highest) highest = r.file_number;
        return false;
    });
    return static_cast<std::int16_t>(highest);
}

int HasArchiveMarks() {
    if (!Context || IsBritishEnglish()) return 0;
    return any_xray_record(*Context, [](const RadioInfo& r) { return r.delete_mark != 0; }) ? 1 : 0;
}

// The answer 1 does not prove that the file was written: a null record, a path that does not fit
// and a failed allocation give it too, and the library's own result is not passed on.
int UpdateRadioFile(RadioInfo* record) {
    if (!record) return 1;
    if (record->kind == radio_info::kKindPcx || record->kind == radio_info::kKindGif) return 0;
    char path[MAX_PATH];
    if (!RecordFilePath(*record, path, sizeof path)) return 1;
    if (record->text1[0] == '\0') {
        std::memset(record->text1, ' ', sizeof record->text1);
        std::memset(record->text2, ' ', sizeof record->text2);
    }
    // This changes the caller's record as well as what goes to the file.
    for (char& digit : record->tooth)
        if (static_cast<unsigned char>(digit) < 32) digit = ' ';
    HGLOBAL copy = NewRadioInfo();
    if (!copy) return 1;
    if (void* p = GlobalLock(copy)) {
        // The library takes a memory handle, hence the copy. It replaces the whole new block,
        // including the marker and signature set by NewRadioInfo, so the caller's record must span
        // the full kSize bytes.
        std::memcpy(p, record, radio_info::kSize);
        GlobalUnlock(copy);
    }
    TIFFUpdateInfoRadios(path, copy);
    GlobalFree(copy);
    return 1;
}
