/*
 * Keeps one patient's radiographs and stills in the shared context and swaps them when the current
 * patient changes. A switch releases the old session, points the context at the new folders,
 * imports pending files, loads the radiographs and then records the session's patient. Release
 * imports once more for the old patient before it frees the records and clears the references to
 * them. The import takes its numbers from the folder named in the context, so that folder must
 * already belong to the patient being imported.
 */
#include "patient_session.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "acquisition_paths.h"
#include "annotation_list.h"
#include "call_log.h"
#include "file_checks.h"
#include "patient_folders.h"
#include "patient_store.h"
#include "radio_listing.h"
#include "radio_records.h"
#include "wait_cursor.h"
#include "win/files.h"
#include "win/input.h"
#include "win/memory.h"
#include "workstation_context.h"

namespace {

void free_handle(std::uint32_t handle) {
    if (handle) GlobalFree(HGLOBAL(handle));
}

// Frees the images and drawings of every record of a list, then the list.
void free_record_list(HGLOBAL list, int count) {
    if (!list) return;
    for (int i = 0; i < count; ++i) {
        // The record's handles can be read only while the list is locked. If locking fails, the
        // loop stops and just the list block is freed.
        RadioInfo* r = radio_records::LockRecord(list, i);
        if (!r) break;
        free_handle(r->thumbnail);
        free_handle(r->working_image);
        free_handle(r->unfiltered_copy);
        FreeAnnotationList(HGLOBAL(r->annotations));
        GlobalUnlock(list);
    }
    GlobalFree(list);
}

// The radiograph folder of `patient`: the context's folder with its last
// name replaced by the number, ending with a backslash.
std::string target_folder(long patient) {
    // The length is bounded by the field size, so a completely filled field without a terminator
    // is not overrun.
    std::string folder(Context->patientXrayFolder,
                       strnlen(Context->patientXrayFolder, sizeof Context->patientXrayFolder));
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    // Keeps the text up to the last remaining backslash: "C:\XRAY\17\" becomes "C:\XRAY\" and, for
    // patient 42, "C:\XRAY\42\".
    const std::size_t slash = folder.rfind('\\');
    folder.resize(slash == std::string::npos ? 0 : slash + 1);
    return folder + std::to_string(patient) + "\\";
}

bool is_folder(const WIN32_FIND_DATA& found) {
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

void PendingFileExtension(LPCSTR name, char (&extension)[4]) {
    // Zeroing all four bytes keeps the result terminated, as the loop fills three at most.
    std::memset(extension, 0, sizeof extension);
    // The dot must be among the first eight characters: "1234567.TIF" gives "TIF", but
    // "12345678.TIF" gives an empty extension.
    const char* dot = static_cast<const char*>(std::memchr(name, '.', strnlen(name, 8)));
    if (!dot) return;
    for (int i = 0; i < 3; ++i) {
        // The terminator of a short name fails the test below and ends the loop, so nothing beyond
        // the name is read.
        const unsigned char c = static_cast<unsigned char>(dot[1 + i]);
        // Letters, digits and the few marks that cannot take the name out of
        // its folder or make it a stream or a device.
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '$' || c == '~')) break;
        extension[i] = static_cast<char>(c);
    }
}

int HighestFolderNumber() {
    if (!Context) return 0;
    const std::string folder(
        Context->patientXrayFolder,
        strnlen(Context->patientXrayFolder, sizeof Context->patientXrayFolder));
    WIN32_FIND_DATA found{};
    HANDLE search = FindFirstFile((folder + "*.*").c_str(), &found);
    // Without a folder the result is 0, and the import then starts at 1.
    if (search == INVALID_HANDLE_VALUE) return 0;
    int highest = 0;
    do {
        if (is_folder(found)) continue;
        const char* name = found.cFileName;
        char base[9] = {};
        std::size_t n = 0;
        // The number comes from at most eight characters before a blank or dot. "017.jpg" gives
        // 17, and a name that does not begin with a number counts as 0.
        while (n < 8 && name[n] && name[n] != ' ' && name[n] != '.') {
            base[n] = name[n];
            ++n;
        }
        const char* dot = std::strchr(name, '.');
        if (!dot) continue;
        char extension[4] = {};
        // Three characters are compared in upper case, so "005.tiff" counts as TIF while
        // "005.jpeg" becomes "JPE" and is passed over.
        for (int i = 0; i < 3 && dot[1 + i]; ++i)
            extension[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(dot[1 + i])));
        for (const char* accepted : {"TIF", "PCX", "JPG", "GIF"})
            if (std::strcmp(extension, accepted) == 0) {
                highest = std::max(highest, std::atoi(base));
                break;
            }
    } while (FindNextFile(search, &found));
    FindClose(search);
    return highest;
}

void ImportPendingXrays(long patient) {
    if (!patient || !Context) return;
    HCURSOR previous = ShowWaitCursor();
    const std::string target = target_folder(patient);
    const std::string source = ProgramFolderFile("XRAYTMP") + "\\" + std::to_string(patient);
    if (FolderExists(source.c_str())) {
        // Read once before the loop; from there the numbers are counted up without looking at the
        // folder again.
        int number = HighestFolderNumber() + 1;
        WIN32_FIND_DATA found{};
        HANDLE search = FindFirstFile((source + "\\*.*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (is_folder(found)) continue;
                char extension[4];
                PendingFileExtension(found.cFileName, extension);
                char name[24];
                // Both formats take the same two arguments; without an extension the second is
                // empty and no dot is written. Number 7 gives "007.TIF", and 1000 simply grows to
                // four digits.
                std::snprintf(name, sizeof name, extension[0] ? "%03d.%s" : "%03d%s", number,
                              extension);
                // Counted up before the copy is tried, so a failed copy leaves a gap in the
                // numbers.
                ++number;
                const std::string from = source + "\\" + found.cFileName;
                const std::string to = target + name;
                EnsureFileFolder(to.c_str());
                // TRUE makes the copy fail when the target exists, so no stored radiograph is
                // overwritten. The pending file is deleted only after its copy succeeded.
                if (CopyFile(from.c_str(), to.c_str(), TRUE)) DeleteFile(from.c_str());
            } while (FindNextFile(search, &found));
            FindClose(search);
        }
    }
    // Succeeds only when the folder is empty, so files that could not be copied stay for the next
    // import.
    RemoveDirectory(source.c_str());
    SetCursor(previous);
}

int SwitchPatientImages(long patient) {
    LogCall("SwitchPatientImages " + std::to_string(patient));
    if (!Context) return 0;
    const std::int32_t current = CurrentPatient.patient.number;
    // This test and the number stored at the end use CurrentPatient, while the folders use the
    // argument. Callers must therefore make `patient` the current patient before calling.
    if (Context->sessionPatient == current) return 1;
    // The index still holding another patient's images would mix the two.
    if (Context->sessionPatient) ReleasePatientImages();
    // Both folder sets must be in place before the import, which numbers by the context's folder,
    // and the loading comes last so that it can find the imported files.
    SetPatientXrayFolders(patient);
    SetPatientImageFolders(patient);
    ImportPendingXrays(patient);
    LoadPatientRadiographs();
    Context->sessionPatient = current;
    return 1;
}

int ReleasePatientImages() {
    LogCall("ReleasePatientImages");
    if (!Context) return 0;
    WorkstationContext& c = *Context;
    // Must come first, while the session number and the context's folders still belong to the old
    // patient. With no session the number is 0 and nothing is imported.
    ImportPendingXrays(c.sessionPatient);
    for (int i = 0; i < 32; ++i) {
        free_record_list(c.xrayLists[i], c.xrayCounts[i]);
        // Handle and count are cleared together, so a second release finds nothing left to free.
        c.xrayLists[i] = HGLOBAL();
        c.xrayCounts[i] = 0;
        free_record_list(c.stillLists[i], c.stillCounts[i]);
        c.stillLists[i] = HGLOBAL();
        c.stillCounts[i] = 0;
    }
    free_record_list(c.xrayUntoothedList, c.xrayUntoothedCount);
    c.xrayUntoothedList = HGLOBAL();
    c.xrayUntoothedCount = 0;
    free_record_list(c.stillUntoothedList, c.stillUntoothedCount);
    c.stillUntoothedList = HGLOBAL();
    c.stillUntoothedCount = 0;
    // References into the freed lists.
    c.currentRecordList = HGLOBAL();
    c.currentRecordIndex = 0;
    c.currentStillList = HGLOBAL();
    c.currentStillIndex = 0;
    c.lastAddedList = HGLOBAL();
    c.lastAddedIndex = 0;
    // Only the block of references is freed; the images they led to went with their records above.
    if (const HGLOBAL strip = c.panoramicStrip; strip) GlobalFree(strip);
    c.panoramicStrip = HGLOBAL();
    c.panoramicStripCount = 0;
    // Takes effect only on an empty folder, so a patient without files leaves none behind.
    RemovePatientXrayFolder();
    RemovePatientImageFolder();
    // Marks that no session is open, so the next switch skips the release.
    c.sessionPatient = 0;
    return 1;
}
