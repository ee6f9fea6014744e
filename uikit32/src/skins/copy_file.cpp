// Copies of skin and model files that keep the source's times. The copy is
// written to a temporary file beside the destination and renamed over it,
// so that a copy that fails halfway leaves the destination as it was.
#include <string>
#include <vector>

#include "skin_models.h"
#include "win/errors.h"
#include "win/files.h"

namespace uikit32 {
namespace {

// Owns one handle and closes it on each way out of the function; copying is barred because two
// owners would close the same handle twice.
class File {
  public:
    explicit File(HANDLE h) : h_(h) {}
    ~File() {
        if (ok()) CloseHandle(h_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    void close() {
        if (ok()) CloseHandle(h_);
        // Marks the handle as gone so that the destructor does not close it again.
        h_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE h_;
};

// Turns a last error of 0 into the fallback, since CopyFileKeepTimes returns 0 for success.
DWORD error_or(DWORD fallback) {
    DWORD e = GetLastError();
    return e ? e : fallback;
}

std::string folder_of(const std::string& path) {
    auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

} // namespace

DWORD CopyFileKeepTimes(LPCSTR destination, LPCSTR source) {
    File in(CreateFile(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in.ok()) return error_or(ERROR_FILE_NOT_FOUND);
    DWORD high = 0;
    DWORD size = GetFileSize(in.get(), &high);
    // A nonzero high half means 4 GB or more, which is refused; the whole file is read into one
    // buffer.
    if (size == INVALID_FILE_SIZE || high) return error_or(ERROR_NOT_ENOUGH_MEMORY);
    std::vector<char> bytes(size);
    DWORD got = 0;
    if (size && (!ReadFile(in.get(), bytes.data(), size, &got, nullptr) || got != size))
        return error_or(ERROR_READ_FAULT);
    FILETIME created{}, accessed{}, written{};
    GetFileTime(in.get(), &created, &accessed, &written);
    in.close();

    char temporary[MAX_PATH] = {};
    // The 0 makes Windows pick a unique name and create the file, so the failures below have to
    // delete it.
    if (!GetTempFileName(folder_of(destination).c_str(), "zwm", 0, temporary))
        return error_or(ERROR_WRITE_FAULT);
    File out(CreateFile(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                        nullptr));
    if (!out.ok()) {
        // Taken before DeleteFile, which may change the last error.
        DWORD e = error_or(ERROR_WRITE_FAULT);
        DeleteFile(temporary);
        return e;
    }
    DWORD put = 0;
    bool wrote = !size || (WriteFile(out.get(), bytes.data(), size, &put, nullptr) && put == size);
    DWORD e = wrote ? 0 : error_or(ERROR_WRITE_FAULT);
    // The times are set after the write, which would otherwise move the last-write time.
    if (!e && !SetFileTime(out.get(), &created, &accessed, &written))
        e = error_or(ERROR_WRITE_FAULT);
    // Opened without sharing, the temporary file must be closed before it can be renamed or
    // deleted.
    out.close();
    if (!e && !MoveFileEx(temporary, destination, MOVEFILE_REPLACE_EXISTING))
        e = error_or(ERROR_WRITE_FAULT);
    if (e) DeleteFile(temporary);
    return e;
}

} // namespace uikit32
