#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "dibkit/dib_toolkit.h"
#include "dibkit/palette_tables.h"
#include "dibkit/resample.h"
#include "packed_dib.h"
#include "test_images.h"

namespace {

using dibkit_test::Block;
using dibkit_test::pixels;

enum class Path { sinc, bicubic, nearest };

// What the chosen resampler alone makes of the source at that size.
std::vector<std::uint8_t> through(Path path, HGLOBAL source, LONG w, LONG h) {
    WORD bpp = 0;
    LONG sw = 0, sh = 0;
    GetDibSize(source, &sw, &sh, &bpp);
    if (path == Path::nearest) return pixels(Block(CropScaleDib(source, 0, 0, sw, sh, w, h)).get());
    Block target(NewDib(w, h, bpp));
    if (path == Path::sinc)
        EXPECT_EQ(ResampleSinc(source, target.get(), 2.0), 1);
    else
        EXPECT_EQ(ResampleBicubic(source, target.get()), 1);
    return pixels(target.get());
}

TEST(ResizeDib, ChoosesTheResamplerByTheRatios) {
    struct Case {
        LONG w, h, nw, nh;
        WORD bpp;
        Path path;
    };
    const Case cases[] = {
        {1000, 800, 500, 400, 8, Path::sinc},    // kx = ky = 4
        {1000, 800, 500, 300, 8, Path::bicubic}, // kx = 4, ky = 5
        {120, 90, 300, 200, 8, Path::bicubic},   // enlarging
        {4, 100, 8, 200, 8, Path::nearest},      // 4 columns only
        {90, 60, 45, 30, 24, Path::sinc},        {9, 3, 20, 20, 24, Path::nearest},
        {200, 200, 9, 9, 8, Path::bicubic}, // the sinc refuses under 10 pixels
        {90, 90, 9, 9, 24, Path::bicubic},
    };
    for (const auto& c : cases) {
        Block source = c.bpp == 8
                           ? dibkit_test::grey_image(
                                 c.w, c.h, [](int x, int y) { return dibkit_test::noise(x, y); })
                           : dibkit_test::rgb_image(c.w, c.h, [](int x, int y) {
                                 return std::array<std::uint8_t, 3>{dibkit_test::noise(x, y, 1),
                                                                    dibkit_test::noise(x, y, 2),
                                                                    dibkit_test::noise(x, y, 3)};
                             });
        Block resized(ResizeDib(source.get(), c.nw, c.nh));
        ASSERT_TRUE(resized);
        EXPECT_EQ(GetDibWidth(resized.get()), c.nw);
        EXPECT_EQ(GetDibHeight(resized.get()), c.nh);
        EXPECT_EQ(pixels(resized.get()), through(c.path, source.get(), c.nw, c.nh))
            << c.w << "x" << c.h << " -> " << c.nw << "x" << c.nh;
    }
}

TEST(ResizeDib, KeepsTheColourTable) {
    RGBQUAD table[256] = {};
    table[42] = RGBQUAD{1, 2, 3, 0};
    Block source(NewGreyDib(20, 20, table));
    Block resized(ResizeDib(source.get(), 7, 31));
    ASSERT_TRUE(resized);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(resized.get()));
    EXPECT_EQ(packed_dib::colors(h)[42].rgbRed, 3);
    EXPECT_EQ(packed_dib::colors(h)[43].rgbRed, 0);
    GlobalUnlock(resized.get());
}

TEST(ResizeDib, RefusesEmptySizesAndOtherDepths) {
    Block source = dibkit_test::grey_image(10, 10, [](int, int) { return BYTE(1); });
    EXPECT_FALSE(ResizeDib(source.get(), 0, 5));
    EXPECT_FALSE(ResizeDib(source.get(), 5, -5));
    Block odd(GlobalAlloc(GHND, 40 + 16 * 4));
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(odd.get()));
    *h = packed_dib::make_header(4, 4, 16);
    GlobalUnlock(odd.get());
    EXPECT_FALSE(ResizeDib(odd.get(), 8, 8));
}

// Runs body in a child process whose address space may grow by at most
// `extra` bytes; the child's exit status (0 when body returned true).
int run_with_address_space_limit(std::uint64_t extra, const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        const std::uint64_t now = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        rlimit limit{now + extra, now + extra};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Targets far beyond what the images need are refused before any work
// memory of their size is taken, and a very wide or high target is made
// with work memory bounded by the target's own size.
TEST(ResizeDib, AbsurdTargetsAreRefusedOrMadeWithinTheirOwnSize) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
#endif
#endif
    Block grey = dibkit_test::grey_image(50, 40, [](int x, int y) { return BYTE(x * 5 + y); });
    Block colour = dibkit_test::rgb_image(50, 40, [](int x, int y) {
        return std::array<std::uint8_t, 3>{BYTE(x), BYTE(y), BYTE(x + y)};
    });
    const int status = run_with_address_space_limit(1ull << 30, [&] {
        // Beyond the platform's largest block (2 GB): refused at once.
        if (Block(DitherResizeDib(colour.get(), 1, 540'000'000))) return false;
        if (Block(DitherResizeDib(colour.get(), 540'000'000, 1))) return false;
        if (Block(ResizeDib(grey.get(), 1, 540'000'000))) return false;
        if (Block(ResizeDib(colour.get(), 200'000'000, 3))) return false;
        // 40 MB and 60 MB targets, one pixel high or one pixel wide: made.
        Block wide(ResizeDib(grey.get(), 40'000'000, 1));
        if (!wide || GetDibWidth(wide.get()) != 40'000'000) return false;
        Block high(ResizeDib(grey.get(), 1, 15'000'000));
        if (!high || GetDibHeight(high.get()) != 15'000'000) return false;
        Block dithered(DitherResizeDib(colour.get(), 1, 15'000'000));
        return dithered && GetDibHeight(dithered.get()) == 15'000'000;
    });
    EXPECT_EQ(status, 0);
}

} // namespace
