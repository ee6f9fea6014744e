// The Pentagon file on drive C:: its bytes as Python's struct reads them
// after one and two layouts, read back; the last layout deleted leaves a
// header with a count of 0; a full drive keeps the old file; damaged files
// give the layouts read so far.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pentagon_file.h"
#include "store_fixture.h"
#include "zw/drive_control.h"
#include "zw/paths.h"

namespace {

namespace fs = std::filesystem;

constexpr char kVideoFolder[] = "C:\\STORE\\PTGVID\\";

// Returns the command's standard output without its trailing newlines. If the command cannot be
// started the result is empty, which then fails the comparison.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

PentagonHeader header() {
    PentagonHeader h{};
    // The two bytes of 0x2345 differ, so a patient number written in the wrong byte order would
    // read back as 0x4523.
    h.patient = 0x2345;
    // The name fields are padded with blanks and carry no terminator, so only the four letters are
    // copied over them. \xC9 is the accented E in code page 1252.
    std::memset(h.name, ' ', sizeof h.name);
    std::memcpy(h.name, "L\xC9VY", 4);
    std::memset(h.first_name, ' ', sizeof h.first_name);
    std::memcpy(h.first_name, "ANNE", 4);
    return h;
}

// Builds a layout from zeroed memory, so unnamed slots and the rest of the record stay zero. The
// date fills its 10 bytes without a terminator and must be at least that long; the time gets one.
// At most five names fit.
PentagonLayout layout(const char* date, const char* time, std::vector<const char*> names) {
    PentagonLayout l{};
    std::memcpy(l.date, date, sizeof l.date);
    std::snprintf(l.time, sizeof l.time, "%s", time);
    for (std::size_t i = 0; i < names.size(); ++i)
        std::snprintf(l.slots[i], sizeof l.slots[i], "%s", names[i]);
    return l;
}

class PentagonFile : public store_test::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        folder_ = *zw::to_linux_path("C:\\STORE\\PTGVID");
        fs::remove_all(folder_);
        // Just the video folder is made; its "pentagon" subfolder is left for WritePentagonFile to
        // create.
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // Lifts the full-drive state even when a test stopped at a failed ASSERT before doing so
        // itself, or later tests could not write to C:.
        zw::drives::set_full('C', false);
        fs::remove_all(folder_);
        StoreTest::TearDown();
    }
    fs::path file() const { return folder_ / "pentagon" / "zwptgon.ptg"; }
    // Reads the file with a separate program, so an error shared by the C++ writer and reader
    // cannot hide. "<" means little-endian without padding: the header is 2 + 20 + 44 + 20 + 44 +
    // 2 = 132 bytes, a record 5 * 32 + 10 + 9 + 1069 = 1248.
    std::string python_view() const {
        const std::string script =
            "import struct,sys\n"
            "b=open(sys.argv[1],'rb').read()\n"
            "z=lambda s:s.split(b'\\0')[0].decode('cp1252')\n"
            "p,n,a,f,c2,c=struct.unpack_from('<H20s44s20s44sH',b,0)\n"
            "print(len(b),hex(p),n.decode('cp1252'),a==bytes(44),f.decode(),c2==bytes(44),c,"
            "sep='|')\n"
            "for i in range(c):\n"
            "  r=struct.unpack_from('<32s32s32s32s32s10s9s1069s',b,132+1248*i)\n"
            "  print(*[z(s) for s in r[:5]],r[5].decode(),r[6][8],z(r[6]),r[7]==bytes(1069),"
            "sep='|')\n";
        // The script lies beside the "pentagon" folder and goes with folder_ in TearDown.
        const fs::path py = folder_ / "read.py";
        std::ofstream(py) << script;
        return run("python3 '" + py.string() + "' '" + file().string() + "'");
    }
    fs::path folder_;
};

TEST_F(PentagonFile, WrittenWholeAsPythonReadsItAndReadBack) {
    std::vector<PentagonLayout> layouts{
        layout("17/05/2024", "09:30:00", {"001.jpg", "", "003.tif", "", "005.tif"})};
    ASSERT_TRUE(WritePentagonFile(kVideoFolder, header(), layouts));
    // One layout makes 132 + 1248 = 1380 bytes. The accented letter is the single byte C9 in the
    // file and appears here as C3 89, because Python prints UTF-8. The 0 after the date is the
    // terminator of the time field.
    EXPECT_EQ(python_view(), "1380|0x2345|L\xC3\x89VY                |True|ANNE                "
                             "|True|1\n"
                             "001.jpg||003.tif||005.tif|17/05/2024|0|09:30:00|True");
    layouts.push_back(layout("18/05/2024", "10:00:05", {"", "002.tif"}));
    // The call takes the complete list and replaces the file, so the first layout is passed again;
    // the size becomes 132 + 2 * 1248 = 2628.
    ASSERT_TRUE(WritePentagonFile(kVideoFolder, header(), layouts));
    const std::string view = python_view();
    EXPECT_NE(view.find("2628|0x2345|"), std::string::npos) << view;
    EXPECT_NE(view.find("\n|002.tif||||18/05/2024|0|10:00:05|True"), std::string::npos) << view;

    const auto read = ReadPentagonFile(PentagonFilePath(kVideoFolder));
    ASSERT_EQ(read.size(), 2u);
    // Comparing whole records covers the unused bytes at their end as well as the names, date and
    // time.
    EXPECT_EQ(std::memcmp(&read[0], &layouts[0], sizeof(PentagonLayout)), 0);
    EXPECT_EQ(std::memcmp(&read[1], &layouts[1], sizeof(PentagonLayout)), 0);
    EXPECT_EQ(PentagonLayoutText(read[1]), "18/05/2024 10:00:05");
    // The temporary name must be gone after a successful write, leaving only the finished file.
    EXPECT_FALSE(fs::exists(folder_ / "pentagon" / "zwptgon.pt~")) << "no temporary left";
}

TEST_F(PentagonFile, TheLastLayoutDeletedLeavesAnEmptyFileAndAFullDriveKeepsTheOld) {
    const std::vector<PentagonLayout> one{layout("17/05/2024", "09:30:00", {"001.tif"})};
    ASSERT_TRUE(WritePentagonFile(kVideoFolder, header(), one));
    zw::drives::set_full('C', true);
    // Even the 132 bytes of an empty list cannot be written now. The call must report failure and
    // leave the existing file untouched.
    EXPECT_FALSE(WritePentagonFile(kVideoFolder, header(), {}));
    EXPECT_EQ(fs::file_size(file()), 1380u) << "the old file kept whole";
    EXPECT_EQ(ReadPentagonFile(PentagonFilePath(kVideoFolder)).size(), 1u);
    zw::drives::set_full('C', false);
    ASSERT_TRUE(WritePentagonFile(kVideoFolder, header(), {}));
    // An empty list still writes a header, with a count of 0, over the old file; skipping the
    // write would leave the deleted layout on disk.
    EXPECT_EQ(fs::file_size(file()), 132u);
    EXPECT_TRUE(ReadPentagonFile(PentagonFilePath(kVideoFolder)).empty())
        << "a deleted last layout does not come back";
}

TEST(PentagonFileBytes, DamagedFilesGiveTheLayoutsReadSoFar) {
    // The second layout has no time, which the last check of this test uses.
    const std::vector<PentagonLayout> two{layout("17/05/2024", "09:30:00", {"001.tif"}),
                                          layout("18/05/2024", "", {"002.tif"})};
    const auto bytes = PentagonFileBytes(header(), two);
    ASSERT_EQ(bytes.size(), 132u + 2 * 1248u);
    // Cuts the bytes to the given size and overwrites the count, held in the header's last two
    // bytes at 130 and 131. A header cut short has no room for it and is parsed as it is.
    auto with_count = [&](std::uint16_t count, std::size_t size) {
        std::vector<std::uint8_t> b(bytes.begin(), bytes.begin() + size);
        if (size >= 132) std::memcpy(b.data() + 130, &count, 2);
        return ParsePentagonFile(b).size();
    };
    const struct {
        const char* what;
        std::uint16_t count;
        std::size_t size, layouts;
    } cases[] = {
        {"whole", 2, bytes.size(), 2},
        {"a count beyond the records", 9, bytes.size(), 2},
        {"cut in the second record", 2, 132 + 1248 + 100, 1},
        {"a count below the records", 1, bytes.size(), 1},
        {"a header only", 0, 132, 0},
        {"a short header", 2, 100, 0},
    };
    // The smaller of the stored count and the number of complete records wins: a count of 9 with
    // two records gives 2, and 132 + 1248 + 100 = 1480 bytes hold one complete record and give 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(with_count(c.count, c.size), c.layouts);
    }
    EXPECT_EQ(PentagonLayoutText(two[1]), "18/05/2024") << "no time, no blank";
}

TEST(PentagonStillNames, BaseNameAndLowerCaseExtension) {
    RadioInfo still{};
    std::strcpy(still.base_name, "012");
    PentagonStillName name = PentagonNameOf(still);
    EXPECT_STREQ(name.data(), "012.tif");
    // Byte 31 is the last of a 32-byte slot name, so a zero there shows that the name is
    // terminated within the slot.
    EXPECT_EQ(name[31], 0);
    // The flag alone picks the extension, ".jpg" when set and ".tif" otherwise; both are lower
    // case, unlike the names of the image files.
    still.jpeg_file = 1;
    std::strcpy(still.base_name, "1234");
    EXPECT_STREQ(PentagonNameOf(still).data(), "1234.jpg");
}

} // namespace
