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

// -1 when the file, its information or its thumbnail cannot be read (or
// the thumbnail is not of the stub's kind); 0 when it is a stub already or
// the stub cannot be written; 1 when the stub replaced it.
int make_stub(LPCSTR local, LPCSTR archive, bool colour) {
    std::vector<std::uint8_t> bytes;
    FileTimes times;
    {
        FileHandle file(OpenForReading(local));
        if (!file.valid() || !GetFileTimes(file.get(), times) || !LoadFile(file.get(), bytes))
            return -1;
    }
    RadioInfo r{};
    radio_info::sign(r);
    std::vector<std::vector<std::uint8_t>> drawings;
    if (!ReadJpegRadioInfo(bytes, r, true, &ToAnsi, drawings)) return -1;
    if (r.archived) return 0;
    PixelBlock thumb;
    if (!ReadJpegSmallRadio(bytes, thumb)) return -1;
    const unsigned samples = colour ? 3 : 1;
    if (thumb.samples != samples || thumb.width == 0 || thumb.height == 0) return -1;

    RadioSegment s;
    s.still = colour;
    s.model = OemModelRecord(r);
    s.make = colour ? MakeColourStubMakeRecord(r) : MakeStubMakeRecord(r);
    s.document_name = colour ? local : archive;
    s.thumb_width = thumb.width;
    s.thumb_height = thumb.height;
    s.thumb_samples = samples;
    s.thumbnail = UnpaddedRows(thumb);
    const EncodeSource px =
        StoredRows(s.thumbnail.data(), thumb.height, std::size_t(thumb.width) * samples, false,
                   thumb.width, thumb.height, colour ? PixelLayout::Rgb : PixelLayout::Grey);
    std::vector<std::uint8_t> stub;
    if (!BuildRadioJpeg(px, s, 0, 0, stub)) return 0;
    ClearReadOnly(local);
    return WriteWholeFile(local, stub, &times) ? 1 : 0;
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
    if (CopyArchiveFile(path, archivePath).result != 0) return 0;
    if (!reduce) return 1;
    return make_stub(path, archivePath, mode != 0);
}

int WINAPI JpgRestoreArchiveFile(LPCSTR fromPath, LPCSTR toPath) {
    return CopyArchiveFile(fromPath, toPath).result;
}

} // namespace zwjpeg
