// Drawings written into the radiograph's file and read back: the bytes the
// file library returns, the kept name and times, blank texts, and failed
// writes (write-protected, full drive) that keep the old file, the modified
// flag and tell the user.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "annotation_list.h"
#include "annotation_saving.h"
#include "annotation_state.h"
#include "command_output.h"
#include "pane_fixture.h"
#include "pane_props.h"
#include "radfiles/radfiles.h"
#include "synthetic_radiographs.h"
#include "viewer_fixture.h"
#include "win/files.h"
#include "win/time.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/drive_control.h"
#include "zw/module.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

// Saves drawings into a radiograph on a simulated drive S, backed by a host folder, and reads them
// back. store_radiograph() writes a file without drawings and shows a matching record in the
// active pane; a test then draws on that record, calls SaveAnnotations or ReloadAnnotations, and
// compares file, record and message boxes. Record and file are separate, so drawings reach the
// file with a save and come back with a reload.
std::vector<std::uint8_t> file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Copies the bytes out, object by object, so two lists can be compared whatever their handles are
// and the result stays valid once the list is freed. A zero handle gives no objects.
std::vector<std::vector<std::uint8_t>> drawings_of(const RadioInfo& r) {
    std::vector<std::vector<std::uint8_t>> out;
    if (!r.annotations) return out;
    const auto* list = static_cast<const std::uint8_t*>(GlobalLock(HGLOBAL(r.annotations)));
    std::int32_t n;
    std::memcpy(&n, list, 4);
    for (int i = 1; i <= n; ++i) {
        std::uint32_t h;
        std::memcpy(&h, list + 4 * i, 4);
        const auto* o = static_cast<const std::uint8_t*>(GlobalLock(HGLOBAL(h)));
        std::uint32_t size;
        std::memcpy(&size, o, 4);
        out.emplace_back(o, o + size);
        GlobalUnlock(HGLOBAL(h));
    }
    GlobalUnlock(HGLOBAL(r.annotations));
    return out;
}

// Seconds stay zero. The conversion applies no time zone, so system_time() gives back the same
// figures.
FILETIME file_time(int year, int month, int day, int hour, int minute) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

SYSTEMTIME system_time(const FILETIME& ft) {
    SYSTEMTIME st;
    FileTimeToSystemTime(&ft, &st);
    return st;
}

// Each test gets its own host folder, named after the test and mapped as drive S. `list` is zero
// until store_radiograph() has run, which TearDown and the failure test check before freeing.
class AnnotationSaving : public ViewerTest {
  protected:
    void SetUp() override {
        start(32);
        zw::attach_linked_modules();
        AnnotationTools = {};
        folder = fs::current_path() / ("drive_s_" + std::string(::testing::UnitTest::GetInstance()
                                                                     ->current_test_info()
                                                                     ->name()));
        // Clears what an interrupted run may have left, as one test counts the files in the
        // folder.
        fs::remove_all(folder);
        fs::create_directories(folder / "RADIOS");
        zw::drives::DriveSettings d;
        d.folder = folder;
        zw::drives::set('S', d);
        std::strcpy(Context->patientXrayFolder, "S:\\RADIOS\\");
        zw::ui::clear();
        viewer = open_viewer(400, 300);
        single = pane(200);
    }
    void TearDown() override {
        if (IsWindow(viewer)) DestroyWindow(viewer);
        if (list) {
            const RadioInfo r = read_record(list, 0);
            FreeAnnotationList(HGLOBAL(r.annotations));
            GlobalFree(HGLOBAL(r.working_image));
            GlobalFree(list);
        }
        zw::drives::remove('S');
        AnnotationTools = {};
        ViewerTest::TearDown();
        fs::remove_all(folder);
    }
    // A stored 64 x 48 radiograph "R0000001.TIF" shown in the single pane.
    void store_radiograph(const char* text1 = "") {
        const auto pixels = synthetic_radiographs::SyntheticImage(
            64, 48, 1, [](int x, int y, auto&) { return x * 3 + y; });
        HGLOBAL image = synthetic_radiographs::GreyBitmapBlock(pixels, 64, 48);
        HGLOBAL info = synthetic_radiographs::BitmapRadioRecord();
        auto* r = static_cast<RadioInfo*>(GlobalLock(info));
        r->kind = radio_info::kKindIntraOral;
        // The fields have fixed widths and are filled without terminators. The date is day first,
        // 5 March 2021, which the save test expects as the file's new date.
        std::memcpy(r->base_name, "R0000001", 8);
        std::memcpy(r->date, "05/03/2021", 10);
        std::memcpy(r->tooth, "36", 2);
        std::memset(r->text1, ' ', 15);
        std::memset(r->text2, ' ', 15);
        r->width = 64;
        r->height = 48;
        RadioInfo record = *r;
        GlobalUnlock(info);
        ASSERT_EQ(TIFFSaveMainRadio("S:\\RADIOS\\R0000001.TIF", info, image), 1);
        GlobalFree(info);
        // The file was stored with blanks; the record in memory gets zero bytes and then at most
        // 15 characters, so an empty text has to be padded again on saving.
        std::memset(record.text1, 0, 15);
        std::strncpy(record.text1, text1, 15);
        // The record now owns the image, which TearDown frees through it.
        record.working_image = static_cast<std::uint32_t>(image);
        list = show_image(single, image);
        edit_record(list, 0, [&](RadioInfo& r) { r = record; });
        // SaveAnnotations and ReloadAnnotations take no pane, so the right one has to be active.
        ActivatePane(single);
    }
    // Adds three objects: a rectangle, a text stored as "note" and a stroke of two points. Pen and
    // colour are whatever the tools hold.
    void draw(RadioInfo& r) {
        AnnotationTools.tool = annotation::kRectangle;
        AddBoxObject(5, 6, 30, 40, r);
        AddTextString("note  ", 10, 12, r);
        AnnotationTools.tool = annotation::kStroke;
        AddAnnotationObject(r);
        AppendAnnotationPoint(r, 1, 2);
        AppendAnnotationPoint(r, 3, 4);
    }
    fs::path file() const { return folder / "RADIOS" / "R0000001.TIF"; }
    // Looks for a message box naming the file; earlier ones count too, so the records are cleared
    // before a save.
    bool told_about_file() const {
        for (const auto& rec : zw::ui::records())
            if (rec.kind == zw::ui::Kind::MessageBox && rec.text.find("R0000001.TIF") != std::string::npos)
                return true;
        return false;
    }

    fs::path folder;
    HWND viewer{}, single{};
    HGLOBAL list{};
};

TEST_F(AnnotationSaving, SavedDrawingsReadBackWithTheFileNameAndTimesKept) {
    store_radiograph();
    {
        HANDLE f = CreateFile("S:\\RADIOS\\R0000001.TIF", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, HANDLE());
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        const FILETIME created = file_time(2020, 1, 2, 3, 4), written = file_time(2022, 7, 8, 14, 25);
        SetFileTime(f, &created, &created, &written);
        // Opened without sharing, so the handle has to be closed before the save can open the
        // file.
        CloseHandle(f);
    }
    edit_record(list, 0, [&](RadioInfo& r) {
        AnnotationTools.colour = 1;
        AnnotationTools.pen_width = 1;
        draw(r);
        AnnotationTools.colour = 12;
        AnnotationTools.pen_width = 3;
        AnnotationTools.tool = annotation::kLine;
        AddAnnotationObject(r);
        AppendAnnotationPoint(r, 40, 3);
        AppendAnnotationPoint(r, 2, 30);
        AddSymbolObject(74, 20, 22, 11, 13, r);
    });
    AnnotationTools.modified = 1;
    ASSERT_EQ(SaveAnnotations(), 1);
    EXPECT_EQ(AnnotationTools.modified, 0);
    const RadioInfo saved = read_record(list, 0);

    HGLOBAL info = synthetic_radiographs::BitmapRadioRecord();
    ASSERT_EQ(TIFFGetInfoRadios("S:\\RADIOS\\R0000001.TIF", info), 1);
    // The struct is copied, but its drawings handle still names live blocks; they are freed apart,
    // once drawings_of() has taken the bytes.
    RadioInfo stored = *static_cast<RadioInfo*>(GlobalLock(info));
    GlobalUnlock(info);
    GlobalFree(info);
    const auto expected = drawings_of(saved), read = drawings_of(stored);
    FreeAnnotationList(HGLOBAL(stored.annotations));
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read, expected);
    // The same objects as a short Python reader finds them in the file's
    // drawings block (type, pen width, colour, data count, data).
    const char* const drawn[] = {
        "4 1 #000080 4 5,6 30,40",
        "3 1 #000080 5 10,12 'note'",
        "0 1 #000080 4 1,2 3,4",
        "2 3 #ff0000 4 40,3 2,30",
        "6 3 #ff0000 5 74 20,22 11x13",
    };
    std::string table;
    for (const char* line : drawn) table += std::string(line) + "\n";
    // A second reader, outside the program, checks the format. Colour 1 comes out as #000080 and
    // 12 as #ff0000; "note" counts 5 with its terminator.
    EXPECT_EQ(test_support::command_output("/usr/bin/python3 '" ZW_VIEWER_TEST_DIR
                                           "/../annotations/tests/read_drawings.py' '" +
                                           file().string() + "'"),
              table);
    // An empty first text is stored as 15 blanks, both texts.
    EXPECT_EQ(std::string(stored.text1, 15), std::string(15, ' '));
    EXPECT_EQ(std::string(stored.text2, 15), std::string(15, ' '));

    HANDLE f = CreateFile("S:\\RADIOS\\R0000001.TIF", GENERIC_READ, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, HANDLE());
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    FILETIME created, accessed, written;
    GetFileTime(f, &created, &accessed, &written);
    CloseHandle(f);
    // From 8 July 2022, 14:25, the write time moves to 5 March 2021, 14:25, while the creation
    // time stays at 2 January 2020.
    const SYSTEMTIME c = system_time(created), w = system_time(written);
    EXPECT_EQ(c.wYear, 2020);
    EXPECT_EQ(c.wDay, 2);
    EXPECT_EQ(w.wYear, 2021); // the record's date...
    EXPECT_EQ(w.wMonth, 3);
    EXPECT_EQ(w.wDay, 5);
    EXPECT_EQ(w.wHour, 14); // ...at the old file's time of day
    EXPECT_EQ(w.wMinute, 25);
    // Only the one file is left in the folder: no temporary copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "RADIOS"), fs::directory_iterator()), 1);
}

// After the save an ellipse is added and the rectangle deleted; the reload must bring back the
// three saved objects and drop both changes.
TEST_F(AnnotationSaving, ReloadingGivesUpUnsavedDrawings) {
    store_radiograph("kept");
    edit_record(list, 0, [&](RadioInfo& r) { draw(r); });
    ASSERT_EQ(SaveAnnotations(), 1);
    const auto saved = drawings_of(read_record(list, 0));
    edit_record(list, 0, [&](RadioInfo& r) {
        AnnotationTools.tool = annotation::kEllipse;
        AddBoxObject(1, 1, 9, 9, r);
        RemoveAnnotationObject(r, 1);
    });
    ASSERT_EQ(ReloadAnnotations(), 1);
    EXPECT_EQ(drawings_of(read_record(list, 0)), saved);

    // A radiograph without stored drawings has none after a reload.
    fs::remove(file());
    store_radiograph();
    edit_record(list, 0, [&](RadioInfo& r) { draw(r); });
    // Finding no drawings in the file counts as success and clears the handle; the ones just drawn
    // are given up.
    ASSERT_EQ(ReloadAnnotations(), 1);
    EXPECT_EQ(+read_record(list, 0).annotations, 0u);
}

TEST_F(AnnotationSaving, AFailedWriteKeepsTheOldFileAndTheFlagAndTellsTheUser) {
    for (const char* fault : {"protected", "full"}) {
        SCOPED_TRACE(fault);
        // store_radiograph() overwrites `list`, so the first round's blocks are freed here.
        if (list) {
            const RadioInfo r = read_record(list, 0);
            FreeAnnotationList(HGLOBAL(r.annotations));
            GlobalFree(HGLOBAL(r.working_image));
            GlobalFree(list);
            list = HGLOBAL();
        }
        // Storing comes before the fault, as it writes to the same drive; the message records are
        // cleared later so that the save's own box is the one found.
        store_radiograph();
        const auto before = file_bytes(file());
        edit_record(list, 0, [&](RadioInfo& r) { draw(r); });
        AnnotationTools.modified = 1;
        zw::ui::clear();
        if (std::string(fault) == "full")
            zw::drives::set_full('S', true);
        else
            zw::drives::set_write_protected('S', true);
        EXPECT_EQ(SaveAnnotations(), 0);
        // Both faults are lifted, whichever was set, before the file is read and the next round
        // stores again.
        zw::drives::set_full('S', false);
        zw::drives::set_write_protected('S', false);
        EXPECT_EQ(AnnotationTools.modified, 1);
        EXPECT_EQ(file_bytes(file()), before);
        EXPECT_TRUE(told_about_file());
        EXPECT_NE(+read_record(list, 0).annotations, 0u); // the drawings stay in memory
    }
}

// No radiograph is shown here; a bare record is enough to build the path from folder, base name
// and extension. For PCX and GIF both calls give 0.
TEST_F(AnnotationSaving, PcxAndGifRecordsAreNotRewrittenAndJpegKeepsItsName) {
    RadioInfo r{};
    std::memcpy(r.base_name, "R0000002", 8);
    char path[MAX_PATH];
    for (std::uint8_t kind : {radio_info::kKindPcx, radio_info::kKindGif}) {
        r.kind = kind;
        EXPECT_EQ(AnnotationFilePath(r, path, sizeof path), 0);
        EXPECT_EQ(RewriteRadiographFile(r), 0);
    }
    // The kind is still GIF from the loop, yet the path is built: jpeg_file is decided on ahead of
    // the kind.
    r.jpeg_file = 1;
    ASSERT_EQ(AnnotationFilePath(r, path, sizeof path), 1);
    EXPECT_STREQ(path, "S:\\RADIOS\\R0000002.JPG");
    r.kind = radio_info::kKindIntraOral;
    r.jpeg_file = 0;
    ASSERT_EQ(AnnotationFilePath(r, path, sizeof path), 1);
    EXPECT_STREQ(path, "S:\\RADIOS\\R0000002.TIF");
    // No file to read the image from: nothing written, 0.
    EXPECT_EQ(RewriteRadiographFile(r), 0);
    EXPECT_FALSE(fs::exists(folder / "RADIOS" / "R0000002.TIF"));
}

} // namespace
