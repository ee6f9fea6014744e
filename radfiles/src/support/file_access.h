// Files as the library reads and writes them, through the platform's
// Windows-style file calls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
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

// A file's three times.
struct FileTimes {
    FILETIME created{}, accessed{}, written{};
};
bool GetFileTimes(HANDLE file, FileTimes& times);
bool SetFileTimes(HANDLE file, const FileTimes& times);

// `base` with its calendar date replaced by a "DD/MM/YYYY" text (day at 0,
// month at 3, year at 6; UTC), its time of day kept; false for a text that
// names no valid date.
bool DateFromText(const FILETIME& base, LPCSTR text, FILETIME& dated);

// Writes the bytes as the file `path`, all or nothing: they go to the
// temporary file "<path>.TMP" (another free name of the folder when that one
// is held), flushed to the disk, which then takes the name `path`, carrying
// `times` when given. An older file under `path` is replaced; a file that
// appears under `path` during the write is not (ERROR_ALREADY_EXISTS). On
// failure the temporary file is removed, any older file under `path` is left
// as it was, and the last error tells why. A stop during the write leaves at
// most the temporary file, never `path` short.
bool WriteWholeFile(LPCSTR path, std::span<const std::uint8_t> bytes,
                    const FileTimes* times = nullptr);

// Clears the read-only attribute of a file that has it.
void ClearReadOnly(LPCSTR path);

// A stored file opened to be updated in place: reading and writing, shared
// with nobody, its read-only attribute cleared first.
HANDLE OpenForUpdate(LPCSTR path);

// Writes the bytes at `at` in an open file; false unless all were written.
bool WriteAt(HANDLE file, std::uint64_t at, std::span<const std::uint8_t> bytes);

// The folder part of a Windows path, with its trailing separator ("" for a
// bare name).
std::string FolderOf(const std::string& path);

// Copies `from` over `to` without ever truncating `to` first: the copy goes
// to a new file in `to`'s folder (created as a test of access), which then
// replaces `to`. An existing `to` is first opened for writing, untouched, to
// test access to it. The last-write time travels with the copy.
enum class CopyOutcome {
    Copied,
    DestinationRefused, // `to`, or a new file beside it, cannot be written; see `error`
    CopyFailed,         // nothing changed at `to`
};
CopyOutcome CopyThroughTemporary(LPCSTR from, LPCSTR to, DWORD& error);

// An archive copy or its restoring: `from` must open for writing (a
// read-only `from` is made writable, since a stub may replace it), then is
// copied over `to` through CopyThroughTemporary.
struct ArchiveCopy {
    // 0 when copied; else the error code of the file that could not be
    // opened, or 1 when the copy itself failed (`to` kept as it was).
    int result = 0;
    LPCSTR refused = nullptr; // the file that could not be opened
};
ArchiveCopy CopyArchiveFile(LPCSTR from, LPCSTR to);

} // namespace radfiles
