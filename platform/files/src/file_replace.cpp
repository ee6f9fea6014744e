/*
 * Reads whole files, and replaces a file by completing a temporary in the same folder and renaming
 * it over the target. The rename swaps the name in one step, so the target never shows
 * half-written bytes. replace_file takes no lock itself: a caller that reads, changes and rewrites
 * a file must hold a FolderLock over all three steps, or a change another writer makes in between
 * is lost.
 */
#include "file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace zw::files {

FolderLock::FolderLock(const std::filesystem::path& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    // flock waits for the current holder. A signal can end that wait with EINTR, which is no
    // failure, so the call is repeated; any other error puts fd_ back to -1 and locked() then
    // reports false.
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_); // closing releases the lock
}

std::optional<std::string> read_whole_file(const std::filesystem::path& file, int* error) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = errno;
        return std::nullopt;
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // errno is saved before close, which may overwrite it. A folder gets this far too: it
            // opens for reading, but read fails with EISDIR.
            if (error) *error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (error) *error = 0;
    return bytes;
}

namespace {

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than it was given. If 60 of 100 are taken, the next round
        // offers the remaining 40.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Copies the old file's mode and extended attributes (where the platform
// keeps attributes and the creation time) to the new one.
void carry_over(const std::filesystem::path& old_file, int new_fd) {
    struct stat st {};
    if (::stat(old_file.c_str(), &st) == 0) ::fchmod(new_fd, st.st_mode & 07777);
    ssize_t len = ::listxattr(old_file.c_str(), nullptr, 0);
    if (len <= 0) return;
    std::vector<char> names(static_cast<std::size_t>(len));
    len = ::listxattr(old_file.c_str(), names.data(), names.size());
    for (ssize_t i = 0; i < len;) {
        const char* name = names.data() + i;
        i += static_cast<ssize_t>(std::char_traits<char>::length(name)) + 1;
        if (std::string_view(name).substr(0, 5) != "user.") continue;
        ssize_t vlen = ::getxattr(old_file.c_str(), name, nullptr, 0);
        if (vlen < 0) continue;
        // The spare byte keeps the buffer size above 0 for an empty attribute, since getxattr with
        // size 0 only reports the length.
        std::vector<char> value(static_cast<std::size_t>(vlen) + 1);
        vlen = ::getxattr(old_file.c_str(), name, value.data(), value.size());
        if (vlen >= 0) ::fsetxattr(new_fd, name, value.data(), static_cast<std::size_t>(vlen), 0);
    }
}

} // namespace

int replace_file(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::string temp_name =
        "." + file.filename().string() + "." + std::to_string(::getpid()) + ".tmp";
    std::filesystem::path temp = folder / temp_name;

    // An unnamed file gets a name only once it is complete, so a crash while
    // writing leaves nothing behind.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    bool unnamed = fd >= 0;
    // Not every file system supports O_TMPFILE; the fallback writes under the temporary name from
    // the start.
    if (!unnamed) {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return errno;
    }
    int err = 0;
    if (!write_all(fd, bytes)) err = errno;
    if (!err) carry_over(file, fd);
    // linkat does not replace an existing name, so the finished file cannot be linked straight
    // onto the target. It gets the temporary name, freed of any leftover first, and the rename
    // below does the replacing.
    if (!err && unnamed) {
        std::string proc = "/proc/self/fd/" + std::to_string(fd);
        ::unlink(temp.c_str());
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0)
            err = errno;
    }
    ::close(fd);
    if (!err && ::rename(temp.c_str(), file.c_str()) != 0) err = errno;
    if (err) ::unlink(temp.c_str());
    return err;
}

} // namespace zw::files
