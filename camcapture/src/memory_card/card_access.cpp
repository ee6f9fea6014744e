/*
 * Puts two kinds of card behind one interface: DriveCard uses Win32 file calls on a drive's root,
 * and CameraCard forwards to the usb:: calls. open_card picks the class from the card index, and
 * the caller owns the result. Neither class caches anything, so each question goes to the drive or
 * the camera again. Callers usually take a CardFile from files() and hand it back to hide or
 * fetch; the camera's versions depend on the entry stored in it.
 */
#include "card_access.h"

#include "usb_camera_calls.h"
#include "win/files.h"

namespace camcapture::card {
namespace {

namespace du = digicam_usb;

class DriveCard final : public CardAccess {
  public:
    explicit DriveCard(char letter) : root_{letter, ':', '\\'} {}

    bool is_camera() const override { return false; }
    bool present() const override {
        // The root has attributes only while a medium can be read, so an empty card reader counts
        // as not present.
        return GetFileAttributes(root_.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    std::string root() const override { return root_; }

    std::optional<std::vector<CardFile>> files() const override {
        auto found = folder_files(root_ + "*.*");
        if (!found) return std::nullopt;
        std::vector<CardFile> list;
        for (const FolderFile& file : *found) {
            CardFile f;
            if (auto split = split_name(file.name)) {
                f.name = split->base;
                f.extension = split->extension;
            } else {
                // A name that cannot be split stays whole with an empty extension; hide and fetch
                // then rebuild the path without adding a dot.
                f.name = file.name;
            }
            f.hidden = file.hidden;
            f.size = file.size;
            list.push_back(std::move(f));
        }
        return list;
    }

    std::optional<CardSpace> fill_space() const override {
        DWORD per_cluster = 0, sector = 0, free_clusters = 0, clusters = 0;
        if (!GetDiskFreeSpace(root_.c_str(), &per_cluster, &sector, &free_clusters, &clusters))
            return std::nullopt;
        // Widened before multiplying: 64 sectors of 512 bytes make a 32768-byte cluster, and
        // 200000 free ones come to 6553600000 bytes, more than 32 bits hold.
        const std::uint64_t cluster = std::uint64_t{per_cluster} * sector;
        return CardSpace{cluster, free_clusters * cluster};
    }

    bool erase(const std::function<void()>& pump) override {
        WIN32_FIND_DATA found{};
        HANDLE find = FindFirstFile((root_ + "*.*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return false;
        do {
            const std::string path = root_ + found.cFileName;
            // DeleteFile refuses a read-only file, so the attributes are reset first.
            SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFile(path.c_str());
            // Calling an empty std::function throws, hence the test.
            if (pump) pump();
        } while (FindNextFile(find, &found));
        FindClose(find);
        // True means that the root could be listed; the result of each deletion is not looked at.
        return true;
    }

    bool put_hidden(const std::string& source, const std::string& base,
                    const std::string& extension) override {
        const std::string target = root_ + base + "." + extension;
        // A hidden file left by an earlier preparation would refuse the copy.
        SetFileAttributes(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!CopyFile(source.c_str(), target.c_str(), FALSE)) return false;
        // Replaces whatever attributes CopyFile brought over from the source, read-only included.
        SetFileAttributes(target.c_str(), FILE_ATTRIBUTE_HIDDEN);
        return true;
    }

    bool hide(const CardFile& file) override {
        const std::string path =
            root_ + file.name + (file.extension.empty() ? "" : "." + file.extension);
        const DWORD attributes = GetFileAttributes(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return false;
        // The other attributes are kept, unlike in put_hidden.
        return SetFileAttributes(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
    }

    bool fetch(const CardFile& file, const std::string& destination) override {
        const std::string path =
            root_ + file.name + (file.extension.empty() ? "" : "." + file.extension);
        return CopyFile(path.c_str(), destination.c_str(), FALSE);
    }

  private:
    std::string root_;
};

class CameraCard final : public CardAccess {
  public:
    bool is_camera() const override { return true; }
    bool present() const override { return usb::UsbGetState() & du::kStateCard; }
    // The letter follows from card index 0 by the same 'A' + index rule as for drives; the files
    // are reached through the usb:: calls and not through this path.
    std::string root() const override { return "A:\\"; }

    std::optional<std::vector<CardFile>> files() const override {
        auto entries = usb::UsbCardFiles();
        if (!entries) return std::nullopt;
        std::vector<CardFile> list;
        list.reserve(entries->size());
        // The raw entry travels along because hide and fetch pass it back to the camera.
        for (const CardFileEntry& e : *entries)
            list.push_back({entry_name(e), entry_extension(e),
                            (e.attributes & kHiddenAttribute) != 0, e.size, e});
        return list;
    }

    std::optional<CardSpace> fill_space() const override {
        if (!present()) return std::nullopt;
        const CardInfo info = usb::UsbCardInfo();
        return CardSpace{info.cluster, info.free_bytes};
    }

    // One call erases the whole card, so there is no step between files at which the callback
    // could run.
    bool erase(const std::function<void()>&) override { return usb::UsbEraseCard() != 0; }

    bool put_hidden(const std::string& source, const std::string& base,
                    const std::string& extension) override {
        // make_entry can refuse a name, and then nothing is copied. After the copy the hidden
        // attribute is set once more on the card, and the result of that step does not count.
        auto entry = make_entry(base, extension, kHiddenAttribute);
        if (!entry || usb::UsbCopyFileToCard(source.c_str(), *entry) != 1) return false;
        usb::UsbChangeCardFileAttributes(*entry, kHiddenAttribute);
        return true;
    }

    bool hide(const CardFile& file) override {
        return usb::UsbChangeCardFileAttributes(file.entry, kHiddenAttribute) != 0;
    }

    bool fetch(const CardFile& file, const std::string& destination) override {
        return usb::UsbCopyFileFromCard(file.entry, destination.c_str()) == 1;
    }
};

} // namespace

std::optional<std::vector<FolderFile>> folder_files(const std::string& pattern) {
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        // A pattern that matches nothing, as on an empty card, is an empty list. Other errors,
        // such as a drive without a medium, mean that the folder could not be listed.
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::vector<FolderFile>{};
        return std::nullopt;
    }
    std::vector<FolderFile> list;
    do {
        // In a do-while loop, continue jumps to the condition, so FindNextFile still moves on.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        list.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0,
                        (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow});
    } while (FindNextFile(find, &found));
    FindClose(find);
    return list;
}

std::unique_ptr<CardAccess> open_card(int index) {
    if (index == kCameraCard) return std::make_unique<CameraCard>();
    // Indexes 1 and 2 would be B: and C:, and are refused. Index 3 gives 'D' and 24 gives 'Y'.
    if (index < 3 || index > 24) return nullptr;
    return std::make_unique<DriveCard>(static_cast<char>('A' + index));
}

// Stricter than open_card, which accepts any drive in the range without asking for its type.
bool is_card_drive(int index) {
    if (index < 0 || index > 24) return false;
    if (index == kCameraCard) return true;
    if (index < 3) return false;
    const char root[] = {static_cast<char>('A' + index), ':', '\\', 0};
    return GetDriveType(root) == DRIVE_REMOVABLE;
}

} // namespace camcapture::card
