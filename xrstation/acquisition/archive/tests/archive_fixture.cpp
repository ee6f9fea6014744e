/*
 * Gives the archive and restore tests real files to work on: three known patients, an emptied
 * C:\AIMG for local images and a removable drive A: for the copies. SetUp points the image roots
 * at both places, radiograph() then writes files there through the file library, and run_archive
 * or run_restore opens the dialog and hands it to a callback. The callback only queues the start,
 * so the run itself takes place after it returns. Tests then judge the outcome from the files,
 * their records and the boxes shown.
 */
#include "archive_fixture.h"

#include <cstring>
#include <fstream>

#include "archive_run.h"
#include "archive_trash.h"
#include "dibkit/dib_toolkit.h"
#include "radfiles/radfiles.h"
#include "radio_records.h"
#include "restore_run.h"
#include "store_globals.h"
#include "win/bitmap_types.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/user.h"
#include "xrres_ids.h"
#include "zw/drive_control.h"
#include "zw/module.h"
#include "zw/paths.h"
#include "zw/test_input.h"

namespace archive_test {

namespace {

class AttachModules : public ::testing::Environment {
  public:
    void SetUp() override { zw::attach_linked_modules(); }
};
const auto* const kAttach = ::testing::AddGlobalTestEnvironment(new AttachModules);

// Rows are padded to a multiple of four bytes, so a width of 97 takes 100 bytes a row. The seed
// shifts every pixel value alike.
HGLOBAL grey_image(int width, int height, int seed) {
    HGLOBAL dib = NewDib(width, height, 8);
    BYTE* rows = LockDibBits(dib);
    const int stride = (width + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rows[y * stride + x] = BYTE((x * 3 + y * 5 + seed) & 0xFF);
    UnlockDib(dib);
    return dib;
}

// The hook returns false for a dialog that lacks either control, and act runs only on the one that
// has both. The archive and restore dialogs share the Skip button, so item is what tells them
// apart.
int run_dialog(int (*open)(HWND), int item, const std::function<void(HWND)>& act) {
    zw::test::on_dialog_shown([&, item](HWND dialog) {
        if (!GetDlgItem(dialog, item) || !GetDlgItem(dialog, IDC_ARCHIVE_SKIP)) return false;
        act(dialog);
        return true;
    });
    const int result = open(HWND());
    zw::test::on_dialog_shown(nullptr);
    return result;
}

} // namespace

// The base fixture comes first because the patient file is made in what it sets up. Both image
// folders are emptied so that a copy left by an earlier test cannot pass for a new one.
void ArchiveTest::SetUp() {
    PatientFiles::SetUp();
    make_patient_file({patient_files_test::patient(123, "DUPONT", "Jean", "123"),
                       patient_files_test::patient(45, "MARTIN", "Anne", "45"),
                       patient_files_test::patient(7, "PETIT", "Paul", "7")});
    store_ = *zw::to_linux_path("C:\\AIMG");
    fs::remove_all(store_);
    fs::create_directories(store_);
    archive_ = *zw::to_linux_path("C:\\AIMGARCH");
    fs::remove_all(archive_);
    zw::drives::DriveSettings a;
    a.folder = archive_;
    a.type = DRIVE_REMOVABLE;
    zw::drives::set('A', a);
    ImageRoots roots{};
    std::strcpy(roots.xrays, "C:\\AIMG\\");
    std::strcpy(roots.stills, "C:\\AIMG\\");
    std::strcpy(roots.xrayArchive, "A:\\");
    std::strcpy(roots.stillArchive, "A:\\");
    ImageRootFolders = roots;
}

// Undone in the reverse order of SetUp, the base fixture last. The limits on C: are lifted here as
// well, since a test may have set them.
void ArchiveTest::TearDown() {
    zw::test::on_dialog_shown(nullptr);
    zw::drives::remove('A');
    zw::drives::set_capacity('C', std::nullopt, std::nullopt);
    PatientFiles::TearDown();
}

fs::path ArchiveTest::local(const std::string& folder, const std::string& name, bool still) const {
    return store_ / (still ? "IMAGE" : "XRAY") / folder / name;
}

fs::path ArchiveTest::archived(const std::string& name, bool still) const {
    return archive_ / (still ? "IMAGE" : "XRAY") / name;
}

fs::path ArchiveTest::radiograph(const std::string& folder, const std::string& name,
                                 const std::string& text1, bool still) {
    const fs::path file = local(folder, name, still);
    fs::create_directories(file.parent_path());
    const std::string path =
        std::string("C:\\AIMG\\") + (still ? "IMAGE\\" : "XRAY\\") + folder + "\\" + name;
    HGLOBAL record = NewRadioInfo();
    auto* r = static_cast<RadioInfo*>(GlobalLock(record));
    // The text fields are padded with blanks and carry no terminator; a longer text is cut at the
    // field's size.
    std::memset(r->text1, ' ', sizeof r->text1);
    std::memcpy(r->text1, text1.data(), std::min(text1.size(), sizeof r->text1));
    std::memset(r->text2, ' ', sizeof r->text2);
    r->tooth[0] = '1';
    r->tooth[1] = '6';
    GlobalUnlock(record);
    if (still) {
        std::vector<BYTE> rgb(64 * 48 * 3);
        for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = BYTE(i * 7);
        // The raw RGB buffer has no header, so its 64 by 48 size must be in the record before the
        // save.
        r = static_cast<RadioInfo*>(GlobalLock(record));
        r->width = 64;
        r->height = 48;
        GlobalUnlock(record);
        EXPECT_TRUE(TIFFSaveStvImage(path.c_str(), record, rgb.data())) << path;
    } else {
        // The seed is made of lengths only: "007.TIF" with "older" or with "newer" gives 7 + 5 =
        // 12 both times, so those two images differ in their texts and not in their pixels.
        HGLOBAL dib = grey_image(96, 80, int(name.size() + text1.size()));
        EXPECT_TRUE(TIFFSaveMainRadio(path.c_str(), record, dib)) << path;
        GlobalFree(dib);
    }
    GlobalFree(record);
    return file;
}

// An unreadable or missing file gives a zeroed record, so archived at 0 does not by itself show
// that the file exists.
RadioInfo ArchiveTest::record_of(const fs::path& file) {
    RadioInfo out{};
    HGLOBAL record = NewRadioInfo();
    const auto windows = zw::to_windows_path(file);
    if (windows && TIFFGetInfoRadios(windows->c_str(), record))
        std::memcpy(&out, GlobalLock(record), sizeof out), GlobalUnlock(record);
    GlobalFree(record);
    return out;
}

int ArchiveTest::run_archive(const std::function<void(HWND)>& act) {
    return run_dialog(OpenArchiveDialog, IDC_ARCHIVE_LAST_DATE, act);
}

int ArchiveTest::run_restore(const std::function<void(HWND)>& act) {
    const int result = run_dialog(OpenRestoreDialog, IDC_RESTORE_RENUMBER, act);
    // The restored copies' trash is emptied behind the run.
    WaitForArchiveTrash();
    return result;
}

// Both boxes are set either way, so the dialog's own defaults do not matter, while an empty date
// leaves the one shown. Start is posted, not sent, so the callback can return before the run
// begins.
void ArchiveTest::start_archive(HWND dialog, bool copy, bool remove, const std::string& first,
                                const std::string& last, bool stills) {
    CheckDlgButton(dialog, IDC_ARCHIVE_COPY, copy ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_ARCHIVE_DELETE, remove ? BST_CHECKED : BST_UNCHECKED);
    if (!first.empty()) SetDlgItemText(dialog, IDC_ARCHIVE_FIRST_DATE, first.c_str());
    if (!last.empty()) SetDlgItemText(dialog, IDC_ARCHIVE_LAST_DATE, last.c_str());
    if (stills) CheckRadioButton(dialog, IDC_ARCHIVE_XRAYS, IDC_ARCHIVE_STILLS, IDC_ARCHIVE_STILLS);
    PostMessage(dialog, WM_COMMAND, IDC_ARCHIVE_START, 0);
}

std::vector<std::string> ArchiveTest::box_texts() {
    std::vector<std::string> texts;
    for (const auto& r : patient_files_test::boxes()) texts.push_back(r.text);
    return texts;
}

std::string ArchiveTest::last_box() {
    const auto texts = box_texts();
    // Without a box this gives an empty text, so a comparison fails instead of reading the back of
    // an empty vector.
    return texts.empty() ? std::string() : texts.back();
}

} // namespace archive_test
