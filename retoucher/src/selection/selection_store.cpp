/*
 * Saves the floating selection and its mask as numbered files and loads them back.
 * SaveSelectionFile passes the state's pictures to SaveSelectionInto, which holds the counter file
 * open while it looks for a free number, writes the selection and only then updates the counter.
 * Reading goes the other way: a FileSource opens the path, must report ok(), and is handed to the
 * parser that asks it for byte ranges. The state is changed only after a save or a read has
 * succeeded.
 */
#include "selection_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "floating_selection.h"
#include "retouch_state.h"
#include "settings_file.h"
#include "win/files.h"

namespace retoucher {

namespace {

// Holds three digits for the last number used, then one line for each file name recorded.
constexpr const char* kCounterName = "seldib.lst";
// Numbers are searched this far above the counter before a save gives up.
constexpr LONG kNumberSearch = 100000;

// True for a folder as well, which SaveSelectionInto relies on; a path whose attributes cannot be
// read counts as absent.
bool exists(const std::string& path) {
    return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool write_all(HANDLE file, const void* data, std::size_t count) {
    const auto* p = static_cast<const BYTE*>(data);
    while (count > 0) {
        // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr) || written != chunk) return false;
        p += chunk;
        count -= chunk;
    }
    return true;
}

// The file made with `disposition` (CREATE_NEW or CREATE_ALWAYS); a write
// cut short leaves what was written.
bool write_file(const std::string& path, HGLOBAL image, HGLOBAL mask, DWORD disposition) {
    // Built before the file is opened, so a picture that cannot be encoded neither creates a file
    // nor empties an existing one.
    const std::vector<BYTE> bytes = SelectionFileBytes(image, mask);
    if (bytes.empty()) return false;
    HANDLE file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || !file) return false;
    const bool ok = write_all(file, bytes.data(), bytes.size());
    CloseHandle(file);
    return ok;
}

bool seek(HANDLE file, std::int64_t to, DWORD method) {
    LARGE_INTEGER at{};
    at.QuadPart = to;
    return SetFilePointerEx(file, at, nullptr, method) != 0;
}

} // namespace

FileSource::FileSource(const char* path) {
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || !file) return;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        CloseHandle(file);
        return;
    }
    // Stored only once the size is known, so ok() also means that size_ is valid.
    file_ = file;
    size_ = static_cast<std::uint64_t>(size.QuadPart);
}

FileSource::~FileSource() {
    if (file_) CloseHandle(file_);
}

bool FileSource::read(std::uint64_t offset, void* into, std::size_t count) {
    // Testing the offset first keeps size_ - offset from wrapping. With 100 bytes, offset 90 and
    // count 20 are refused because only 10 remain.
    if (!file_ || offset > size_ || count > size_ - offset) return false;
    if (!seek(file_, static_cast<std::int64_t>(offset), FILE_BEGIN)) return false;
    auto* p = static_cast<BYTE*>(into);
    while (count > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file_, p, chunk, &got, nullptr) || got != chunk) return false;
        p += chunk;
        count -= chunk;
    }
    return true;
}

std::string SelectionFolder() {
    return ModuleFolder(library().module) + "SELDIB\\";
}

// Three digits are the minimum, not a limit: 7 gives seld_007.tif and 1234 gives seld_1234.tif.
std::string SelectionFileName(LONG number) {
    char name[32];
    std::snprintf(name, sizeof name, "seld_%03ld.tif", static_cast<long>(number));
    return name;
}

std::string SaveSelectionInto(const std::string& folder, HGLOBAL image, HGLOBAL mask) {
    if (!image || !mask) return {};
    // `folder` must end with its backslash: the last character is cut off here unchecked, and
    // names are appended directly to `folder` below.
    const std::string dir = folder.substr(0, folder.size() - 1);
    if (!exists(dir) && !CreateDirectory(dir.c_str(), nullptr)) return {};
    const std::string counter_path = folder + kCounterName;
    // Opened without sharing and held until the end, so two saves cannot work on the counter at
    // once; the second fails here and returns an empty path.
    HANDLE counter = CreateFile(counter_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (counter == INVALID_HANDLE_VALUE || !counter) return {};
    LARGE_INTEGER size{};
    GetFileSizeEx(counter, &size);
    if (size.QuadPart == 0 && !write_all(counter, "000\r\n", 5)) {
        CloseHandle(counter);
        return {};
    }
    char digits[4] = {};
    DWORD got = 0;
    // A new counter has just been written, which leaves the position behind its text, so go back
    // to the digits.
    seek(counter, 0, FILE_BEGIN);
    ReadFile(counter, digits, 3, &got, nullptr);
    LONG last = 0;
    // Stops at the first character that is not a digit: "012" gives 12, and an empty read gives 0.
    for (DWORD i = 0; i < got && digits[i] >= '0' && digits[i] <= '9'; ++i)
        last = last * 10 + (digits[i] - '0');
    // The first number above the counter whose file does not exist; the new
    // file is made only if it still does not, so nothing is overwritten.
    std::string path;
    LONG number = last + 1;
    for (; number <= last + kNumberSearch; ++number) {
        path = folder + SelectionFileName(number);
        if (exists(path)) continue;
        if (write_file(path, image, mask, CREATE_NEW)) break;
        if (exists(path)) continue; // made meanwhile by someone else
        CloseHandle(counter);
        return {};
    }
    if (number > last + kNumberSearch) {
        CloseHandle(counter);
        return {};
    }
    char line[48];
    // Capped so that the number fills exactly the three characters it replaces and the lines after
    // it stay in place. After file 1005 the counter says 999, and the next save searches upwards
    // from 1000.
    std::snprintf(line, sizeof line, "%03ld", static_cast<long>(std::min<LONG>(number, 999)));
    // The selection file stands whatever becomes of the counter: a later
    // save skips its number all the same.
    if (seek(counter, 0, FILE_BEGIN) && write_all(counter, line, 3)) {
        const std::string entry = SelectionFileName(number) + "\r\n";
        if (seek(counter, 0, FILE_END)) write_all(counter, entry.data(), entry.size());
    }
    CloseHandle(counter);
    return path;
}

} // namespace retoucher

using retoucher::CurrentState;

// Unlike the numbered save, this replaces a file already at `path`.
BOOL WriteSelectionTiff(const char* path, HGLOBAL image, HGLOBAL mask) {
    return path && retoucher::write_file(path, image, mask, CREATE_ALWAYS);
}

BOOL SaveSelectionFile() {
    retoucher::RetouchState* s = CurrentState();
    if (!s || !s->selImage || !s->selMask) return 0;
    const std::string path =
        retoucher::SaveSelectionInto(retoucher::SelectionFolder(), s->selImage, s->selMask);
    if (path.empty()) return 0;
    std::snprintf(s->selFilePath, sizeof s->selFilePath, "%s", path.c_str());
    return 1;
}

HGLOBAL ReadSelectionThumbnail(const char* path) {
    if (!path) return nullptr;
    retoucher::FileSource source(path);
    return source.ok() ? retoucher::ReadThumbnailFrom(source) : nullptr;
}

BOOL ReadSelectionTiff(const char* path) {
    retoucher::RetouchState* s = CurrentState();
    if (!s || !path) return 0;
    retoucher::FileSource source(path);
    HGLOBAL image{}, mask{};
    if (!source.ok() || !retoucher::ReadPicturesFrom(source, image, mask)) return 0;
    // The old pair is freed only after both new pictures have been read, so a failed read leaves
    // the selection as it was. The state takes over the new handles.
    retoucher::FreeDib(s->selImage);
    retoucher::FreeDib(s->selMask);
    s->selImage = image;
    s->selMask = mask;
    return 1;
}
