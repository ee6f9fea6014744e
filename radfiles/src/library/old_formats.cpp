// Older GIF and PCX radiographs read from their files: pixels, packed
// bitmaps and information records.
#include <vector>

#include "file_access.h"
#include "file_exports.h"
#include "frame_routines.h"
#include "gif_reader.h"
#include "pcx_reader.h"
#include "radio_info_reader.h"
#include "record_blocks.h"

namespace radfiles {

// The path's extension alone picks the decoder, never the file's contents. The file is opened
// first, so a path that cannot be opened and a path with another extension both end in false.
bool ReadOldFormatPixels(LPCSTR path, PixelBlock& out) {
    FileHandle file(OpenForReading(path));
    if (!file.valid()) return false;
    FileSource source(file.get());
    if (IsGifPath(path)) return DecodeGif(source, out);
    if (IsPcxPath(path)) return ReadPcxImage(source, out);
    return false;
}

HGLOBAL ReadOldFormatDib(LPCSTR path) {
    FileHandle file(OpenForReading(path));
    if (!file.valid()) return nullptr;
    FileSource source(file.get());
    std::vector<std::uint8_t> dib;
    const bool ok = IsGifPath(path)   ? ReadGifToDib(source, dib)
                    : IsPcxPath(path) ? ReadPcxToDib(source, dib)
                                      : false;
    // A block is made only after a complete decode; whatever a failed decoder left in `dib` is
    // dropped.
    return ok ? NewBlock(dib) : nullptr;
}

int ReadPcxInfo(LPCSTR path, HGLOBAL radioInfo) {
    FileHandle file(OpenForReading(path));
    if (!file.valid()) return 0;
    FileSource source(file.get());
    std::uint8_t bytes[kPcxHeaderSize];
    PcxHeader header;
    // A file shorter than the header is refused before any byte is interpreted, and before the
    // record is opened.
    if (source.read_at(0, bytes) != kPcxHeaderSize || !ReadPcxHeader(bytes, header)) return 0;
    RecordCopy r(radioInfo);
    if (!r) return 0;
    // The row length in bytes goes where ReadGifInfo passes the width, so padding bytes at a row's
    // end count as pixels.
    FillOldFormatInfo(*r, header.bytes_per_line, header.height, header.tooth);
    return 1;
}

int ReadGifInfo(LPCSTR path, HGLOBAL radioInfo) {
    FileHandle file(OpenForReading(path));
    if (!file.valid()) return 0;
    FileSource source(file.get());
    GifSize size;
    // Only 8-bit GIF images are accepted.
    if (!ReadGifSize(source, size) || size.bits != 8) return 0;
    RecordCopy r(radioInfo);
    if (!r) return 0;
    FillOldFormatInfo(*r, size.width, size.height, size.tooth);
    return 1;
}

} // namespace radfiles
