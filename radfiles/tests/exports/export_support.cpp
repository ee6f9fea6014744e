/*
 * Gives the export tests their common ground: Windows folders mapped to Linux ones, record blocks,
 * bitmaps with computable pixels, file times, outside libraries and the log of message boxes. Data
 * moves between tests and exports in global memory blocks, which block_of and block_bytes convert
 * from and to byte vectors. Functions that return an HGLOBAL pass it to the caller to free, while
 * those returning a record or bytes have already released what they used. A global environment
 * links the library modules before the first test runs.
 */
#include "exports/export_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "outside_libraries.h"
#include "packed_dib.h"
#include "radfiles/radfiles.h"
#include "win/files.h"
#include "win/time.h"
#include "zw/module.h"
#include "zw/paths.h"
#include "zw/ui_script.h"

namespace radfiles::test {

namespace fs = std::filesystem;

namespace {

// Links the load-time libraries' entry points, as a program's start does.
class AttachModules : public ::testing::Environment {
  public:
    void SetUp() override { zw::attach_linked_modules(); }
};
// The initialiser does the work: it registers the environment before main starts. GoogleTest then
// owns the object and deletes it, so nothing here may.
const auto* const kAttach = ::testing::AddGlobalTestEnvironment(new AttachModules);

fs::path program_folder() {
    // Taken from the running binary, so the result does not depend on the current directory.
    return fs::read_symlink("/proc/self/exe").parent_path();
}

} // namespace

std::string windows_folder(const std::string& name) {
    const std::string path = "C:\\" + name;
    auto linux = zw::to_linux_path(path);
    EXPECT_TRUE(linux.has_value());
    // Leftovers of an earlier run are removed first. The name may contain backslashes, such as
    // XRAY\00012, so the whole chain of folders is created.
    fs::remove_all(*linux);
    fs::create_directories(*linux);
    return path + "\\";
}

fs::path linux_path(const std::string& windows_path) {
    auto p = zw::to_linux_path(windows_path);
    // A path that cannot be mapped gives an empty path.
    return p ? *p : fs::path();
}

HGLOBAL new_record(bool bitmap_marker, std::size_t size) {
    HGLOBAL h = GlobalAlloc(GHND, size);
    RadioInfo r{};
    radio_info::sign(r);
    if (bitmap_marker) r.image_marker = radio_info::kBitmapMarker;
    auto* p = static_cast<std::uint8_t*>(GlobalLock(h));
    // The copy is limited to the smaller of block and record: a short block is not overrun, and in
    // a longer one the rest stays zero from GHND.
    std::memcpy(p, &r, std::min(size, sizeof r));
    GlobalUnlock(h);
    return h;
}

RadioInfo read_record(HGLOBAL h) {
    // Starts zeroed, so fields beyond the end of a short block read as zero.
    RadioInfo r{};
    auto* p = static_cast<std::uint8_t*>(GlobalLock(h));
    std::memcpy(&r, p, std::min<std::size_t>(GlobalSize(h), sizeof r));
    GlobalUnlock(h);
    return r;
}

// Overwrites the whole record, signature included; change a record by reading it, editing the copy
// and writing that back.
void write_record(HGLOBAL h, const RadioInfo& r) {
    auto* p = static_cast<std::uint8_t*>(GlobalLock(h));
    std::memcpy(p, &r, std::min<std::size_t>(GlobalSize(h), sizeof r));
    GlobalUnlock(h);
}

std::uint8_t grey_value(int x, int y) {
    // The x ^ y term breaks up the even gradient, and the unequal factors tell rows from columns:
    // (3, 1) gives 20 but (1, 3) gives 16.
    return static_cast<std::uint8_t>((x * 5 + y * 3 + (x ^ y)) & 0xFF);
}

HGLOBAL make_grey_dib(int width, int height, std::int32_t pels_per_metre) {
    BITMAPINFOHEADER hdr = packed_dib::make_header(width, height, 8);
    hdr.biXPelsPerMeter = hdr.biYPelsPerMeter = pels_per_metre;
    const std::size_t stride = packed_dib::row_stride(width, 8);
    Bytes dib(packed_dib::total_size(hdr), 0);
    std::memcpy(dib.data(), &hdr, sizeof hdr);
    // Entry i is the grey i, so a pixel's index is also its brightness. The fourth byte of each
    // entry stays zero.
    for (int i = 0; i < 256; ++i)
        dib[40 + 4 * i] = dib[41 + 4 * i] = dib[42 + 4 * i] = static_cast<std::uint8_t>(i);
    std::uint8_t* bits = dib.data() + packed_dib::bits_offset(hdr);
    // Row y from the top is stored at height - 1 - y; in a 40-row bitmap the top row is stored
    // last, as row 39.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[std::size_t(height - 1 - y) * stride + x] = grey_value(x, y);
    return block_of(dib);
}

std::array<std::uint8_t, 3> rgb_value(int x, int y) {
    // The three channels follow different formulas, so swapped colours are noticed: (2, 0) gives
    // 6, 2, 1. Red and green wrap at 256, and blue stays between 1 and 128.
    return {static_cast<std::uint8_t>(x * 3 + y), static_cast<std::uint8_t>(x + y * 5),
            static_cast<std::uint8_t>(1 + ((x * y) & 0x7F))};
}

HGLOBAL make_rgb_dib(int width, int height, std::uint32_t colours_used) {
    BITMAPINFOHEADER hdr = packed_dib::make_header(width, height, 24, colours_used);
    const std::size_t stride = packed_dib::row_stride(width, 24);
    Bytes dib(packed_dib::total_size(hdr), 0);
    std::memcpy(dib.data(), &hdr, sizeof hdr);
    // The offset includes the optional colour table: three entries move the pixels from 40 to 52.
    std::uint8_t* bits = dib.data() + packed_dib::bits_offset(hdr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto c = rgb_value(x, y);
            std::uint8_t* p = bits + std::size_t(height - 1 - y) * stride + 3 * x;
            // Packed bitmaps store blue first, so the red, green, blue triple is written in
            // reverse.
            p[0] = c[2];
            p[1] = c[1];
            p[2] = c[0];
        }
    return block_of(dib);
}

FILETIME write_time(const std::string& path) {
    FILETIME t{};
    HANDLE f =
        CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(f, INVALID_HANDLE_VALUE) << path;
    // The check above only records the failure, so the function still has to leave here, with a
    // zero time.
    if (f == INVALID_HANDLE_VALUE) return t;
    GetFileTime(f, nullptr, nullptr, &t);
    CloseHandle(f);
    return t;
}

void set_times(const std::string& path, const FILETIME& created, const FILETIME& accessed,
               const FILETIME& written) {
    HANDLE f = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                          nullptr);
    // A fatal check returns from this function alone; the calling test goes on with the failure
    // recorded.
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(SetFileTime(f, &created, &accessed, &written));
    CloseHandle(f);
}

FILETIME filetime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    // The weekday is left at 0, since SystemTimeToFileTime ignores it.
    SYSTEMTIME s{year, month, 0, day, hour, minute, second, 0};
    FILETIME t{};
    EXPECT_TRUE(SystemTimeToFileTime(&s, &t));
    return t;
}

SYSTEMTIME calendar(const FILETIME& t) {
    SYSTEMTIME s{};
    EXPECT_TRUE(FileTimeToSystemTime(&t, &s));
    return s;
}

Bytes block_bytes(HGLOBAL h) {
    // A null block gives no bytes, which lets callers pass on the result of a failed export
    // directly.
    if (!h) return {};
    auto* p = static_cast<std::uint8_t*>(GlobalLock(h));
    Bytes b(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return b;
}

HGLOBAL block_of(const Bytes& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    // A movable block has no fixed address, so it must be locked to get a pointer for the copy.
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

RadioInfo stored_info(const std::string& path) {
    HGLOBAL h = new_record();
    EXPECT_NE(TIFFGetInfoRadios(path.c_str(), h), 0) << path;
    RadioInfo r = read_record(h);
    GlobalFree(h);
    return r;
}

Bytes stored_thumbnail(const std::string& path) {
    WORD w, h;
    HGLOBAL t = TIFFGetSmallRadio(path.c_str(), &w, &h);
    Bytes b = block_bytes(t);
    if (t) GlobalFree(t);
    return b;
}

// A new file each time (never rewriting one a loaded library may map).
void place_library(const char* built_name, const char* windows_name) {
    // Must come before the copy, because copy_file refuses an existing target by default. Removing
    // a file that is absent is no error.
    fs::remove(program_folder() / windows_name);
    fs::copy_file(program_folder().parent_path() / built_name, program_folder() / windows_name);
}

void place_fake_jpeg() {
    place_library("radfiles_fake_jpeg.dll", "ZWJPEG32.DLL");
}
void place_fake_messages() {
    place_library("radfiles_fake_tiffrc.dll", "ZWTIFFRC.DLL");
}

void remove_outside_libraries() {
    // Released first: a library still loaded would go on being used after its file is gone.
    radfiles::ReleaseOutsideLibraries();
    fs::remove(program_folder() / "ZWJPEG32.DLL");
    fs::remove(program_folder() / "ZWTIFFRC.DLL");
}

std::vector<Shown> message_boxes() {
    std::vector<Shown> out;
    // The log holds other kinds of records too; only message boxes are copied out, in the order
    // they were logged, so the result stays valid after a later clear.
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox)
            out.push_back({r.caption, r.text, r.owner, r.flags});
    return out;
}

void clear_message_boxes() {
    zw::ui::clear();
}

} // namespace radfiles::test
