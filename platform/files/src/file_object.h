// The kernel object behind a file handle, and the Windows rules of opening.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "share_lock.h"
#include "win/files.h"
#include "zw/kernel_objects.h"

namespace zw::files {

class FileObject : public KernelObject {
  public:
    ~FileObject() override;

    int fd = -1;      // the data
    int lock_fd = -1; // share reservation and byte-range locks
    Access access;
    bool is_directory = false;
    bool delete_on_close = false;
    bool changed = false; // written since opened (archive bit)
    char drive = 'C';
    std::string windows_path;
    std::filesystem::path linux_path;
    // Times set through this handle: a later write through it must not move
    // them, so they are set again when the handle closes.
    std::optional<FILETIME> kept_access, kept_write;
    bool wrote_after_times = false;
    struct Range {
        std::uint64_t offset, length;
    };
    std::vector<Range> locked;
};

// The file behind a handle, or nullptr with ERROR_INVALID_HANDLE.
FileObject* file_from_handle(HANDLE handle);

struct OpenRequest {
    DWORD access = 0;
    DWORD share = 0;
    DWORD disposition = OPEN_EXISTING;
    DWORD flags = 0; // attributes and FILE_FLAG_*
};

// CreateFile's rules; INVALID_HANDLE_VALUE with the last error on failure.
HANDLE open_file(std::string_view windows_path, const OpenRequest& request);

} // namespace zw::files
