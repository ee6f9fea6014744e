/*
 * Gives names numbers that all processes on the desktop agree on, by way of one append-only file.
 * Lookups try the in-memory maps first and read the file only on a miss, which works because a
 * number, once given, keeps its name. A miss in register_name appends a record under an exclusive
 * file lock; name_of only reads, under a shared one. The mutex guards the maps between threads,
 * the file lock guards the table between processes.
 */
#include "registered_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "byte_io.h"
#include "posix_io.h"
#include "win/errors.h"
#include "zw/codepage.h"

namespace zw::desktop {

namespace {

// The whole table, read under the lock its caller holds.
std::optional<std::vector<std::uint8_t>> read_table(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    // An empty file, as just created, is a valid table with no names. A short read counts as
    // failure, since a cut table would lead to a number being given twice.
    if (!bytes.empty() &&
        ::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        return std::nullopt;
    return bytes;
}

} // namespace

std::vector<NameEntry> parse_names(std::span<const std::uint8_t> bytes, std::size_t* good_size) {
    std::vector<NameEntry> out;
    std::size_t pos = 0;
    std::uint32_t expected = kFirstName;
    // pos never passes the end, so the subtraction cannot wrap. Three bytes are the number and the
    // length: 0xC000 with "Hi" takes 5 bytes, and the next record starts at 5.
    while (bytes.size() - pos >= 3) {
        std::uint16_t id;
        // Records have odd sizes, so the number may be unaligned and is copied out.
        std::memcpy(&id, bytes.data() + pos, 2);
        std::size_t length = bytes[pos + 2];
        // Numbers are given in order; a record out of order ends the table.
        if (id != expected || length == 0 || bytes.size() - pos - 3 < length) break;
        out.push_back(
            {id, std::string(reinterpret_cast<const char*>(bytes.data() + pos + 3), length)});
        pos += 3 + length;
        ++expected;
    }
    if (good_size) *good_size = pos;
    return out;
}

std::vector<std::uint8_t> encode_name(std::uint32_t id, const std::string& name) {
    ByteWriter w;
    w.u16(static_cast<std::uint16_t>(id)); // number
    // Fits in a byte because register_name refuses names over 255.
    std::uint8_t length = static_cast<std::uint8_t>(name.size());
    w.bytes(&length, 1);               // length
    w.bytes(name.data(), name.size()); // name
    return std::move(w.out());
}

RegisteredNames::RegisteredNames(std::filesystem::path file) : file_(std::move(file)) {}

// The caller holds mutex_. emplace leaves known entries alone, so taking the whole table again is
// harmless.
void RegisteredNames::take(const std::vector<NameEntry>& entries) {
    for (const auto& e : entries) {
        by_name_.emplace(zw::fold_1252(e.name), e.id);
        by_id_.emplace(e.id, e.name);
    }
}

std::uint32_t RegisteredNames::register_name(const char* name) {
    std::size_t length = name ? std::strlen(name) : 0;
    if (length == 0 || length > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folded = zw::fold_1252(name);
    std::lock_guard lock(mutex_);
    if (auto it = by_name_.find(folded); it != by_name_.end()) return it->second;
    Fd fd(::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    // Locked before reading, because the new number depends on what is read. Declared after fd, so
    // it is released before the descriptor closes.
    FileLock file_lock(fd.get(), true);
    auto bytes = read_table(fd.get());
    if (!bytes) return 0;
    std::size_t good = 0;
    auto entries = parse_names(*bytes, &good);
    take(entries);
    // Another process may have registered the name since the maps were last filled.
    if (auto it = by_name_.find(folded); it != by_name_.end()) return it->second;
    // parse_names accepts only consecutive numbers, so the count gives the next one: three entries
    // lead to 0xC003.
    std::uint32_t id = kFirstName + static_cast<std::uint32_t>(entries.size());
    if (id > kLastName) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // What follows the last whole record is the remains of an interrupted append.
    if (good != bytes->size() && ::ftruncate(fd.get(), static_cast<off_t>(good)) != 0) return 0;
    auto record = encode_name(id, name);
    if (::pwrite(fd.get(), record.data(), record.size(), static_cast<off_t>(good)) !=
        static_cast<ssize_t>(record.size()))
        return 0;
    // Remembered only once the whole record is written, so the maps hold no number the file lacks.
    take({{id, name}});
    return id;
}

std::optional<std::string> RegisteredNames::name_of(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    if (auto it = by_id_.find(id); it != by_id_.end()) return it->second;
    // Numbers outside the range cannot be in the table, so the file is not opened for them.
    if (id < kFirstName || id > kLastName) return std::nullopt;
    Fd fd(::open(file_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes;
    {
        FileLock file_lock(fd.get(), false);
        bytes = read_table(fd.get());
    }
    if (!bytes) return std::nullopt;
    // A broken tail is just ignored here; register_name cuts it off before its next append.
    take(parse_names(*bytes, nullptr));
    if (auto it = by_id_.find(id); it != by_id_.end()) return it->second;
    return std::nullopt;
}

} // namespace zw::desktop
