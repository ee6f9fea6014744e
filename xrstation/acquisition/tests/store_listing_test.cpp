// Storing new radiographs and listing a patient's files back into the index,
// through the real radiograph file library on drive C: of the test root;
// written files are checked with libtiff's tiffinfo and Pillow.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "acquisition.h"
#include "dibkit/dib_toolkit.h"
#include "listed_names.h"
#include "new_radiograph.h"
#include "patient_folders.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_listing.h"
#include "radio_records.h"
#include "settings_store.h"
#include "store_fixture.h"
#include "store_globals.h"
#include "support/test_files.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/resources.h"
#include "win/time.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/drive_control.h"
#include "zw/ui_script.h"

namespace store_test {
namespace {

namespace fs = std::filesystem;

// Adds the radiograph and image folders of patient 42 to the fixture. The usual course of a test
// is save, relist, then a look at the index, so that what is compared has gone through a file.
class Store : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(SetPatientXrayFolders(42), 1);
        ASSERT_EQ(SetPatientImageFolders(42), 1);
    }

    // Stores a radiograph of the given kind and size; SaveNewRadiograph's answer.
    int save(int kind = radio_info::kKindIntraOral, int width = 64, int height = 48) {
        // The hand-over keeps the bitmap after the store, and the next call frees it. The answer
        // is 1 when the radiograph was stored and 0 when it was refused.
        hand_over(grey_dib(width, height));
        return SaveNewRadiograph(kind);
    }
    // Lists the folders afresh into an empty index.
    void relist() {
        // The index is emptied first, so records found afterwards come from the files and not from
        // the earlier save. The assertion inside is why this returns void.
        release_index();
        ASSERT_EQ(LoadPatientRadiographs(), 1);
    }
    // Names in sorted order, whatever order the folder yields them in. Subfolders are included.
    std::set<std::string> files() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(xray_folder()))
            out.insert(e.path().filename().string());
        return out;
    }
    // A set merges equal numbers, so several files that list as number 0 appear once. Where that
    // matters, compare the base names too.
    std::set<int> listed_numbers() const {
        std::set<int> out;
        for (const RadioInfo& r : all_xrays()) out.insert(r.file_number);
        return out;
    }
};

void write_bytes(const fs::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // next listing.
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST_F(Store, SavedRadiographListsBackWithEveryField) {
    // Indices count from 0 and FDI digits from 1: quadrant 1 and tooth 3 become "24", and the
    // record goes into list 1 * 8 + 3 = 11.
    SelectedTooth = {1, 3}; // tooth 24
    // Expected back as the record's level after the listing, which shows that the value is kept in
    // the file.
    context_->levelByte = 77;
    // Accounts for second_mark below. The delete mark needs no setting here, since SetUp chose
    // "FRA" and no test value of "Aeffacer" is in force.
    WriteSetting("Radios", "CoterZ", "1");
    hand_over(grey_dib(300, 400));
    ASSERT_EQ(SaveNewRadiograph(radio_info::kKindIntraOral), 1);

    // In the index at once, as the record stored last, with both marks of
    // the preferences.
    auto saved = xrays(1, 3);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(value_of(context_->currentRecordList), context_->xrayLists[1 * 8 + 3]);
    EXPECT_EQ(value_of(context_->currentRecordIndex), 0);
    EXPECT_EQ(value_of(saved[0].delete_mark), 1);
    EXPECT_EQ(value_of(saved[0].second_mark), 1);
    EXPECT_EQ(text_of(saved[0].base_name), "001");
    // Film values of the calibration table, the larger on the larger side.
    EXPECT_EQ(value_of(saved[0].physical_width), 76);
    // The sizes follow the 300 x 400 bitmap: three quarters of 101 is 75.75, given as 76.
    EXPECT_EQ(value_of(saved[0].physical_height), 101);

    const fs::path file = xray_file("001.TIF");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(radfiles::test::TiffinfoReads(file));
    radfiles::test::Decoded decoded;
    // The pixel check runs only where Python with Pillow is found. Without it the test still
    // passes on the other checks.
    if (!radfiles::test::python_with_pil().empty()) {
        ASSERT_TRUE(radfiles::test::pil_decode(file, decoded));
        EXPECT_EQ(decoded.width, 300u);
        EXPECT_EQ(decoded.height, 400u);
        // The first and the last pixel are 0 and 126. In an image stored upside down the first
        // would be grey_at(0, 399), which is 60.
        EXPECT_EQ(decoded.pixels[0], grey_at(0, 0));
        EXPECT_EQ(decoded.pixels[399 * 300 + 299], grey_at(299, 399));
    }

    relist();
    auto listed = xrays(1, 3);
    ASSERT_EQ(listed.size(), 1u);
    const RadioInfo& r = listed[0];
    EXPECT_EQ(std::string(r.tooth, 2), "24");
    EXPECT_EQ(value_of(r.file_number), 1);
    EXPECT_EQ(text_of(r.base_name), "001");
    EXPECT_EQ(r.level, 77);
    EXPECT_EQ(r.kind, radio_info::kKindOtherWidth); // the file library's kind for this width
    // Both preference marks were 1 in the record just saved and are 0 here: a listing does not
    // bring them back.
    EXPECT_EQ(value_of(r.delete_mark), 0);
    EXPECT_EQ(value_of(r.second_mark), 0);
    EXPECT_EQ(value_of(r.archive_mark), 0);
    EXPECT_EQ(value_of(r.jpeg_file), 0);
    EXPECT_EQ(value_of(r.panoramic), 0);
    EXPECT_EQ(value_of(r.width), 300);
    EXPECT_EQ(value_of(r.height), 400);
    // The date is the file's last-write day in the UTC calendar.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(
        GetFileAttributesEx(windows_xray_file("001.TIF").c_str(), GetFileExInfoStandard, &data));
    SYSTEMTIME t{};
    // This conversion keeps the time in UTC, so the expected day does not depend on the machine's
    // time zone.
    FileTimeToSystemTime(&data.ftLastWriteTime, &t);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%02u/%02u/%04u", t.wDay, t.wMonth, t.wYear);
    EXPECT_EQ(text_of(r.date), expected);
}

TEST_F(Store, PanoramicIsAJpegFileListedAsPanoramic) {
    // Exposure data with a current and a time: 147.0 mm high.
    std::uint16_t current = 8;
    std::uint32_t time = 120;
    // Copied bytewise because the fields lie at fixed offsets in a byte array, and offset 30 is
    // not aligned for a 32-bit value.
    std::memcpy(context_->panoExpoData + 28, &current, sizeof current);
    std::memcpy(context_->panoExpoData + 30, &time, sizeof time);
    // A marker in the first byte, to show below that the exposure data reaches the saved record.
    context_->panoExpoData[0] = 77;
    hand_over(grey_dib(600, 300));
    ASSERT_EQ(SaveNewRadiograph(radio_info::kKindPanoramic), 1);
    // No tooth is selected, so the panoramic is looked for in the list without tooth.
    auto saved = xrays(-1, -1);
    ASSERT_EQ(saved.size(), 1u);
    // In tenths of a millimetre: 147.0 mm is 1470. The bitmap is twice as wide as high, hence the
    // width of 2940.
    EXPECT_EQ(value_of(saved[0].physical_height), 1470);
    EXPECT_EQ(value_of(saved[0].physical_width), 2940);
    EXPECT_EQ(value_of(saved[0].delete_mark), 0); // never for an extra-oral image
    EXPECT_EQ(saved[0].exposure_data[0], 77);

    const fs::path file = xray_file("001.JPG");
    ASSERT_TRUE(fs::exists(file));
    if (!radfiles::test::python_with_pil().empty()) {
        radfiles::test::Decoded decoded;
        ASSERT_TRUE(radfiles::test::pil_decode(file, decoded));
        // Only the size is compared, since JPEG compression does not keep grey values exactly.
        EXPECT_EQ(decoded.width, 600u);
        EXPECT_EQ(decoded.height, 300u);
    }
    relist();
    auto listed = xrays(-1, -1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(value_of(listed[0].jpeg_file), 1);
    EXPECT_EQ(value_of(listed[0].panoramic), 1);
    EXPECT_EQ(value_of(listed[0].file_number), 1);
}

TEST_F(Store, DeleteMarkFollowsThePreferenceAndNeverInBritishEnglish) {
    // A mark needs both a language other than "ENG" and the value "0", so just the first of the
    // four cases expects one.
    const struct {
        const char* language;
        const char* keep; // [Radios] "Aeffacer"
        int mark;
    } cases[] = {{"FRA", "0", 1}, {"FRA", "1", 0}, {"ENG", "0", 0}, {"ENG", "1", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " Aeffacer=" + c.keep);
        set_language(c.language);
        WriteSetting("Radios", "Aeffacer", c.keep);
        ASSERT_EQ(save(), 1);
        // The last record is the one just saved, because each turn ends by emptying the index.
        const RadioInfo last = xrays(-1, -1).back();
        EXPECT_EQ(value_of(last.delete_mark), c.mark);
        // With a single record in the index, the answer must equal that record's own mark.
        EXPECT_EQ(HasArchiveMarks(), c.mark);
        // Keeps a mark from one turn out of the next turn's HasArchiveMarks. The files stay, so
        // the numbers go on rising.
        release_index();
    }
}

TEST_F(Store, NumberingNeverReusesANumberNorOverwritesAFile) {
    ASSERT_EQ(save(), 1);
    ASSERT_EQ(save(), 1);
    // Numbers below 100 are padded with zeros to three digits.
    EXPECT_EQ(files(), (std::set<std::string>{"001.TIF", "002.TIF"}));
    // Files 001, 002 and 1005: the next is 003.
    fs::copy_file(xray_file("001.TIF"), xray_file("1005.TIF"));
    relist();
    EXPECT_EQ(listed_numbers(), (std::set<int>{1, 2, 1005}));
    ASSERT_EQ(save(), 1);
    EXPECT_TRUE(fs::exists(xray_file("003.TIF")));

    // A file the library refuses is not listed, yet its number is skipped;
    // so is a name copied in under a lower-case extension.
    write_bytes(xray_file("004.TIF"), "not a radiograph");
    write_bytes(xray_file("005.gif"), "not a radiograph either");
    relist();
    EXPECT_EQ(listed_numbers(), (std::set<int>{1, 2, 3, 1005}));
    ASSERT_EQ(save(), 1);
    EXPECT_TRUE(fs::exists(xray_file("006.TIF")));
    // The text written above is 16 bytes long, so an unchanged size shows that the file was not
    // overwritten.
    EXPECT_EQ(fs::file_size(xray_file("004.TIF")), 16u);

    // A clash at creation (a folder under the next name) takes the next number.
    fs::create_directory(xray_file("007.TIF"));
    ASSERT_EQ(save(), 1);
    EXPECT_TRUE(fs::exists(xray_file("008.TIF")));
    EXPECT_TRUE(fs::is_directory(xray_file("007.TIF")));
}

TEST_F(Store, NumberingGoesOnPastNineHundredNinetyNine) {
    ASSERT_EQ(save(), 1);
    fs::copy_file(xray_file("001.TIF"), xray_file("999.TIF"));
    fs::copy_file(xray_file("001.TIF"), xray_file("1000.TIF"));
    relist();
    ASSERT_EQ(save(), 1);
    // 999 and 1000 are taken, and the free numbers 2 to 998 are not gone back to.
    EXPECT_TRUE(fs::exists(xray_file("1001.TIF")));
    auto last = xrays(-1, -1);
    bool found = false;
    // Searches by number, so the test does not depend on the order of the list. The base name must
    // hold all four digits.
    for (const RadioInfo& r : last)
        if (r.file_number == 1001) found = text_of(r.base_name) == "1001";
    EXPECT_TRUE(found);
}

TEST(FreeNumber, FirstFreeUpToTheRecordLimit) {
    using new_radiograph::FreeNumber;
    // The first argument is where the search starts and the set holds the taken numbers. Free
    // numbers below the start are not considered.
    EXPECT_EQ(FreeNumber(3, {1, 2, 1005}), 3);
    // 3 and 4 are taken, so the search stops at 5 and never reaches 6.
    EXPECT_EQ(FreeNumber(3, {3, 4, 6}), 5);
    // A start of 0 is raised to 1, because 0 is the answer for "no free number".
    EXPECT_EQ(FreeNumber(0, {}), 1);
    EXPECT_EQ(FreeNumber(999, {999}), 1000);
    // The limit itself may still be given out. Once it is taken, or when the start lies beyond it,
    // the answer is 0.
    EXPECT_EQ(FreeNumber(kHighestFileNumber, {}), kHighestFileNumber);
    EXPECT_EQ(FreeNumber(kHighestFileNumber, {kHighestFileNumber}), 0);
    EXPECT_EQ(FreeNumber(kHighestFileNumber + 1, {}), 0);
}

TEST_F(Store, UnreachablePatientFolderKeepsTheRadiographPending) {
    // The patient's folders on a drive without medium.
    const fs::path medium = radfiles::test::scratch_folder("store-medium");
    zw::drives::DriveSettings d;
    d.folder = medium;
    d.type = DRIVE_REMOVABLE;
    zw::drives::set('D', d);
    std::strcpy(ImageRootFolders.xrays, "D:\\ZENLAW\\");
    // The folders are set while the drive still has its medium. The medium is withdrawn
    // afterwards, so it is the store that meets the failure.
    ASSERT_EQ(SetPatientXrayFolders(42), 1);
    zw::drives::set_ready('D', false);

    char program[MAX_PATH] = "";
    GetModuleFileName(HMODULE(), program, sizeof program);
    std::string pending(program);
    // Cuts the program's path after its last backslash, so C:\\APP\\T.EXE would give
    // C:\\APP\\XRAYTMP.
    pending.resize(pending.rfind('\\') + 1);
    pending += "XRAYTMP";
    const fs::path pendingFolder = linux_of(pending);
    // Files left by an earlier run would push the expected name beyond 001.TIF.
    fs::remove_all(pendingFolder);

    // The answer is 1 although the patient's folder cannot be reached: the image is kept in the
    // pending folder, while the index gets no record.
    ASSERT_EQ(save(), 1);
    const fs::path kept = pendingFolder / "42" / "001.TIF";
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(radfiles::test::TiffinfoReads(kept));
    EXPECT_TRUE(all_xrays().empty());
    // Message 31072, without owner, says so.
    std::vector<zw::ui::Record> boxes;
    // The log also holds other kinds of records, so the message boxes are picked out before
    // counting.
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox) boxes.push_back(r);
    ASSERT_EQ(boxes.size(), 1u);
    char text[512];
    // Reading the expected text from the same language library keeps the test independent of its
    // wording.
    LoadString(Modules.language, IDS_RADIOGRAPH_PENDING, text, sizeof text);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].owner, 0u);

    // The file stays for the next import; a second one takes the next name.
    zw::drives::set_ready('D', true);
    // The return of the medium does not by itself move or delete the pending file.
    EXPECT_TRUE(fs::exists(kept));
    zw::drives::set_ready('D', false);
    ASSERT_EQ(save(), 1);
    EXPECT_TRUE(fs::exists(pendingFolder / "42" / "002.TIF"));
    // This folder lies beside the program, outside the folders SetUp empties, so the test has to
    // remove it.
    fs::remove_all(pendingFolder);
}

TEST_F(Store, AFileWrittenLateInTheUtcDayListsWithItsOwnDay) {
    ASSERT_EQ(save(), 1);
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 5;
    // At 23:30 UTC a conversion to local time would give the 6th in any zone an hour or more
    // ahead, so such a conversion would show in the date.
    t.wHour = 23;
    t.wMinute = 30;
    FILETIME written{};
    ASSERT_TRUE(SystemTimeToFileTime(&t, &written));
    HANDLE file = CreateFile(windows_xray_file("001.TIF").c_str(), GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Only the last-write time is set. The null arguments leave creation and access time alone.
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    // The file was opened without sharing, so it must be closed before the listing can open it.
    CloseHandle(file);
    relist();
    ASSERT_EQ(all_xrays().size(), 1u);
    EXPECT_EQ(text_of(all_xrays()[0].date), "05/03/2024");
}

TEST_F(Store, ListingTakesOnlyNamesThatNameTheirFile) {
    ASSERT_EQ(save(), 1);
    const fs::path good = xray_file("001.TIF");
    // Every copy has the content of a valid radiograph, so a file missing from the list was turned
    // away for its name alone.
    for (const char* name : {"002", "0 3.TIF", "1234567890.TIF", "40000.TIF", "007.tif", "ABC.TIF",
                             "009.TIFF", "010.TIF.bak", ".011.TIF"})
        fs::copy_file(good, xray_file(name));
    relist();
    // "007.tif" names its file case-insensitively; "ABC.TIF" lists as
    // number 0; the others would give records naming another file.
    // "40000.TIF" lists as number 0 too: no record holds that number.
    EXPECT_EQ(listed_numbers(), (std::set<int>{0, 1, 7}));
    std::set<std::string> names;
    for (const RadioInfo& r : all_xrays()) names.insert(text_of(r.base_name));
    EXPECT_EQ(names, (std::set<std::string>{"001", "007", "40000", "ABC"}));
    // A new radiograph follows the highest number and overwrites nothing.
    ASSERT_EQ(save(), 1);
    // 7 is the highest number listed, as "ABC" and "40000" count as 0, so the new file is 008.
    EXPECT_TRUE(fs::exists(xray_file("008.TIF")));
}

// The base ends at a blank or a dot and holds at most nine characters; the extension is
// upper-cased and cut to three letters. The number comes from the leading digits: "12AB" gives 12.
// It is 0 without such digits, for "-5", and above 32767.
TEST(ListedNames, PartsOfHostileNames) {
    const struct {
        const char* name;
        const char* base;
        const char* extension;
        int number;
        // A JPG whose base is digits followed by F or SF is not accepted, while "F.JPG" and
        // "007F.TIF" are. Exact means that base and extension, ignoring case, spell the whole name
        // again: "009.TIFF" is cut to 009.TIF, so it is accepted but not exact, and the listing
        // test above shows that such a file gets no record.
        bool accepted, exact;
    } cases[] = {
        {"001.TIF", "001", ".TIF", 1, true, true},
        {"007.tif", "007", ".TIF", 7, true, true},
        {"012.Jpg", "012", ".JPG", 12, true, true},
        {"007F.jpg", "007F", ".JPG", 7, false, false},
        {"007SF.JPG", "007SF", ".JPG", 7, false, false},
        {"007sf.jpg", "007sf", ".JPG", 7, false, false},
        {"007F.TIF", "007F", ".TIF", 7, true, true},
        {"F.JPG", "F", ".JPG", 0, true, true},
        {"007XF.JPG", "007XF", ".JPG", 7, true, true},
        {"003.PCX", "003", ".PCX", 3, true, true},
        {"004.GIF", "004", ".GIF", 4, true, true},
        {"005.BMP", "005", ".BMP", 5, false, false},
        {"001", "001", "", 1, false, false},
        {"0 1.TIF", "0", ".TIF", 0, true, false},
        {" 12.TIF", "", ".TIF", 0, true, false},
        {"1234567890.TIF", "123456789", ".TIF", 0, true, false},
        {"32767.TIF", "32767", ".TIF", 32767, true, true},
        {"32768.TIF", "32768", ".TIF", 0, true, true},
        {"-5.TIF", "-5", ".TIF", 0, true, true},
        {"ABC.TIF", "ABC", ".TIF", 0, true, true},
        {"12AB.TIF", "12AB", ".TIF", 12, true, true},
        {"009.TIFF", "009", ".TIF", 9, true, false},
        {"010.TIF.bak", "010", ".TIF", 10, true, false},
        {".TIF", "", ".TIF", 0, true, false},
        {"", "", "", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ListedName n = ParseListedName(c.name);
        EXPECT_STREQ(n.base, c.base);
        EXPECT_STREQ(n.extension, c.extension);
        EXPECT_EQ(n.number, c.number);
        EXPECT_EQ(n.accepted, c.accepted);
        EXPECT_EQ(n.exact, c.exact);
    }
}

TEST_F(Store, StillsListIntoTheImageIndexAsKindNine) {
    HGLOBAL record = NewRadioInfo();
    auto* r = static_cast<RadioInfo*>(GlobalLock(record));
    // The digits "62" must arrive in stills(1, 1), which is list 1 * 8 + 1 = 9.
    r->tooth[0] = '6'; // deciduous quadrant 6: quadrant 1
    r->tooth[1] = '2';
    r->width = 33;
    r->height = 20;
    GlobalUnlock(record);
    HGLOBAL dib = NewDib(33, 20, 24);
    // The context's folder already ends in a backslash, so the name is appended directly.
    const std::string path = std::string(context_->imageFolder) + "001.TIF";
    // Written straight through the file library, so the index knows nothing of the still until
    // relist.
    ASSERT_TRUE(TIFFSaveStvDibImage(path.c_str(), record, dib));
    GlobalFree(dib);
    GlobalFree(record);
    relist();
    auto listed = stills(1, 1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].kind, radio_info::kKindVideoStill);
    // The still must not turn up among the radiographs as well.
    EXPECT_TRUE(all_xrays().empty());
}

} // namespace
} // namespace store_test

namespace store_test {
namespace {

TEST_F(Store, UpdatedInformationListsBack) {
    SelectedTooth = {0, 0};
    ASSERT_EQ(save(), 1);
    // A copy of the record: the changes below reach the index only by way of the file and the next
    // listing.
    RadioInfo r = xrays(0, 0).at(0);
    // Each literal is exactly 15 characters long with its blanks, so no terminator is copied into
    // the field.
    std::memcpy(r.text1, "UPPER LEFT     ", 15);
    std::memcpy(r.text2, "SECOND TEXT    ", 15);
    EXPECT_EQ(UpdateRadioFile(&r), 1);
    relist();
    ASSERT_EQ(xrays(0, 0).size(), 1u);
    EXPECT_EQ(std::string(xrays(0, 0)[0].text1, 15), "UPPER LEFT     ");
    EXPECT_EQ(std::string(xrays(0, 0)[0].text2, 15), "SECOND TEXT    ");

    // An empty first text blanks both; control characters in the tooth
    // digits become blanks, so the radiograph lists without tooth.
    r = xrays(0, 0)[0];
    std::memset(r.text1, 0, sizeof r.text1);
    r.tooth[0] = '\x01';
    r.tooth[1] = '\x1f';
    EXPECT_EQ(UpdateRadioFile(&r), 1);
    // Checked before the relist, because UpdateRadioFile cleans the caller's record too. The
    // second text still held "SECOND TEXT" before the call.
    EXPECT_EQ(std::string(r.text1, 15), std::string(15, ' '));
    EXPECT_EQ(std::string(r.text2, 15), std::string(15, ' '));
    EXPECT_EQ(std::string(r.tooth, 2), "  ");
    relist();
    // With blank digits the radiograph leaves the list of tooth (0, 0) and appears in the one
    // without tooth.
    EXPECT_TRUE(xrays(0, 0).empty());
    ASSERT_EQ(xrays(-1, -1).size(), 1u);
    EXPECT_EQ(std::string(xrays(-1, -1)[0].text2, 15), std::string(15, ' '));

    // PCX and GIF files are never rewritten.
    const auto before = fs::last_write_time(xray_file("001.TIF"));
    for (std::uint8_t kind : {radio_info::kKindPcx, radio_info::kKindGif}) {
        RadioInfo old = r;
        old.kind = kind;
        EXPECT_EQ(UpdateRadioFile(&old), 0);
    }
    EXPECT_EQ(fs::last_write_time(xray_file("001.TIF")), before);
}

TEST_F(Store, NothingHandedOverStoresNothing) {
    hand_over(nullptr);
    EXPECT_EQ(SaveNewRadiograph(radio_info::kKindIntraOral), 0);
    EXPECT_TRUE(files().empty());
    // The refusal is silent: no message box and no other entry in the log.
    EXPECT_TRUE(zw::ui::records().empty());
}

TEST_F(Store, NoFreeNumberRefusesTheStoreWithAMessage) {
    // Every number from the next one up to the record's limit is taken.
    ASSERT_EQ(save(), 1);
    // Empty files are enough to take the numbers. Their names are not padded, 2.GIF rather than
    // 002.GIF, so it is the number that counts and not the spelling.
    for (int n = 2; n <= kHighestFileNumber; ++n)
        std::ofstream(xray_file(std::to_string(n) + ".GIF"));
    const auto files_before =
        std::distance(fs::directory_iterator(xray_folder()), fs::directory_iterator());
    // Clears the log so that the single message box counted below can only come from the refused
    // save.
    zw::ui::clear();
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(xray_folder()), fs::directory_iterator()),
              files_before);
    // The one record is from the first save. The GIF files were never listed, and the refused
    // radiograph added nothing.
    EXPECT_EQ(all_xrays().size(), 1u);
    std::vector<zw::ui::Record> boxes;
    for (const auto& rec : zw::ui::records())
        if (rec.kind == zw::ui::Kind::MessageBox) boxes.push_back(rec);
    ASSERT_EQ(boxes.size(), 1u);
    char text[512];
    LoadString(Modules.language, IDS_NO_FREE_RADIOGRAPH_NUMBER, text, sizeof text);
    EXPECT_EQ(boxes[0].text, text);
}

} // namespace
} // namespace store_test
