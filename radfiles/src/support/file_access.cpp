/*
 * File access through Win32: reading through a growing window, replacing or copying whole files,
 * and changing bytes in place. WriteWholeFile and CopyThroughTemporary build the new contents
 * under another name in the target's folder and rename it at the end, so a failure before the
 * rename leaves the old file as it was. OpenForUpdate and WriteAt have no such step and change the
 * file directly. Failing paths save the error code before they clean up, since the cleanup calls
 * can overwrite it.
 */
#include "file_access.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "win/time.h"

namespace radfiles {

// Other readers may share the file, but the open fails while someone holds it for writing, and
// writers are kept out until the handle is closed.
HANDLE OpenForReading(LPCSTR path) {
    return CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Serves a request from the window if it lies wholly inside; otherwise it refills the window from
// the requested offset. Returns fewer bytes than asked at the end of the file or on a failed read.
std::size_t FileSource::read_at(std::uint64_t offset, std::span<std::uint8_t> buf) {
    if (buf.empty()) return 0;
    const std::uint64_t window_end = window_at_ + window_len_;
    if (offset >= window_at_ && offset + buf.size() <= window_end) {
        std::memcpy(buf.data(), window_.data() + (offset - window_at_), buf.size());
        return buf.size();
    }
    // Reading on from the window doubles it; a jump starts small again.
    const bool onward = window_len_ != 0 && offset >= window_at_ && offset <= window_end;
    // A read that starts inside the window or right at its end counts as onward: after a window of
    // 4096 bytes the next one asks for 8192, up to kLargestWindow.
    std::size_t want = onward ? std::min(window_.size() * 2, kLargestWindow) : kFirstWindow;
    // A request at least as large as the window goes straight to the caller's buffer and leaves
    // the present window valid.
    if (buf.size() >= want) return read_direct(offset, buf);
    window_.resize(want);
    window_at_ = offset;
    // Near the end of the file this is less than the window's size. After a failed read it is 0,
    // and the next read then counts as a jump.
    window_len_ = read_direct(offset, window_);
    const std::size_t n = std::min(buf.size(), window_len_);
    std::memcpy(buf.data(), window_.data(), n);
    return n;
}

std::size_t FileSource::read_direct(std::uint64_t offset, std::span<std::uint8_t> buf) {
    // The Win32 offset is signed, so a larger value would turn negative.
    if (offset > 0x7FFFFFFFFFFFFFFFull) return 0;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN)) return 0;
    std::size_t done = 0;
    while (done < buf.size()) {
        // ReadFile takes a 32-bit count, so long reads go in pieces of at most 1 GB. A read of 0
        // bytes marks the end of the file.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(buf.size() - done, 0x40000000));
        DWORD got = 0;
        if (!ReadFile(file_, buf.data() + done, want, &got, nullptr) || got == 0) break;
        done += got;
    }
    return done;
}

std::uint64_t FileSource::size() {
    // A negative size_ means not asked yet. The answer is kept, so later growth is not seen, and a
    // failed query is kept as 0.
    if (size_ < 0) {
        LARGE_INTEGER s;
        size_ = GetFileSizeEx(file_, &s) ? s.QuadPart : 0;
    }
    return static_cast<std::uint64_t>(size_);
}

// The separator stays on the result, so a file name can be appended directly. A bare file name
// gives an empty string, and "C:b.tif" gives "C:".
std::string FolderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Puts the day, month and year from the text into base and keeps its time of day. The digits are
// taken from positions 0, 3 and 6; what stands between them is not checked. A day the month does
// not have is refused by SystemTimeToFileTime.
bool DateFromText(const FILETIME& base, LPCSTR text, FILETIME& dated) {
    if (!text || strnlen(text, 10) < 10) return false;
    auto number = [&](int at, int digits) {
        int v = 0;
        for (int i = 0; i < digits; ++i) {
            const char c = text[at + i];
            if (c < '0' || c > '9') return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    const int day = number(0, 2), month = number(3, 2), year = number(6, 4);
    if (day < 0 || month < 0 || year < 0) return false;
    SYSTEMTIME t;
    if (!FileTimeToSystemTime(&base, &t)) return false;
    t.wDay = static_cast<WORD>(day);
    t.wMonth = static_cast<WORD>(month);
    t.wYear = static_cast<WORD>(year);
    return SystemTimeToFileTime(&t, &dated) != 0;
}

bool GetFileTimes(HANDLE file, FileTimes& t) {
    return GetFileTime(file, &t.created, &t.accessed, &t.written) != 0;
}

bool SetFileTimes(HANDLE file, const FileTimes& t) {
    return SetFileTime(file, &t.created, &t.accessed, &t.written) != 0;
}

namespace {

// The temporary file of a write: "<path>.TMP" when free, so that a write cut
// short by a stop is found beside its file and finished or removed; another
// free name of the folder while a write of the same file holds that one.
HANDLE CreateWriteTemporary(LPCSTR path, std::string& temp) {
    temp = std::string(path) + ".TMP";
    // CREATE_NEW tests for the name and takes it in one step, so two writes cannot both get it.
    HANDLE file = CreateFile(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    // Only a name already in use leads to a second try; other errors go back to the caller.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return file;
    std::string folder = FolderOf(path);
    char other[MAX_PATH + 16];
    // With 0 as its number GetTempFileName also creates the file, which holds the name. That is
    // why the open below uses CREATE_ALWAYS, and why the file is deleted if no open succeeds.
    if (!GetTempFileName(folder.empty() ? "." : folder.c_str(), "zrf", 0, other)) return file;
    temp = other;
    for (int attempt = 0; attempt < 5 && file == INVALID_HANDLE_VALUE; ++attempt)
        file = CreateFile(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) DeleteFile(temp.c_str());
    return file;
}

} // namespace

bool WriteWholeFile(LPCSTR path, std::span<const std::uint8_t> bytes, const FileTimes* times) {
    // A file that did not exist when the write began and appears meanwhile is
    // someone else's: it is never replaced.
    const bool replacing = GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
    std::string temp;
    FileHandle file(CreateWriteTemporary(path, temp));
    auto give_up = [&] {
        const DWORD error = GetLastError();
        file.close();
        DeleteFile(temp.c_str());
        SetLastError(error);
        return false;
    };
    // Does not go through give_up: temp may name a file that another write holds, and this call
    // must not delete it.
    if (!file.valid()) return false;

    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD want =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 0x40000000));
        DWORD wrote = 0;
        if (!WriteFile(file.get(), bytes.data() + done, want, &wrote, nullptr))
            return give_up();
        // A short write that reports success sets no error, so one is supplied for the caller.
        if (wrote != want) {
            SetLastError(ERROR_DISK_FULL);
            return give_up();
        }
        done += wrote;
    }
    // Set after the last write, which would otherwise move the written time again; the rename
    // keeps the times.
    if (times && !SetFileTimes(file.get(), *times)) return give_up();
    // On the disk before it takes the file's name: a stop after the rename
    // never leaves a name over missing bytes.
    if (!FlushFileBuffers(file.get())) return give_up();
    // The temporary was opened without sharing, so it cannot be renamed until this handle is
    // closed.
    if (!file.close()) return give_up();
    // Without the replace flag the move fails if the name has been taken since the check at the
    // start.
    if (!MoveFileEx(temp.c_str(), path, replacing ? MOVEFILE_REPLACE_EXISTING : 0))
        return give_up();
    return true;
}

void ClearReadOnly(LPCSTR path) {
    const DWORD attributes = GetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributes(path, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

// The read-only attribute has to go first, because Windows refuses write access to such a file. It
// is not put back here, even if the open fails.
HANDLE OpenForUpdate(LPCSTR path) {
    ClearReadOnly(path);
    return CreateFile(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Succeeds only if all bytes were written. On failure some of them may already be in the file, and
// the file position has moved.
bool WriteAt(HANDLE file, std::uint64_t at, std::span<const std::uint8_t> bytes) {
    LARGE_INTEGER pos;
    pos.QuadPart = static_cast<LONGLONG>(at);
    DWORD wrote = 0;
    return SetFilePointerEx(file, pos, nullptr, FILE_BEGIN) &&
           WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
           wrote == bytes.size();
}

namespace {

// A new, empty file in `folder`, under a name of its own.
HANDLE CreateFileBeside(const std::string& folder, std::string& name, DWORD& error) {
    static unsigned counter = 0;
    const DWORD seed = GetTickCount();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char leaf[32];
        // Only the low 16 bits are used, so a sum of 0x1234A gives "~zw234A.tmp". The counter goes
        // on across calls, so calls within the same clock tick try different names.
        std::snprintf(leaf, sizeof leaf, "~zw%04X.tmp", (seed + ++counter) & 0xFFFF);
        name = folder + leaf;
        HANDLE h = CreateFile(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        error = GetLastError();
        // Another name helps only against a collision; a missing folder or refused access would
        // fail the same way each time.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

CopyOutcome CopyThroughTemporary(LPCSTR from, LPCSTR to, DWORD& error) {
    error = NO_ERROR;
    if (GetFileAttributes(to) != INVALID_FILE_ATTRIBUTES) {
        // Opening for writing shows before any copying whether the target is read-only or in use.
        // Nothing is written through this handle.
        FileHandle existing(CreateFile(to, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!existing.valid()) {
            error = GetLastError();
            return CopyOutcome::DestinationRefused;
        }
    }
    std::string temp;
    {
        // Only the name is needed: the block closes the handle so that CopyFile can open the empty
        // file and overwrite it.
        FileHandle created(CreateFileBeside(FolderOf(to), temp, error));
        if (!created.valid()) return CopyOutcome::DestinationRefused;
    }
    if (!CopyFile(from, temp.c_str(), FALSE) ||
        !MoveFileEx(temp.c_str(), to, MOVEFILE_REPLACE_EXISTING)) {
        error = GetLastError();
        DeleteFile(temp.c_str());
        SetLastError(error);
        return CopyOutcome::CopyFailed;
    }
    return CopyOutcome::Copied;
}

// Returns 0 and no path on success, or an error code with the path it concerns. The source is
// first opened for reading and writing, so one that is missing or locked is reported before the
// target is touched.
ArchiveCopy CopyArchiveFile(LPCSTR from, LPCSTR to) {
    {
        FileHandle test(CreateFile(from, GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!test.valid()) {
            const DWORD error = GetLastError();
            // Denied access may come from the read-only attribute, so it is cleared and the copy
            // goes ahead without a second test. If access is still refused, CopyFile fails.
            if (error != ERROR_ACCESS_DENIED) return {static_cast<int>(error), from};
            ClearReadOnly(from);
        }
    }
    DWORD error = NO_ERROR;
    switch (CopyThroughTemporary(from, to, error)) {
    case CopyOutcome::Copied:
        return {0, nullptr};
    case CopyOutcome::DestinationRefused:
        return {static_cast<int>(error), to};
    case CopyOutcome::CopyFailed:
        break;
    }
    // A failed copy gives the fixed code 1 without a path; the Windows code stays available as the
    // last error, which CopyThroughTemporary restored.
    return {1, nullptr};
}

} // namespace radfiles
