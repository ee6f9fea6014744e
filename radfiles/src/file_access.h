// Files as the library reads and writes them, through the platform's
// Windows-style file calls.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "byte_source.h"
#include "win/files.h"

namespace radfiles {

// Closes a file handle at the end of a scope.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    // Takes a newly opened handle, closing the one held.
    void reset(HANDLE h) {
        close();
        h_ = h;
    }

    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != HANDLE(nullptr); }
    // Closes now; false when the close itself failed.
    bool close() {
        if (!valid()) return true;
        BOOL ok = CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok != 0;
    }

  private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

// An existing file opened for reading (others may read it too).
HANDLE OpenForReading(LPCSTR path);

// The bytes of an open file, read at any offset. Reads go through a window
// that grows while the reading goes forward, so that a directory's small
// reads and a run of strips cost few calls.
class FileSource final : public ByteSource {
  public:
    explicit FileSource(HANDLE file) : file_(file) {}
    std::size_t read_at(std::uint64_t offset, std::span<std::uint8_t> buf) override;
    std::uint64_t size() override;

  private:
    std::size_t read_direct(std::uint64_t offset, std::span<std::uint8_t> buf);

    static constexpr std::size_t kFirstWindow = 8192;
    static constexpr std::size_t kLargestWindow = 1 << 20;
    HANDLE file_;
    std::int64_t size_ = -1;
    std::vector<std::uint8_t> window_;
    std::uint64_t window_at_ = 0;
    std::size_t window_len_ = 0;
};

enum class WriteStep { Create, Write, Replace };

// Writes the bytes as the file `path`, all or nothing: they go to a
// temporary file in the same folder (created with up to 5 attempts), which
// then replaces `path`. On failure the temporary file is removed, any older
// file under `path` is left as it was, the last error tells why, and
// `failed` tells at which step.
bool WriteWholeFile(LPCSTR path, std::span<const std::uint8_t> bytes, WriteStep& failed);

} // namespace radfiles
