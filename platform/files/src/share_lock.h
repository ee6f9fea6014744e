// Share modes between processes.
//
// Each open handle that asks for read, write or delete access holds shared
// open-file-description locks (fcntl F_OFD_SETLK) on a few bytes far past
// any real data of its file: one byte per access it has and one per access
// it denies others. A new open checks that nobody denies what it wants and
// that nobody holds what it denies. The locks belong to the handle's own
// descriptor, so they follow neither fork nor exec, and a process that ends
// releases them all; nothing is written next to the user's files.
#pragma once

#include <cstdint>
#include <filesystem>

#include "win/types.h"

namespace zw::files {

struct Access {
    bool read = false;
    bool write = false;
    bool del = false;
    bool any() const { return read || write || del; }
};

Access access_of(DWORD desired_access);

// Where the reservation bytes start; byte-range locks stay below it.
inline constexpr std::int64_t kShareLockBase = 0x7FFFFFFFFFFFF000LL;

// Opens a descriptor for the locks of a file (read-write when allowed, so
// that byte-range locks can be exclusive). Returns -1 with errno.
int open_lock_descriptor(const std::filesystem::path& file);

// Takes the reservation for an open on the descriptor. False when it
// conflicts with another open handle, in this process or any other.
bool reserve_share(int lock_fd, Access access, DWORD share_mode);

// True when opening the file with this access and share mode would conflict
// with a handle open now (used before deleting and renaming).
bool share_conflict(const std::filesystem::path& file, Access access, DWORD share_mode);

// Byte ranges (LockFile): exclusive where the descriptor allows it.
bool lock_range(int lock_fd, std::uint64_t offset, std::uint64_t length);
bool unlock_range(int lock_fd, std::uint64_t offset, std::uint64_t length);
// True when another handle's range lock forbids reading (or writing) the range.
bool range_blocked(int lock_fd, std::uint64_t offset, std::uint64_t length, bool for_write);

} // namespace zw::files
