// A radiograph whose file was damaged after it was stored (cut in half, or
// a header claiming 60,000 x 60,000 pixels), opened in the viewer from its
// tooth's window after a restart: the viewer says that the image cannot be
// read and shows the hatched box of a missing image, never a black pane.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "viewer_case.h"

namespace {

namespace fs = std::filesystem;
using viewer_e2e::find_window;
using viewer_e2e::idle;
using viewer_e2e::ProgramCase;
using viewer_e2e::ViewerCase;
using viewer_e2e::windows_of;

using Bytes = std::vector<std::uint8_t>;

Bytes read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

unsigned u16_at(const Bytes& b, std::size_t at) {
    return unsigned(b[at] | b[at + 1] << 8);
}
std::size_t u32_at(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::size_t(b[at + 3]) << 24;
}

// The first value of a LONG or SHORT tag of the first directory; 0 without it.
std::size_t first_value(const Bytes& b, unsigned tag) {
    const std::size_t ifd = u32_at(b, 4);
    for (unsigned i = 0; i < u16_at(b, ifd); ++i) {
        const std::size_t e = ifd + 2 + 12 * i;
        if (u16_at(b, e) != tag) continue;
        const bool is_long = u16_at(b, e + 2) == 4;
        const std::size_t count = u32_at(b, e + 4);
        const std::size_t at = count * (is_long ? 4 : 2) > 4 ? u32_at(b, e + 8) : e + 8;
        return is_long ? u32_at(b, at) : u16_at(b, at);
    }
    return 0;
}

// Cut in the middle of the image's data: everything from the first
// strip's middle on is gone.
void cut_in_half(const fs::path& file) {
    Bytes b = read_bytes(file);
    ASSERT_GE(b.size(), 8u);
    const std::size_t strip = first_value(b, 273), bytes = first_value(b, 279);
    ASSERT_GT(strip, 0u);
    ASSERT_GT(bytes, 1u);
    ASSERT_LT(strip + bytes / 2, b.size());
    b.resize(strip + bytes / 2);
    write_bytes(file, b);
}

// ImageWidth and ImageLength of the first directory (little-endian file)
// both set to 60,000.
void claim_huge_size(const fs::path& file) {
    Bytes b = read_bytes(file);
    ASSERT_GE(b.size(), 8u);
    ASSERT_EQ(b[0], 'I');
    auto u16 = [&](std::size_t at) { return unsigned(b[at] | b[at + 1] << 8); };
    const std::size_t ifd = b[4] | b[5] << 8 | b[6] << 16 | std::size_t(b[7]) << 24;
    ASSERT_LT(ifd + 2, b.size());
    const unsigned count = u16(ifd);
    int changed = 0;
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t e = ifd + 2 + 12 * i;
        ASSERT_LE(e + 12, b.size());
        const unsigned tag = u16(e);
        if (tag != 256 && tag != 257) continue;
        // SHORT or LONG, one value, in the entry.
        b[e + 8] = 60000 & 0xFF;
        b[e + 9] = 60000 >> 8;
        if (u16(e + 2) == 4) b[e + 10] = b[e + 11] = 0;
        ++changed;
    }
    ASSERT_EQ(changed, 2);
    write_bytes(file, b);
}

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
};

class DamagedRadiograph : public ViewerCase {};

TEST_P(DamagedRadiograph, ViewerSaysSoAndShowsTheHatchedBox) {
    const std::vector<Damage> damages{{"cut_in_half", cut_in_half},
                                      {"huge_size", claim_huge_size}};
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        ProgramCase c("damaged_radiograph_" + std::string(damage.name) + "_" +
                      std::to_string(GetParam()));
        prepare(c);
        first_exposure(c);
        end(c);
        const fs::path file = viewer_e2e::xray_folder(c) / "001.TIF";
        damage.apply(file);

        // Started again: the tooth's window opens the radiograph in the viewer.
        ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
        ASSERT_TRUE(viewer_e2e::started(c));
        ASSERT_TRUE(viewer_e2e::open_tooth_radiograph(c));
        const auto pane = viewer_e2e::find_window(c, "XPANEIMG", 200);

        int told = 0;
        for (const auto& box : c.shown())
            if (box.kind == "MessageBox" && box.text.find("cannot be read") != std::string::npos &&
                box.text.find("001.TIF") != std::string::npos)
                ++told;
        EXPECT_EQ(told, 1) << "the viewer said it once";

        // The pane shows the hatch: black lines over the button face, no
        // black pane.
        const fs::path dump = c.root() / ("pane_" + std::string(damage.name) + ".png");
        ASSERT_EQ(c.zwsend({"-w", std::to_string(pane->handle), "dump", dump.string()}), 0);
        radfiles::test::Decoded shown;
        ASSERT_TRUE(radfiles::test::pil_decode(dump, shown));
        const unsigned channels = shown.mode == "RGB" ? 3 : shown.mode == "RGBA" ? 4 : 1;
        std::size_t black = 0, other = 0;
        for (unsigned y = shown.height / 4; y < shown.height * 3 / 4; ++y)
            for (unsigned x = shown.width / 4; x < shown.width * 3 / 4; ++x) {
                const std::size_t at = (std::size_t(y) * shown.width + x) * channels;
                const bool dark = shown.pixels[at] < 40 &&
                                  (channels == 1 || (shown.pixels[at + 1] < 40 && shown.pixels[at + 2] < 40));
                ++(dark ? black : other);
            }
        const std::size_t all = black + other;
        EXPECT_GT(black, all / 10) << "the hatch's lines";
        EXPECT_GT(other, all / 3) << "the button face between them, not a black pane";
        end(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, DamagedRadiograph, ::testing::Values(32, 8),
                         viewer_e2e::depth_name);

} // namespace
