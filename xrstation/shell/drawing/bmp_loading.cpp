#include "bmp_loading.h"

#include <algorithm>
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

// Where a bitmap file's parts lie, from its first bytes (`head`, at least
// the headers and the colour table) and its whole size.
struct BmpLayout {
    BITMAPINFOHEADER header; // as the packed bitmap carries it
    std::uint64_t table_at = 0;
    std::uint64_t table_size = 0;
    std::uint64_t pixels_at = 0;
    std::uint64_t image = 0;
};

enum class Layout { Ok, Refused, ShortHead };

Layout bmp_layout(std::span<const std::uint8_t> head, std::uint64_t file_size, BmpLayout& out) {
    if (file_size < kFileHeaderSize + kInfoHeaderSize) return Layout::Refused;
    if (head.size() < kFileHeaderSize + kInfoHeaderSize) return Layout::ShortHead;
    if (head[0] != 'B' || head[1] != 'M') return Layout::Refused;
    std::uint64_t data_offset = u32_at(head, 10);
    BITMAPINFOHEADER& header = out.header;
    std::memcpy(&header, head.data() + kFileHeaderSize, sizeof header);
    static_assert(sizeof header == kInfoHeaderSize);

    if (header.biSize < kInfoHeaderSize || header.biSize > file_size - kFileHeaderSize)
        return Layout::Refused;
    if (header.biWidth <= 0 || header.biHeight <= 0 || header.biHeight > kMostRows)
        return Layout::Refused;
    if (header.biPlanes != 1 || header.biCompression != BI_RGB) return Layout::Refused;
    std::uint64_t bits = header.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Layout::Refused;

    std::uint64_t colours = header.biClrUsed;
    std::uint64_t most_colours = bits <= 8 ? 1ull << bits : 256;
    if (colours == 0 && bits <= 8) colours = 1ull << bits;
    if (colours > most_colours) return Layout::Refused;

    std::uint64_t stride = (bits * static_cast<std::uint64_t>(header.biWidth) + 31) / 32 * 4;
    std::uint64_t rows_size = stride * static_cast<std::uint64_t>(header.biHeight);
    std::uint64_t image = header.biSizeImage ? header.biSizeImage : rows_size;
    if (image < rows_size) return Layout::Refused;

    std::uint64_t table_at = kFileHeaderSize + header.biSize;
    std::uint64_t table_size = 4 * colours;
    std::uint64_t pixels_at = data_offset ? data_offset : table_at + table_size;
    if (table_at + table_size > file_size || pixels_at > file_size ||
        image > file_size - pixels_at)
        return Layout::Refused;
    if (table_at + table_size > head.size()) return Layout::ShortHead;

    header.biSize = kInfoHeaderSize;
    header.biClrUsed = static_cast<DWORD>(colours);
    header.biSizeImage = static_cast<DWORD>(image);
    out.table_at = table_at;
    out.table_size = table_size;
    out.pixels_at = pixels_at;
    out.image = image;
    return Layout::Ok;
}

// A block for the packed bitmap of `layout`, its header and colour table
// filled and locked at `out`; the pixels are the caller's to write.
HGLOBAL packed_block(const BmpLayout& layout, std::span<const std::uint8_t> head,
                     std::uint8_t*& out) {
    std::uint64_t total = kInfoHeaderSize + layout.table_size + layout.image;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(total));
    if (!block) return HGLOBAL();
    out = static_cast<std::uint8_t*>(GlobalLock(block));
    if (!out) {
        GlobalFree(block);
        return HGLOBAL();
    }
    std::memcpy(out, &layout.header, sizeof layout.header);
    std::memcpy(out + kInfoHeaderSize, head.data() + layout.table_at,
                static_cast<std::size_t>(layout.table_size));
    return block;
}

// The bytes read from `file` at `at` into `out`, all of them or false.
bool read_at(HANDLE file, std::uint64_t at, std::uint8_t* out, std::uint64_t size) {
    LARGE_INTEGER where{};
    where.QuadPart = static_cast<LONGLONG>(at);
    if (!SetFilePointerEx(file, where, nullptr, FILE_BEGIN)) return false;
    while (size > 0) {
        const DWORD want = static_cast<DWORD>(std::min<std::uint64_t>(size, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file, out, want, &got, nullptr) || got != want) return false;
        out += got;
        size -= got;
    }
    return true;
}

// The headers and the colour table lie in the first bytes of every bitmap
// this program writes or receives.
constexpr std::uint64_t kHeadBytes = 64 * 1024;

} // namespace

HGLOBAL PackedBitmapFromBmp(std::span<const std::uint8_t> file) {
    BmpLayout layout;
    if (bmp_layout(file, file.size(), layout) != Layout::Ok) return HGLOBAL();
    std::uint8_t* out = nullptr;
    HGLOBAL block = packed_block(layout, file, out);
    if (!block) return HGLOBAL();
    std::memcpy(out + kInfoHeaderSize + layout.table_size, file.data() + layout.pixels_at,
                static_cast<std::size_t>(layout.image));
    GlobalUnlock(block);
    return block;
}

// The pixels are read straight into the packed bitmap: an image of a few
// megabytes is neither read into a buffer of its own nor copied.
HGLOBAL LoadBmpFile(LPCSTR path) {
    if (!FileExists(path)) return HGLOBAL();
    HANDLE f = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return HGLOBAL();
    struct Closer {
        HANDLE h;
        ~Closer() { CloseHandle(h); }
    } closer{f};
    DWORD high = 0;
    const DWORD low = GetFileSize(f, &high);
    const std::uint64_t size = (std::uint64_t{high} << 32) | low;
    if (low == INVALID_FILE_SIZE || size > kMostFileBytes) return HGLOBAL();
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min(size, kHeadBytes)));
    if (!read_at(f, 0, head.data(), head.size())) return HGLOBAL();
    BmpLayout layout;
    const Layout found = bmp_layout(head, size, layout);
    if (found == Layout::Refused) return HGLOBAL();
    if (found == Layout::ShortHead) {
        // A colour table far into the file: read the whole of it.
        head.resize(static_cast<std::size_t>(size));
        if (!read_at(f, 0, head.data(), head.size())) return HGLOBAL();
        return PackedBitmapFromBmp(head);
    }
    std::uint8_t* out = nullptr;
    HGLOBAL block = packed_block(layout, head, out);
    if (!block) return HGLOBAL();
    const bool read = read_at(f, layout.pixels_at, out + kInfoHeaderSize + layout.table_size,
                              layout.image);
    GlobalUnlock(block);
    if (!read) {
        GlobalFree(block);
        return HGLOBAL();
    }
    return block;
}
