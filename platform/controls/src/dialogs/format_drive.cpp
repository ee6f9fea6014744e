// SHFormatDrive over the drive table: a confirmation, then the removable
// drive's folder emptied as a new medium would be.
#include <filesystem>
#include <string>

#include "win/files.h"
#include "win/message_box.h"
#include "win/shlobj.h"
#include "zw/drive_control.h"

// Drive 0 is A and 25 is Z. The user confirms before readiness and write protection are checked,
// so those failures appear only after OK.
DWORD SHFormatDrive(HWND hwnd, UINT drive, UINT fmtID, UINT) {
    if (drive > 25) return SHFMT_ERROR;
    const char letter = static_cast<char>('A' + drive);
    const std::string root = {letter, ':', '\\'};
    const auto settings = zw::drives::get(letter);
    if (!settings || GetDriveType(root.c_str()) != DRIVE_REMOVABLE) return SHFMT_NOFORMAT;
    const std::string text =
        "WARNING: Formatting will erase ALL data on this disk.\nTo format the disk, click OK. "
        "To quit, click CANCEL.";
    const std::string caption = std::string("Format ") + letter + ":";
    if (MessageBox(hwnd, text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return SHFMT_CANCEL;
    if (!settings->ready || settings->write_protected) return SHFMT_ERROR;
    std::error_code ec;
    // Removes the entries but keeps the folder itself. The first entry that cannot be removed ends
    // the work, with earlier ones already gone.
    for (const auto& entry : std::filesystem::directory_iterator(settings->folder, ec)) {
        std::error_code each;
        std::filesystem::remove_all(entry.path(), each);
        if (each) return SHFMT_ERROR;
    }
    // Catches a folder that could not be opened, for which the loop simply runs zero times.
    if (ec) return SHFMT_ERROR;
    return fmtID == SHFMT_ID_DEFAULT ? 0 : fmtID;
}
