// Archive copies of radiographs and stills, the stubs that replace them,
// and their restoring; with the file messages shown when a file cannot be
// opened.
#include <string>
#include <vector>

#include "archive_stub.h"
#include "file_access.h"
#include "file_exports.h"
#include "frame_routines.h"
#include "outside_libraries.h"
#include "radio_info_reader.h"
#include "record_blocks.h"
#include "win/message_box.h"

namespace radfiles {

namespace {

// The message text with the path in place of its "%s" ("%%" is a percent
// sign; any other percent sequence is kept as it is, since the text may come
// from the outside message library).
std::string with_path(const char* text, const char* path) {
    std::string out;
    bool placed = false;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && !placed) {
            out += path ? path : "";
            placed = true;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

int message_id_for(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return 100;
    case ERROR_PATH_NOT_FOUND:
        return 101;
    case ERROR_ACCESS_DENIED:
        return 102;
    case ERROR_WRITE_PROTECT:
        return 103;
    default:
        return 104;
    }
}

// 0 when `from` was copied over `to`; else the error code of the file that
// could not be opened (after its message), or 1 when the copy itself
// failed. `to` keeps its content unless the copy is complete.
int CopyArchiveFileWithMessages(LPCSTR from, LPCSTR to) {
    const ArchiveCopy copy = CopyArchiveFile(from, to);
    if (copy.refused) ShowTiffFileError(static_cast<DWORD>(copy.result), copy.refused);
    return copy.result;
}

// What a stub keeps of the file it replaces.
struct StubSource {
    RadioInfo record{};
    FileTimes times;
    PixelBlock thumb;
};

// -1 when the file, its information or its thumbnail cannot be read; 0 for
// a file already a stub; 1 when `out` holds what the stub needs.
int read_stub_source(LPCSTR path, StubSource& out) {
    FileHandle file(OpenForReading(path));
    if (!file.valid()) return -1;
    FileSource source(file.get());
    radio_info::sign(out.record);
    std::vector<std::vector<std::uint8_t>> drawings;
    if (!ReadRadioInfo(source, out.record, true, &ToAnsi, drawings)) return -1;
    if (!GetFileTimes(file.get(), out.times)) return -1;
    if (out.record.archived) return 0;
    if (!ReadSmallRadio(source, out.thumb)) return -1;
    return 1;
}

// Replaces the local file by its stub, keeping its times; a read-only file
// is made writable first. On failure the file stays whole.
int write_stub(LPCSTR path, const std::vector<std::uint8_t>& stub, const FileTimes& times) {
    ClearReadOnly(path);
    if (!WriteWholeFile(path, stub, &times)) {
        ShowTiffFileError(GetLastError(), path);
        return 0;
    }
    return 1;
}

// The stub that replaces the local file: grey, naming the archive copy, or
// colour, naming the file itself. -1 when the file cannot be read or its
// thumbnail is not of the stub's kind (a grey stub holds a grey thumbnail).
int make_stub(LPCSTR local, LPCSTR archive, bool colour) {
    StubSource s;
    const int read = read_stub_source(local, s);
    if (read != 1) return read;
    const bool fits = colour ? s.thumb.samples == 3 && s.thumb.width != 0 && s.thumb.height != 0
                             : s.thumb.samples == 1 && s.record.width != 0 && s.record.height != 0;
    if (!fits) return -1;
    const std::vector<std::uint8_t> pixels = UnpaddedRows(s.thumb);
    const StubThumbnail thumb{pixels, s.thumb.width, s.thumb.height};
    const Record32 model = OemModelRecord(s.record);
    std::vector<std::uint8_t> stub;
    const bool built =
        colour ? BuildColourStub(local, model, MakeColourStubMakeRecord(s.record), thumb, stub)
               : BuildGreyStub(archive, model, MakeStubMakeRecord(s.record), thumb, stub);
    return built ? write_stub(local, stub, s.times) : -1;
}

} // namespace

int ArchiveFileTif(LPCSTR path, LPCSTR archivePath, int reduce, int mode) {
    {
        // A stub never goes to the archive: it would replace the archived
        // radiograph it stands for.
        FileHandle file(OpenForReading(path));
        Record32 make;
        if (file.valid()) {
            FileSource source(file.get());
            if (ReadTiffMakeRecord(source, make) && IsStubMakeRecord(make)) return 0;
        }
    }
    if (CopyArchiveFileWithMessages(path, archivePath) != 0) return 0;
    if (!reduce) return 1;
    return make_stub(path, archivePath, mode != 0);
}

int RestoreArchiveFileTif(LPCSTR fromPath, LPCSTR toPath) {
    return CopyArchiveFileWithMessages(fromPath, toPath);
}

void ShowTiffFileError(DWORD error, LPCSTR path) {
    char text[128];
    GetTiffMessage(message_id_for(error), text, sizeof text);
    ShowTiffMessageBox(with_path(text, path).c_str());
}

int ShowTiffMessageBox(LPCSTR text) {
    return MessageBox(ActiveWindow(), text, kInfoCaption, MB_OK) == IDOK ? 1 : 0;
}

} // namespace radfiles
