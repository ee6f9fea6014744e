// Export of a radiograph from the tooth browser's lists: copies of the
// stored file or of a processed copy (display adjustments baked into the
// pixels) to a drive or the documents folder, e-mail of either through the
// system's mail library, and the suite's own export over the link.
#pragma once

#include <cstdint>
#include <string_view>

#include "win/types.h"

// The radiograph of the last right click; every menu command works on it.
struct ExportTarget {
    HGLOBAL list{};
    int index = 0;
};
extern ExportTarget ExportRecord;
// The documents folder, ending with a backslash (filled as the menu is built).
extern char MyDocumentsFolder[MAX_PATH];

// Menu commands: 10001 + d (d = 0..25, drive A + d), 10040 the documents
// folder, 10041 e-mail, for the stored file; 20001 + d, 20040, 20041 the same
// for the processed copy; 30000 the suite's export.
inline constexpr UINT kExportStoredToDrive = 10001;
inline constexpr UINT kExportStoredToDocuments = 10040;
inline constexpr UINT kExportStoredByMail = 10041;
inline constexpr UINT kExportProcessedToDrive = 20001;
inline constexpr UINT kExportProcessedToDocuments = 20040;
inline constexpr UINT kExportProcessedByMail = 20041;
inline constexpr UINT kExportByLinkCommand = 30000;
bool IsExportCommand(UINT id);
// A file number read from a record names a file in the patient's folder:
// it may hold no folder part, drive or wildcard.
bool IsPlainFileNumber(std::string_view number);

// The record's file extension: ".JPG" with the JPEG flag, else ".PCX" for
// kind 4, ".GIF" for kind 5, ".TIF".
const char* ExportExtension(int kind, int jpegFlag);
// Path and name of the stored file, and the processed copy's name (number +
// "Pr" + extension), of ExportRecord; 0 (outputs empty) when it is unset or
// its number is no plain file name. Buffers hold MAX_PATH characters.
int StoredFileName(char* path, char* name);
int ProcessedFileName(char* path, char* name, char* processedName);
// The mail copy: the program folder's "TMPMailRadio" folder (created when
// missing) + the processed name; 1 when filled.
int MailProcessedCopy(char* path, char* name);

int GetMyDocumentsFolder();
// Builds the popup for ExportRecord and tracks it at the screen point; the
// chosen command arrives at the list as WM_COMMAND.
void ShowExportMenu(HWND list, POINT at);
// The popup as ShowExportMenu builds it (the caller destroys it).
HMENU BuildExportMenu();

// Runs a menu command on ExportRecord.
void RunExportCommand(HWND list, UINT id);

// The processed copy written to `target` (1 when written).
int WriteProcessedCopy(const char* target);
// Sends the files through "MAPI32.DLL" (several separated by ";"): 1 when sent.
int MailDocuments(ULONG_PTR window, const char* paths, const char* names);
// The mail library's own answer (0 sent; 26 or no library: no mail program).
std::uint32_t SendMailDocuments(ULONG_PTR window, const char* paths, const char* names);

int ConfirmOverwrite(const char* name);
DWORD GetFileSizeOnDisk(const char* path);
double GetFreeSpace(const char* root);
void ShowNoSpaceMessage(const char* root);
