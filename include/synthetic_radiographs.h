// Synthetic radiographs, handed over as the workstation hands them (a packed
// 8-bit bitmap and its record): what the benchmarks of the radiograph file
// and JPEG libraries write and read (in a folder of drive C:), and what the
// sensor simulator exposes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <span>
#include <vector>

#include "packed_dib.h"
#include "radio_info.h"
#include "win/memory.h"
#include "zw/module.h"
#include "zw/paths.h"

namespace synthetic_radiographs {

// A synthetic image, rows top first: value(x, y, rng) clamped to 0-255,
// taken pixel by pixel, row after row, with one generator seeded once.
template <class Value>
std::vector<std::uint8_t> SyntheticImage(int width, int height, unsigned seed, Value value) {
    std::vector<std::uint8_t> px(std::size_t(width) * height);
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[std::size_t(y) * width + x] =
                static_cast<std::uint8_t>(std::clamp<double>(value(x, y, rng), 0.0, 255.0));
    return px;
}

// The packed 8-bit bitmap of the image (rows top first, `width` a multiple
// of 4): a grey colour table, then the rows bottom-up.
inline HGLOBAL GreyBitmapBlock(std::span<const std::uint8_t> pixels, int width, int height) {
    const BITMAPINFOHEADER hdr = packed_dib::make_header(width, height, 8);
    HGLOBAL dib = GlobalAlloc(GHND, packed_dib::total_size(hdr));
    auto* p = static_cast<std::uint8_t*>(GlobalLock(dib));
    std::memcpy(p, &hdr, sizeof hdr);
    for (int i = 0; i < 256; ++i)
        p[40 + 4 * i] = p[41 + 4 * i] = p[42 + 4 * i] = static_cast<std::uint8_t>(i);
    std::uint8_t* bits = p + packed_dib::bits_offset(hdr);
    for (int y = 0; y < height; ++y)
        std::memcpy(bits + std::size_t(height - 1 - y) * width,
                    pixels.data() + std::size_t(y) * width, width);
    GlobalUnlock(dib);
    return dib;
}

// The signed record of a bitmap radiograph, gamma 100.
inline HGLOBAL BitmapRadioRecord() {
    HGLOBAL record = GlobalAlloc(GHND, radio_info::kSize);
    RadioInfo r{};
    radio_info::sign(r);
    r.image_marker = radio_info::kBitmapMarker;
    r.gamma = 100;
    std::memcpy(GlobalLock(record), &r, sizeof r);
    GlobalUnlock(record);
    return record;
}

// Links the libraries' entry points as a program's start does; returns the
// Linux folder of drive C:.
inline std::filesystem::path DriveC() {
    zw::attach_linked_modules();
    return *zw::to_linux_path("C:\\");
}

// The folder C:\<name>, made when missing; returns its Linux path.
inline std::filesystem::path BenchFolder(const char* name) {
    const std::filesystem::path folder = DriveC() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace synthetic_radiographs
