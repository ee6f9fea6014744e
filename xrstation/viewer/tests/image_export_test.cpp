// The export popup of the tooth browser's lists and its commands: names,
// menu entries by drive kind, copies with their checks, the processed copy's
// pixels and record, and e-mail through the mail library and a recording
// xdg-email.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "annotation_list.h"
#include "annotation_objects.h"
#include "annotation_state.h"
#include "call_log.h"
#include "image_export.h"
#include "link_command.h"
#include "packed_dib.h"
#include "pane_fixture.h"
#include "radfiles/radfiles.h"
#include "radiograph_export.h"
#include "settings_store.h"
#include "radio_info.h"
#include "radio_records.h"
#include "viewer_fixture.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/menu.h"
#include "win/message_box.h"
#include "win/registry.h"
#include "workstation_context.h"
#include "zw/drive_control.h"
#include "zw/paths.h"
#include "zw/ui_script.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

// The per-user key whose "Personal" value names the documents folder. The tests write it through
// set_documents_folder() to decide whether the menu offers that folder.
constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Binary mode keeps the bytes as they are, so two results can be compared as whole files. A file
// that cannot be opened gives an empty string.
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The viewer's functions take drive-letter paths, while the std::filesystem checks need the place
// on the Linux side.
fs::path linux_of(const std::string& windows) {
    return zw::to_linux_path(windows).value();
}

// A null folder removes the value, which stands for an installation without a documents folder.
// The function returns void because ASSERT_EQ needs that.
void set_documents_folder(const char* folder) {
    HKEY key{};
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value counts the terminating zero, hence the + 1.
    if (folder)
        RegSetValueEx(key, "Personal", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                      static_cast<DWORD>(std::strlen(folder) + 1));
    else
        RegDeleteValue(key, "Personal");
    RegCloseKey(key);
}

struct MenuEntry {
    UINT id;
    std::string text;
    bool grayed;
};

// Entries are read by position, so those without a command of their own are counted too. An entry
// that opens a submenu has no command id: GetMenuItemID gives -1 for it, and the tests compare its
// text instead.
std::vector<MenuEntry> entries(HMENU menu) {
    std::vector<MenuEntry> out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[300] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // For a submenu entry GetMenuState also packs the number of items into the high byte, so
        // the grey state is masked out rather than compared.
        out.push_back({GetMenuItemID(menu, i), text, (state & MF_GRAYED) != 0});
    }
    return out;
}

// Gives the message boxes recorded since the last zw::ui::clear(), oldest first, as
// "caption|text". Other kinds of record, such as common dialogs, are left out, so a test that
// counts boxes has to clear the log first if earlier steps showed some.
std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox) texts.push_back(r.caption + "|" + r.text);
    return texts;
}

// Each test gets three extra drives backed by a temporary folder, a list with one record, and that
// record's file 012.TIF in the patient folder. Tests change the record with edit_record(), run a
// command on whatever ExportRecord points to, and then look at the files and message boxes that
// result. The settings changed on the way are global, so TearDown puts them back.
class ImageExport : public ViewerTest {
  protected:
    void SetUp() override {
        start(32);
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/export-test-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern));
        dir_ = pattern;
        for (const char* d : {"e", "f", "g", "bin", "record"}) fs::create_directories(dir_ / d);
        // One drive of each kind the menu treats differently: E: is listed plainly, F: with
        // "(network)", and G:, a CD-ROM, is expected in no list.
        zw::drives::set('E', {.folder = dir_ / "e", .type = DRIVE_REMOVABLE});
        zw::drives::set('F', {.folder = dir_ / "f", .type = DRIVE_REMOTE});
        zw::drives::set('G', {.folder = dir_ / "g", .type = DRIVE_CDROM});
        CreateDirectory("C:\\XREXP", nullptr);
        // The trailing backslash belongs to the setting; the full paths the tests expect are this
        // folder followed directly by the file name.
        std::strcpy(Context->patientXrayFolder, "C:\\XREXP\\");
        list_ = record_list(1, [](RadioInfo& r, int) {
            r.kind = radio_info::kKindWidth160;
            std::memcpy(r.base_name, "012", 3);
            std::memcpy(r.date, "02/03/2024", 10);
            r.tooth[0] = '1';
            r.tooth[1] = '4';
            r.gamma = 100;
        });
        // The commands find their record through this global, so list_ has to stay allocated until
        // TearDown clears it.
        ExportRecord = {list_, 0};
        // Levels differ from pixel to pixel and wrap once past 255: the last pixel, 39 * 6 + 29 =
        // 263, becomes 7. An error in position or adjustment therefore shows in the comparison.
        stored_image_ = grey_image(40, 30, [](int x, int y) { return (x * 6 + y) & 255; });
        store_record_file();
        // Boxes shown during the setup must not count in a test's own boxes().
        zw::ui::clear();
        // install_mail() replaces PATH for the whole process, so the old value is kept for
        // TearDown.
        old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    }
    void TearDown() override {
        setenv("PATH", old_path_.c_str(), 1);
        // A test that puts an image into the record frees it itself, so the handle is dropped here
        // and not freed again.
        edit_record(list_, 0, [](RadioInfo& r) { r.working_image = 0; });
        GlobalFree(list_);
        GlobalFree(stored_image_);
        // These globals outlive the fixture. Left set, ExportRecord would point at the list just
        // freed, and ExportByLink would add entries to the next test's menu.
        ExportRecord = {};
        ExportByLink = false;
        set_documents_folder(nullptr);
        for (char d : {'E', 'F', 'G'}) zw::drives::remove(d);
        // The drives are removed above before the folders behind them are deleted.
        fs::remove_all(dir_);
        ViewerTest::TearDown();
    }
    // Writes the record and stored_image_ to 012.TIF. The record goes in a block of its own
    // because TIFFSaveMainRadio takes a handle to a single record, not to a list with an index.
    // The file keeps the values from this moment: later edit_record() calls change the list, not
    // the file.
    void store_record_file() {
        HGLOBAL copy = GlobalAlloc(GHND, radio_info::kSize);
        const RadioInfo r = record();
        std::memcpy(GlobalLock(copy), &r, radio_info::kSize);
        GlobalUnlock(copy);
        ASSERT_TRUE(TIFFSaveMainRadio("C:\\XREXP\\012.TIF", copy, stored_image_));
        GlobalFree(copy);
    }
    RadioInfo record() { return read_record(list_, 0); }
    // The mail library in the system folder and a recording mail program
    // first on PATH (or none at all).
    void install_mail(bool with_program) {
        // Without a program, PATH holds nothing but the empty bin folder, so an xdg-email
        // installed on the test machine is not found either. With one, bin comes first and hides
        // the machine's own, while the rest of PATH stays because the script needs cp.
        const fs::path system = linux_of(zw::system_directory());
        fs::create_directories(system);
        fs::copy_file(fs::path(ZW_SYSTEM_MODULE_DIR) / "MAPI32.DLL", system / "MAPI32.DLL",
                      fs::copy_options::overwrite_existing);
        setenv("PATH", with_program ? ((dir_ / "bin").string() + ":" + old_path_).c_str()
                                    : (dir_ / "bin").c_str(), 1);
        setenv("MAPI_TEST_RECORD", (dir_ / "record").c_str(), 1);
        if (!with_program) return;
        // The script notes its arguments, one to a line, and copies the file after each --attach
        // into the record folder. The copy is needed because the processed file made for the mail
        // is deleted once it has been sent.
        const fs::path script = dir_ / "bin" / "xdg-email";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$MAPI_TEST_RECORD/args\"; done\n"
                                 "while [ $# -gt 0 ]; do\n"
                                 "  if [ \"$1\" = --attach ]; then cp \"$2\" \"$MAPI_TEST_RECORD/\"; shift; fi\n"
                                 "  shift\n"
                                 "done\n";
        // The stream above is a temporary, closed at the end of its statement, so the script is
        // complete before it is made executable.
        fs::permissions(script, fs::perms::owner_all);
    }

    fs::path dir_;
    // The list holds no reference to stored_image_: working_image is left unset here, and the
    // pixels reach the commands through the file.
    HGLOBAL list_{}, stored_image_{};
    std::string old_path_;
};

// The file name is the record's number plus an extension chosen by kind and JPEG flag, with "Pr"
// before the dot for the processed copy. Numbers that are empty or contain path characters, such
// as "..\\..\\W" or "A:B", must give 0 and empty names, so that a record cannot lead outside the
// patient folder.
TEST_F(ImageExport, NamesFollowTheRecordsNumberKindAndJpegFlag) {
    struct Case {
        const char* number;
        int kind, jpeg;
        const char *stored, *processed;
    } cases[] = {
        {"012", radio_info::kKindWidth160, 0, "012.TIF", "012Pr.TIF"},
        {"012", radio_info::kKindWidth160, 1, "012.JPG", "012Pr.JPG"},
        {"012", radio_info::kKindPcx, 0, "012.PCX", "012Pr.PCX"},
        {"012", radio_info::kKindGif, 0, "012.GIF", "012Pr.GIF"},
        {"7", radio_info::kKindPanoramic, 1, "7.JPG", "7Pr.JPG"},
        {"..\\..\\W", radio_info::kKindWidth160, 0, "", ""},
        {"A:B", radio_info::kKindWidth160, 0, "", ""},
        {"", radio_info::kKindWidth160, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        edit_record(list_, 0, [&](RadioInfo& r) {
            // The field is cleared first because memcpy copies no terminator: "7" written over
            // "012" would otherwise read as "712".
            std::memset(r.base_name, 0, sizeof r.base_name);
            std::memcpy(r.base_name, c.number, std::strlen(c.number));
            r.kind = static_cast<std::uint8_t>(c.kind);
            r.jpeg_file = c.jpeg;
        });
        char path[MAX_PATH], name[MAX_PATH], processed[MAX_PATH];
        EXPECT_EQ(ProcessedFileName(path, name, processed), *c.stored ? 1 : 0);
        EXPECT_STREQ(name, c.stored);
        EXPECT_STREQ(processed, c.processed);
        if (*c.stored) EXPECT_EQ(std::string(path), std::string("C:\\XREXP\\") + c.stored);
    }
    ExportRecord = {};
    // The buffers start with text in them, so the check that follows proves the path is emptied
    // and not merely left alone.
    char path[MAX_PATH] = "x", name[MAX_PATH] = "x";
    EXPECT_EQ(StoredFileName(path, name), 0) << "no record under a right click yet";
    EXPECT_STREQ(path, "");
}

// Each case builds the menu anew after setting the registry value, the link flag and the record's
// archived flag. The stored image goes in the submenu at position 0 and the processed one at
// position 2. G: must appear in neither, being a CD-ROM.
TEST_F(ImageExport, TheMenuListsDrivesByKindTheDocumentsFolderAndTheSuitesExport) {
    struct Case {
        const char* what;
        const char* documents; // registry value, or none
        bool by_link, archived;
        std::vector<std::string> stored, processed;
        std::string link_entry;
    } cases[] = {
        {"fresh installation", nullptr, false, false,
         {"C:", "E:", "F: (network)", "Send by e-mail"},
         {"C:  ( 012Pr.TIF )", "E:  ( 012Pr.TIF )", "F: (network)  ( 012Pr.TIF )",
          "Send by e-mail  ( 012Pr.TIF )"},
         ""},
        {"documents folder and the suite's export", "C:\\DOCS", true, false,
         {"C:", "E:", "F: (network)", "My Documents", "Send by e-mail"},
         {"C:  ( 012Pr.TIF )", "E:  ( 012Pr.TIF )", "F: (network)  ( 012Pr.TIF )",
          "My Documents  ( 012Pr.TIF )", "Send by e-mail  ( 012Pr.TIF )"},
         "Exporter image [ Suite ] "},
        {"a documents folder too long for a name", nullptr, false, true,
         {"C:", "E:", "F: (network)", "Send by e-mail"},
         {"C:  ( 012Pr.TIF )", "E:  ( 012Pr.TIF )", "F: (network)  ( 012Pr.TIF )",
          "Send by e-mail  ( 012Pr.TIF )"},
         ""},
    };
    // This folder is 255 characters long. A backslash and "012.TIF" bring it to 263, more than the
    // 260 of MAX_PATH, so "My Documents" must not be offered.
    const std::string long_folder = "C:\\" + std::string(252, 'D');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The archived case has no folder of its own in the table and takes the long one, so that
        // row tests both things at once.
        set_documents_folder(c.documents ? c.documents
                             : c.archived ? long_folder.c_str()
                                          : nullptr);
        ExportByLink = c.by_link;
        std::strcpy(ExportByLinkLabel, "[ Suite ]");
        edit_record(list_, 0, [&](RadioInfo& r) { r.archived = c.archived; });
        HMENU popup = BuildExportMenu();
        const auto top = entries(popup);
        // The suite's export adds two positions to the three that are always there, and its
        // command is the last, at index 4.
        ASSERT_EQ(top.size(), c.by_link ? 5u : 3u);
        EXPECT_EQ(top[0].text, "Copy the image to");
        EXPECT_EQ(top[2].text, "Copy the processed image to");
        EXPECT_EQ(top[0].grayed, c.archived);
        if (c.by_link) {
            EXPECT_EQ(top[4].text, c.link_entry);
            EXPECT_EQ(top[4].id, kExportByLinkCommand);
        }
        std::vector<std::string> stored, processed;
        for (const auto& e : entries(GetSubMenu(popup, 0))) {
            stored.push_back(e.text);
            // Archiving greys the submenu's entries as well as the one that opens it.
            EXPECT_EQ(e.grayed, c.archived) << e.text;
        }
        for (const auto& e : entries(GetSubMenu(popup, 2))) processed.push_back(e.text);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(processed, c.processed);
        const auto ids = entries(GetSubMenu(popup, 0));
        // Drive commands count from A: as 0, so C: is + 2 and the + 4 used by the tests below is
        // E:.
        EXPECT_EQ(ids.front().id, kExportStoredToDrive + 2) << "C: is drive 2";
        EXPECT_EQ(ids.back().id, kExportStoredByMail);
        DestroyMenu(popup);
    }
}

// The steps share one target file: refused for lack of space, copied, kept after a No, and
// replaced after a Yes. The order matters, since the question about replacing needs a file already
// there.
TEST_F(ImageExport, ACopyNeedsMoreFreeSpaceThanTheFileAndAsksBeforeReplacing) {
    const auto size = fs::file_size(linux_of("C:\\XREXP\\012.TIF"));
    zw::drives::set_cluster_bytes('E', 512);
    // The arguments are total and free bytes. With free space exactly the file's size the copy is
    // refused; one 512-byte cluster more is enough.
    zw::drives::set_capacity('E', 1 << 20, size);
    RunExportCommand(HWND(), kExportStoredToDrive + 4);
    EXPECT_FALSE(fs::exists(dir_ / "e" / "012.TIF")) << "free space equal to the size is not enough";
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "Il n'y a pas assez de place libre dans le volume E:\\|");

    zw::drives::set_capacity('E', 1 << 20, size + 512);
    RunExportCommand(HWND(), kExportStoredToDrive + 4);
    EXPECT_EQ(read_all(dir_ / "e" / "012.TIF"), read_all(linux_of("C:\\XREXP\\012.TIF")));

    // Other contents than the source's, so that keeping and replacing the file can be told apart.
    std::ofstream(dir_ / "e" / "012.TIF") << "older";
    zw::ui::clear();
    // The answer has to be queued before the command runs, as the box takes it while it is being
    // shown.
    zw::ui::push_answer({.result = IDNO, .kind = zw::ui::Kind::MessageBox});
    RunExportCommand(HWND(), kExportStoredToDrive + 4);
    EXPECT_EQ(read_all(dir_ / "e" / "012.TIF"), "older") << "No keeps the file";
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "Confirmer le remplacement du fichier|Ce dossier contient d\xE9j\xE0 un fichier "
                          "nomm\xE9 '012.TIF'\nVoulez-vous remplacer le fichier existant ?");
    zw::ui::push_answer({.result = IDYES, .kind = zw::ui::Kind::MessageBox});
    RunExportCommand(HWND(), kExportStoredToDrive + 4);
    EXPECT_EQ(read_all(dir_ / "e" / "012.TIF"), read_all(linux_of("C:\\XREXP\\012.TIF")));
}

// Contrast, brightness and the negative go into the pixels, so the saved record must be back at 0,
// 0 and gamma 100, or a viewer opening the copy would apply them a second time. False colour is
// not part of the grey levels and stays as a flag.
TEST_F(ImageExport, TheProcessedCopyBakesTheAdjustmentsIntoANeutralRecord) {
    edit_record(list_, 0, [](RadioInfo& r) {
        r.contrast = 30;
        r.brightness = -20;
        r.display_flags = radio_info::kFlagNegative | radio_info::kFlagFalseColour;
    });
    set_documents_folder("C:\\DOCS");
    // The registry value just names the folder; the copy also needs it to exist.
    CreateDirectory("C:\\DOCS", nullptr);
    RunExportCommand(HWND(), kExportProcessedToDocuments);
    EXPECT_TRUE(boxes().empty());
    HGLOBAL info = NewRadioInfo();
    ASSERT_TRUE(TIFFGetInfoRadios("C:\\DOCS\\012Pr.TIF", info));
    RadioInfo saved;
    std::memcpy(&saved, GlobalLock(info), sizeof saved);
    GlobalUnlock(info);
    GlobalFree(info);
    EXPECT_EQ(saved.contrast, 0);
    EXPECT_EQ(saved.brightness, 0);
    EXPECT_EQ(saved.gamma, 100);
    EXPECT_EQ(saved.display_flags, radio_info::kFlagFalseColour) << "only false colour stays";

    HGLOBAL written = TIFFReadToDIB("C:\\DOCS\\012Pr.TIF");
    ASSERT_TRUE(written);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(written));
    auto* s = static_cast<BITMAPINFOHEADER*>(GlobalLock(stored_image_));
    ASSERT_EQ(h->biWidth, 40);
    // 40 pixels at 8 bits is a multiple of 4, so the stride is 40 and both images can be indexed
    // with the same offset.
    const auto stride = packed_dib::row_stride(40, 8);
    // Mismatches are counted, so a wrong formula gives one failure and not up to 1200.
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const int v = packed_dib::bits(s)[y * stride + x];
            if (packed_dib::bits(h)[y * stride + x] != adjusted(v, 30, -20, true)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    GlobalUnlock(stored_image_);
    GlobalUnlock(written);
    GlobalFree(written);
    EXPECT_EQ(record().contrast, 30) << "the record itself keeps its adjustments";
}

// The corners of the first drawing's box (bytes 18 to 25 of the object),
// left, top, right, bottom whatever order they are kept in.
std::vector<int> box_points(const RadioInfo& r) {
    // The list block holds the handle of its first object at byte 4, and the corners are four
    // 16-bit little-endian numbers in the object. The bytes are read one by one, without relying
    // on a struct layout. The record needs at least one drawing, since the handle is used
    // unchecked.
    const auto* list = static_cast<const std::uint8_t*>(GlobalLock(HGLOBAL(r.annotations)));
    std::uint32_t handle;
    std::memcpy(&handle, list + 4, 4);
    GlobalUnlock(HGLOBAL(r.annotations));
    const auto* b = static_cast<const std::uint8_t*>(GlobalLock(HGLOBAL(handle)));
    std::vector<int> points;
    for (int at = 18; at < 26; at += 2) points.push_back(b[at] | b[at + 1] << 8);
    GlobalUnlock(HGLOBAL(handle));
    // Corners are kept in the order they were drawn, so each pair is sorted before tests compare
    // them.
    return {std::min(points[0], points[2]), std::min(points[1], points[3]),
            std::max(points[0], points[2]), std::max(points[1], points[3])};
}

// The record keeps drawings in the coordinates of the unturned image, while the processed copy has
// its pixels as shown and orientation 0. Its drawings therefore have to be turned too, on a list
// of their own, leaving the record's list as it was.
TEST_F(ImageExport, AProcessedCopyOfAMirroredRadiographTakesItsDrawingsAsShown) {
    // The working image is shown mirrored (orientation 3): a box drawn at
    // x 20-50 is stored at 250-280 of the 300-pixel image.
    HGLOBAL shown = grey_image(300, 200, [](int x, int) { return x & 255; });
    edit_record(list_, 0, [&](RadioInfo& r) {
        r.orientation = 3;
        r.working_image = shown.value;
        // The kind of object comes from the current tool, so it is set before the box is added.
        AnnotationTools.tool = annotation::kRectangle;
        // The first corner is (50, 60) and the second (20, 10). Mirroring maps x to 300 - x, so 50
        // becomes 250 and 20 becomes 280; y is unchanged.
        AddBoxObject(50, 60, 20, 10, r);
    });
    ASSERT_EQ(box_points(record()), (std::vector<int>{250, 10, 280, 60}));
    RunExportCommand(HWND(), kExportProcessedToDrive + 4);
    EXPECT_TRUE(boxes().empty());

    HGLOBAL info = NewRadioInfo();
    ASSERT_TRUE(TIFFGetInfoRadios("E:\\012Pr.TIF", info));
    RadioInfo saved;
    std::memcpy(&saved, GlobalLock(info), sizeof saved);
    GlobalUnlock(info);
    EXPECT_EQ(saved.orientation, 0);
    ASSERT_TRUE(saved.annotations);
    EXPECT_EQ(box_points(saved), (std::vector<int>{20, 10, 50, 60})) << "where it was drawn";
    EXPECT_EQ(box_points(record()), (std::vector<int>{250, 10, 280, 60})) << "the record's own list";
    // Reading the file made a separate annotation list. GlobalFree(info) releases the record block
    // alone, so the list is freed first.
    FreeAnnotationList(HGLOBAL(saved.annotations));
    GlobalFree(info);
    // The fixture frees the record list but not the drawings hanging from it, so the test does
    // that and clears the handle.
    edit_record(list_, 0, [](RadioInfo& r) {
        FreeAnnotationList(HGLOBAL(r.annotations));
        r.annotations = 0;
    });
    GlobalFree(shown);
}

TEST_F(ImageExport, FailuresAreToldNamingTheFile) {
    struct Case {
        const char* what;
        int kind;
        UINT command;
        std::string box;
    } cases[] = {
        {"copy to a write-protected drive", radio_info::kKindWidth160, kExportStoredToDrive + 4,
         "The image could not be copied to E:\\012.TIF."},
        {"processed PCX copy", radio_info::kKindPcx, kExportProcessedToDrive + 4,
         "The processed image could not be written to E:\\012Pr.PCX."},
        {"processed GIF copy", radio_info::kKindGif, kExportProcessedToDrive + 4,
         "The processed image could not be written to E:\\012Pr.GIF."},
    };
    zw::drives::set_write_protected('E', true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drive E: is protected for the first case alone. The PCX and GIF cases must fail because
        // of their format, so there the drive has to be writable.
        zw::drives::set_write_protected('E', c.kind == radio_info::kKindWidth160);
        edit_record(list_, 0, [&](RadioInfo& r) { r.kind = static_cast<std::uint8_t>(c.kind); });
        // The stored file must exist under the name the record's kind gives, so that a missing
        // source cannot be the reason for the failure. Its contents are still TIFF.
        if (c.kind == radio_info::kKindPcx) CopyFile("C:\\XREXP\\012.TIF", "C:\\XREXP\\012.PCX", FALSE);
        if (c.kind == radio_info::kKindGif) CopyFile("C:\\XREXP\\012.TIF", "C:\\XREXP\\012.GIF", FALSE);
        zw::ui::clear();
        RunExportCommand(HWND(), c.command);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_NE(boxes()[0].find(c.box), std::string::npos) << boxes()[0];
        // A failed export must not leave a partial file behind.
        EXPECT_TRUE(fs::is_empty(dir_ / "e"));
    }
}

// The stored file is attached as it is and must arrive byte for byte. The processed one is written
// to a mail folder first, attached, and removed afterwards.
TEST_F(ImageExport, MailHandsTheFileToTheMailProgram) {
    install_mail(true);
    RunExportCommand(HWND(), kExportStoredByMail);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(read_all(dir_ / "record" / "012.TIF"), read_all(linux_of("C:\\XREXP\\012.TIF")));

    RunExportCommand(HWND(), kExportProcessedByMail);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(fs::exists(dir_ / "record" / "012Pr.TIF"));
    char mail_path[MAX_PATH], name[MAX_PATH];
    // Asks for the path the processed copy uses, so the test can look for it there without
    // repeating the naming rule.
    ASSERT_TRUE(MailProcessedCopy(mail_path, name));
    EXPECT_FALSE(fs::exists(linux_of(mail_path))) << "the mail copy is gone after";
    EXPECT_TRUE(fs::is_directory(linux_of(mail_path).parent_path())) << "the mail folder stays";
}

// Reads back the record stored in an image file. If the file cannot be read the result is all
// zeros, which the callers notice through values that cannot be zero, such as the tooth "14" or
// the width 4.
RadioInfo saved_record(const char* path) {
    HGLOBAL info = NewRadioInfo();
    RadioInfo saved{};
    if (TIFFGetInfoRadios(path, info)) std::memcpy(&saved, GlobalLock(info), sizeof saved);
    GlobalUnlock(info);
    GlobalFree(info);
    return saved;
}

// The suite's export over the link writes beside the stored file: "F"
// processed, "SF" as stored, asking before it replaces one.
TEST_F(ImageExport, TheSuitesExportWritesBesideTheStoredFile) {
    // Files left by an earlier run would bring up the question about replacing, and the first two
    // exports are expected to show no box.
    for (const char* name : {"C:\\XREXP\\012F.jpg", "C:\\XREXP\\012SF.jpg"}) fs::remove(linux_of(name));
    edit_record(list_, 0, [](RadioInfo& r) {
        r.contrast = 30;
        r.brightness = -20;
        r.display_flags = radio_info::kFlagNegative;
    });
    ExportByLink = true;
    for (bool processed : {true, false}) {
        // The same command writes 012F.jpg when this is true and 012SF.jpg when it is false.
        ExportWithProcessing = processed;
        RunExportCommand(HWND(), kExportByLinkCommand);
    }
    // Cleared again so that the last export below is aimed at 012SF.jpg, the file whose bytes are
    // compared.
    ExportWithProcessing = false;
    EXPECT_TRUE(boxes().empty());
    HGLOBAL processed = TIFFReadToDIB("C:\\XREXP\\012F.jpg");
    HGLOBAL stored = TIFFReadToDIB("C:\\XREXP\\012SF.jpg");
    ASSERT_TRUE(processed && stored);
    auto grey_at = [](HGLOBAL image, int x, int y) {
        auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(image));
        const int v = packed_dib::bits(h)[y * packed_dib::row_stride(h->biWidth, 8) + x];
        GlobalUnlock(image);
        return v;
    };
    // JPEG: near the values, not equal to them.
    const int v = (10 * 6 + 10) & 255;
    // The level at (10, 10) is 10 * 6 + 10 = 70; the stored copy may differ from it by up to 6.
    EXPECT_NEAR(grey_at(stored, 10, 10), v, 6);
    EXPECT_NEAR(grey_at(processed, 10, 10), adjusted(v, 30, -20, true), 6);
    GlobalFree(processed);
    GlobalFree(stored);
    const RadioInfo copy = saved_record("C:\\XREXP\\012F.jpg");
    EXPECT_EQ(copy.contrast, 0);
    EXPECT_EQ(copy.display_flags, 0);
    EXPECT_EQ(std::string(copy.tooth, 2), "14");

    const auto before = read_all(linux_of("C:\\XREXP\\012SF.jpg"));
    zw::ui::clear();
    zw::ui::push_answer({.result = IDNO, .kind = zw::ui::Kind::MessageBox});
    // The record's values are saved in the file, so with a changed brightness a replacement would
    // alter the bytes and be noticed.
    edit_record(list_, 0, [](RadioInfo& r) { r.brightness = 40; });
    RunExportCommand(HWND(), kExportByLinkCommand);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "Enregistrer sous|C:\\XREXP\\012SF.jpg existe d\xE9j\xE0.\nVoulez-vous le remplacer ?");
    EXPECT_EQ(read_all(linux_of("C:\\XREXP\\012SF.jpg")), before) << "No keeps the file";
}

// Save As: a name without extension takes the first filter entry's (JPEG
// for a panoramic, TIFF otherwise); another extension is cut at the file
// name's first '.'; the folder is kept in [Export] "Export".
TEST_F(ImageExport, SaveAsNamesTakeTheChosenEntrysExtension) {
    // Emptied first because the last check counts what is in the folder.
    fs::remove_all(linux_of("C:\\OUT"));
    CreateDirectory("C:\\OUT", nullptr);
    // A folder with a dot in its name: cutting at the first '.' of the whole path would turn
    // "C:\\OUT\\v1.2\\x" into "C:\\OUT\\v1".
    CreateDirectory("C:\\OUT\\v1.2", nullptr);
    struct Case {
        int kind;
        const char *answer, *written;
    } cases[] = {
        {radio_info::kKindPanoramic, "C:\\OUT\\pano", "C:\\OUT\\pano.jpg"},
        {radio_info::kKindIntraOral, "C:\\OUT\\intra", "C:\\OUT\\intra.tif"},
        {radio_info::kKindIntraOral, "C:\\OUT\\a.b.png", "C:\\OUT\\a.tif"},
        {radio_info::kKindIntraOral, "C:\\OUT\\v1.2\\x", "C:\\OUT\\v1.2\\x.tif"},
        {radio_info::kKindPanoramic, "C:\\OUT\\kept.TIF", "C:\\OUT\\kept.TIF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        edit_record(list_, 0, [&](RadioInfo& r) { r.kind = static_cast<std::uint8_t>(c.kind); });
        zw::ui::push_answer({IDOK, {c.answer}, zw::ui::Kind::CommonDialog});
        // The pointer leads into the locked list, so it is good until the GlobalUnlock below and
        // is fetched again for each export.
        RadioInfo* r = radio_records::LockRecord(list_, 0);
        ExportRadiographFile(HWND(), r, 1, 1, 0);
        GlobalUnlock(list_);
        EXPECT_TRUE(fs::exists(linux_of(c.written)));
        char folder[MAX_PATH] = "";
        ReadSettingString("Export", "Export", folder, sizeof folder);
        const std::string written = c.written;
        // The setting keeps the trailing backslash: for "C:\\OUT\\pano.jpg" it is "C:\\OUT\\".
        EXPECT_EQ(folder, written.substr(0, written.rfind('\\') + 1));
    }
    zw::ui::push_answer({IDCANCEL, {}, zw::ui::Kind::CommonDialog});
    RadioInfo* r = radio_records::LockRecord(list_, 0);
    ExportRadiographFile(HWND(), r, 1, 1, 0);
    GlobalUnlock(list_);
    // The five are pano.jpg, intra.tif, a.tif, kept.TIF and the folder v1.2. The iterator does not
    // go into subfolders, so x.tif is not counted.
    EXPECT_EQ(std::distance(fs::directory_iterator(linux_of("C:\\OUT")), fs::directory_iterator()), 5)
        << "a cancelled dialog writes nothing";
}

// A colour still goes out in 24 bits with its record's values; without the
// source choice only an image in memory is exported.
TEST_F(ImageExport, AStillIsExportedInColourAndNothingWithoutAnImage) {
    // Four pixels of 3 bytes make a 12-byte row, already a multiple of 4, and a 24-bit image has
    // no colour table: 40 + 12 * 10 bytes in all.
    HGLOBAL colour = GlobalAlloc(GHND, 40 + 12 * 10);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(colour));
    *h = BITMAPINFOHEADER{40, 4, 10, 1, 24, 0, 0, 0, 0, 0, 0};
    std::memset(packed_dib::bits(h), 0x5A, 12 * 10);
    GlobalUnlock(colour);
    // An earlier test's file would make the check for no output fail and bring up the question
    // about replacing.
    fs::remove(linux_of("C:\\XREXP\\012SF.jpg"));
    RadioInfo* r = radio_records::LockRecord(list_, 0);
    r->kind = radio_info::kKindVideoStill;
    r->contrast = 7;
    ExportRadiographFile(HWND(), r, 0, 0, 1);
    EXPECT_FALSE(fs::exists(linux_of("C:\\XREXP\\012SF.jpg"))) << "no image in memory";
    r->working_image = static_cast<std::uint32_t>(colour.value);
    ExportRadiographFile(HWND(), r, 0, 0, 1);
    // The image is taken out of the record before it is freed, so the list does not keep a dead
    // handle.
    r->working_image = 0;
    GlobalUnlock(list_);
    GlobalFree(colour);
    const RadioInfo saved = saved_record("C:\\XREXP\\012SF.jpg");
    EXPECT_EQ(saved.width, 4);
    EXPECT_EQ(saved.height, 10);
    // The contrast is stored with the still and not reset to 0 as in a processed copy.
    EXPECT_EQ(saved.contrast, 7);
    HGLOBAL back = TIFFReadToDIB("C:\\XREXP\\012SF.jpg");
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<BITMAPINFOHEADER*>(GlobalLock(back))->biBitCount, 24);
    GlobalUnlock(back);
    GlobalFree(back);
}

// Case does not matter, and the last three letters must match in full: "a.tiff" ends in "iff". A
// text shorter than three letters, an empty one and a null pointer are all answered with false.
TEST_F(ImageExport, PathKindsReadTheLastThreeLetters) {
    EXPECT_TRUE(IsTifPath("a.tif") && IsTifPath("A.TIF") && IsJpgPath("x.JpG"));
    EXPECT_FALSE(IsTifPath("a.tiff") || IsJpgPath("PG") || IsJpgPath("") || IsTifPath(nullptr));
}

// The mail library is installed here, so what fails is the search for xdg-email in a PATH that
// holds just the empty bin folder. The box has to name both the program and the file that was not
// sent.
TEST_F(ImageExport, AMissingMailProgramIsTold) {
    install_mail(false);
    RunExportCommand(HWND(), kExportStoredByMail);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("No mail program is installed (xdg-email): 012.TIF was not sent."),
              std::string::npos);
}

} // namespace
