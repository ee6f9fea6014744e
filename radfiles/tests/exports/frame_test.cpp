// The frame of the library: export table, extensions, outside libraries,
// messages, and the shared routines that touch files and records.
#include <gtest/gtest.h>

#include <cstring>

#include "exports/export_support.h"
#include "file_access.h"
#include "frame_routines.h"
#include "outside_libraries.h"
#include "radfiles/radfiles.h"
#include "tone_tables.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/time.h"
#include "zw/locale_table.h"
#include "zw/time_zone.h"

namespace radfiles::test {
namespace {

// Checks the parts of the DLL that the exports rest on, calling both the exports and the internal
// routines behind them. Each test builds its own input, such as a path table, a record block or a
// scratch file, and compares the results with literal values. Several tests change state that
// belongs to the process: the user locale, the time zone and the outside libraries in place. The
// library tests therefore begin by removing those libraries, and the step from absent to present
// must stay in that order.
TEST(Frame, ExportTableByOrdinal) {
    HMODULE lib = GetModuleHandle("RADFILES.DLL");
    ASSERT_TRUE(lib) << "linked at load time";
    const struct {
        int ordinal;
        const void* address;
    } exports[] = {
        {2, (void*)&TIFFGetRadioFormat},    {3, (void*)&TIFFUpdateInfoRadios},
        {4, (void*)&TIFFSaveMainRadio},     {5, (void*)&TIFFGetInfoRadios},
        {6, (void*)&TIFFGetMainRadio},      {7, (void*)&TIFFGetSmallRadio},
        {8, (void*)&TIFFArchiveFile},       {9, (void*)&TIFFRestoreArchiveFile},
        {10, (void*)&TIFFSaveStvImage},     {11, (void*)&TIFFGetStvImage},
        {100, (void*)&TIFFApplyGammaToLut}, {101, (void*)&TIFFGetGrayscaleDIB},
        {102, (void*)&TIFFSaveStvDibImage}, {200, (void*)&TIFFWriteDIB},
        {201, (void*)&TIFFReadToDIB},       {202, (void*)&TIFFTestNewExpoData},
    };
    // MAKEINTRESOURCE passes the ordinal in place of a name pointer. Comparing addresses proves
    // that each number leads to the intended function; a lookup that merely succeeds would also
    // pass if two ordinals were swapped.
    for (auto e : exports)
        EXPECT_EQ(reinterpret_cast<const void*>(GetProcAddress(lib, MAKEINTRESOURCE(e.ordinal))),
                  e.address)
            << e.ordinal;
    // These numbers lie just outside the three used ranges, 2 to 11, 100 to 102 and 200 to 202, so
    // an export added at either end of a range shows up here.
    for (int empty : {1, 12, 99, 103, 199, 203})
        EXPECT_FALSE(GetProcAddress(lib, MAKEINTRESOURCE(empty))) << empty;
    // An export must also be found by name, not just by number.
    EXPECT_TRUE(GetProcAddress(lib, "TIFFTestNewExpoData"));
}

TEST(Frame, ExtensionTests) {
    // The last three characters decide, without regard to case or to a dot: "TIF" alone counts as
    // a match, while "a.TIFF" ends in "IFF" and does not. Texts shorter than three characters
    // match nothing.
    const struct {
        const char* path;
        int jpg, tif, gif, pcx;
    } cases[] = {
        {"a.tif", 0, 1, 0, 0}, {"A.TIF", 0, 1, 0, 0}, {"a.TIFF", 0, 0, 0, 0},
        {"a.Jpg", 1, 0, 0, 0}, {"x.gif", 0, 0, 1, 0}, {"x.PcX", 0, 0, 0, 1},
        {"if", 0, 0, 0, 0},    {"TIF", 0, 1, 0, 0},   {"", 0, 0, 0, 0},
    };
    for (auto c : cases) {
        // Each path goes through the four tests, so a match for one format must also be a refusal
        // from the other three.
        EXPECT_EQ(IsJpgPath(c.path), c.jpg) << c.path;
        EXPECT_EQ(IsTifPath(c.path), c.tif) << c.path;
        EXPECT_EQ(IsGifPath(c.path), c.gif) << c.path;
        EXPECT_EQ(IsPcxPath(c.path), c.pcx) << c.path;
    }
    // A null path is answered like a path that does not match.
    EXPECT_EQ(IsTifPath(nullptr), 0);
}

TEST(Frame, JpegLibraryIsFoundOnceItIsThere) {
    // The library has to be absent at first, or the calls below would not show that a failed load
    // is tried again later.
    remove_outside_libraries();
    const std::string p = "C:\\X\\001.JPG";
    HGLOBAL record = new_record();
    EXPECT_EQ(TIFFGetInfoRadios(p.c_str(), record), 0) << "absent: the failure value";
    // Restoring reports failure as 1, unlike the information exports, which report it as 0.
    EXPECT_EQ(TIFFRestoreArchiveFile(p.c_str(), "C:\\Y\\001.JPG"), 1);
    EXPECT_EQ(BindJpegLibrary(), 0);
    place_fake_jpeg();
    EXPECT_EQ(TIFFGetInfoRadios(p.c_str(), record), 5) << "put in place: the next call loads it";
    // The library's result is cut to 16 bits and then widened with its sign, so a low word of
    // 0xFFFF arrives as -1.
    EXPECT_EQ(TIFFArchiveFile(p.c_str(), "C:\\A\\001.JPG", 0, 0), -1)
        << "low 16 bits, sign-extended";
    // A library that loads but has no such ordinal gives the caller the same value as a library
    // that is absent.
    EXPECT_EQ(TIFFUpdateInfoRadios(p.c_str(), record), 0) << "an ordinal the library lacks";
    EXPECT_EQ(TIFFRestoreArchiveFile(p.c_str(), "C:\\Y\\001.JPG"), 1);
    // Binding answered 0 before the library was put in place and answers 1 now, within the same
    // process.
    EXPECT_EQ(BindJpegLibrary(), 1);
    remove_outside_libraries();
    GlobalFree(record);
}

TEST(Frame, FileMessagesByLanguage) {
    // With no message library in place, the texts come from the DLL itself.
    remove_outside_libraries();
    char text[200];
    // The three French locales share one set of texts. The accents are Windows-1252 bytes, 0xE9
    // for an acute e.
    for (const char* language : {"FRA", "FRC", "FRS"}) {
        ASSERT_TRUE(zw::set_user_locale(language));
        GetTiffMessage(100, text, sizeof text);
        EXPECT_STREQ(text, "Le fichier: [%s]\nn'a pas \xE9t\xE9 trouv\xE9.") << language;
        GetTiffMessage(104, text, sizeof text);
        EXPECT_STREQ(text, "Erreur d'acc\xE8s \xE0: [%s]") << language;
    }
    // Locales that are not French get the English texts, Japanese included.
    for (const char* language : {"ENU", "ENC", "JPN"}) {
        ASSERT_TRUE(zw::set_user_locale(language));
        GetTiffMessage(101, text, sizeof text);
        EXPECT_STREQ(text, "The path: [%s]\nhas not been accessible: Abandon.") << language;
        GetTiffMessage(103, text, sizeof text);
        EXPECT_STREQ(text, "Reading of: [%s]\nis protected from writing") << language;
    }
    // The size counts the terminator: 9 bytes hold the 8 characters of "The file" and the closing
    // zero.
    GetTiffMessage(102, text, 9);
    EXPECT_STREQ(text, "The file") << "cut to the buffer";
    // Once the message library can be found, its text replaces the built-in one for the same
    // number.
    place_fake_messages();
    ASSERT_TRUE(zw::set_user_locale("FRA"));
    GetTiffMessage(102, text, sizeof text);
    EXPECT_STREQ(text, "message 102") << "the message library's text, for the French id";
    remove_outside_libraries();
}

TEST(Frame, PathExists) {
    const std::string folder = windows_folder("EXISTS");
    write_file(linux_path(folder + "a.TIF"), Bytes{1});
    // The last path has 3 + 259 = 262 characters, more than the 260 of MAX_PATH, and must be
    // answered with 0. A folder is asked for with its trailing backslash, as the other tests build
    // their paths.
    const struct {
        std::string path;
        int exists;
    } cases[] = {
        {"C:\\", 1},
        {"C:", 0} /* too short */,
        {folder, 1} /* trailing backslash */,
        {folder + "a.TIF", 1},
        {folder + "b.TIF", 0},
        {"Q:\\", 0} /* no such drive */,
        {"C:\\" + std::string(259, 'x'), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TiffPathExists(c.path.c_str()), c.exists) << c.path;
}

TEST(Frame, FileDateFromTextKeepsTheTimeOfDay) {
    const std::string folder = windows_folder("DATES");
    const std::string p = folder + "d.TIF";
    write_file(linux_path(p), Bytes{1, 2, 3});
    // Local time 10 hours ahead: the local calendar would see another day.
    ASSERT_TRUE(zw::set_time_zone("TEN-10"));
    // Setting a file time needs write access on the handle, and the same handle serves for setting
    // and reading back.
    HANDLE f =
        CreateFile(p.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    // 23 November 2019, 22:45:07 UTC. In the zone set above it is already 08:45:07 on the 24th, so
    // a conversion through local time would give another hour. The day of the week, 0 here, is
    // ignored by the conversion.
    SYSTEMTIME t{2019, 11, 0, 23, 22, 45, 7, 0};
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&t, &ft));
    ASSERT_TRUE(SetFileTime(f, nullptr, nullptr, &ft));
    // The text is day, month, year: "07/03/2006" is 7 March. The date is replaced and 22:45:07
    // stays.
    EXPECT_EQ(SetFileDateFromText(f, "07/03/2006"), 1);
    FILETIME written;
    ASSERT_TRUE(GetFileTime(f, nullptr, nullptr, &written));
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&written, &back));
    EXPECT_EQ(back.wDay, 7);
    EXPECT_EQ(back.wMonth, 3);
    EXPECT_EQ(back.wYear, 2006);
    EXPECT_EQ(back.wHour, 22) << "UTC, not the local calendar";
    EXPECT_EQ(back.wMinute, 45);
    EXPECT_EQ(back.wSecond, 7);
    // Short forms are refused: day and month need two digits and the year four.
    EXPECT_EQ(SetFileDateFromText(f, "7/3/06"), 0);
    CloseHandle(f);
    zw::set_time_zone("");
}

// Reads through the file window give the very bytes of the file, whatever
// the order: small reads on, jumps back, reads past the end, large reads.
TEST(Frame, FileReadsMatchTheFile) {
    const std::string p = windows_folder("WINDOW") + "w.bin";
    Bytes content(300000);
    // Multiplying by 31 repeats every 256 bytes; the i / 997 term breaks that up. A read taken
    // 4096 bytes off, for example, differs by 4 or 5 in each byte, where the first term alone
    // would look right.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>(i * 31 + i / 997);
    write_file(linux_path(p), content);
    FileHandle file(OpenForReading(p.c_str()));
    ASSERT_TRUE(file.valid());
    FileSource source(file.get());
    EXPECT_EQ(source.size(), content.size());
    // Besides adjoining reads, the list has the edges: 100 bytes at 299990 yield 10, 2000000 at
    // 150001 yield 149999, and a start at 400000 or a length of 0 yields nothing. The last entry
    // takes the whole file at once.
    const struct {
        std::uint64_t at;
        std::size_t n;
    } reads[] = {{0, 8},        {4, 4},        {8, 242},       {250, 4},
                 {254, 10000},  {10254, 9000}, {19254, 70000}, {120, 30},
                 {299990, 100}, {400000, 5},   {150000, 1},    {150001, 2000000},
                 {7, 0},        {299999, 1},   {8190, 10},     {0, 300000}};
    for (auto r : reads) {
        // The filler makes a byte that was counted but not written stand out, since a zeroed
        // buffer could hide it.
        Bytes got(r.n, 0xEE);
        const std::size_t n = source.read_at(r.at, got);
        // The start is compared first because the subtraction is unsigned and would wrap for a
        // start past the end.
        const std::size_t expected =
            r.at >= content.size() ? 0 : std::min<std::size_t>(r.n, content.size() - r.at);
        ASSERT_EQ(n, expected) << r.at << "+" << r.n;
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, content.begin() + r.at))
            << r.at << "+" << r.n;
    }
}

TEST(Frame, NewSignedRecord) {
    HGLOBAL h = NewSignedRadioInfo();
    ASSERT_TRUE(h);
    Bytes b = block_bytes(h);
    ASSERT_EQ(b.size(), 349u);
    // The 15 signature characters fill bytes 115 to 129. Byte 131 is the one other byte that is
    // not zero, so the whole block can be compared at once.
    Bytes expected(349, 0);
    std::memcpy(expected.data() + 115, "ZenlaNewExpData", 15);
    expected[131] = 124;
    EXPECT_EQ(b, expected);
    EXPECT_EQ(IsFullRadioInfo(h), 1);
    // One byte short of 349 is not a full record, and neither is a null handle.
    HGLOBAL small = GlobalAlloc(GHND, 348);
    EXPECT_EQ(IsFullRadioInfo(small), 0);
    EXPECT_EQ(IsFullRadioInfo(nullptr), 0);
    GlobalFree(h);
    GlobalFree(small);
}

TEST(Frame, GammaToLutReplacesTheTable) {
    BYTE lut[256];
    // The filler has to vanish completely: the table is copied over the buffer, not combined with
    // what it held.
    std::memset(lut, 0x5A, sizeof lut);
    const BYTE* table = TIFFApplyGammaToLut(lut, 103);
    // The result points to the shared table itself, not to the caller's buffer, and gamma 103
    // picks the same table as 101.
    EXPECT_EQ(table, ToneTable(101));
    EXPECT_EQ(std::memcmp(lut, table, 256), 0);
    // A gamma of 1000 gives the identity table, where each entry equals its index.
    TIFFApplyGammaToLut(lut, 1000);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(lut[i], i);
}

// Paths no export answers give the export's failure value.
TEST(Frame, UnansweredExtensionsGiveTheFailureValues) {
    HGLOBAL record = new_record();
    BYTE px[16] = {};
    WORD w, h;
    EXPECT_EQ(TIFFUpdateInfoRadios("C:\\a.BMP", record), 0);
    EXPECT_EQ(TIFFSaveStvImage("C:\\a.BMP", record, px), 0);
    // ".TIFF" is not taken for ".TIF", so this path has no reader.
    EXPECT_FALSE(TIFFGetStvImage("C:\\a.TIFF", &w, &h));
    EXPECT_EQ(TIFFArchiveFile("C:\\a.BMP", "C:\\b.BMP", 0, 0), 0);
    EXPECT_EQ(TIFFRestoreArchiveFile("C:\\a.BMP", "C:\\b.BMP"), 1);
    EXPECT_EQ(TIFFSaveStvDibImage("C:\\a.JPG", record, nullptr), 0) << "not a 24-bit bitmap";
    // Nothing is checked beyond the call returning.
    TIFFTestNewExpoData();
    GlobalFree(record);
}

} // namespace
} // namespace radfiles::test
