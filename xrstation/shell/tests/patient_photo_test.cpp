// Patient photos on real files: images made by Pillow imported, shrunk and
// written as ".BMP" files that Pillow reads back; "PHOTOS.DAT" and
// "PHOTOCAB.DAT" looked at with btrtool; the '@' drive of the video image
// root; the open-file dialog of the import.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "command_output.h"
#include "patient_files_fixture.h"
#include "patient_photos.h"
#include "patient_store.h"
#include "photo_records.h"
#include "practice_config.h"
#include "record_file_access.h"
#include "settings_store.h"
#include "store_globals.h"
#include "win/commdlg.h"
#include "win/memory.h"
#include "win/window.h"
#include "zw/drive_control.h"
#include "zw/paths.h"
#include "zw/test_controls.h"

namespace patient_files_test {
namespace {

namespace fs = std::filesystem;

std::string upper(std::string text) {
    // The cast keeps letters above 0x7F from reaching toupper as negative values, for which its
    // behaviour is undefined.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The arguments go into the command line as they are, so callers put paths into single quotes
// themselves. ZW_SHELL_TEST_DIR has to be a string literal, as it is joined with its neighbours at
// compile time.
std::string photo_tool(const std::string& arguments) {
    return test_support::command_output("/usr/bin/python3 " ZW_SHELL_TEST_DIR "/photo_tool.py " +
                                        arguments);
}

// Filled from one line of the tool in the order of the fields. palette is the number of colour
// table entries and offset the place in the file where the pixels start.
struct PhotoInfo {
    int width = 0, height = 0;
    std::string mode;
    int palette = 0, offset = 0;
};
PhotoInfo info_of(const fs::path& file) {
    PhotoInfo info;
    // If the tool prints nothing usable the fields stay 0 and the mode empty, which the
    // comparisons of the tests then report.
    std::istringstream(photo_tool("info '" + file.string() + "'")) >> info.width >> info.height >>
        info.mode >> info.palette >> info.offset;
    return info;
}

// Gives each test a drive D: with the image root on it, patient 42 and practice 1 as current, and
// a mask that hides nothing. The records and the images made by Pillow lie in the test's data
// folder, which is on another drive for the program; the '@' paths depend on that difference.
class PatientPhotos : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        // Drive D: is a folder inside the test's data folder, so it can only be made after the
        // base class has set that up.
        images_ = linux_file("drive_d");
        fs::create_directories(images_ / "IMAGES");
        zw::drives::DriveSettings d;
        d.folder = images_;
        zw::drives::set('D', d);
        // The root ends with a backslash, as do the other roots the tests put here.
        std::strcpy(ImageRootFolders.stills, "D:\\IMAGES\\");
        CurrentPatient.patient.number = 42;
        CurrentPractice.number = 1;
        // A set bit means shown and a clear bit hidden, so 0xFF throughout shows the photos to
        // every practice.
        std::memset(PhotoMask, 0xFF, sizeof PhotoMask);
    }
    // Drive settings outlive a test. E: and the full drive are taken back here too, so that a test
    // which stopped halfway leaves nothing to the next; the data folder below the drives goes
    // last.
    void TearDown() override {
        zw::drives::remove('D');
        zw::drives::remove('E');
        zw::drives::set_full('C', false);
        PatientFiles::TearDown();
    }
    // An image made by Pillow in the test's data folder; its Windows path.
    std::string make_image(const std::string& name, const std::string& format, int width,
                           int height, const std::string& mode = "RGB") {
        // The tool gets the Linux path and the caller the Windows path of the same file.
        photo_tool("make '" + linux_file(name).string() + "' " + format + " " +
                   std::to_string(width) + " " + std::to_string(height) + " " + mode);
        return folder_ + name;
    }
    // The place where an import writes, as a Linux path: for patient 42 it is
    // IMAGES/IMAGE/42/PHOTOPAT/PH00042.BMP on drive D:. The number is padded to five digits in the
    // file name but not in the folder name.
    fs::path photo_file(long patient = 42) const {
        char name[32];
        std::snprintf(name, sizeof name, "PH%05ld.BMP", patient);
        return images_ / "IMAGES" / "IMAGE" / std::to_string(patient) / "PHOTOPAT" / name;
    }
    // Slot 0 of the patient's record as stored, or "-" without a record.
    std::string recorded(long patient = 42) {
        HGLOBAL block = LoadPhotoRecord(patient);
        if (!block) return "-";
        const auto* record = static_cast<const PhotoRecord*>(GlobalLock(block));
        // A path may fill its slot without a terminating zero, so the length is limited to the
        // slot. The text is copied here because the block is freed before the function returns.
        std::string slot(record->paths[0], strnlen(record->paths[0], kPhotoPathSize));
        while (!slot.empty() && slot.back() == ' ') slot.pop_back();
        GlobalUnlock(block);
        GlobalFree(block);
        return slot;
    }
    std::string dump(const char* layout, const char* file) {
        // Reads the file from a second process, so the tests see what was really stored and not
        // what the program holds in memory.
        return btrtool({"dump", "--layout", layout, linux_file(file).string()});
    }
    // Stores a record holding these paths, as another program would.
    void store_paths(long patient, std::initializer_list<std::pair<int, std::string>> slots) {
        // The program's own write makes the file and a valid record for the patient; the paths in
        // it are then replaced through direct calls, which can store contents that an import would
        // not.
        ASSERT_EQ(WritePhotoRecord(patient, "x"), 1);
        PositionBlock block{};
        ASSERT_EQ(OpenRecordFile(block, folder_ + "PHOTOS.DAT"), 0);
        PhotoRecord record{};
        // The length goes in as the size of the buffer and comes back as the length read, so it is
        // set again before the update.
        WORD length = sizeof record;
        auto key = static_cast<std::int32_t>(patient);
        // An update changes the record the position block stands on, so this read has to come
        // first.
        ASSERT_EQ(BtrieveCall(zwbtrdll::op::kGetEqual, block.data(), &record, &length, &key, 0), 0);
        // Slots not named by the caller become zero bytes, and the "x" of the first write
        // disappears.
        std::memset(record.paths, 0, sizeof record.paths);
        for (const auto& [slot, path] : slots)
            std::memcpy(record.paths[slot], path.data(), std::min(path.size(), kPhotoPathSize));
        length = sizeof record;
        ASSERT_EQ(BtrieveCall(zwbtrdll::op::kUpdate, block.data(), &record, &length, &key, 0), 0);
        length = 0;
        BtrieveCall(zwbtrdll::op::kClose, block.data(), nullptr, &length, nullptr, 0);
    }

    fs::path images_; // the Linux folder of drive D:
};

// The factor is the longer side divided by 300, rounded up, and both sides are divided by it and
// rounded down. 899x100 has factor 3 and becomes 299x33; 301x10 has factor 2 and becomes 150x5,
// although it is just one pixel too long. Images within 300 keep their size.
TEST(PhotoReduction, LongerSideBroughtToAtMost300ByAWholeFactor) {
    struct Case {
        long w, h, ew, eh;
    } cases[] = {{1200, 900, 300, 225}, {301, 10, 150, 5},  {300, 200, 300, 200},
                 {899, 100, 299, 33},   {10, 1200, 2, 300}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        const PhotoSize s = PhotoReduction(c.w, c.h);
        EXPECT_EQ(s.width, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.eh) << c.w << "x" << c.h;
    }
}

// Practice n has bit (n - 1) % 8 of byte 31 - (n - 1) / 8. Practice 8 is the top bit of byte 31,
// practice 9 starts byte 30 with bit 1, and practice 256 ends in byte 0.
TEST(PhotoMaskBits, PracticeBitsCountFromTheLastByte) {
    EXPECT_EQ(PracticeMaskBit(1).byte, 31);
    EXPECT_EQ(PracticeMaskBit(1).bit, 1);
    EXPECT_EQ(PracticeMaskBit(9).byte, 30);
    EXPECT_EQ(PracticeMaskBit(9).bit, 1);
    EXPECT_EQ(PracticeMaskBit(8).bit, 0x80);
    EXPECT_EQ(PracticeMaskBit(256).byte, 0);
}

TEST_F(PatientPhotos, EachFormatImportedShrunkAndReadBackByPillow) {
    struct Case {
        const char* name;
        const char* format;
        int w, h;
        const char* mode;
        int ew, eh;
        const char* emode;
    } cases[] = {
        {"BIG.BMP", "BMP", 1200, 900, "RGB", 300, 225, "RGB"},
        {"THIN.TIF", "TIFF", 301, 10, "RGB", 150, 5, "RGB"},
        {"EXACT.JPG", "JPEG", 300, 200, "RGB", 300, 200, "RGB"},
        {"WIDE.GIF", "GIF", 899, 100, "P", 299, 33, "P"},
        {"GREY.PCX", "PCX", 400, 100, "L", 200, 50, "L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a pass that wrote nothing would be judged by the photo of the pass before.
        fs::remove(photo_file());
        const std::string source = make_image(c.name, c.format, c.w, c.h, c.mode);
        ASSERT_EQ(ImportPhotoFile(42, source.c_str()), 1);
        // The photo lies on the drive of the image root, so '@' stands in place of the letter D.
        EXPECT_EQ(recorded(), "@:\\IMAGES\\IMAGE\\42\\PHOTOPAT\\PH00042.BMP");
        const PhotoInfo info = info_of(photo_file());
        // The shrunk sizes follow from whole factors: 1200x900 is divided by 4, 400x100 by 2. The
        // colour depth is kept, so the 8-bit sources stay 8-bit.
        EXPECT_EQ(info.width, c.ew);
        EXPECT_EQ(info.height, c.eh);
        // Each table entry takes four bytes: a photo without a table starts its pixels at 54, one
        // with 256 entries at 1078.
        EXPECT_EQ(info.mode, c.emode);
        // The pixels start after the 14-byte header, the 40-byte
        // information header and the colour table.
        EXPECT_EQ(info.offset, 14 + 40 + 4 * info.palette);
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PatientPhotos, EightBitPhotoKeepsItsColourTable) {
    // 120x80 needs no shrinking, so the pixels can be compared one by one.
    const std::string source = make_image("SIXTEEN.BMP", "BMP", 120, 80, "P");
    ASSERT_EQ(ImportPhotoFile(42, source.c_str()), 1);
    // The raw string begins with a line break, which ends the "import sys" line written before it.
    // The first 48 palette values are 16 colours of three components each.
    const std::string compare = R"(
from PIL import Image
a = Image.open(sys.argv[1]); b = Image.open(sys.argv[2])
print(a.mode, b.mode, a.getpalette()[:48] == b.getpalette()[:48], list(a.getdata()) == list(b.getdata())))";
    const std::string script = linux_file("compare.py").string();
    // The stream is a temporary and is closed at the end of this statement, so the script is
    // complete before Python reads it.
    std::ofstream(script) << "import sys" << compare << "\n";
    EXPECT_EQ(test_support::command_output("/usr/bin/python3 '" + script + "' '" +
                                           linux_file("SIXTEEN.BMP").string() + "' '" +
                                           photo_file().string() + "'"),
              "P P True True\n");
}

TEST_F(PatientPhotos, FirstImportMakesTheFoldersAndTheFile) {
    // Makes sure that the record file found below comes from this import.
    ASSERT_FALSE(fs::exists(linux_file("PHOTOS.DAT")));
    const std::string source = make_image("FACE.JPG", "JPEG", 640, 480);
    ASSERT_EQ(ImportPhotoFile(42, source.c_str()), 1);
    EXPECT_TRUE(fs::is_regular_file(photo_file()));
    const std::string stored = dump("photos", "PHOTOS.DAT");
    EXPECT_NE(stored.find("42"), std::string::npos) << stored;
    EXPECT_NE(stored.find(R"("@:\x5CIMAGES\x5CIMAGE\x5C42\x5CPHOTOPAT\x5CPH00042.BMP")"),
              std::string::npos)
        << stored;
    // A root whose folder is missing: the photo cannot be written, and the
    // source is recorded in the same slot, with '@' as it lies on drive C:.
    const std::string other = make_image("other.bmp", "BMP", 50, 40);
    std::strcpy(ImageRootFolders.stills, "C:\\NOWHERE\\");
    ASSERT_EQ(ImportPhotoFile(42, other.c_str()), 1);
    // substr(1) drops the drive letter and leaves the colon, so "C:\..." is expected as "@:\...".
    // The path is recorded in capitals although the file was named in small letters.
    EXPECT_EQ(recorded(), "@" + upper(other.substr(1)));
}

TEST_F(PatientPhotos, AtPathFollowsTheRootToAnotherDrive) {
    const std::string source = make_image("FACE.BMP", "BMP", 100, 100);
    ASSERT_EQ(ImportPhotoFile(42, source.c_str()), 1);
    // The same folder moves from D: to E:. Nothing in the record changes; only the root tells
    // which letter '@' stands for.
    zw::drives::remove('D');
    zw::drives::DriveSettings e;
    e.folder = images_;
    zw::drives::set('E', e);
    std::strcpy(ImageRootFolders.stills, "E:\\IMAGES\\");
    HGLOBAL block = LoadPhotoRecord(42);
    ASSERT_TRUE(block);
    const auto* record = static_cast<const PhotoRecord*>(GlobalLock(block));
    EXPECT_EQ(RecordedPhotoPath(record->paths[0]), "E:\\IMAGES\\IMAGE\\42\\PHOTOPAT\\PH00042.BMP");
    GlobalUnlock(block);
    GlobalFree(block);

    HWND window =
        CreateWindow("STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    HGLOBAL image = GetPhotoDib(window, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(GetPhotoDib(window, 0), image); // cached on the window
    DestroyWindow(window);
}

TEST_F(PatientPhotos, RecordedPathsUpToTheirEndWhateverTheirDots) {
    fs::create_directories(images_ / "IMAGES" / "V1.2" / "PHOTOS.OLD");
    const std::string source = make_image("FACE.BMP", "BMP", 60, 40);
    // Dots in the folder names check that the path is not taken to end at the first dot and its
    // extension. The three blanks after the stored path have to be dropped.
    fs::copy_file(linux_file("FACE.BMP"), images_ / "IMAGES" / "V1.2" / "PHOTOS.OLD" / "FACE.BMP");
    store_paths(42, {{0, "@:\\IMAGES\\V1.2\\PHOTOS.OLD\\FACE.BMP   "}});
    HWND window =
        CreateWindow("STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    HGLOBAL image = GetPhotoDib(window, 0);
    EXPECT_TRUE(image);
    DestroyWindow(window);
    if (image) GlobalFree(image);

    // Control bytes read as blanks; the last path always ends.
    PhotoRecord raw{};
    // Every slot is full and has no terminating zero, the worst case for code that looks for the
    // end of a path.
    std::memset(raw.paths, 'A', sizeof raw.paths);
    raw.paths[1][3] = '\t';
    // The length is given explicitly because the slots hold no zero at which a string could end.
    store_paths(43, {{1, std::string(raw.paths[1], 260)}, {3, std::string(raw.paths[3], 260)}});
    HGLOBAL block = LoadPhotoRecord(43);
    ASSERT_TRUE(block);
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    // The patient number takes the first 4 bytes and each slot 260, so this is the tab at place 3
    // of slot 1.
    EXPECT_EQ(bytes[4 + 260 + 3], ' ');
    // The last byte of slot 3, at 4 + 4 * 260 - 1. It was stored as 'A' and is made zero on
    // loading, which costs a full path its last character.
    EXPECT_EQ(bytes[1043], '\0');
    EXPECT_EQ(bytes[1044], '\0');
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST_F(PatientPhotos, FailedWriteKeepsThePreviousPhotoAndRecordsTheSource) {
    const std::string first = make_image("FIRST.BMP", "BMP", 80, 60);
    ASSERT_EQ(ImportPhotoFile(42, first.c_str()), 1);
    const auto before = fs::file_size(photo_file());
    std::ifstream in(photo_file(), std::ios::binary);
    const std::string old_bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();

    const std::string second = make_image("SECOND.TIF", "TIFF", 90, 70);
    // Writing to D: now fails, while the source and the record file on the other drive can still
    // be used.
    zw::drives::set_full('D', true);
    ASSERT_EQ(ImportPhotoFile(42, second.c_str()), 1);
    zw::drives::set_full('D', false);
    // The source is not on the drive of the root, so its path keeps its own letter and gets no
    // '@'.
    EXPECT_EQ(recorded(), upper(second));
    std::ifstream again(photo_file(), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), old_bytes);
    EXPECT_EQ(fs::file_size(photo_file()), before);
    int files = 0;
    // Only the old photo may be in the folder: a file begun for the new one has to be gone after
    // the failure.
    for ([[maybe_unused]] const auto& f : fs::directory_iterator(photo_file().parent_path()))
        ++files;
    EXPECT_EQ(files, 1) << "no temporary file left";
}

TEST_F(PatientPhotos, FileThatIsNoImageRecordsNothing) {
    std::ofstream(linux_file("NOTE.JPG")) << "not a picture";
    // This one starts with the two letters of a BMP header, so looking at the signature alone
    // would not turn it down.
    std::ofstream(linux_file("NOTE.BMP")) << "BM not a picture";
    EXPECT_EQ(ImportPhotoFile(42, (folder_ + "NOTE.JPG").c_str()), 0);
    EXPECT_EQ(ImportPhotoFile(42, (folder_ + "NOTE.BMP").c_str()), 0);
    EXPECT_EQ(ImportPhotoFile(42, (folder_ + "MISSING.TIF").c_str()), 0);
    // The record file is not even made when there is nothing to record.
    EXPECT_FALSE(fs::exists(linux_file("PHOTOS.DAT")));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PatientPhotos, MaskHidesForOnePracticeOnly) {
    // Returns 0 because there is no record, and does not make the file, as the check below shows.
    EXPECT_EQ(LoadPhotoMask(), 0);
    EXPECT_EQ(IsPhotoShown(), 1);
    ASSERT_FALSE(fs::exists(linux_file("PHOTOCAB.DAT")));
    // The last argument is 1 to hide and 0 to show, for the current practice only.
    ASSERT_EQ(SavePhotoMask(42, 0, 1), 1);
    CurrentPractice.number = 9;
    ASSERT_EQ(SavePhotoMask(42, 0, 1), 1);
    ASSERT_EQ(LoadPhotoMask(), 1);
    // Practices 1 and 9 both have bit 1, in bytes 31 and 30, so each clears 0xFF to 0xFE. The
    // second save has to keep the bit cleared by the first.
    EXPECT_EQ(PhotoMask[31], 0xFE);
    EXPECT_EQ(PhotoMask[30], 0xFE);
    EXPECT_EQ(PhotoMask[0], 0xFF);
    EXPECT_EQ(IsPhotoShown(), 0);
    // The answer follows the current practice at once; the mask need not be loaded again.
    CurrentPractice.number = 2;
    EXPECT_EQ(IsPhotoShown(), 1);
    const std::string stored = dump("photocab", "PHOTOCAB.DAT");
    // The 32 bytes are 64 hexadecimal digits: 30 untouched bytes give 60 times F, then come bytes
    // 30 and 31.
    EXPECT_NE(stored.find("mask: " + std::string(60, 'F') + "FEFE"), std::string::npos) << stored;

    // Practice 1 shows it again; practice 9's choice stays.
    CurrentPractice.number = 1;
    ASSERT_EQ(SavePhotoMask(42, 0, 0), 1);
    ASSERT_EQ(LoadPhotoMask(), 1);
    EXPECT_EQ(PhotoMask[31], 0xFF);
    EXPECT_EQ(PhotoMask[30], 0xFE);
    // Another patient has no record: shown everywhere.
    CurrentPatient.patient.number = 7;
    // Loading without a record also has to reset the mask: byte 30 still held 0xFE for practice 9,
    // which is asked again below.
    EXPECT_EQ(LoadPhotoMask(), 0);
    CurrentPractice.number = 9;
    EXPECT_EQ(IsPhotoShown(), 1);
}

TEST_F(PatientPhotos, RemovingTheLastPathDeletesTheRecord) {
    store_paths(42, {{0, "@:\\A.BMP"}});
    // Patient 43 keeps a path in slot 2, so the record has to survive the removal of slot 0, which
    // is then filled with blanks.
    store_paths(43, {{0, "@:\\B.BMP"}, {2, "C:\\KEPT.BMP"}});
    EXPECT_EQ(RemovePatientPhoto(42, 0), 1);
    EXPECT_EQ(recorded(42), "-");
    EXPECT_EQ(RemovePatientPhoto(43, 0), 1);
    HGLOBAL block = LoadPhotoRecord(43);
    ASSERT_TRUE(block);
    const auto* record = static_cast<const PhotoRecord*>(GlobalLock(block));
    EXPECT_EQ(record->paths[0][0], ' ');
    EXPECT_EQ(RecordedPhotoPath(record->paths[2]), "C:\\KEPT.BMP");
    GlobalUnlock(block);
    GlobalFree(block);
    EXPECT_EQ(RemovePatientPhoto(99, 0), 0);
}

TEST_F(PatientPhotos, ImportDialogStartsInTheRememberedFolderAndRemembersTheNext) {
    fs::create_directories(images_ / "IMAGES" / "SCANS");
    make_image("FACE.JPG", "JPEG", 100, 80);
    fs::copy_file(linux_file("FACE.JPG"), images_ / "IMAGES" / "SCANS" / "FACE.JPG");
    WriteSetting("Photo", "Dir", "@:\\IMAGES\\SCANS\\");
    zw::test::answer_open_file("D:\\IMAGES\\SCANS\\FACE.JPG");
    ASSERT_EQ(ImportPatientPhoto(HWND()), 1);
    std::optional<zw::ui::Record> asked;
    // The loop goes through to the end, so the last open-file dialog counts.
    for (const auto& r : zw::ui::records())
        if (r.name == "GetOpenFileName") asked = r;
    ASSERT_TRUE(asked);
    // The remembered folder was written with '@'; the dialog gets it with the letter of the image
    // root's drive.
    EXPECT_NE(asked->text.find("dir=D:\\IMAGES\\SCANS\\;"), std::string::npos) << asked->text;
    EXPECT_NE(asked->text.find("*.tif;*.jpg;*.gif;*.pcx;*.bmp"), std::string::npos) << asked->text;
    // The mask limits the check to these four flags; others may be set too.
    EXPECT_EQ(asked->flags &
                  (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR),
              DWORD(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR));
    EXPECT_EQ(recorded(), "@:\\IMAGES\\IMAGE\\42\\PHOTOPAT\\PH00042.BMP");
    EXPECT_EQ(info_of(photo_file()).width, 100);

    // A file of another drive: its folder is remembered as it is.
    zw::test::answer_open_file(folder_ + "FACE.JPG");
    ASSERT_EQ(ImportPatientPhoto(HWND()), 1);
    char dir[261] = {};
    ReadSettingString("Photo", "Dir", dir, sizeof dir);
    EXPECT_EQ(std::string(dir), folder_);

    // Cancel changes nothing.
    zw::test::cancel_common_dialog("GetOpenFileName");
    EXPECT_EQ(ImportPatientPhoto(HWND()), 0);
    ReadSettingString("Photo", "Dir", dir, sizeof dir);
    EXPECT_EQ(std::string(dir), folder_);

    // Number 0 means that there is no current patient, so the import gives up with 0.
    CurrentPatient.patient.number = 0;
    EXPECT_EQ(ImportPatientPhoto(HWND()), 0);
}

} // namespace
} // namespace patient_files_test
