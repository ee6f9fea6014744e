/*
 * Builds a patient's folder paths from the configured roots, stores them in the shared context,
 * and creates or removes the folders on disk. Radiographs and stills follow the same pattern under
 * XRAY and IMAGE. For patient 42 the patient folder is "XRAY\42\" with a trailing backslash, while
 * the numbered and archive paths end in "XRAY\00042" without one. Removal when a session ends
 * takes away just an empty folder, whereas deleting a patient empties the folders first.
 */
#include "patient_folders.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "patient_store.h"
#include "store_globals.h"
#include "wait_cursor.h"
#include "win/files.h"
#include "win/input.h"
#include "workstation_context.h"

namespace {

// The largest number that fits the five digits of the numbered folders.
constexpr long kHighestPatient = 99999;

bool known_patient(long patient) {
    return patient > 0 && patient <= kHighestPatient;
}

template <std::size_t N>
void set_folder(char (&field)[N], const char* format, const char* root, long patient) {
    // N is the size of the context field itself, so a long root is cut off rather than written
    // past the field.
    std::snprintf(field, N, format, root, patient);
}

void create_folder(const std::string& path) {
    // The result is ignored because the call also fails when the folder already exists.
    CreateDirectory(path.c_str(), nullptr);
}

int remove_folder(const char* folder) {
    // Keeps an unset path or a bare drive root such as "C:\" from being removed.
    if (std::strlen(folder) <= 4) return 0;
    // Windows refuses to remove a folder that still has content, so a patient's remaining files
    // are kept.
    RemoveDirectory(folder);
    return 1;
}

// Empties a folder and removes it.
void clear_folder(const std::string& folder) {
    DeleteFilesInFolder(folder.c_str(), "*.*");
    RemoveDirectory(folder.c_str());
}

} // namespace

void PatientXrayFolderOf(long patient, char* out, int size) {
    std::snprintf(out, static_cast<std::size_t>(size), "%sXRAY\\%ld\\", ImageRootFolders.xrays,
                  patient);
}

int SetPatientXrayFolders(long patient) {
    if (!Context || !known_patient(patient)) return 0;
    const char* root = ImageRootFolders.xrays;
    // Created before the patient folder, because CreateDirectory makes one level at a time.
    create_folder(std::string(root) + "XRAY");
    set_folder(Context->patientXrayFolder, "%sXRAY\\%ld\\", root, patient);
    create_folder(Context->patientXrayFolder);
    set_folder(Context->xrayNumberedFolder, "%sXRAY\\%05.5ld", root, patient);
    set_folder(Context->xrayArchiveFolder, "%sXRAY\\%05.5ld", ImageRootFolders.xrayArchive,
               patient);
    return 1;
}

int SetPatientImageFolders(long patient) {
    if (!Context || !known_patient(patient)) return 0;
    const char* root = ImageRootFolders.stills;
    create_folder(std::string(root) + "IMAGE");
    set_folder(Context->imageFolder, "%sIMAGE\\%ld\\", root, patient);
    create_folder(Context->imageFolder);
    set_folder(Context->imageNumberedFolder, "%sIMAGE\\%05.5ld", root, patient);
    set_folder(Context->imageArchiveFolder, "%sIMAGE\\%05.5ld", ImageRootFolders.stillArchive,
               patient);
    return 1;
}

int RemovePatientXrayFolder() {
    return Context ? remove_folder(Context->patientXrayFolder) : 0;
}

int RemovePatientImageFolder() {
    return Context ? remove_folder(Context->imageFolder) : 0;
}

int DeleteFilesInFolder(LPCSTR folder, LPCSTR pattern) {
    WIN32_FIND_DATA found{};
    const std::string base(folder);
    HANDLE search = FindFirstFile((base + "\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int deleted = 0;
    do {
        // Skips the "." and ".." entries along with other names that begin with a dot.
        if (found.cFileName[0] == '.') continue;
        const std::string path = base + "\\" + found.cFileName;
        // DeleteFile fails on a read-only file, so that attribute is cleared first. Subfolders
        // survive, since DeleteFile does not remove directories.
        const DWORD attributes = GetFileAttributes(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributes(path.c_str(),
                              attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
        if (DeleteFile(path.c_str())) deleted = 1;
    } while (FindNextFile(search, &found));
    FindClose(search);
    return deleted;
}

void EnsureFileFolder(LPCSTR path) {
    const std::string text(path);
    const std::size_t slash = text.rfind('\\');
    // A path without a backslash, or with its only one at the start, names no folder to create.
    if (slash == std::string::npos || slash == 0) return;
    const std::string folder = text.substr(0, slash);
    if (GetFileAttributes(folder.c_str()) == INVALID_FILE_ATTRIBUTES) create_folder(folder);
}

int DeletePatientRadioFolders() {
    const long patient = CurrentPatient.patient.number;
    // Checked before anything is deleted, so that no folder is emptied when no valid patient is
    // current.
    if (!known_patient(patient)) return 0;
    const HCURSOR previous = ShowWaitCursor();
    // The 16 extra bytes cover "XRAY\99999\" and its terminator, 12 in all.
    char xrays[kImageRootSize + 16];
    PatientXrayFolderOf(patient, xrays, sizeof xrays);
    // The subfolder goes first, because its parent cannot be removed while it exists.
    clear_folder(std::string(xrays) + "STATUSP");
    std::string xrayFolder(xrays);
    // Drops the trailing backslash, as the delete helper adds its own.
    xrayFolder.pop_back();
    clear_folder(xrayFolder);
    clear_folder(std::string(ImageRootFolders.stills) + "IMAGE\\" + std::to_string(patient));
    SetCursor(previous);
    return 1;
}
