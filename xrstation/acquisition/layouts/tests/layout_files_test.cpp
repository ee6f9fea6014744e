// The ".sta" files on a drive D: of the test root: listing, numbering,
// saving, rewriting and dating, with damaged files among good ones.
#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "free_layout_state.h"
#include "layout_files.h"
#include "layout_lists.h"
#include "layout_saving.h"
#include "program_state.h"
#include "../../tests/store_fixture.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/drive_control.h"
#include "zw/ui_script.h"

namespace store_test {
namespace {

namespace fs = std::filesystem;

// Builds a zeroed record, so the path, file number and texts a test does not set are empty or 0.
// The date field takes exactly ten characters and no terminator, so a date passed in must be at
// least ten long. The tiles are numbered 0 to tiles - 1 and the count is not checked against the
// array. A record with too large a count therefore has to get it after this call, as the 33-tile
// case does.
StatusLayoutRecord layout(const char* name, const char* date = "05/03/2002", int tiles = 2) {
    StatusLayoutRecord r{};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    std::memcpy(r.date, date, 10);
    r.tileCount = std::uint16_t(tiles);
    for (int i = 0; i < tiles; ++i) r.tiles[i].number = std::int16_t(i);
    return r;
}

// Collects a shell command's standard output. Newlines at the end are cut off so that expected
// texts can be written without one. If the shell cannot be started, the result is an empty string.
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

// UTC date and time of a file's last write, as Python's os.stat reads it.
std::string python_utc_mtime(const fs::path& file) {
    return run("python3 -c \"import os,time,sys; print(time.strftime('%Y-%m-%d %H:%M:%S', "
               "time.gmtime(os.stat(sys.argv[1]).st_mtime)))\" '" + file.string() + "'");
}

// The structure starts zeroed, so a file that cannot be examined gives 0, the start of 1970.
std::time_t mtime_of(const fs::path& file) {
    struct stat st{};
    ::stat(file.c_str(), &st);
    return st.st_mtime;
}

// gmtime_r ignores TZ, so the text stays in UTC while a test runs under another zone.
std::string utc_text(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// The moment `t` moved to 5 March 2002, its UTC time of day kept.
std::time_t on_5_march_2002(std::time_t t) {
    // Months count from 0 and years from 1900, so 2 and 102 mean March 2002. timegm is the inverse
    // of gmtime_r and also ignores TZ; mktime would shift the result by the zone's offset.
    std::tm tm{};
    gmtime_r(&t, &tm);
    tm.tm_mday = 5;
    tm.tm_mon = 2;
    tm.tm_year = 102;
    return timegm(&tm);
}

// Gives each test a drive D: backed by a real folder, so that the code under test uses "D:\..."
// paths while the test looks at the same files through std::filesystem. The layout code works on
// globals (DataFolder, FreeLayout, CurrentStatusLayout), which SetUp fills and resets. A test puts
// its layout in CurrentStatusLayout and its tile windows in FreeLayout before calling a save.
class LayoutFilesTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        drive_ = roots_ / "D";
        zw::drives::DriveSettings d;
        d.folder = drive_;
        zw::drives::set('D', d);
        // The trailing backslash is part of the value: the saved paths come out as
        // "D:\DATA\STATUS\001std.sta".
        std::snprintf(DataFolder, sizeof DataFolder, "D:\\DATA\\");
        // STATUS below DATA is not made here, so a save into a fresh drive has to create it.
        fs::create_directories(drive_ / "DATA");
        std::snprintf(context_->patientXrayFolder, sizeof context_->patientXrayFolder,
                      "D:\\XRAY\\42\\");
        fs::create_directories(drive_ / "XRAY" / "42");
        window_ = CreateWindow("StoreTestMouth", "layouts", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400,
                               HWND(), HMENU(), Modules.program, nullptr);
        // An owner-drawn list without LBS_HASSTRINGS stores a value per item instead of a text.
        // Here that value is the handle of a memory block holding a record, which items() reads
        // back.
        templates_ = CreateWindow("LISTBOX", "", WS_CHILD | LBS_OWNERDRAWFIXED, 0, 0, 100, 100,
                                  window_, HMENU(kTemplateListItem), Modules.program, nullptr);
        patients_ = CreateWindow("LISTBOX", "", WS_CHILD | LBS_OWNERDRAWFIXED, 0, 0, 100, 100,
                                 window_, HMENU(kPatientLayoutListItem), Modules.program, nullptr);
        // The size of this area, 400 by 300, is what a saved template records as its width and
        // height.
        area_ = CreateWindow("StoreTestMouth", "", WS_CHILD, 10, 10, 400, 300, window_, HMENU(143),
                             Modules.program, nullptr);
        context_->freeLayoutWindow = window_;
        FreeLayout = {};
        FreeLayout.tileArea = area_;
        CurrentStatusLayout = {};
    }
    void TearDown() override {
        // The lists are released while their windows still exist, because the block handles are
        // reachable through the list items. Destroying window_ afterwards also destroys its
        // children: lists, area and tiles.
        ReleaseLayoutList(templates_);
        ReleaseLayoutList(patients_);
        FreeLayout = {};
        DestroyWindow(window_);
        // DataFolder is a global that outlives the fixture, so it must not keep pointing at this
        // test's drive.
        DataFolder[0] = '\0';
        StoreTest::TearDown();
    }

    fs::path templates_dir() const { return drive_ / "DATA" / "STATUS"; }
    fs::path patients_dir() const { return drive_ / "XRAY" / "42" / "STATUSP"; }

    // Writes a file of exactly `size` bytes. A size below the record's cuts the record off, so 10
    // bytes hold just the start of the path; a larger one, such as 3000, leaves 'Z' bytes after
    // the record. The default of 2860 is the size a real save produces.
    static void write(const fs::path& file, const StatusLayoutRecord& r, std::size_t size = 2860) {
        fs::create_directories(file.parent_path());
        std::vector<char> bytes(size, 'Z');
        std::memcpy(bytes.data(), &r, std::min(size, kLayoutRecordSize));
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(size));
    }

    // Each item's record, in list order.
    static std::vector<StatusLayoutRecord> items(HWND list, UINT count = LB_GETCOUNT,
                                                 UINT data = LB_GETITEMDATA) {
        std::vector<StatusLayoutRecord> out;
        // List boxes and combo boxes use different message numbers for the same questions. The
        // defaults suit a list box, and a caller with a combo box passes the CB_ pair.
        const int n = int(SendMessage(list, count, 0, 0));
        for (int i = 0; i < n; ++i) {
            // The record is copied while the block is locked. The block itself stays with the
            // list, so it is unlocked here but not freed.
            const HGLOBAL block = HGLOBAL(SendMessage(list, data, WPARAM(i), 0));
            out.push_back(*static_cast<const StatusLayoutRecord*>(GlobalLock(block)));
            GlobalUnlock(block);
        }
        return out;
    }
    static std::vector<std::string> names(const std::vector<StatusLayoutRecord>& records) {
        std::vector<std::string> out;
        for (const auto& r : records) out.push_back(text_of(r.name));
        return out;
    }

    // A new template of two tiles drawn at (20, 30) and (120, 40).
    void design_template(const char* name) {
        // Replacing the whole record also clears the path and file number of an earlier save; with
        // those still set, SaveNewTemplateFile would refuse the layout.
        CurrentStatusLayout = layout(name);
        CurrentStatusLayout.tiles[0].fileNumber = 77; // a template shows no radiograph
        FreeLayout.newTemplate = 1;
        // A save takes tile positions from these windows, relative to area_, and not from the
        // record, whose positions are still 0. Repeated calls replace the handles; the earlier
        // windows remain children of area_ until TearDown.
        FreeLayout.tiles[0] = CreateWindow("StoreTestMouth", "", WS_CHILD, 20, 30, 60, 80, area_,
                                           HMENU(1000), Modules.program, nullptr);
        FreeLayout.tiles[1] = CreateWindow("StoreTestMouth", "", WS_CHILD, 120, 40, 80, 60, area_,
                                           HMENU(1001), Modules.program, nullptr);
    }
    // Saving a new template takes its date from this item of the mouth window, replacing the one
    // already in the record.
    void set_mouth_date(const char* text) { SetWindowText(GetDlgItem(mouth_, 101), text); }
    // Counts the message boxes the script has recorded so far, which lets a test check that a
    // refusal was announced or stayed silent.
    std::size_t messages_shown() const {
        std::size_t n = 0;
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::MessageBox) ++n;
        return n;
    }

    fs::path drive_;
    HWND window_{}, templates_{}, patients_{}, area_{};
};

// The record as saved, read back field by field with Python's struct.
TEST_F(LayoutFilesTest, SavedRecordReadsBackAtEveryOffset) {
    design_template("Bitewings");
    CurrentStatusLayout.tiles[1].landscape = 1;
    // The first and last of the four tooth bytes get different values, so swapped or shifted bytes
    // would show. 0x81 reads back as 129.
    CurrentStatusLayout.tiles[1].teeth[0] = 0x81;
    CurrentStatusLayout.tiles[1].teeth[3] = 0x02;
    CurrentStatusLayout.tiles[1].halfTurn = 1;
    CurrentStatusLayout.tiles[1].mirror = 1;
    std::snprintf(CurrentStatusLayout.firstText, 30, "first");
    std::snprintf(CurrentStatusLayout.secondText, 30, "second");
    std::snprintf(CurrentStatusLayout.comment, 1024, "comment");
    // Differs from the 05/03/2002 that design_template puts in the record, which proves where the
    // saved date comes from.
    set_mouth_date("07/11/2026");
    ASSERT_EQ(SaveNewTemplateFile(), 1);
    EXPECT_EQ(FreeLayout.newTemplate, 0);
    const fs::path file = templates_dir() / "001std.sta";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 2860u);
    // The script knows the file format independently of the C++ struct. '<' turns padding off, so
    // the header is 256+30+2+2+2+2+10+1+1 = 306 bytes. Tiles of 45 bytes follow, and 32 of them
    // end at 306 + 32*45 = 1746. Then come two texts of 30 bytes, the comment from 1806 to 2830
    // and 30 zero bytes up to 2860. With two tiles used, the bytes from 396 to 1746 must be zero.
    const std::string script =
        "import struct,sys\n"
        "b=open(sys.argv[1],'rb').read()\n"
        "z=lambda s:s.split(b'\\0')[0].decode('cp1252')\n"
        "p,n,num,cnt,w,h,d,e,r=struct.unpack_from('<256s30sHHhh10sBB',b,0)\n"
        "print(z(p),z(n),num,cnt,w,h,d.decode(),e,r,sep='|')\n"
        "for i in range(2):\n"
        "  t=struct.unpack_from('<hhhhBH4BBB28s',b,306+45*i)\n"
        "  print(*t[:12],t[12]==bytes(28),sep='|')\n"
        "print(z(b[1746:1776]),z(b[1776:1806]),z(b[1806:2830]),b[2830:]==bytes(30),"
        "b[306+90:1746]==bytes(1746-396),sep='|')\n";
    const fs::path py = roots_ / "read.py";
    std::ofstream(py) << script;
    // The number 1, the size 400|300 and the tile positions were filled in by the save. Tile 0 was
    // given radiograph 77 beforehand, yet its line has 0 after the position, since templates drop
    // that number.
    EXPECT_EQ(run("python3 '" + py.string() + "' '" + file.string() + "'"),
              "D:\\DATA\\STATUS\\001std.sta|Bitewings|1|2|400|300|07/11/2026|0|0\n"
              "0|20|30|0|0|0|0|0|0|0|0|0|True\n"
              "1|120|40|1|0|0|129|0|0|2|1|1|True\n"
              "first|second|comment|True|True");
}

TEST_F(LayoutFilesTest, TemplatesListByNameWithDamagedFilesLeftOut) {
    StatusLayoutRecord unterminated = layout("");
    std::memset(unterminated.name, 'm', sizeof unterminated.name); // no terminator
    StatusLayoutRecord too_many = layout("tiles", "05/03/2002", 2);
    // A record has room for 32 tiles, so 33 is the smallest count that must be rejected.
    too_many.tileCount = 33;
    StatusLayoutRecord moved = layout("moved");
    std::memset(moved.path, 'X', sizeof moved.path); // neither ours nor terminated
    StatusLayoutRecord empty = layout("zero", "05/03/2002", 0);

    write(templates_dir() / "001std.sta", layout("abc"));
    write(templates_dir() / "002std.sta", layout("Zeta"));
    write(templates_dir() / "003std.sta", layout("ABC"));
    // One byte short of a full record is enough to leave a file out, while the 3000-byte file
    // below is accepted and its extra bytes are ignored.
    write(templates_dir() / "004std.sta", layout("short"), 2859);
    write(templates_dir() / "005std.sta", layout("long"), 3000);
    write(templates_dir() / "006std.sta", too_many);
    write(templates_dir() / "007std.sta", unterminated);
    write(templates_dir() / "008std.sta", moved);
    write(templates_dir() / "009std.sta", empty);
    write(templates_dir() / "010std.sta", layout("Aaa"));

    EXPECT_EQ(ListLayoutTemplates(templates_), 0); // "Aaa", enumerated last, stands first
    // Eight of the ten files remain; "short" and "tiles" are dropped. The order ignores case:
    // "zero" comes before "Zeta" because 'r' precedes 't', where a plain byte comparison would put
    // "Zeta" ahead of "abc". Equal names keep the order of their files, so "abc" from 001 precedes
    // "ABC" from 003.
    const auto listed = items(templates_);
    EXPECT_EQ(names(listed), (std::vector<std::string>{"Aaa", "abc", "ABC", "long", "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
                                                        "moved", "zero", "Zeta"}));
    // The path in a listed record is rebuilt from the folder and the file found there. What the
    // file itself holds, such as the 'X' bytes in "moved", is not used.
    for (const auto& r : listed) {
        const std::string path = text_of(r.path);
        EXPECT_TRUE(path.starts_with("D:\\DATA\\STATUS\\")) << path;
    }
    EXPECT_EQ(text_of(listed[7].path), "D:\\DATA\\STATUS\\002std.sta");
}

// Dates are day/month/year text and have to be compared by year, then month, then day. As plain
// text "31/12/2001" would be the newest and "05/03/2002" would beat "01/04/2002". Within one day
// the higher-numbered file comes first, so 003 precedes 002.
TEST_F(LayoutFilesTest, PatientLayoutsListNewestFirstInListsAndComboBoxes) {
    write(patients_dir() / "001pat.sta", layout("old", "31/12/2001"));
    write(patients_dir() / "002pat.sta", layout("first of day", "05/03/2002"));
    write(patients_dir() / "003pat.sta", layout("second of day", "05/03/2002"));
    write(patients_dir() / "004pat.sta", layout("newer", "01/04/2002"));
    const std::vector<std::string> expected{"newer", "second of day", "first of day", "old"};

    ListPatientLayouts(patients_);
    EXPECT_EQ(names(items(patients_)), expected);

    // The same function fills list boxes and combo boxes, and must recognise a combo box under
    // either spelling of its class name.
    for (const char* cls : {"COMBOBOX", "ComboBox"}) {
        const HWND combo = CreateWindow(cls, "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100,
                                        window_, HMENU(), Modules.program, nullptr);
        ASSERT_TRUE(combo) << cls;
        ListPatientLayouts(combo);
        EXPECT_EQ(names(items(combo, CB_GETCOUNT, CB_GETITEMDATA)), expected) << cls;
        // Same order as in TearDown: the blocks are released through the combo box before it is
        // destroyed.
        ReleaseLayoutList(combo);
        DestroyWindow(combo);
    }
}

TEST_F(LayoutFilesTest, MissingFoldersGiveEmptyLists) {
    write(templates_dir() / "001std.sta", layout("a"));
    // Fills the list first, so the second call has to remove an old item and not merely add
    // nothing.
    ListLayoutTemplates(templates_);
    fs::remove_all(templates_dir());
    EXPECT_EQ(ListLayoutTemplates(templates_), 0);
    EXPECT_EQ(SendMessage(templates_, LB_GETCOUNT, 0, 0), 0);
    // This folder was never created, as SetUp stops at XRAY\42. The 0 returned here goes with an
    // empty list, while for the templates above it was also the position of a real item; the item
    // count tells the two apart.
    EXPECT_EQ(ListPatientLayouts(patients_), 0);
    EXPECT_EQ(SendMessage(patients_, LB_GETCOUNT, 0, 0), 0);
}

// The next number is one above the highest in use, and gaps are not filled: with 001 and 003
// present the result is 004. It is taken from the file names, since a 10-byte file is too short to
// contain the number field at byte 286. Names count when they have exactly three digits and the
// "std.sta" ending, so 1000std.sta, 05std.sta and 007pat.sta are passed over.
TEST_F(LayoutFilesTest, NewTemplatesMovePastEveryExistingNumber) {
    struct Case {
        const char* name;
        std::vector<std::tuple<std::string, std::size_t, int>> files; // name, size, number
        const char* expected;
    };
    const std::vector<Case> cases{
        {"none", {}, "001std.sta"},
        {"001 002 1000",
         {{"001std.sta", 2860, 1}, {"002std.sta", 2860, 2}, {"1000std.sta", 2860, 1000}},
         "003std.sta"},
        {"short file holds the next number", {{"001std.sta", 2860, 1}, {"003std.sta", 10, 3}},
         "004std.sta"},
        {"other names", {{"001std.sta", 2860, 1}, {"05std.sta", 2860, 0}, {"007pat.sta", 2860, 0}},
         "002std.sta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(templates_dir());
        for (const auto& [file, size, number] : c.files) {
            StatusLayoutRecord r = layout("x");
            // The record's own number agrees with the name even for 1000std.sta, and that file
            // still does not push the next number to 1001.
            r.fileNumber = std::uint16_t(number);
            write(templates_dir() / file, r, size);
        }
        design_template("new");
        ASSERT_EQ(SaveNewTemplateFile(), 1);
        EXPECT_EQ(text_of(CurrentStatusLayout.path), "D:\\DATA\\STATUS\\" + std::string(c.expected));
        EXPECT_TRUE(fs::exists(templates_dir() / c.expected));
        // Saving must leave the files already there untouched; a reused number would show up here
        // as a changed size.
        for (const auto& [file, size, number] : c.files) EXPECT_EQ(fs::file_size(templates_dir() / file), size);
    }
    // Saving again is refused: the layout has its file.
    FreeLayout.newTemplate = 1;
    // The flag alone does not permit a save: CurrentStatusLayout still carries the number and path
    // from the last case.
    EXPECT_EQ(SaveNewTemplateFile(), 0);
}

// 999 is the last three-digit number, so nothing can follow it. The record must come out without a
// number or path, as if no save had been tried.
TEST_F(LayoutFilesTest, Number999TakenRefusesWithAMessage) {
    write(templates_dir() / "999std.sta", layout("last"), 100); // unreadable, still taken
    design_template("new");
    EXPECT_EQ(SaveNewTemplateFile(), 0);
    EXPECT_EQ(messages_shown(), 1u);
    EXPECT_EQ(CurrentStatusLayout.fileNumber, 0);
    EXPECT_EQ(text_of(CurrentStatusLayout.path), "");
    EXPECT_EQ(fs::file_size(templates_dir() / "999std.sta"), 100u);
    // The one entry is 999std.sta itself, so no 1000std.sta or partial file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(templates_dir()), fs::directory_iterator()), 1);
}

// A failed save leaves no file and the record free to be saved again.
TEST_F(LayoutFilesTest, FailedSavesLeaveNoFileAndClearTheNumber) {
    struct Case {
        const char* name;
        bool folder_exists, write_protected, full;
    };
    // Each case fails at a different step: creating the folder, creating the file, and writing its
    // bytes. On the full drive a file may already have been started, and it must be gone
    // afterwards.
    for (const Case c : {Case{"folder on a protected drive", false, true, false},
                         Case{"file on a protected drive", true, true, false},
                         Case{"file on a full drive", true, false, true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(templates_dir());
        if (c.folder_exists) fs::create_directories(templates_dir());
        zw::drives::set_write_protected('D', c.write_protected);
        zw::drives::set_full('D', c.full);
        design_template("new");
        EXPECT_EQ(SaveNewTemplateFile(), 0);
        EXPECT_EQ(CurrentStatusLayout.fileNumber, 0);
        EXPECT_EQ(text_of(CurrentStatusLayout.path), "");
        // The flag has to survive the failure, because the retry below calls the save again
        // without setting up the template anew.
        EXPECT_EQ(FreeLayout.newTemplate, 1);
        EXPECT_EQ(fs::exists(templates_dir()), c.folder_exists);
        if (c.folder_exists) EXPECT_TRUE(fs::is_empty(templates_dir()));
        zw::drives::set_write_protected('D', false);
        zw::drives::set_full('D', false);
        EXPECT_EQ(SaveNewTemplateFile(), 1) << "saved once the drive is back";
    }
    // Failed writes are reported by the return value alone; a message box, as for number 999,
    // would be counted here.
    EXPECT_EQ(messages_shown(), 0u);
}

// Unlike a template, a patient layout stores which radiograph each tile shows. The numbers come
// from FreeLayout.tileRadios at the time of saving: tile 0 gets 0x1234 from `shown`, and tile 1,
// which shows nothing, loses its old 9. Saving a radiograph in a layout also clears its delete
// mark.
TEST_F(LayoutFilesTest, PatientLayoutsTakeTheShownRadiographs) {
    RadioInfo shown{};
    shown.file_number = 0x1234;
    shown.delete_mark = 1;
    CurrentStatusLayout = layout("patient");
    FreeLayout.newPatientLayout = 1;
    FreeLayout.tiles[0] = CreateWindow("StoreTestMouth", "", WS_CHILD, 5, 6, 60, 80, area_,
                                       HMENU(1000), Modules.program, nullptr);
    FreeLayout.tiles[1] = CreateWindow("StoreTestMouth", "", WS_CHILD, 70, 6, 60, 80, area_,
                                       HMENU(1001), Modules.program, nullptr);
    FreeLayout.tileRadios[0] = &shown;
    CurrentStatusLayout.tiles[1].fileNumber = 9;
    // Patient files are numbered by the same rule in their own folder, so 004 leads to 005.
    write(patients_dir() / "004pat.sta", layout("older"));
    ASSERT_EQ(SaveNewPatientLayoutFile(), 1);
    EXPECT_EQ(text_of(CurrentStatusLayout.path), "D:\\XRAY\\42\\STATUSP\\005pat.sta");
    EXPECT_EQ(CurrentStatusLayout.tiles[0].fileNumber, 0x1234);
    EXPECT_EQ(CurrentStatusLayout.tiles[1].fileNumber, 0);
    EXPECT_EQ(shown.delete_mark, 0);
    EXPECT_EQ(FreeLayout.newPatientLayout, 1) << "the caller ends the new state";
    FreeLayout.newPatientLayout = 0;
    // With the tile emptied, the update must collect the numbers again and write 0 over 0x1234. It
    // also removes the pointer to `shown`, a local variable.
    FreeLayout.tileRadios[0] = nullptr;
    ASSERT_EQ(UpdatePatientLayoutFile(), 1);
    // Reading the file back into a separate block checks what is on the drive and not what is
    // still in CurrentStatusLayout. The block belongs to the test, which unlocks and frees it.
    HGLOBAL block = NewLayoutRecordBlock();
    ASSERT_EQ(ReadStatusLayoutFile(CurrentStatusLayout.path, block), 1);
    EXPECT_EQ(static_cast<StatusLayoutRecord*>(GlobalLock(block))->tiles[0].fileNumber, 0);
    GlobalUnlock(block);
    GlobalFree(block);
}

// New files keep the time of writing; rewritten ones get the layout's date
// with the time of day of the write (UTC), also east of UTC.
TEST_F(LayoutFilesTest, RewrittenFilesAreStampedWithTheLayoutDate) {
    // A failed ASSERT returns from the test at once; the destructor still clears TZ then, so later
    // tests do not run in the wrong zone.
    struct RestoreZone {
        ~RestoreZone() {
            unsetenv("TZ");
            tzset();
        }
    } restore;
    // POSIX zone strings count west as positive, so "JST-9" is nine hours ahead of UTC. A stamp
    // that mixed local time with UTC would be nine hours off there, while under UTC0 the mistake
    // would not show.
    for (const char* zone : {"UTC0", "JST-9"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        // The C library takes up a changed TZ reliably after tzset.
        tzset();
        fs::remove_all(templates_dir());
        design_template("dated");
        set_mouth_date("05/03/2002");
        ASSERT_EQ(SaveNewTemplateFile(), 1);
        const fs::path file = templates_dir() / "001std.sta";
        EXPECT_FALSE(utc_text(mtime_of(file)).starts_with("2002")) << "a new file is not stamped";

        // The clock is read on both sides of the update, so the time of day in the stamp must lie
        // between the two readings.
        const std::time_t before = std::time(nullptr);
        ASSERT_EQ(UpdateTemplateFile(), 1);
        const std::time_t after = std::time(nullptr);
        const std::time_t stamped = mtime_of(file);
        EXPECT_TRUE(utc_text(stamped).starts_with("2002-03-05 ")) << utc_text(stamped);
        // If midnight passes between the readings, 23:59:59 and 00:00:01 both land on 5 March and
        // `before` becomes the later one, so the range would be empty. Otherwise the limits allow
        // one second of rounding each way.
        if (on_5_march_2002(before) <= on_5_march_2002(after)) { // not across midnight
            EXPECT_GE(stamped, on_5_march_2002(before) - 1);
            EXPECT_LE(stamped, on_5_march_2002(after) + 1);
        }
        // The child process inherits TZ, so Python reads the same file under the eastern zone and
        // has to arrive at the same UTC time.
        if (std::string(zone) == "JST-9")
            EXPECT_EQ(python_utc_mtime(file), utc_text(stamped));

        // The comment write changes only the comment's bytes.
        std::vector<char> old_bytes(2860);
        std::ifstream(file, std::ios::binary).read(old_bytes.data(), 2860);
        std::snprintf(CurrentStatusLayout.comment, 1024, "a new comment");
        CurrentStatusLayout.name[0] = 'X'; // not written by the comment write
        ASSERT_EQ(WriteLayoutComment(), 1);
        std::vector<char> new_bytes(2860);
        std::ifstream(file, std::ios::binary).read(new_bytes.data(), 2860);
        // Bytes 1806 to 2829 are the 1024 of the comment field. Outside them the file must be
        // identical, including the name, whose first letter was changed in memory just before.
        for (std::size_t i = 0; i < 2860; ++i)
            if (i < 1806 || i >= 2830) ASSERT_EQ(old_bytes[i], new_bytes[i]) << "byte " << i;
        EXPECT_STREQ(new_bytes.data() + 1806, "a new comment");
        // Writing just the comment also counts as a rewrite and leaves the file with the layout's
        // date.
        EXPECT_TRUE(utc_text(mtime_of(file)).starts_with("2002-03-05 "));

        // Ten blanks are no date: the time of the write stays.
        std::memset(CurrentStatusLayout.date, ' ', 10);
        ASSERT_EQ(WriteLayoutRecord(CurrentStatusLayout), 1);
        // The file was dated 2002 a moment ago, so a different year shows that the write moved the
        // time on and no stamp followed.
        EXPECT_FALSE(utc_text(mtime_of(file)).starts_with("2002")) << utc_text(mtime_of(file));
    }
}

// An update needs both a file number in the record and an existing file at its path. The first
// half has the number but no file, the second the file but number 0; each must return 0.
TEST_F(LayoutFilesTest, UpdatesNeverCreateFiles) {
    CurrentStatusLayout = layout("gone");
    CurrentStatusLayout.fileNumber = 3;
    std::snprintf(CurrentStatusLayout.path, 256, "D:\\DATA\\STATUS\\003std.sta");
    EXPECT_EQ(UpdateTemplateFile(), 0);
    EXPECT_EQ(WriteLayoutComment(), 0);
    EXPECT_FALSE(fs::exists(templates_dir() / "003std.sta"));
    CurrentStatusLayout.fileNumber = 0;
    write(templates_dir() / "003std.sta", layout("x"));
    EXPECT_EQ(UpdateTemplateFile(), 0) << "a never-saved layout is not an update";
    // Deleting goes by the path alone and works although CurrentStatusLayout has number 0 at this
    // point.
    EXPECT_EQ(DeleteLayoutFile("D:\\DATA\\STATUS\\003std.sta"), 1);
    EXPECT_FALSE(fs::exists(templates_dir() / "003std.sta"));
}

} // namespace
} // namespace store_test
