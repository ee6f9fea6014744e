/*
 * Builds the memory block for one image, from a path on a drive or from an entry on the camera's
 * card. Both routes end in read_image_file, which asks the camera library for the header, sizes a
 * block from it, then asks again for the pixels. A returned handle is unlocked and belongs to the
 * caller.
 */
#include "card_image.h"

#include <cstddef>
#include <cstring>

#include "usb_camera_calls.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/system_info.h"

namespace camcapture::card {
namespace {

// A unique file of the temporary folder, deleted when it goes.
class TemporaryFile {
  public:
    TemporaryFile() {
        char folder[MAX_PATH] = {}, path[MAX_PATH] = {};
        const DWORD n = GetTempPath(sizeof folder, folder);
        // GetTempFileName creates the file when its number argument is 0, which reserves the name.
        // On failure path_ stays empty, and the destructor then deletes nothing.
        if (n && n < sizeof folder && GetTempFileName(folder, "cam", 0, path)) path_ = path;
    }
    ~TemporaryFile() {
        if (!path_.empty()) DeleteFile(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

} // namespace

HGLOBAL read_image_file(const std::string& path) {
    BITMAPINFOHEADER header{};
    if (!usb::UsbGetImageFile(nullptr, &header, path.c_str())) return nullptr;
    const auto layout = image_layout(header);
    if (!layout) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, layout->block_bytes);
    if (!block) return nullptr;
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    header.biCompression = BI_RGB;
    std::memcpy(bytes, &header, sizeof header);
    // The second read gets its own header copy, so its size, planes and bit depth can be compared
    // with those the block was sized from. biCompression and later fields stay out of the
    // comparison, the former having just been overwritten.
    BITMAPINFOHEADER again = header;
    const bool read = usb::UsbGetImageFile(bytes + layout->pixel_offset, &again, path.c_str()) &&
                      std::memcmp(&again, &header, offsetof(BITMAPINFOHEADER, biCompression)) == 0;
    GlobalUnlock(block);
    if (!read) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

HGLOBAL read_card_image(CardAccess& card, const std::string& selected) {
    if (selected.empty()) return nullptr;
    if (!card.is_camera()) return read_image_file(card.root() + selected);
    const auto split = split_name(selected);
    if (!split) return nullptr;
    const auto files = card.files();
    if (!files) return nullptr;
    for (const CardFile& f : *files) {
        if (f.hidden || !same_name(f.name, split->base) ||
            !same_name(f.extension, split->extension))
            continue;
        // Lives until the return below, so the file is deleted only after its image has been read.
        TemporaryFile copy;
        if (copy.path().empty() || !card.fetch(f, copy.path())) return nullptr;
        HGLOBAL image = read_image_file(copy.path());
        if (image) OutputDebugString("\nGetDIB OK");
        return image;
    }
    return nullptr;
}

} // namespace camcapture::card
