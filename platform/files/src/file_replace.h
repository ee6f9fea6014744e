// Whole-file reads and atomic replacement, for the settings files the platform
// rewrites (INI files, the registry, the drive table).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zw::files {

// An exclusive lock on a folder (flock on the folder itself), so that writers
// of the files in it take turns, across processes. No file is created for it,
// and a process that ends releases it.
class FolderLock {
  public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool locked() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// The whole file, or nullopt with *error set to errno (ENOENT when missing).
std::optional<std::string> read_whole_file(const std::filesystem::path& file, int* error = nullptr);

// Writes the bytes to an unnamed temporary in the file's folder and renames it
// over the file, keeping the old file's mode and extended attributes, so that
// a reader sees either the old or the new contents. Returns 0 or errno.
int replace_file(const std::filesystem::path& file, std::string_view bytes);

} // namespace zw::files
