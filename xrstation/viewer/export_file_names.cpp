// The names of what the export writes: the stored file of the record under
// the last right click, its processed copy, and the mail copy.
#include <cstdio>
#include <cstring>
#include <string>

#include "acquisition_paths.h"
#include "image_export.h"
#include "radio_info.h"
#include "record_lock.h"
#include "win/files.h"
#include "workstation_context.h"

// A null list means no record is chosen; the name functions then yield empty names and the link
// export does nothing.
ExportTarget ExportRecord;
char MyDocumentsFolder[MAX_PATH];

namespace {

struct Names {
    std::string number; // empty: no usable record
    const char* extension = ".TIF";
};

// Copies what it needs while the record is being read, so no pointer into it remains. The number
// is measured with a bound because it may fill its array without a null, and one unfit as a file
// name is emptied.
Names record_names() {
    if (!ExportRecord.list) return {};
    return ReadRecord(ExportRecord.list, ExportRecord.index, [](const RadioInfo& r) {
        Names n;
        n.number.assign(r.base_name, strnlen(r.base_name, sizeof r.base_name));
        if (!IsPlainFileNumber(n.number)) n.number.clear();
        n.extension = ExportExtension(r.kind, r.jpeg_file);
        return n;
    });
}

// A null `out` means the caller does not want this name and counts as success. Text of MAX_PATH
// characters is refused, since its null would not fit.
bool copy_out(char* out, const std::string& text) {
    if (!out) return true;
    if (text.size() >= MAX_PATH) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

void clear(char* out) {
    if (out) *out = 0;
}

} // namespace

// The number is pasted behind a folder path, so separators, wildcards and the names "." and ".."
// are refused: "12\3" would point into another folder. The test below 0x20 also catches a null,
// which strchr would otherwise match as the end of its list.
bool IsPlainFileNumber(std::string_view number) {
    if (number.empty() || number == "." || number == "..") return false;
    for (unsigned char c : number)
        if (c < 0x20 || std::strchr("\\/:*?\"<>|", c)) return false;
    return true;
}

bool IsExportCommand(UINT id) {
    return (id >= kExportStoredToDrive && id < kExportStoredToDrive + 26) ||
           (id >= kExportProcessedToDrive && id < kExportProcessedToDrive + 26) ||
           id == kExportStoredToDocuments || id == kExportStoredByMail ||
           id == kExportProcessedToDocuments || id == kExportProcessedByMail ||
           id == kExportByLinkCommand;
}

// The JPEG flag wins over the kind, so a flagged record gets ".JPG" even when its kind is PCX or
// GIF.
const char* ExportExtension(int kind, int jpegFlag) {
    if (jpegFlag) return ".JPG";
    if (kind == radio_info::kKindPcx) return ".PCX";
    if (kind == radio_info::kKindGif) return ".GIF";
    return ".TIF";
}

// For number 1234 with ".TIF" the names are "1234.TIF" and "1234Pr.TIF". The buffers that are
// passed end up all filled or all empty, so a caller never sees a path without its name.
int ProcessedFileName(char* path, char* name, char* processedName) {
    clear(path), clear(name), clear(processedName);
    const Names n = record_names();
    if (n.number.empty() || !Context) return 0;
    const std::string stored = n.number + n.extension;
    const std::string processed = n.number + "Pr" + n.extension;
    if (!copy_out(path, Context->patientXrayFolder + stored) || !copy_out(name, stored) ||
        !copy_out(processedName, processed)) {
        clear(path), clear(name), clear(processedName);
        return 0;
    }
    return 1;
}

int StoredFileName(char* path, char* name) {
    return ProcessedFileName(path, name, nullptr);
}

// Prepares the path and, if missing, its folder, but writes no file. A folder that could not be
// created is not reported here; it shows when the copy is written. BuildExportMenu also calls this
// just for the name, so opening the menu can create the folder.
int MailProcessedCopy(char* path, char* name) {
    clear(path), clear(name);
    char processed[MAX_PATH];
    if (!ProcessedFileName(nullptr, nullptr, processed)) return 0;
    const std::string folder = ProgramFolderFile("TMPMailRadio");
    if (GetFileAttributes(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        CreateDirectory(folder.c_str(), nullptr);
    if (!copy_out(path, folder + "\\" + processed) || !copy_out(name, processed)) {
        clear(path), clear(name);
        return 0;
    }
    return 1;
}
