/*
 * Converts between a set of equally sized raw frames and a byte layout of one header followed by
 * the frames back to back. Reading loads the whole file and hands it to the parser, which checks
 * the header before it copies any frame. Writing first builds all the bytes in memory and then
 * stores them. Both directions take the length of a frame from the same size rule, so a size that
 * cannot be written is not accepted on reading either.
 */
#include "zw/frames_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace zw::video {
namespace {

// Eight characters without a terminator, so it is compared and copied by sizeof and not as a C
// string.
constexpr char kMagic[8] = {'Z', 'W', 'F', 'R', 'A', 'M', 'E', 'S'};
constexpr std::uint16_t kVersion = 1;

FramesReadResult failure(std::string why) {
    FramesReadResult r;
    r.error = std::move(why);
    return r;
}

}  // namespace

// Returns 0 for a size that cannot be used, and callers test for that. 768 x 576 gives 1327104
// bytes as RGB24 and 884736 as YUY2; an odd width has no YUY2 form because two pixels share their
// colour.
std::uint32_t frame_bytes(PixelFormat format, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width > kMaxFrameSide || height > kMaxFrameSide) return 0;
    switch (format) {
    case PixelFormat::Rgb24:
        return width * height * 3;
    case PixelFormat::Yuy2:
        return width % 2 == 0 ? width * height * 2 : 0;
    }
    return 0;
}

// The order of the checks matters: each one relies on fields that earlier ones accepted. Bytes
// after the last frame are ignored.
FramesReadResult parse_frames_file(std::span<const std::uint8_t> bytes) {
    FramesFileHeader h{};
    if (bytes.size() < sizeof h) return failure("frames file shorter than its header");
    // Copying the header out avoids any demand on the alignment of the input bytes.
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return failure("not a frames file");
    if (h.version != kVersion) return failure("frames file of an unknown version");
    // The raw number is compared with the known formats before it is cast to the enum.
    if (h.format != static_cast<std::uint16_t>(PixelFormat::Rgb24) &&
        h.format != static_cast<std::uint16_t>(PixelFormat::Yuy2))
        return failure("frames file of an unknown pixel format");
    const auto format = static_cast<PixelFormat>(h.format);
    const std::uint32_t expected = frame_bytes(format, h.width, h.height);
    if (expected == 0) return failure("frames file with a bad frame size");
    if (h.frame_bytes != expected) return failure("frames file whose frame length does not match its size");
    if (h.count == 0) return failure("frames file without frames");
    // Worked out in 64 bits, since 10000 frames of 1327104 bytes already exceed 32 bits.
    const std::uint64_t needed = sizeof h + std::uint64_t{h.count} * expected;
    if (bytes.size() < needed) return failure("frames file cut short");

    FramesReadResult r;
    r.file.format = format;
    r.file.width = h.width;
    r.file.height = h.height;
    // The count has been checked against the real length by now, so this reserves no more frames
    // than the input holds.
    r.file.frames.reserve(h.count);
    for (std::uint32_t i = 0; i < h.count; ++i) {
        const auto* p = bytes.data() + sizeof h + std::uint64_t{i} * expected;
        r.file.frames.emplace_back(p, p + expected);
    }
    return r;
}

FramesReadResult read_frames_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failure("frames file not found: " + path.string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse_frames_file(bytes);
}

// An empty result means refusal: an unusable size, no frames, or a frame whose length differs from
// the expected one.
std::vector<std::uint8_t> serialize_frames_file(const FramesFile& file) {
    const std::uint32_t size = frame_bytes(file.format, file.width, file.height);
    if (size == 0 || file.frames.empty()) return {};
    for (const auto& f : file.frames)
        if (f.size() != size) return {};
    FramesFileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.format = static_cast<std::uint16_t>(file.format);
    h.width = file.width;
    h.height = file.height;
    h.count = static_cast<std::uint32_t>(file.frames.size());
    h.frame_bytes = size;
    std::vector<std::uint8_t> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    for (const auto& f : file.frames) out.insert(out.end(), f.begin(), f.end());
    return out;
}

bool write_frames_file(const std::filesystem::path& path, const FramesFile& file) {
    // Serializing comes before opening, so refused frames leave an existing file at this path
    // untouched.
    const auto bytes = serialize_frames_file(file);
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open ignores the write and also gives false here.
    return static_cast<bool>(out);
}

}  // namespace zw::video
