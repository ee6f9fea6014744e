#include "bmp_loading.h"

#include <cstring>
#include <vector>

#include "file_checks.h"
#include "win/bitmap_types.h"
#include "win/files.h"
#include "win/memory.h"

namespace {

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint64_t kInfoHeaderSize = 40;
constexpr std::int32_t kMostRows = 32768;
constexpr std::uint64_t kMostFileBytes = 512ull << 20;

std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

} // namespace

HGLOBAL PackedBitmapFromBmp(std::span<const std::uint8_t> file) {
    if (file.size() < kFileHeaderSize + kInfoHeaderSize) return HGLOBAL();
    if (file[0] != 'B' || file[1] != 'M') return HGLOBAL();
    std::uint64_t data_offset = u32_at(file, 10);
    BITMAPINFOHEADER header;
    std::memcpy(&header, file.data() + kFileHeaderSize, sizeof header);
    static_assert(sizeof header == kInfoHeaderSize);

    if (header.biSize < kInfoHeaderSize || header.biSize > file.size() - kFileHeaderSize)
        return HGLOBAL();
    if (header.biWidth <= 0 || header.biHeight <= 0 || header.biHeight > kMostRows)
        return HGLOBAL();
    if (header.biPlanes != 1 || header.biCompression != BI_RGB) return HGLOBAL();
    std::uint64_t bits = header.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return HGLOBAL();

    std::uint64_t colours = header.biClrUsed;
    std::uint64_t most_colours = bits <= 8 ? 1ull << bits : 256;
    if (colours == 0 && bits <= 8) colours = 1ull << bits;
    if (colours > most_colours) return HGLOBAL();

    std::uint64_t stride = (bits * static_cast<std::uint64_t>(header.biWidth) + 31) / 32 * 4;
    std::uint64_t rows_size = stride * static_cast<std::uint64_t>(header.biHeight);
    std::uint64_t image = header.biSizeImage ? header.biSizeImage : rows_size;
    if (image < rows_size) return HGLOBAL();

    std::uint64_t table_at = kFileHeaderSize + header.biSize;
    std::uint64_t table_size = 4 * colours;
    std::uint64_t pixels_at = data_offset ? data_offset : table_at + table_size;
    if (table_at + table_size > file.size() || pixels_at > file.size() ||
        image > file.size() - pixels_at)
        return HGLOBAL();

    header.biSize = kInfoHeaderSize;
    header.biClrUsed = static_cast<DWORD>(colours);
    header.biSizeImage = static_cast<DWORD>(image);
    std::uint64_t total = kInfoHeaderSize + table_size + image;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(total));
    if (!block) return HGLOBAL();
    auto* out = static_cast<std::uint8_t*>(GlobalLock(block));
    if (!out) {
        GlobalFree(block);
        return HGLOBAL();
    }
    std::memcpy(out, &header, sizeof header);
    std::memcpy(out + kInfoHeaderSize, file.data() + table_at,
                static_cast<std::size_t>(table_size));
    std::memcpy(out + kInfoHeaderSize + table_size, file.data() + pixels_at,
                static_cast<std::size_t>(image));
    GlobalUnlock(block);
    return block;
}

HGLOBAL LoadBmpFile(LPCSTR path) {
    if (!FileExists(path)) return HGLOBAL();
    const std::optional<std::string> file = ReadWholeFile(path, FILE_SHARE_READ, kMostFileBytes);
    if (!file) return HGLOBAL();
    return PackedBitmapFromBmp({reinterpret_cast<const std::uint8_t*>(file->data()), file->size()});
}
