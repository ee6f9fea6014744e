// Archive copies of JPEG radiographs and stills, their stubs (the thumbnail
// as a small JPEG whose Make record begins with "AR"), and their restoring.
#include <vector>

#include "archive_stub.h"
#include "file_access.h"
#include "jpeg_exports.h"
#include "jpeg_radio.h"
#include "record_blocks.h"

namespace zwjpeg {

using namespace radfiles;

namespace {

void clear_read_only(LPCSTR path) {
    const DWORD attributes = GetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributes(path, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

// 0 when copied; else the error of the file that could not be opened, or 1
// when the copy failed. The destination keeps its content on failure.
int copy_archive_file(LPCSTR from, LPCSTR to) {
    {
        FileHandle test(CreateFile(from, GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!test.valid()) {
            const DWORD error = GetLastError();
            if (error != ERROR_ACCESS_DENIED) return static_cast<int>(error);
            clear_read_only(from);
        }
    }
    DWORD error = NO_ERROR;
    switch (CopyThroughTemporary(from, to, error)) {
    case CopyOutcome::Copied:
        return 0;
    case CopyOutcome::DestinationRefused:
        return static_cast<int>(error);
    case CopyOutcome::CopyFailed:
        break;
    }
    return 1;
}

// -1 when the file, its information or its thumbnail cannot be read (or
// the thumbnail is not of the stub's kind); 0 when it is a stub already or
// the stub cannot be written; 1 when the stub replaced it.
int make_stub(LPCSTR local, LPCSTR archive, bool colour) {
    std::vector<std::uint8_t> bytes;
    FileTimes times;
    {
        FileHandle file(OpenForReading(local));
        if (!file.valid() || !GetFileTimes(file.get(), times)) return -1;
    }
    if (!LoadFile(local, bytes)) return -1;
    RadioInfo r{};
    radio_info::sign(r);
    std::vector<std::vector<std::uint8_t>> drawings;
    if (!ReadJpegRadioInfo(bytes, r, true, &ToAnsi, drawings)) return -1;
    if (r.archived) return 0;
    PixelBlock thumb;
    if (!ReadJpegSmallRadio(bytes, thumb)) return -1;
    const unsigned samples = colour ? 3 : 1;
    if (thumb.samples != samples || thumb.width == 0 || thumb.height == 0) return -1;

    const std::size_t row = std::size_t(thumb.width) * samples;
    const std::size_t stride = (row + 3) & ~std::size_t(3);
    RadioSegment s;
    s.still = colour;
    s.model = MakeModelRecord(r);
    ToOem(s.model.data(), s.model.size());
    s.make = colour ? MakeColourStubMakeRecord(r) : MakeStubMakeRecord(r);
    s.document_name = colour ? local : archive;
    s.thumb_width = thumb.width;
    s.thumb_height = thumb.height;
    s.thumb_samples = samples;
    s.thumbnail.resize(row * thumb.height);
    for (unsigned y = 0; y < thumb.height; ++y)
        std::copy_n(thumb.data.begin() + std::ptrdiff_t(y * stride), row,
                    s.thumbnail.begin() + std::ptrdiff_t(y * row));
    EncodeSource px;
    px.top = s.thumbnail.data();
    px.step = static_cast<std::ptrdiff_t>(row);
    px.width = thumb.width;
    px.height = thumb.height;
    px.layout = colour ? PixelLayout::Rgb : PixelLayout::Grey;
    std::vector<std::uint8_t> stub;
    if (!BuildRadioJpeg(px, s, 0, 0, stub)) return 0;
    clear_read_only(local);
    WriteStep failed;
    return WriteWholeFile(local, stub, failed, &times) ? 1 : 0;
}

} // namespace

int WINAPI JpgArchiveFile(LPCSTR path, LPCSTR archivePath, int reduce, int mode) {
    // A stub never goes to the archive: it would replace the radiograph it
    // stands for.
    std::vector<std::uint8_t> bytes;
    RadioJpeg j;
    if (LoadFile(path, bytes) && OpenRadioJpeg(bytes, j) && j.segment &&
        IsStubMakeRecord(j.segment->make))
        return 0;
    if (copy_archive_file(path, archivePath) != 0) return 0;
    if (!reduce) return 1;
    return make_stub(path, archivePath, mode != 0);
}

int WINAPI JpgRestoreArchiveFile(LPCSTR fromPath, LPCSTR toPath) {
    return copy_archive_file(fromPath, toPath);
}

} // namespace zwjpeg
