// The memory card tests' fixtures: a removable drive over a scratch folder
// of the test root, and a camera card kept in this process, bound in place
// of the camera library (entries padded as the camera pads them).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "digicam_usb.h"
#include "win/types.h"

namespace cardtest {

// Maps `letter` as a removable drive of `total` bytes (free space from its
// files) and `cluster` bytes per cluster over an empty folder of its own.
std::filesystem::path removable_drive(char letter, std::uint64_t total, std::uint32_t cluster);
// A file of `size` bytes (each byte tells its place) through the platform.
void write_file(const std::string& windows_path, std::uint64_t size);
// A ".cam" file: a 40-byte header and bottom-up 24-bit rows.
void write_cam_file(const std::string& windows_path, int width, int height, std::uint8_t seed,
                    std::uint16_t bits = 24, std::uint32_t colours = 0, bool truncated = false);
std::vector<std::uint8_t> read_file(const std::string& windows_path);
std::vector<std::uint8_t> bytes_of(HGLOBAL block);
// The Linux folder of "C:\MASTER".
std::filesystem::path linux_path_of_master();

// The camera's card in this process.
struct CameraCard {
    bool connected = true;
    bool card_in = true;
    std::uint32_t capacity = 8 * 1024 * 1024;
    std::uint32_t cluster = 4096;
    int remove_after_copies = -1; // the card is taken out after this many copies in
    int copies_in = 0;
    std::vector<digicam_usb::CardFileEntry> entries;
    std::map<std::string, std::string> sources; // "NAME.EXT" -> the file its bytes come from
};
extern CameraCard g_camera;
// Resets the card and binds the camera library's calls to it (state, card
// functions and the image file reader).
void bind_camera_card();
// Puts a file of the camera onto the card as the camera stores a picture.
void camera_stores(const std::string& name, const std::string& extension, const std::string& source,
                   bool hidden = false);

} // namespace cardtest
