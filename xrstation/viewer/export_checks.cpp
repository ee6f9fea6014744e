// The checks and questions of the export: file size, free space, the
// overwrite question and the no-space notice (both keep their French texts).
#include <cstdio>
#include <string>

#include "image_export.h"
#include "win/files.h"
#include "win/message_box.h"

// Nonzero only for Yes; any other answer, or a box that could not be shown, counts as no. A name
// too long for the buffer is cut by snprintf.
int ConfirmOverwrite(const char* name) {
    char text[MAX_PATH + 128];
    std::snprintf(text, sizeof text,
                  "Ce dossier contient d\xE9j\xE0 un fichier nomm\xE9 '%s'\n"
                  "Voulez-vous remplacer le fichier existant ?",
                  name);
    return MessageBox(HWND(), text, "Confirmer le remplacement du fichier",
                      MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Takes the length in bytes from the directory entry, without opening the file. A missing file
// gives 0, just like an empty one.
DWORD GetFileSizeOnDisk(const char* path) {
    WIN32_FIND_DATA found{};
    HANDLE search = FindFirstFile(path, &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    FindClose(search);
    return found.nFileSizeLow;
}

double GetFreeSpace(const char* root) {
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpace(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return 0;
    if (sectorsPerCluster == 0xFFFF) return 0;
    // The cast comes first so that the whole product is computed in double: 2,000,000 clusters of
    // 8 sectors of 512 bytes are 8,192,000,000 bytes, beyond 32 bits.
    return static_cast<double>(freeClusters) * bytesPerSector * sectorsPerCluster;
}

void ShowNoSpaceMessage(const char* root) {
    // Keeps the drive part only, as "C:\" of a longer path; a shorter root is taken whole.
    const std::string volume = std::string(root).substr(0, 3);
    char title[128];
    std::snprintf(title, sizeof title, "Il n'y a pas assez de place libre dans le volume %s",
                  volume.c_str());
    MessageBox(HWND(), "", title, MB_OK);
}
