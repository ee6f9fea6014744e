// Frames files: a short recording the simulated camera plays in a loop.
//
// Layout (little-endian):
//   header  "ZWFRAMES", u16 version 1, u16 pixel format (1 RGB24, 2 YUY2),
//           u32 width, u32 height, u32 frame count, u32 bytes per frame
//   frames  `count` frames of `bytes per frame` each, top row first, rows
//           unpadded: RGB24 is red, green, blue per pixel; YUY2 is Y0 U Y1 V
//           per pair of pixels (the width is even).
// The reader checks every field and length against the bytes there; a file
// that fails gives an error text and no frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace zw::video {

enum class PixelFormat : std::uint16_t { Rgb24 = 1, Yuy2 = 2 };

// The largest frame the camera deals in, so that no file can make it
// allocate without bound.
inline constexpr std::uint32_t kMaxFrameSide = 4096;

#pragma pack(push, 1)
struct FramesFileHeader {
    char magic[8];
    std::uint16_t version;
    std::uint16_t format;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t count;
    std::uint32_t frame_bytes;
};
#pragma pack(pop)
static_assert(sizeof(FramesFileHeader) == 28);

// Bytes of one frame of that format and size (0 for a size out of range or
// an odd YUY2 width).
std::uint32_t frame_bytes(PixelFormat format, std::uint32_t width, std::uint32_t height);

struct FramesFile {
    PixelFormat format = PixelFormat::Rgb24;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::vector<std::uint8_t>> frames;
};

struct FramesReadResult {
    FramesFile file;
    std::string error;  // empty when the file is good
    bool ok() const { return error.empty(); }
};

FramesReadResult parse_frames_file(std::span<const std::uint8_t> bytes);
FramesReadResult read_frames_file(const std::filesystem::path& path);

// The bytes of a frames file; every frame must have frame_bytes() bytes.
std::vector<std::uint8_t> serialize_frames_file(const FramesFile& file);
bool write_frames_file(const std::filesystem::path& path, const FramesFile& file);

}  // namespace zw::video
