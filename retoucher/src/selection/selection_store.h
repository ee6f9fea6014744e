// The library of saved selections on the disk: numbered selection files in
// the folder "SELDIB" beside the library with the counter file "seldib.lst",
// the save of the floating selection and the two readers (the thumbnail for
// the list, the pictures to float again). A save never overwrites a file:
// it takes the first number above the counter whose file does not exist.
#pragma once

#include <string>

#include "selection_file.h"
#include "win/types.h"

BOOL SaveSelectionFile();
BOOL WriteSelectionTiff(const char* path, HGLOBAL image, HGLOBAL mask);
HGLOBAL ReadSelectionThumbnail(const char* path);
// The file's picture and mask replace selImage and selMask, both or none.
BOOL ReadSelectionTiff(const char* path);

namespace retoucher {

// The library's folder with its backslash.
std::string SelectionFolder();
std::string SelectionFileName(LONG number);
// Saves into `folder` (made when missing); the path written, or empty.
std::string SaveSelectionInto(const std::string& folder, HGLOBAL image, HGLOBAL mask);

// Reads through the file system.
class FileSource : public ByteSource {
  public:
    explicit FileSource(const char* path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool ok() const { return file_ != nullptr; }
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, void* into, std::size_t count) override;

  private:
    HANDLE file_{};
    std::uint64_t size_ = 0;
};

} // namespace retoucher
