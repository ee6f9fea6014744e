/*
 * Loads a layout record from its disk file into a global memory block and writes a record, or just
 * its comment, back to the file named in the record's own path field. Reading sets that path, so a
 * loaded record knows where a later write goes. Both writes share one helper that opens the
 * existing file, writes at an offset and then stamps the layout's date on it.
 */
#include "layout_files.h"

#include <cstdio>
#include <cstring>

#include "wait_cursor.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/time.h"

// WriteLayoutComment takes the path, comment and date from this shared record, so it must hold the
// layout concerned before that call.
StatusLayoutRecord CurrentStatusLayout{};

namespace {

// Closes a file handle when it goes out of scope.
class OpenedFile {
  public:
    // Others may read the file while it is open here, but not write to it.
    OpenedFile(LPCSTR path, DWORD access, DWORD disposition)
        : handle_(CreateFile(path, access, FILE_SHARE_READ, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OpenedFile() {
        if (ok()) CloseHandle(handle_);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

bool write_all(HANDLE file, const void* data, DWORD size) {
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

// A decimal number of `width` characters, leading blanks allowed; -1 when
// a character is neither.
int number_at(const char* text, int width) {
    int value = 0;
    bool digits = false;
    for (int i = 0; i < width; ++i) {
        const char c = text[i];
        // Blanks count only before the first digit: " 7" gives 7, while "7 " and "1a" give -1.
        if (c == ' ' && !digits) continue;
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        digits = true;
    }
    return digits ? value : -1;
}

int rewrite(LPCSTR path, const void* data, DWORD size, LONG offset,
            const StatusLayoutRecord& dated) {
    OpenedFile file(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    if (!file.ok()) return 0;
    // A freshly opened handle is already at byte 0, so offset 0 needs no seek.
    if (offset && SetFilePointer(file.get(), offset, nullptr, FILE_BEGIN) != DWORD(offset))
        return 0;
    if (!write_all(file.get(), data, size)) return 0;
    StampFileWithLayoutDate(file.get(), dated);
    return 1;
}

} // namespace

HGLOBAL NewLayoutRecordBlock() {
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kLayoutRecordSize);
}

bool LayoutRecordListable(const StatusLayoutRecord& record) {
    return record.tileCount <= kMaxLayoutTiles;
}

int ReadStatusLayoutFile(LPCSTR path, HGLOBAL block) {
    if (!block || !path || std::strlen(path) >= sizeof(StatusLayoutRecord::path)) return 0;
    OpenedFile file(path, GENERIC_READ, OPEN_EXISTING);
    if (!file.ok()) return 0;
    // The file is checked in a local copy first, so a refused one leaves the block untouched.
    StatusLayoutRecord read{};
    DWORD count = 0;
    if (!ReadFile(file.get(), &read, kLayoutRecordSize, &count, nullptr) ||
        count < kLayoutRecordSize || !LayoutRecordListable(read))
        return 0;
    // Replaces the path stored in the file, so later writes go to the file actually read, even if
    // it was moved or copied.
    std::snprintf(read.path, sizeof read.path, "%s", path);
    auto* record = static_cast<StatusLayoutRecord*>(GlobalLock(block));
    if (!record) return 0;
    std::memcpy(record, &read, kLayoutRecordSize);
    GlobalUnlock(block);
    return 1;
}

void StampFileWithLayoutDate(HANDLE file, const StatusLayoutRecord& record) {
    FILETIME created{}, accessed{}, written{};
    if (!GetFileTime(file, &created, &accessed, &written)) return;
    FILETIME stamped = written;
    SYSTEMTIME time{};
    if (FileTimeToSystemTime(&written, &time)) {
        // The positions are fixed: "05/03/1998" gives 5, 3 and 1998. A date such as 31/02/1998
        // passes the check below but fails the conversion, and the last-write time stays as it
        // was.
        const int day = number_at(record.date, 2);
        const int month = number_at(record.date + 3, 2);
        const int year = number_at(record.date + 6, 4);
        if (day > 0 && month > 0 && year > 0) {
            time.wDay = WORD(day);
            time.wMonth = WORD(month);
            time.wYear = WORD(year);
            FILETIME converted{};
            if (SystemTimeToFileTime(&time, &converted)) stamped = converted;
        }
    }
    SetFileTime(file, &created, &accessed, &stamped);
}

int WriteLayoutRecord(const StatusLayoutRecord& record) {
    const std::size_t n = strnlen(record.path, sizeof record.path);
    // A length equal to the field size means no terminator was found, so the path cannot be used
    // as a string.
    if (n == 0 || n == sizeof record.path) return 0;
    return rewrite(record.path, &record, kLayoutRecordSize, 0, record);
}

int WriteLayoutComment() {
    const StatusLayoutRecord& record = CurrentStatusLayout;
    const std::size_t n = strnlen(record.path, sizeof record.path);
    if (n == 0 || n == sizeof record.path) return 0;
    return rewrite(record.path, record.comment, sizeof record.comment,
                   LONG(offsetof(StatusLayoutRecord, comment)), record);
}

int DeleteLayoutFile(LPCSTR path) {
    WaitCursor wait;
    DeleteFile(path);
    return 1;
}
