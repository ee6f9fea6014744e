/*
 * Turns a picture file into a newly allocated global block and such a block back into a BMP file.
 * The ending of the name picks the way in: TIFF names go through a function of radfiles.DLL,
 * loaded for that one call, and other names are read whole and parsed as BMP. Both ways meet in
 * to_24_bits, which compares the header with the bytes present before it copies pixels. Failures
 * come back as a null handle or false, and the caller owns the block it gets.
 */
#include "host_image.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

#include "packed_dib.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/modules.h"
#include "zw/bmp_file.h"

namespace retouchhost {

namespace {

using TiffReadToDib = HGLOBAL(WINAPI*)(LPCSTR path);
constexpr int kTiffReadToDibOrdinal = 201;

// An empty result stands for a failed open or read as well as for an empty file; a short read is
// dropped whole, so no caller sees half a file.
std::vector<std::uint8_t> read_file(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    HANDLE file = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE) return bytes;
    const DWORD size = GetFileSize(file, nullptr);
    if (size != INVALID_FILE_SIZE) {
        bytes.resize(size);
        DWORD read = 0;
        if (!ReadFile(file, bytes.data(), size, &read, nullptr) || read != size) bytes.clear();
    }
    CloseHandle(file);
    return bytes;
}

// Only the text is lowered, so the suffix must be given in lower case. The cast matters because
// tolower is undefined for negative char values.
bool ends_with_nocase(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
            return false;
    return true;
}

// Any packed DIB of 24 bits, or of 1 to 8 bits with its colours, as a
// bottom-up 24-bit block.
HGLOBAL to_24_bits(std::span<const std::uint8_t> dib) {
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return HGLOBAL();
    BITMAPINFOHEADER in;
    std::memcpy(&in, dib.data(), sizeof in);
    const int bits = in.biBitCount;
    if (in.biCompression != BI_RGB || in.biWidth <= 0 || in.biHeight == 0 ||
        (bits != 24 && bits != 8 && bits != 4 && bits != 1))
        return HGLOBAL();
    const LONG width = in.biWidth, height = in.biHeight < 0 ? -in.biHeight : in.biHeight;
    // A count of 0 in the header means the full table, 16 colours at 4 bits.
    const std::size_t colours = bits == 24 ? 0 : (in.biClrUsed ? in.biClrUsed : 1u << bits);
    // Rows are padded to 4 bytes: 10 pixels at 4 bits are 40 bits, which take 8 bytes.
    const std::size_t in_stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    const std::size_t offset = in.biSize + colours * 4;
    // After this test the colour table and every source row lie inside the input, which the copy
    // loop relies on.
    if (in.biSize < sizeof in || offset + in_stride * height > dib.size()) return HGLOBAL();
    const std::size_t out_stride = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
    // GHND clears the block, so row padding is zero and pixels the loop skips stay black.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + out_stride * height);
    auto* out = static_cast<std::uint8_t*>(GlobalLock(block));
    if (!out) {
        if (block) GlobalFree(block);
        return HGLOBAL();
    }
    BITMAPINFOHEADER header = packed_dib::make_header(width, height, 24);
    std::memcpy(out, &header, sizeof header);
    const std::uint8_t* table = dib.data() + in.biSize;
    for (LONG row = 0; row < height; ++row) {
        // Row `row` of the output counts from the bottom.
        const LONG source_row = in.biHeight < 0 ? height - 1 - row : row;
        // A negative height means rows stored top first, so they are taken in reverse: with 3
        // rows, output row 0 comes from source row 2.
        const std::uint8_t* src = dib.data() + offset + in_stride * source_row;
        std::uint8_t* dst = out + sizeof header + out_stride * row;
        for (LONG x = 0; x < width; ++x) {
            if (bits == 24) {
                std::memcpy(dst + 3 * x, src + 3 * x, 3);
                continue;
            }
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            // The leftmost pixel sits in the high bits. At 4 bits, pixel 3 starts at bit 12, so it
            // is byte 1 shifted by 0, the low half.
            const unsigned index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            // An index past a short table is skipped. Table entries hold blue, green, red and a
            // spare byte, so the first three match a 24-bit pixel.
            if (index < colours) std::memcpy(dst + 3 * x, table + 4 * index, 3);
        }
    }
    GlobalUnlock(block);
    return block;
}

HGLOBAL read_tiff(const std::string& path) {
    HMODULE files = LoadLibrary("radfiles.DLL");
    if (!files) return HGLOBAL();
    auto read = reinterpret_cast<TiffReadToDib>(
        GetProcAddress(files, MAKEINTRESOURCE(kTiffReadToDibOrdinal)));
    HGLOBAL result{};
    if (HGLOBAL dib = read ? read(path.c_str()) : HGLOBAL()) {
        const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
        // The result is a separate copy, so the library's block can be freed and the library
        // unloaded afterwards.
        if (bytes) result = to_24_bits({bytes, GlobalSize(dib)});
        GlobalUnlock(dib);
        GlobalFree(dib);
    }
    FreeLibrary(files);
    return result;
}

} // namespace

HGLOBAL ReadStill(const std::string& path) {
    if (ends_with_nocase(path, ".tif") || ends_with_nocase(path, ".tiff")) return read_tiff(path);
    const auto file = read_file(path);
    auto bmp = zw::gdi::bmp::read_bmp(file);
    if (!bmp.ok()) return HGLOBAL();
    return to_24_bits(bmp.dib);
}

bool WriteBmpFile(const std::string& path, HGLOBAL image) {
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(image));
    if (!bytes) return false;
    // The BMP is built before the file is opened, because CREATE_ALWAYS empties an existing file;
    // a block that cannot be encoded leaves the old file as it was.
    const auto out = zw::gdi::bmp::write_bmp({bytes, GlobalSize(image)});
    GlobalUnlock(image);
    if (out.empty()) return false;
    HANDLE file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(file, out.data(), static_cast<DWORD>(out.size()), &written, nullptr) &&
        written == out.size();
    CloseHandle(file);
    return ok;
}

} // namespace retouchhost
