/*
 * Builds the benchmarks' common input and runs their Python counterpart. A bitmap from still()
 * belongs to the caller, who frees it; write_bmp only locks it while copying, and python_number
 * then times a script on the saved file.
 */
#include "bench_still.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>

#include "dib_utils.h"
#include "win/memory.h"

namespace rbench {

HGLOBAL still() {
    HGLOBAL dib = DibCreate(kStillWidth, kStillHeight, 24);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    auto* bits = reinterpret_cast<std::uint8_t*>(h + 1);
    const std::size_t stride = (kStillWidth * 3 + 3) & ~3u;
    for (LONG y = 0; y < kStillHeight; ++y)
        for (LONG x = 0; x < kStillWidth; ++x) {
            std::uint8_t* p = bits + stride * static_cast<std::size_t>(y) + x * 3;
            // The casts keep the low eight bits, so the ramps repeat every 256 pixels: x = 300
            // stores 44.
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x + y);
        }
    GlobalUnlock(dib);
    return dib;
}

void write_bmp(HGLOBAL dib, const std::filesystem::path& path) {
    const std::size_t size = GlobalSize(dib);
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t fileSize = static_cast<std::uint32_t>(14 + size);
    // 14 bytes of file header plus the 40-byte info header, with no colour table counted.
    const std::uint32_t offset = 54;
    const char magic[2] = {'B', 'M'};
    const std::uint32_t reserved = 0;
    out.write(magic, 2);
    out.write(reinterpret_cast<const char*>(&fileSize), 4);
    out.write(reinterpret_cast<const char*>(&reserved), 4);
    out.write(reinterpret_cast<const char*>(&offset), 4);
    out.write(static_cast<const char*>(GlobalLock(dib)), static_cast<std::streamsize>(size));
    GlobalUnlock(dib);
}

double python_number(const std::string& script, const std::string& arguments) {
    // The shell sees the script inside double quotes, so it must contain none itself; callers
    // quote paths in the arguments.
    const std::string command =
        "/usr/bin/python3 -c \"" + script + "\" " + arguments + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    double number = -1;
    // A script that fails prints no number, which gives -1 just as a failed popen does.
    if (pipe && std::fscanf(pipe.get(), "%lf", &number) != 1) number = -1;
    return number;
}

} // namespace rbench
