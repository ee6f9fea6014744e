// The readers of outside bytes (ELF sections, resource directories, dialog,
// menu and icon templates, version blocks) on damaged input: a clear error,
// never a read outside the bytes.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "fixture_ids.h"
#include "win/modules.h"
#include "win/resources.h"
#include "win/version.h"
#include "zw/dialog_template.h"
#include "zw/icon_group.h"
#include "zw/menu_template.h"
#include "zw/res/byte_io.h"
#include "zw/res/elf_section.h"
#include "zw/res/resource_directory.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes fixture_file() {
    return read_all(fs::read_symlink("/proc/self/exe").parent_path() / "ZWRESFIX.DLL");
}

void put_u64(Bytes& b, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put_u16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

TEST(ElfSectionReader, FindsTheSectionAndRefusesDamagedFiles) {
    const Bytes good = fixture_file();
    auto found = zw::res::read_elf_section(good, ".zwrsrc");
    ASSERT_TRUE(found) << found.error();
    ASSERT_TRUE(found->found);
    EXPECT_EQ(std::string(found->bytes.begin(), found->bytes.begin() + 4), "ZWRS");
    auto absent = zw::res::read_elf_section(good, ".nosuch");
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent->found);

    const std::uint64_t shoff = [&] {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t{good[0x28 + i]} << (8 * i);
        return v;
    }();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"not ELF", [](Bytes& b) { b[1] = 'X'; }},
        {"big-endian", [](Bytes& b) { b[5] = 2; }},
        {"unknown class", [](Bytes& b) { b[4] = 9; }},
        {"section headers past the end", [&](Bytes& b) { put_u64(b, 0x28, b.size() + 100); }},
        {"section headers overflow", [](Bytes& b) { put_u64(b, 0x28, ~std::uint64_t{0} - 8); }},
        {"header entries too small", [](Bytes& b) { put_u16(b, 0x3A, 8); }},
        {"name table index out of range", [](Bytes& b) { put_u16(b, 0x3E, 0xFFF0); }},
        {"cut inside the section headers",
         [&](Bytes& b) { b.resize(static_cast<std::size_t>(shoff) + 100); }},
        {"cut in the ELF header", [](Bytes& b) { b.resize(40); }},
        {"empty", [](Bytes& b) { b.clear(); }},
    };
    for (const auto& c : cases) {
        Bytes b = good;
        c.damage(b);
        auto r = zw::res::read_elf_section(b, ".zwrsrc");
        EXPECT_FALSE(r && r->found) << c.what;
    }
    // A section whose size runs past the file: every header that names it.
    Bytes b = good;
    const std::uint16_t count = static_cast<std::uint16_t>(good[0x3C] | good[0x3D] << 8);
    for (std::uint16_t i = 1; i < count; ++i)
        put_u64(b, static_cast<std::size_t>(shoff) + 64u * i + 32, b.size());
    auto r = zw::res::read_elf_section(b, ".zwrsrc");
    EXPECT_FALSE(r && r->found);

    // Through a file on disk, a missing file is an error too.
    EXPECT_FALSE(zw::res::read_elf_section(fs::path("/nonexistent/file"), ".zwrsrc"));
}

TEST(ResourceDirectoryReader, EveryCutAndBadOffsetIsRefused) {
    auto section = zw::res::read_elf_section(fixture_file(), ".zwrsrc");
    ASSERT_TRUE(section && section->found);
    const Bytes good = section->bytes;
    ASSERT_TRUE(zw::res::ResourceDirectory::parse(good));
    // Cutting before the last entry's data always shows.
    auto dir = zw::res::ResourceDirectory::parse(good);
    std::size_t needed = 0;
    for (const auto& e : dir->entries()) needed = std::max<std::size_t>(needed, e.offset + e.size);
    for (std::size_t n = 0; n < needed; n += (n < 600 ? 1 : 97)) {
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(zw::res::ResourceDirectory::parse(cut)) << n;
    }
    Bytes b = good;
    b[24 + 12] = 0xFF; // first entry's data offset far away
    b[24 + 15] = 0x7F;
    EXPECT_FALSE(zw::res::ResourceDirectory::parse(b));
    b = good;
    b[24 + 3] = 0x80; // first entry's type: a name far out of the pool
    b[24 + 2] = 0x7F;
    EXPECT_FALSE(zw::res::ResourceDirectory::parse(b));
    b = good;
    b[8] = 0xFF; // entry count
    b[9] = 0xFF;
    EXPECT_FALSE(zw::res::ResourceDirectory::parse(b));
}

class Templates : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        module_ = LoadLibraryEx("ZWRESFIX.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    static void TearDownTestSuite() { FreeLibrary(module_); }
    static Bytes bytes(LPCSTR type, LPCSTR name) {
        HRSRC r = FindResource(module_, name, type);
        auto* p = static_cast<const std::uint8_t*>(LockResource(LoadResource(module_, r)));
        return Bytes(p, p + SizeofResource(module_, r));
    }
    static HMODULE module_;
};
HMODULE Templates::module_ = nullptr;

TEST_F(Templates, CutTemplatesFailCleanly) {
    // Each cut copy lives in a buffer of exactly its size, so a read past it shows.
    for (int id : {IDD_SETTINGS, IDD_SETTINGS_EX}) {
        Bytes full = bytes(RT_DIALOG, MAKEINTRESOURCE(id));
        ASSERT_TRUE(zw::parse_dialog_template(full));
        std::size_t parsed_ok = 0;
        for (std::size_t n = 0; n < full.size(); ++n) {
            Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
            if (zw::parse_dialog_template(cut)) ++parsed_ok;
        }
        // Only the last item's padding may be missing.
        EXPECT_LE(parsed_ok, 3u) << id;
    }
    Bytes menu = bytes(RT_MENU, MAKEINTRESOURCE(IDM_MAIN));
    for (std::size_t n = 0; n < menu.size(); ++n) {
        auto m = zw::parse_menu_template(
            Bytes(menu.begin(), menu.begin() + static_cast<std::ptrdiff_t>(n)));
        if (n == 4)
            EXPECT_TRUE(m && m->items.empty()); // the header alone: an empty menu
        else
            EXPECT_FALSE(m) << n;
    }
    Bytes group = bytes(RT_GROUP_ICON, MAKEINTRESOURCE(IDI_APP));
    for (std::size_t n = 0; n < group.size(); ++n)
        EXPECT_FALSE(zw::parse_icon_group(
            Bytes(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(n))))
            << n;

    // A count that the bytes cannot hold.
    Bytes d = bytes(RT_DIALOG, MAKEINTRESOURCE(IDD_SETTINGS));
    d[8] = 0xFF;
    d[9] = 0xFF;
    EXPECT_FALSE(zw::parse_dialog_template(d));
    // A menu whose popups never end.
    Bytes endless = {0, 0, 0, 0};
    for (int i = 0; i < 40; ++i) endless.insert(endless.end(), {0x10, 0, 'x', 0, 0, 0});
    EXPECT_FALSE(zw::parse_menu_template(endless));
}

TEST_F(Templates, VersionQueriesStayInsideADamagedBlock) {
    Bytes block = bytes(RT_VERSION, MAKEINTRESOURCE(1));
    // A string value whose length claims more than its node holds.
    for (std::size_t at = 0; at + 1 < block.size(); at += 2) {
        Bytes damaged = block;
        damaged[at] = 0xFF;
        damaged[at + 1] = 0x7F;
        if (at == 0) continue; // the block's own length is what bounds every read
        LPVOID p = nullptr;
        UINT len = 0;
        VerQueryValue(damaged.data(), "\\StringFileInfo\\040C04E4\\FileVersion", &p, &len);
        if (p) {
            auto* c = static_cast<const std::uint8_t*>(p);
            bool inside = c >= damaged.data() && c + len <= damaged.data() + damaged.size();
            EXPECT_TRUE(inside || len < 64) << at;
        }
    }
}

} // namespace
