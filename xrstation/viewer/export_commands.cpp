// The export popup's commands on the radiograph of the last right click.
// Unlike the copies the workstation always made, a copy, processed write or
// mail that fails is now told to the user, naming the file.
#include <cstdio>
#include <cstring>
#include <string>

#include "file_checks.h"
#include "image_export.h"
#include "imaging_windows_ids.h"
#include "link_command.h"
#include "message_boxes.h"
#include "program_state.h"
#include "radio_records.h"
#include "radiograph_export.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "workstation_context.h"

namespace {

// The answer of SendMailDocuments that picks the message about a missing mail program; another
// nonzero answer gets the general mail failure, and 0 means no failure to report.
constexpr std::uint32_t kNoMailProgram = 26;

// The translated string serves as the format, and the English fallback takes over when it is
// empty. Both must hold exactly one %s, since the file name is the single argument passed. A text
// longer than the buffer is cut, not overrun.
void tell_failure(UINT id, const char* fallback, const std::string& file) {
    std::string format = LanguageString(id, 255);
    if (format.empty()) format = fallback;
    char text[MAX_PATH + 300];
    std::snprintf(text, sizeof text, format.c_str(), file.c_str());
    MessageBox(HWND(), text, MessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

void copy_failed(const std::string& target) {
    tell_failure(IDS_EXPORT_COPY_FAILED, "The image could not be copied to '%s'.", target);
}

void processed_failed(const std::string& target) {
    tell_failure(IDS_EXPORT_PROCESSED_FAILED, "The processed image could not be written to '%s'.",
                 target);
}

void mail(const char* path, const char* name) {
    const std::uint32_t answer = SendMailDocuments(0, path, name);
    if (answer == 0) return;
    if (answer == kNoMailProgram)
        tell_failure(IDS_EXPORT_NO_MAIL_PROGRAM,
                     "No mail program is installed (xdg-email): '%s' was not sent.", name);
    else
        tell_failure(IDS_EXPORT_MAIL_FAILED, "The e-mail with '%s' could not be sent.", name);
}

// The target's folder and root: a drive root, or the documents folder when
// the name fits it.
struct Target {
    std::string folder, root;
};

// Turns a command id back into a folder: the distance from first_drive is the letter, so
// first_drive + 3 gives "D:\". The id must lie within the 26 drive ids or equal `documents`, which
// RunExportCommand ensures. It fails only when the documents folder cannot be read.
bool target_of(UINT id, UINT first_drive, UINT documents, Target& t) {
    if (id == documents) {
        if (!GetMyDocumentsFolder()) return false;
        // GetMyDocumentsFolder has just refilled this shared buffer and ended it with a backslash,
        // so the callers append the file name directly.
        t.folder = MyDocumentsFolder;
        t.root = t.folder.substr(0, 3);
        return true;
    }
    const char letter = static_cast<char>('A' + (id - first_drive));
    t.folder = std::string{letter, ':', '\\'};
    t.root = t.folder;
    return true;
}

// Free space strictly larger than the stored file's size, else the notice.
bool room_for(const char* stored, const std::string& root) {
    const double size = GetFileSizeOnDisk(stored);
    if (GetFreeSpace(root.c_str()) > size) return true;
    ShowNoSpaceMessage(root.c_str());
    return false;
}

void copy_stored(UINT id) {
    char stored[MAX_PATH], name[MAX_PATH];
    Target t;
    if (!StoredFileName(stored, name) || !target_of(id, kExportStoredToDrive, kExportStoredToDocuments, t))
        return;
    const std::string target = t.folder + name;
    // MAX_PATH includes the terminating null, so a name of exactly MAX_PATH characters is already
    // too long and is reported instead of tried.
    if (target.size() >= MAX_PATH) return copy_failed(target);
    if (!room_for(stored, t.root)) return;
    if (!FileExists(target.c_str())) {
        // TRUE makes CopyFile refuse an existing file: one that appeared after the FileExists
        // check is reported as a failure, not replaced unasked.
        if (!CopyFile(stored, target.c_str(), TRUE)) copy_failed(target);
    } else if (ConfirmOverwrite(name)) {
        // The user has agreed by now, so FALSE lets the copy replace the file. A refusal ends the
        // command without a message.
        if (!CopyFile(stored, target.c_str(), FALSE)) copy_failed(target);
    }
}

void copy_processed(UINT id) {
    char stored[MAX_PATH], name[MAX_PATH], processed[MAX_PATH];
    Target t;
    if (!ProcessedFileName(stored, name, processed) ||
        !target_of(id, kExportProcessedToDrive, kExportProcessedToDocuments, t))
        return;
    const std::string target = t.folder + processed;
    if (target.size() >= MAX_PATH) return processed_failed(target);
    // The processed file does not exist yet, so the stored file's size stands as the estimate of
    // the room it needs.
    if (!room_for(stored, t.root)) return;
    if (FileExists(target.c_str()) && !ConfirmOverwrite(processed)) return;
    if (!WriteProcessedCopy(target.c_str())) processed_failed(target);
}

void mail_stored() {
    char stored[MAX_PATH], name[MAX_PATH];
    if (StoredFileName(stored, name)) mail(stored, name);
}

// Writes the processed copy under the temporary mail folder, mails it, then deletes it. The
// deletion does not depend on the mail's outcome, because mail() reports a failure itself and
// returns nothing.
void mail_processed() {
    char path[MAX_PATH], name[MAX_PATH];
    if (!MailProcessedCopy(path, name)) return;
    if (!WriteProcessedCopy(path)) return processed_failed(path);
    mail(path, name);
    DeleteFile(path);
}

void export_by_link() {
    if (!Context || !ExportRecord.list) return;
    // A successful lock must be matched by the GlobalUnlock below, and the record pointer may not
    // be used after it. A null record returns before the export.
    RadioInfo* record = radio_records::LockRecord(ExportRecord.list, ExportRecord.index);
    if (!record) return;
    ExportRadiographFile(ToolWindowParent, record, ExportWithProcessing ? 1 : 0, 1, 1);
    GlobalUnlock(ExportRecord.list);
}

} // namespace

// The drive commands are two blocks of 26 consecutive ids, one per letter, so they are tested as
// ranges before the switch handles the single ids. An id outside both is ignored.
void RunExportCommand(HWND, UINT id) {
    if (id >= kExportStoredToDrive && id < kExportStoredToDrive + 26) return copy_stored(id);
    if (id >= kExportProcessedToDrive && id < kExportProcessedToDrive + 26)
        return copy_processed(id);
    switch (id) {
    case kExportStoredToDocuments:
        return copy_stored(id);
    case kExportProcessedToDocuments:
        return copy_processed(id);
    case kExportStoredByMail:
        return mail_stored();
    case kExportProcessedByMail:
        return mail_processed();
    case kExportByLinkCommand:
        return export_by_link();
    }
}
