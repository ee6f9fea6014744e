// The exports of the radiograph file library and their dispatch by the
// path's extension: ".TIF" files are answered here, ".JPG" files by the
// outside JPEG library under the same ordinal.
#include <cstring>
#include <vector>

#include "file_access.h"
#include "file_exports.h"
#include "frame_routines.h"
#include "global_block.h"
#include "image_ops.h"
#include "image_sources.h"
#include "outside_libraries.h"
#include "radfiles/outside_entries.h"
#include "radfiles/radfiles.h"
#include "radio_info_reader.h"
#include "radio_readers.h"
#include "radio_tiff.h"
#include "tiff_to_dib.h"
#include "tone_tables.h"
#include "win/codepage.h"
#include "win/memory.h"
#include "win/system_info.h"

namespace radfiles {

namespace {

// The cast is unchecked: `Proc` must match the signature and calling convention of the entry at
// that ordinal. A null address stays null, which callers test for.
template <class Proc>
Proc jpeg(int ordinal) {
    return reinterpret_cast<Proc>(JpegEntry(ordinal));
}

// What the JPEG library's entry answers, as `Result`; `absent` when the
// library or its entry is missing.
template <class Proc, class Result, class... Args>
Result call_jpeg(int ordinal, Result absent, Args... args) {
    const Proc entry = jpeg<Proc>(ordinal);
    return entry ? static_cast<Result>(entry(args...)) : absent;
}

// Strips of JPEG-compressed TIFF files, decoded by the JPEG library from
// the open file.
class FileJpegReader final : public JpegStripReader {
  public:
    explicit FileJpegReader(HANDLE file) : file_(file) {}

    // Mode 0 passes pointers to locals only because the entry takes them; what they hold
    // afterwards is not used.
    Outcome read_pixels(std::uint64_t position, std::vector<std::uint8_t>& block) override {
        int a = 0, b = 0, one = 1;
        return call(position, &a, &b, &one, 0, block);
    }
    // Mode 1 hands the row length and the sample count in by pointer. The middle argument is a
    // 16-bit scratch value here and an int in read_pixels, which is why `call` takes it as void*.
    Outcome read_rows(std::uint64_t position, std::uint32_t row_bytes, std::uint32_t samples,
                      std::vector<std::uint8_t>& block) override {
        int rows = static_cast<int>(row_bytes), count = static_cast<int>(samples);
        std::uint16_t scratch = 0;
        return call(position, &rows, &scratch, &count, 1, block);
    }

  private:
    Outcome call(std::uint64_t position, int* a, void* b, int* c, int mode,
                 std::vector<std::uint8_t>& block) {
        auto entry = jpeg<outside::ReadJpegStripProc>(101);
        // Unbound is kept apart from Failed, because a reader may go on without the library but
        // not after a failed decode.
        if (!entry) return Outcome::Unbound;
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(position);
        // The entry receives the handle but no offset, so the handle's own file pointer has to
        // stand at the strip beforehand. The 64-bit move covers positions past 2 GB.
        SetFilePointerEx(file_, at, nullptr, FILE_BEGIN);
        HGLOBAL h = entry(file_, a, b, c, mode);
        if (!h) return Outcome::Failed;
        {
            // The inner scope ends the lock's lifetime before GlobalFree. The bytes are copied out
            // because the block is freed here, whatever the caller does with them.
            LockedBlock l(h);
            if (l) block.assign(l.data(), l.data() + l.size());
        }
        GlobalFree(h);
        return Outcome::Image;
    }
    // Borrowed: this class never closes it, so the owning FileHandle has to outlive the reader.
    HANDLE file_;
};

// ---------------------------------------------------------------------------
// Writing a grey radiograph.
// ---------------------------------------------------------------------------

int WriteMainRadio(LPCSTR path, const RadioTiffSource& pixels, RadioInfo& r, bool full_record) {
    if (!HasRadioSignature(r)) {
        ShowIncompatibleRecord();
        return 0;
    }
    if (IsPcxPath(path) || IsGifPath(path)) return 0;
    // 5 is the LZW code (kCompressionLzw). It goes into the record before the Make record is made
    // from it.
    r.compression = 5;
    // The size is judged as signed 16-bit numbers, so a width of 40000 becomes -25536 and is
    // refused, just like zero.
    const auto w = static_cast<std::int16_t>(r.width), h = static_cast<std::int16_t>(r.height);
    if (w <= 0 || h <= 0) return 0;

    // The caller supplies pixels, row order and resolution; the copy takes everything that comes
    // from the record or the path.
    RadioTiffSource src = pixels;
    src.document_name = path;
    src.width = static_cast<unsigned>(w);
    src.height = static_cast<unsigned>(h);
    src.model = OemModelRecord(r);
    src.make = MakeRadioMakeRecord(r, full_record);
    Drawings drawings = CollectDrawings(r);
    src.drawing_count = drawings.count;
    for (const auto& o : drawings.objects) src.drawing_objects.emplace_back(o);

    // The file is built in this thread's buffer, kept (up to a size no
    // radiograph reaches) for the next one: its pages are then in place.
    constexpr std::size_t kMostKeptBytes = 32u << 20;
    thread_local std::vector<std::uint8_t> file;
    // Clearing drops the contents but keeps the capacity, which is what makes the buffer reusable.
    file.clear();
    const bool built = BuildRadioTiff(src, file);
    const bool written = built && WriteWholeFile(path, file);
    // Taken straight after the write, since freeing the buffer below could change the thread's
    // last error. It has a meaning only when the write failed.
    const DWORD error = GetLastError();
    // Swapping with an empty vector really gives the memory back, which clear() would not do. The
    // limit is 33554432 bytes of capacity.
    if (file.capacity() > kMostKeptBytes) std::vector<std::uint8_t>().swap(file);
    // A file that cannot be built is refused without a message; only a failed write reports the
    // system's error.
    if (!built) return 0;
    if (!written) {
        ShowSystemError(error);
        return 0;
    }
    return 1;
}

int SaveMainRadioTif(LPCSTR path, HGLOBAL hRadioInfo, HGLOBAL hImage) {
    RecordCopy r(hRadioInfo);
    if (!r) return 0;
    // Stays locked until WriteMainRadio has returned, because the rows handed to it are found in
    // this block.
    LockedBlock image(hImage);
    GreyImageRows rows;
    if (!image || !GreyRowsOfImage(*r, image, rows)) return 0;
    RadioTiffSource src;
    src.pixels = rows.rows;
    src.bottom_up = rows.bottom_up;
    src.xdpi = rows.xdpi;
    src.ydpi = rows.ydpi;
    // A zero size ends here without a message. In WriteMainRadio the signature check, which
    // reports a bad record, would come before the size check.
    if (r->width == 0 || r->height == 0) return 0;
    return WriteMainRadio(path, src, *r, r.full());
}

// ---------------------------------------------------------------------------
// Reading.
// ---------------------------------------------------------------------------

int GetInfoRadiosTif(LPCSTR path, HGLOBAL hRadioInfo) {
    FileHandle file(OpenForReading(path));
    if (!file.valid()) return 0;
    RecordCopy r(hRadioInfo);
    if (!r) return 0;
    FileSource source(file.get());
    std::vector<std::vector<std::uint8_t>> drawings;
    if (!ReadRadioInfo(source, *r, r.full(), &ToAnsi, drawings)) return 0;
    // Drawings are appended only once the whole reading has succeeded.
    for (const auto& object : drawings)
        AppendAnnotationObject(object.data(), static_cast<DWORD>(object.size()), *r);
    return 1;
}

// Without `allocate` the pixels end up in out.pixels; with it they are written straight into the
// allocator's memory and out.data refers to that. The JPEG reader and the source share one handle,
// so both live only as long as `file`.
bool read_main_radio(LPCSTR path, PixelBlock& out, const BlockAllocator* allocate = nullptr) {
    FileHandle file(OpenForReading(path));
    if (!file.valid()) return false;
    FileSource source(file.get());
    FileJpegReader jpeg(file.get());
    return ReadMainRadio(source, out, &jpeg, allocate);
}

// The image is decoded directly into the block that is returned, which saves a copy. keep() is
// reached only on success, and the sizes are stored only then. The width given back is the padded
// row length that ReadMainRadio reports, not the width in the file.
HGLOBAL main_radio_block(LPCSTR path, WORD* width, WORD* height) {
    OutputBlock block;
    const BlockAllocator allocate = block.allocator();
    PixelBlock b;
    if (!read_main_radio(path, b, &allocate)) return nullptr;
    if (width) *width = static_cast<WORD>(b.width);
    if (height) *height = static_cast<WORD>(b.height);
    return block.keep();
}

// A GIF or PCX radiograph wider than high is stored lying down: it is
// turned a quarter turn clockwise (and kept as it is when that fails).
void stand_up(PixelBlock& b) {
    if (b.width <= b.height) return;
    auto turned = TurnQuarterClockwise(b.pixels, b.width, b.height);
    if (turned.empty()) return;
    b.pixels = std::move(turned);
    // The span has to be set again, as the old one referred to the storage just replaced.
    b.data = b.pixels;
    // Read before b.width is overwritten. The turned image has as many rows as the old row had
    // bytes with its padding, so the height is the padded width and not the plain one.
    const unsigned padded_width = stride_of(b.width);
    b.width = b.height;
    b.height = padded_width;
}

HGLOBAL ResampleRadio(LPCSTR path, WORD width, WORD height) {
    if (width == 0 || height == 0) return nullptr;
    PixelBlock source;
    // TIFFGetRadioFormat sends only ".TIF" paths here; the old formats arrive through
    // TIFFGetSmallRadio.
    const bool old_format = IsGifPath(path) || IsPcxPath(path);
    if (!(old_format ? ReadOldFormatPixels(path, source) : read_main_radio(path, source)))
        return nullptr;
    if (source.width == 0 || source.height == 0) return nullptr;
    // Has to come before resampling, or a lying image would be squeezed into the upright target
    // size.
    if (old_format) stand_up(source);
    auto target = ResamplePixels(source.data, source.width, source.height, width, height);
    return target.empty() ? nullptr : NewBlock(target);
}

HGLOBAL ReadTiffToDibFile(LPCSTR path) {
    FileHandle file(OpenForReading(path));
    if (!file.valid()) return nullptr;
    FileSource source(file.get());
    FileJpegReader jpeg(file.get());
    OutputBlock block;
    // An empty result means failure; the block is then left to its own destructor instead of being
    // kept.
    if (ReadTiffToDib(source, block.allocator(), &jpeg).empty()) return nullptr;
    return block.keep();
}

// Runs with the system's critical-error boxes off, restoring the mode on
// every return.
class NoCriticalErrorBoxes {
  public:
    // SetErrorMode sets the new mode and returns the former one, so a single call both switches
    // and saves.
    NoCriticalErrorBoxes() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~NoCriticalErrorBoxes() { SetErrorMode(previous_); }

  private:
    UINT previous_;
};

} // namespace
} // namespace radfiles

using namespace radfiles;

// GIF and PCX paths get null here, although ResampleRadio could read them.
HGLOBAL WINAPI TIFFGetRadioFormat(LPCSTR path, WORD width, WORD height) {
    if (IsTifPath(path)) return ResampleRadio(path, width, height);
    if (IsJpgPath(path))
        return call_jpeg<outside::GetRadioFormatProc, HGLOBAL>(2, nullptr, path, width, height);
    return nullptr;
}

int WINAPI TIFFUpdateInfoRadios(LPCSTR path, HGLOBAL radioInfo) {
    if (IsTifPath(path)) return UpdateRadioInfoFile(path, radioInfo);
    if (IsJpgPath(path)) return call_jpeg<outside::RecordProc, int>(3, 0, path, radioInfo);
    return 0;
}

int WINAPI TIFFSaveMainRadio(LPCSTR path, HGLOBAL radioInfo, HGLOBAL image) {
    if (IsTifPath(path)) return SaveMainRadioTif(path, radioInfo, image);
    if (IsJpgPath(path))
        return call_jpeg<outside::SaveMainRadioProc, int>(4, 0, path, radioInfo, image);
    return 0;
}

int WINAPI TIFFGetInfoRadios(LPCSTR path, HGLOBAL radioInfo) {
    if (IsTifPath(path)) return GetInfoRadiosTif(path, radioInfo);
    if (IsPcxPath(path)) return ReadPcxInfo(path, radioInfo);
    if (IsGifPath(path)) return ReadGifInfo(path, radioInfo);
    if (IsJpgPath(path)) return call_jpeg<outside::RecordProc, int>(5, 0, path, radioInfo);
    return 0;
}

HGLOBAL WINAPI TIFFGetMainRadio(LPCSTR path, WORD* width, WORD* height) {
    if (IsTifPath(path)) return main_radio_block(path, width, height);
    if (IsGifPath(path) || IsPcxPath(path)) {
        PixelBlock b;
        if (!ReadOldFormatPixels(path, b)) return nullptr;
        // Comes before NewPixelBlock so that the sizes reported are those of the upright image.
        stand_up(b);
        return NewPixelBlock(b, width, height);
    }
    if (IsJpgPath(path))
        return call_jpeg<outside::GetPixelsProc, HGLOBAL>(6, nullptr, path, width, height);
    return nullptr;
}

HGLOBAL WINAPI TIFFGetSmallRadio(LPCSTR path, WORD* width, WORD* height) {
    if (IsPcxPath(path) || IsGifPath(path)) {
        // The sizes are stored before the file is read, so they are set even when the result is
        // null.
        if (width) *width = 80;
        if (height) *height = 100;
        return ResampleRadio(path, 80, 100);
    }
    if (IsTifPath(path)) return ReadPixelBlockFile(path, &ReadSmallRadio, width, height);
    if (IsJpgPath(path))
        return call_jpeg<outside::GetPixelsProc, HGLOBAL>(7, nullptr, path, width, height);
    return nullptr;
}

int WINAPI TIFFArchiveFile(LPCSTR path, LPCSTR archivePath, int reduce, int mode) {
    // Declared first so that the outside library's file access is covered as well as this
    // library's own.
    NoCriticalErrorBoxes quiet;
    if (IsPcxPath(path) || IsGifPath(path)) return 0;
    if (IsTifPath(path)) return ArchiveFileTif(path, archivePath, reduce, mode);
    // The answer is cut to 16 bits with a sign: 0xFFFF comes back as -1. TIFFRestoreArchiveFile
    // cuts without a sign and gives 65535.
    if (IsJpgPath(path))
        return call_jpeg<outside::ArchiveFileProc, std::int16_t>(8, 0, path, archivePath, reduce,
                                                                 mode);
    return 0;
}

int WINAPI TIFFRestoreArchiveFile(LPCSTR fromPath, LPCSTR toPath) {
    NoCriticalErrorBoxes quiet;
    // Refusals answer 1 in this function, where TIFFArchiveFile answers 0. The same holds for an
    // unknown extension and for a missing JPEG library.
    if (IsPcxPath(fromPath) || IsGifPath(fromPath)) return 1;
    if (IsTifPath(fromPath)) return RestoreArchiveFileTif(fromPath, toPath);
    if (IsJpgPath(fromPath))
        return call_jpeg<outside::RestoreArchiveFileProc, std::uint16_t>(9, 1, fromPath, toPath);
    return 1;
}

int WINAPI TIFFSaveStvImage(LPCSTR path, HGLOBAL radioInfo, LPBYTE pixels) {
    if (IsTifPath(path)) return SaveStillTif(path, radioInfo, pixels);
    if (IsJpgPath(path))
        return call_jpeg<outside::SaveStvImageProc, int>(10, 0, path, radioInfo, pixels);
    return 0;
}

HGLOBAL WINAPI TIFFGetStvImage(LPCSTR path, WORD* width, WORD* height) {
    if (IsTifPath(path)) return GetStillTif(path, width, height);
    if (IsJpgPath(path))
        return call_jpeg<outside::GetPixelsProc, HGLOBAL>(11, nullptr, path, width, height);
    return nullptr;
}

// `lut` may be null; otherwise it needs room for 256 bytes. The returned pointer is the library's
// own table and not the caller's copy, so it must not be freed.
const BYTE* WINAPI TIFFApplyGammaToLut(LPBYTE lut, int gamma) {
    const std::uint8_t* table = ToneTable(FindToneTable(gamma));
    if (lut) std::memcpy(lut, table, 256);
    return table;
}

HGLOBAL WINAPI TIFFGetGrayscaleDIB(LPCSTR path, int* a, int* b, int* c) {
    if (!IsJpgPath(path)) return nullptr;
    return call_jpeg<outside::GetDibProc, HGLOBAL>(100, nullptr, path, a, b, c);
}

int WINAPI TIFFSaveStvDibImage(LPCSTR path, HGLOBAL radioInfo, HGLOBAL dib) {
    LONG w, h;
    WORD bits;
    GetDibInfo(dib, &w, &h, &bits);
    // The depth is checked before the extension, so the rule holds for JPEG and TIFF alike.
    if (bits != 24) return 0;
    if (IsJpgPath(path))
        return call_jpeg<outside::SaveStvDibImageProc, int>(102, 0, path, radioInfo, dib);
    if (IsTifPath(path)) return SaveStillDibTif(path, radioInfo, dib);
    return 0;
}

// The extension is not looked at: a TIFF is written under whatever name is given.
int WINAPI TIFFWriteDIB(LPCSTR path, HGLOBAL dib) {
    return WriteDibAsTiff(path, dib);
}

HGLOBAL WINAPI TIFFReadToDIB(LPCSTR path) {
    if (IsGifPath(path) || IsPcxPath(path)) return ReadOldFormatDib(path);
    if (IsJpgPath(path)) {
        // The entry takes three int pointers; their values are dropped, as this export has no way
        // to return them.
        int a = 0, b = 0, c = 0;
        return call_jpeg<outside::GetDibProc, HGLOBAL>(100, nullptr, path, &a, &b, &c);
    }
    if (IsTifPath(path)) return ReadTiffToDibFile(path);
    return nullptr;
}

void WINAPI TIFFTestNewExpoData() {}
