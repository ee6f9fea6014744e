// The export popup of the tooth browser's lists: the stored file and the
// processed copy, each to every removable, fixed or network drive, to the
// documents folder and by e-mail; and the suite's export when it asked.
#include <cstdio>
#include <cstring>
#include <string>

#include "image_export.h"
#include "imaging_windows_ids.h"
#include "link_command.h"
#include "message_boxes.h"
#include "pane_props.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/menu.h"
#include "win/registry.h"

namespace {

constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string text(UINT id) {
    return LanguageString(id, 255);
}

bool listed_drive(UINT type) {
    return type == DRIVE_REMOVABLE || type == DRIVE_FIXED || type == DRIVE_REMOTE;
}

// Shows the user the name the file will get, as in "D:  ( 1234Pr.TIF )".
std::string with_processed(const std::string& entry, const char* processed) {
    return entry + "  ( " + processed + " )";
}

} // namespace

// Reads the folder afresh on each call and empties the shared buffer first, so a failure cannot
// leave an earlier folder behind. On success the folder ends with a backslash.
int GetMyDocumentsFolder() {
    MyDocumentsFolder[0] = 0;
    HKEY key{};
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kShellFolders, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    char value[MAX_PATH] = {};
    // A registry string may be stored without its null. Offering one byte less than the zeroed
    // buffer holds guarantees that the text ends inside it.
    DWORD type = 0, size = sizeof value - 1;
    const LONG read = RegQueryValueEx(key, "Personal", nullptr, &type,
                                      reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    // A value too long for the folder (with its backslash) is no folder.
    if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return 0;
    std::size_t n = strnlen(value, sizeof value - 1);
    if (n == 0) return 0;
    if (value[n - 1] != '\\') {
        // Room is needed for the backslash and the null. With a MAX_PATH of 260, a length of 258
        // just fits: the backslash goes to index 258 and the null to 259.
        if (n + 1 >= sizeof MyDocumentsFolder) return 0;
        value[n++] = '\\';
        value[n] = 0;
    }
    std::memcpy(MyDocumentsFolder, value, n + 1);
    return 1;
}

// Builds the menu for the record in ExportRecord, which must be set beforehand. The caller owns
// the popup; both submenus are attached to it and are destroyed along with it.
HMENU BuildExportMenu() {
    const std::string stored_title = text(IDS_EXPORT_STORED_MENU);
    const std::string processed_title = text(IDS_EXPORT_PROCESSED_MENU);
    const std::string documents = text(IDS_EXPORT_DOCUMENTS);
    const std::string mail = text(IDS_EXPORT_MAIL);
    const std::string network = text(IDS_EXPORT_NETWORK_DRIVE);
    char mail_path[MAX_PATH], processed[MAX_PATH];
    // The result needs no check: on failure both buffers hold empty strings, so the entries below
    // can still be built from `processed`.
    MailProcessedCopy(mail_path, processed);
    // This flag is joined to every entry except the separators, so for an archived record the
    // whole menu is visible but nothing in it can be chosen.
    const UINT grayed =
        ExportRecord.list && IsRecordArchived(ExportRecord.list, ExportRecord.index) ? MF_GRAYED : 0;

    HMENU popup = CreatePopupMenu();
    HMENU stored_menu = CreatePopupMenu();
    HMENU processed_menu = CreatePopupMenu();
    AppendMenu(popup, MF_POPUP | grayed, static_cast<UINT_PTR>(stored_menu.value),
               stored_title.c_str());
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_POPUP | grayed, static_cast<UINT_PTR>(processed_menu.value),
               processed_title.c_str());
    if (ExportByLink) {
        char entry[1100];
        // The label is cut to the buffer if it is too long.
        std::snprintf(entry, sizeof entry, "Exporter image %s ", ExportByLinkLabel);
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        AppendMenu(popup, MF_STRING | grayed, kExportByLinkCommand, entry);
    }

    const DWORD drives = GetLogicalDrives();
    for (int d = 0; d < 26; ++d) {
        // Bit 0 stands for A, bit 1 for B and so on: a mask of 12 (binary 1100) lists C and D.
        if (!(drives & (1u << d))) continue;
        const char root[] = {static_cast<char>('A' + d), ':', '\\', 0};
        const UINT type = GetDriveType(root);
        if (!listed_drive(type)) continue;
        std::string entry{root[0], ':'};
        if (type == DRIVE_REMOTE) entry += network;
        // The letter's index is added to the first id, and target_of subtracts it again to find
        // the drive. Both submenus must keep this same numbering, 0 for A up to 25 for Z.
        AppendMenu(stored_menu, MF_STRING | grayed, kExportStoredToDrive + d, entry.c_str());
        AppendMenu(processed_menu, MF_STRING | grayed, kExportProcessedToDrive + d,
                   with_processed(entry, processed).c_str());
    }
    // The documents entries only when the folder with the longer name fits a path.
    if (GetMyDocumentsFolder() && std::strlen(MyDocumentsFolder) + std::strlen(processed) < MAX_PATH) {
        AppendMenu(stored_menu, MF_STRING | grayed, kExportStoredToDocuments, documents.c_str());
        AppendMenu(processed_menu, MF_STRING | grayed, kExportProcessedToDocuments,
                   with_processed(documents, processed).c_str());
    }
    // The mail entries need no target folder, so they are added even when no drive or documents
    // folder was listed.
    AppendMenu(stored_menu, MF_STRING | grayed, kExportStoredByMail, mail.c_str());
    AppendMenu(processed_menu, MF_STRING | grayed, kExportProcessedByMail,
               with_processed(mail, processed).c_str());
    return popup;
}

void ShowExportMenu(HWND list, POINT at) {
    HMENU popup = BuildExportMenu();
    // `at` is in screen coordinates. The choice is not returned here: the menu sends it to `list`
    // as a WM_COMMAND, so that window's procedure has to pass the id on to the export commands.
    TrackPopupMenu(popup, TPM_LEFTBUTTON, at.x, at.y, 0, list, nullptr);
    DestroyMenu(popup);
}
