/*
 * Checks that frames files survive writing and parsing in both pixel formats, and that damaged
 * ones are refused. The damaged cases, apart from the empty one, are made from one valid file by
 * changing its header fields or cutting it short. A refused parse must give an error and no
 * frames, so a caller cannot pick up half a clip.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "zw/frames_file.h"

namespace zw::video {
namespace {

FramesFile two_frames() {
    FramesFile f;
    f.format = PixelFormat::Rgb24;
    f.width = 3;
    f.height = 2;
    for (int i = 0; i < 2; ++i) {
        // 3 * 2 pixels of 3 bytes are 18. Adding i below makes the two frames differ, so swapped
        // or repeated frames are noticed.
        std::vector<std::uint8_t> px(18);
        for (std::size_t b = 0; b < px.size(); ++b) px[b] = static_cast<std::uint8_t>(b * 7 + i);
        f.frames.push_back(px);
    }
    return f;
}

TEST(FramesFile, RoundTripsBothFormats) {
    FramesFile rgb = two_frames();
    FramesFile yuy2;
    yuy2.format = PixelFormat::Yuy2;
    yuy2.width = 4;
    yuy2.height = 1;
    // Four pixels fit in 8 bytes, as each pair shares its chroma.
    yuy2.frames = {{16, 128, 235, 128, 81, 90, 145, 240}};
    for (const FramesFile& f : {rgb, yuy2}) {
        auto bytes = serialize_frames_file(f);
        ASSERT_EQ(bytes.size(), sizeof(FramesFileHeader) + f.frames.size() * f.frames[0].size());
        auto r = parse_frames_file(bytes);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.file.format, f.format);
        EXPECT_EQ(r.file.width, f.width);
        EXPECT_EQ(r.file.height, f.height);
        EXPECT_EQ(r.file.frames, f.frames);
    }
}

TEST(FramesFile, RefusesDamagedFiles) {
    const auto good = serialize_frames_file(two_frames());
    auto with = [&](auto change) {
        auto b = good;
        change(b);
        return b;
    };
    auto field32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
    // The cases write at these offsets: version 8, format 10, width 12, height 16, frame count 20,
    // frame length 24. The odd YUY2 width also sets the length to 3 * 2 * 2 = 12, so that the
    // length agrees with the width and cannot be the reason for refusal.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"short header", {good.begin(), good.begin() + 20}},
        {"magic", with([](auto& b) { b[0] = 'X'; })},
        {"version", with([](auto& b) { b[8] = 2; })},
        {"format", with([](auto& b) { b[10] = 9; })},
        {"zero width", with([&](auto& b) { field32(b, 12, 0); })},
        {"huge height", with([&](auto& b) { field32(b, 16, 100000); })},
        {"odd YUY2 width", with([&](auto& b) { b[10] = 2, field32(b, 12, 3), field32(b, 24, 12); })},
        {"frame length", with([&](auto& b) { field32(b, 24, 17); })},
        {"no frames", with([&](auto& b) { field32(b, 20, 0); })},
        {"count beyond the bytes", with([&](auto& b) { field32(b, 20, 3); })},
        {"cut short", {good.begin(), good.end() - 1}},
    };
    for (const auto& c : cases) {
        auto r = parse_frames_file(c.bytes);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.file.frames.empty()) << c.name;
    }
}

}  // namespace
}  // namespace zw::video
