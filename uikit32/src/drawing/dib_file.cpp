/*
 * Loads a bitmap file into a moveable global block that the caller owns and frees. LoadDibFile
 * opens the path or its fallback, read_whole fetches the bytes, PackBmpFile checks and repacks
 * them, and the result is copied into the block; a failure at any step gives null.
 */
#include "dib_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "global_lock.h"
#include "library_paths.h"
#include "win/files.h"
#include "win/system_info.h"

namespace uikit32 {
namespace {

class ErrorModeScope {
  public:
    // The previous mode returns with the scope, so every early return restores it.
    ErrorModeScope() : old_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~ErrorModeScope() { SetErrorMode(old_); }

  private:
    UINT old_;
};

HANDLE open_shared(const std::string& path) {
    return CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::optional<std::vector<std::uint8_t>> read_whole(HANDLE file) {
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    // The 4096 extra bytes leave room for file headers that packing drops.
    if (size == INVALID_FILE_SIZE || high != 0 || size > kMaxDibBytes + 4096) return std::nullopt;
    std::vector<std::uint8_t> bytes(size);
    DWORD got = 0;
    if (size && (!ReadFile(file, bytes.data(), size, &got, nullptr) || got != size))
        return std::nullopt;
    return bytes;
}

} // namespace

HGLOBAL LoadDibFile(LPCSTR path) {
    if (!path || !*path) return nullptr;
    ErrorModeScope quiet;
    std::string name(path);
    HANDLE file = open_shared(name);
    if (file == INVALID_HANDLE_VALUE) {
        // Keeps the bare file name; the colon covers drive-relative paths, so "C:a.bmp" gives
        // "a.bmp".
        auto slash = name.find_last_of("\\/:");
        file = open_shared(LibraryFolder() + "bmp\\" +
                           name.substr(slash == std::string::npos ? 0 : slash + 1));
        if (file == INVALID_HANDLE_VALUE) return nullptr;
    }
    auto bytes = read_whole(file);
    CloseHandle(file);
    if (!bytes) return nullptr;
    auto dib = PackBmpFile(*bytes);
    if (!dib) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, dib->size());
    Locked<std::uint8_t> p(h);
    if (!p) {
        // Covers a block that was allocated but could not be locked.
        if (h) GlobalFree(h);
        return nullptr;
    }
    std::memcpy(p.get(), dib->data(), dib->size());
    return h;
}

} // namespace uikit32
