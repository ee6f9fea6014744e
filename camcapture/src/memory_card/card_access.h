// A memory card as the card dialog and the preparation use it: a removable
// drive's root through the file system, or the camera's own card through
// the camera library. Both answer the same questions so that the
// preparation is written once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "card_rules.h"

namespace camcapture::card {

struct CardFile {
    std::string name; // as the card holds it (the camera pads with blanks)
    std::string extension;
    bool hidden = false;
    std::uint64_t size = 0;
    CardFileEntry entry{}; // the camera's entry (camera card only)
};

struct CardSpace {
    std::uint64_t cluster = 0;
    std::uint64_t space = 0;
};

// A file of a folder, as the file system lists it.
struct FolderFile {
    std::string name;
    bool hidden = false;
    std::uint64_t size = 0;
};
// The files (no folders) matching `pattern` ("X:\\*.*"); nullopt when the
// folder cannot be listed.
std::optional<std::vector<FolderFile>> folder_files(const std::string& pattern);

// Card index 0 is the camera's card; 3 to 24 the drives D: to Y:.
inline constexpr int kCameraCard = 0;

class CardAccess {
  public:
    virtual ~CardAccess() = default;
    virtual bool is_camera() const = 0;
    virtual bool present() const = 0;
    // The files of the card's root (no folders); nullopt when they cannot be listed.
    virtual std::optional<std::vector<CardFile>> files() const = 0;
    // Cluster size and free space; nullopt when the card is not there.
    virtual std::optional<CardSpace> fill_space() const = 0;
    // Deletes every file of the root; `pump` runs after each.
    virtual bool erase(const std::function<void()>& pump) = 0;
    // Writes `source` as base.extension, hidden; false when it failed.
    virtual bool put_hidden(const std::string& source, const std::string& base,
                            const std::string& extension) = 0;
    virtual bool hide(const CardFile& file) = 0;
    // Copies a card file to `destination`.
    virtual bool fetch(const CardFile& file, const std::string& destination) = 0;
    // The root as "X:\".
    virtual std::string root() const = 0;
};

std::unique_ptr<CardAccess> open_card(int index);

// Whether the card of this index can be chosen: the camera's card, or a
// removable drive D: to Y:.
bool is_card_drive(int index);

} // namespace camcapture::card
