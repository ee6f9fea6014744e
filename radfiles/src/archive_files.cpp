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
int CopyArchiveFile(LPCSTR from, LPCSTR to) {
    {
        FileHandle test(CreateFile(from, GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!test.valid()) {
            const DWORD error = GetLastError();
            if (error != ERROR_ACCESS_DENIED) {
                ShowTiffFileError(error, from);
                return static_cast<int>(error);
            }
            // A read-only file: made writable, as its stub will replace it.
            const DWORD attributes = GetFileAttributes(from);
            if (attributes != INVALID_FILE_ATTRIBUTES)
                SetFileAttributes(from, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
        }
    }
    DWORD error = NO_ERROR;
    switch (CopyThroughTemporary(from, to, error)) {
    case CopyOutcome::Copied:
        return 0;
    case CopyOutcome::DestinationRefused:
        ShowTiffFileError(error, to);
        return static_cast<int>(error);
    case CopyOutcome::CopyFailed:
        break;
    }
    return 1;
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

// The thumbnail's rows without their padding.
std::vector<std::uint8_t> packed_rows(const PixelBlock& b) {
    const std::size_t row = std::size_t(b.width) * b.samples;
    const std::size_t stride = (row + 3) & ~std::size_t(3);
    std::vector<std::uint8_t> out(row * b.height);
    for (unsigned y = 0; y < b.height; ++y)
        std::copy_n(b.data.begin() + std::ptrdiff_t(y * stride), row,
                    out.begin() + std::ptrdiff_t(y * row));
    return out;
}

// Replaces the local file by its stub, keeping its times; a read-only file
// is made writable first. On failure the file stays whole.
int write_stub(LPCSTR path, const std::vector<std::uint8_t>& stub, const FileTimes& times) {
    const DWORD attributes = GetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributes(path, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    WriteStep failed;
    if (!WriteWholeFile(path, stub, failed, &times)) {
        ShowTiffFileError(GetLastError(), path);
        return 0;
    }
    return 1;
}

Record32 oem_model(const RadioInfo& r) {
    Record32 model = MakeModelRecord(r);
    ToOem(model.data(), model.size());
    return model;
}

int MakeArchiveStub(LPCSTR local, LPCSTR archive) {
    StubSource s;
    const int read = read_stub_source(local, s);
    if (read != 1) return read;
    // A grey stub holds a grey thumbnail.
    if (s.thumb.samples != 1 || s.record.width == 0 || s.record.height == 0) return -1;
    const std::vector<std::uint8_t> pixels = packed_rows(s.thumb);
    std::vector<std::uint8_t> stub;
    if (!BuildGreyStub(archive, oem_model(s.record), MakeStubMakeRecord(s.record),
                       {pixels, s.thumb.width, s.thumb.height}, stub))
        return -1;
    return write_stub(local, stub, s.times);
}

int MakeColourArchiveStub(LPCSTR local) {
    StubSource s;
    const int read = read_stub_source(local, s);
    if (read != 1) return read;
    if (s.thumb.samples != 3 || s.thumb.width == 0 || s.thumb.height == 0) return -1;
    const std::vector<std::uint8_t> pixels = packed_rows(s.thumb);
    std::vector<std::uint8_t> stub;
    if (!BuildColourStub(local, oem_model(s.record), MakeColourStubMakeRecord(s.record),
                         {pixels, s.thumb.width, s.thumb.height}, stub))
        return -1;
    return write_stub(local, stub, s.times);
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
    if (CopyArchiveFile(path, archivePath) != 0) return 0;
    if (!reduce) return 1;
    return mode == 0 ? MakeArchiveStub(path, archivePath) : MakeColourArchiveStub(path);
}

int RestoreArchiveFileTif(LPCSTR fromPath, LPCSTR toPath) {
    return CopyArchiveFile(fromPath, toPath);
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
