// The common dialogs as programs call them: scripted answers played
// through the dialogs' own fields and checks, what is recorded, the
// errors, and the dialogs driven by input as a person would.
#include <cstring>
#include <filesystem>

#include "control_test.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/shlobj.h"
#include "zw/drive_control.h"
#include "zw/folders.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"
#include "zw/common_dialogs.h"
#include "zw/locale_table.h"
#include "zw/test_controls.h"

using namespace zw::testing;

namespace {

// Leaves an empty file at the path, cutting an existing one to zero length. The handle is closed
// at once because share mode 0 would keep every later open of the file out. The folder must
// already exist; the result isn't checked, so a failure only shows in the expectations that
// follow.
void touch(const char* path) {
    HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE());
    CloseHandle(h);
}

// Adds a small, known folder tree to the control fixture, so that names, offsets and buffer sizes
// in the tests can be counted by hand from "C:\IMAGES\", which is 10 characters long.
class CommonDialogs : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        // US English, set for each test because captions and message texts such as "Save As" and
        // "File not found" are compared literally, and one test switches the locale to French.
        zw::set_user_locale(0x0409);
        CreateDirectory("C:\\IMAGES", nullptr);
        CreateDirectory("C:\\IMAGES\\SUITE", nullptr);
        touch("C:\\IMAGES\\001.TIF");
        touch("C:\\IMAGES\\002.JPG");
        touch("C:\\IMAGES\\notes.txt");
        // Kept outside C:\IMAGES so that a test can tell whether a dialog changed the current
        // folder.
        SetCurrentDirectory("C:\\");
    }
    void TearDown() override {
        // Files go before their folders, and SUITE before IMAGES, since RemoveDirectory takes only
        // an empty folder. Names a test never created simply fail to delete, which does no harm.
        for (const char* f : {"C:\\IMAGES\\001.TIF", "C:\\IMAGES\\002.JPG", "C:\\IMAGES\\notes.txt", "C:\\IMAGES\\new.bmp",
                              "C:\\IMAGES\\SUITE\\CONST_W.DAT"})
            DeleteFile(f);
        RemoveDirectory("C:\\IMAGES\\SUITE");
        RemoveDirectory("C:\\IMAGES");
        SetCurrentDirectory("C:\\");
        ControlTest::TearDown();
    }
    // Builds the request shared by the file dialog tests. The buffer is borrowed, not copied: it
    // must outlive the returned structure and start as a terminated string, because the dialog
    // reads it as the initial name before writing the result there.
    OPENFILENAME ofn(char* buffer, DWORD size, DWORD flags) {
        OPENFILENAME o{};
        o.lStructSize = sizeof o;
        o.hwndOwner = host;
        // Pairs of label and pattern, each ended by a null. The literal's own terminator supplies
        // the second null that closes the list.
        o.lpstrFilter = "Images\0*.tif;*.jpg\0Texte\0*.txt\0";
        // Filters count from 1, so this is the image pair.
        o.nFilterIndex = 1;
        o.lpstrFile = buffer;
        o.nMaxFile = size;
        o.lpstrInitialDir = "C:\\IMAGES";
        o.Flags = flags;
        return o;
    }
    // Copies the records of one kind in the order they were made, so back() is the latest dialog
    // and the copy stays usable while further dialogs add records.
    std::vector<zw::ui::Record> shown(zw::ui::Kind kind) {
        std::vector<zw::ui::Record> out;
        for (const auto& r : zw::ui::records())
            if (r.kind == kind) out.push_back(r);
        return out;
    }
};

TEST_F(CommonDialogs, OpenTakesAScriptedNameThroughItsField) {
    char file[MAX_PATH] = "";
    char title[32] = "";
    OPENFILENAME o = ofn(file, sizeof file, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
    o.lpstrFileTitle = title;
    o.nMaxFileTitle = sizeof title;
    zw::test::answer_open_file("002.jpg"); // typed relative to the dialog's folder, kept as typed
    ASSERT_TRUE(GetOpenFileName(&o));
    EXPECT_STREQ(file, "C:\\IMAGES\\002.jpg");
    EXPECT_STREQ(title, "002.jpg");
    // Offsets count from 0: "C:\IMAGES\" fills 0 to 9, so the name starts at 10, and "002." takes
    // four more, which puts the extension at 14.
    EXPECT_EQ(o.nFileOffset, 10);
    EXPECT_EQ(o.nFileExtension, 14);
    EXPECT_EQ(o.nFilterIndex, 1u);
    char cur[MAX_PATH];
    GetCurrentDirectory(MAX_PATH, cur);
    EXPECT_STREQ(cur, "C:\\"); // OFN_NOCHANGEDIR
    auto records = shown(zw::ui::Kind::CommonDialog);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "GetOpenFileName");
    EXPECT_EQ(records[0].caption, "Open");
    EXPECT_NE(records[0].text.find("dir=C:\\IMAGES"), std::string::npos);
    // OFN_EXTENSIONDIFFERENT is an output bit in o.Flags, so it is masked out before comparing
    // with the flags that were recorded.
    EXPECT_EQ(records[0].flags, o.Flags & ~OFN_EXTENSIONDIFFERENT);
    EXPECT_EQ(records[0].result, 1);
    EXPECT_EQ(records[0].texts, (std::vector<std::string>{"C:\\IMAGES\\002.jpg"}));
    EXPECT_EQ(records[0].owner, host.value);
}

// Uses one structure for a refused and an accepted name. The refusal shows a message box and ends
// the dialog with result 0, yet leaves no extended error, just as a plain cancel would.
TEST_F(CommonDialogs, OpenRefusesAMissingFileAndChangesTheFolderOtherwise) {
    char file[MAX_PATH] = "";
    OPENFILENAME o = ofn(file, sizeof file, OFN_FILEMUSTEXIST);
    zw::test::answer_open_file("C:\\IMAGES\\absent.tif");
    EXPECT_FALSE(GetOpenFileName(&o));
    EXPECT_EQ(CommDlgExtendedError(), 0u); // refused by the user's dialog, not an error
    auto boxes = shown(zw::ui::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("File not found"), std::string::npos);
    EXPECT_EQ(shown(zw::ui::Kind::CommonDialog).back().result, 0);
    // Without OFN_NOCHANGEDIR the folder of the chosen file becomes current.
    zw::test::answer_open_file("C:\\IMAGES\\notes.txt");
    ASSERT_TRUE(GetOpenFileName(&o));
    char cur[MAX_PATH];
    GetCurrentDirectory(MAX_PATH, cur);
    EXPECT_STREQ(cur, "C:\\IMAGES");
}

TEST_F(CommonDialogs, SaveAddsTheExtensionAndAsksBeforeReplacing) {
    char file[MAX_PATH] = "";
    OPENFILENAME o = ofn(file, sizeof file, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
    // Given without a dot. It is added only to a name typed without an extension: "001" becomes
    // "001.tif", which matches the existing 001.TIF because file names ignore case, so the
    // overwrite question comes up.
    o.lpstrDefExt = "tif";
    zw::test::answer_save_file("001");
    // Both answers are lined up before the call, because GetSaveFileName returns only after the
    // dialog and its question are finished.
    zw::test::answer_message_box(IDNO);
    EXPECT_FALSE(GetSaveFileName(&o));
    zw::test::answer_save_file("001");
    zw::test::answer_message_box(IDYES);
    ASSERT_TRUE(GetSaveFileName(&o));
    EXPECT_STREQ(file, "C:\\IMAGES\\001.tif");
    auto boxes = shown(zw::ui::Kind::MessageBox);
    // One question for each attempt: the first answered No, which fails the call, the second Yes.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find("already exists"), std::string::npos);
    EXPECT_EQ(boxes[0].caption, "Save As");
    // A new name is saved without a question; a missing folder is refused.
    zw::test::answer_save_file("new.bmp");
    ASSERT_TRUE(GetSaveFileName(&o));
    EXPECT_STREQ(file, "C:\\IMAGES\\new.bmp");
    // Set because the chosen "bmp" differs from the default extension "tif".
    EXPECT_TRUE(o.Flags & OFN_EXTENSIONDIFFERENT);
    // The folder is absent, so OFN_PATHMUSTEXIST makes the dialog refuse the name.
    zw::test::answer_save_file("C:\\NOWHERE\\x.tif");
    EXPECT_FALSE(GetSaveFileName(&o));
    EXPECT_NE(shown(zw::ui::Kind::MessageBox).back().text.find("Path does not exist"), std::string::npos);
}

// Tells failures of the call itself, which leave a code in CommDlgExtendedError, from a cancelled
// dialog, which leaves 0.
TEST_F(CommonDialogs, ErrorsOfTheCall) {
    char small[8] = "";
    OPENFILENAME o = ofn(small, sizeof small, 0);
    zw::test::answer_open_file("C:\\IMAGES\\001.TIF");
    EXPECT_FALSE(GetOpenFileName(&o));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    WORD need = 0;
    // On a short buffer the needed size comes back as a 16-bit number in its first two bytes.
    // "C:\IMAGES\001.TIF" is 17 characters, 18 with the null, against the 8 available. Copying the
    // bytes avoids reading a char array through a WORD pointer.
    std::memcpy(&need, small, 2);
    EXPECT_EQ(need, 18);
    OPENFILENAME bad = o;
    // No answer is scripted for this call. A dialog left unanswered would report error 0, so the
    // code below can only come from the size check.
    bad.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileName(&bad));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
    // The older, shorter layout is accepted.
    char file[MAX_PATH] = "";
    OPENFILENAME old = ofn(file, sizeof file, 0);
    // The size of the structure without the members added at its end in later Windows versions.
    old.lStructSize = OPENFILENAME_SIZE_VERSION_400;
    zw::test::answer_open_file("001.TIF");
    EXPECT_TRUE(GetOpenFileName(&old));
    // Also shows that a successful call doesn't keep the structure size error of the call before
    // it.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// Runs the dialog once with no answer at all and once with a scripted cancel. Both must look the
// same to the program, false with error 0, and both must still be recorded.
TEST_F(CommonDialogs, UnansweredOnTheHeadlessScreenIsCancelled) {
    char file[MAX_PATH] = "";
    OPENFILENAME o = ofn(file, sizeof file, 0);
    EXPECT_FALSE(GetOpenFileName(&o));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    zw::test::cancel_common_dialog("GetOpenFileName");
    EXPECT_FALSE(GetOpenFileName(&o));
    EXPECT_EQ(shown(zw::ui::Kind::CommonDialog).size(), 2u);
}

TEST_F(CommonDialogs, OpenDrivenByThePerson) {
    char file[MAX_PATH] = "";
    OPENFILENAME o = ofn(file, sizeof file, OFN_FILEMUSTEXIST);
    o.nFilterIndex = 2; // the text files
    // No answer is scripted here; the hook queues real input once the dialog exists, and the
    // dialog's own message loop then consumes it.
    zw::test::on_dialog_shown([](HWND dlg) {
        // Only notes.txt is listed: a double click on the first item takes it.
        HWND list = GetDlgItem(dlg, 1120);
        RECT r{};
        SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        // A few pixels inside the first item. The rectangle is in the list's client coordinates
        // while clicks are queued in screen coordinates, hence the conversion.
        POINT p{r.left + 5, r.top + 4};
        ClientToScreen(list, &p);
        zw::test::queue_click(p.x, p.y);
        zw::test::queue_click(p.x, p.y);
        return true;
    });
    EXPECT_TRUE(GetOpenFileName(&o));
    // The hook would otherwise stay in place and send its clicks to the next dialog shown.
    zw::test::on_dialog_shown(nullptr);
    EXPECT_STREQ(file, "C:\\IMAGES\\notes.txt");
    EXPECT_EQ(o.nFilterIndex, 2u);
}

// Checks the null-separated result: folder, then each name, then an extra null. "C:\IMAGES" fills
// 0 to 8 with its null at 9, "001.TIF" starts at 10 with its null at 17, "002.JPG" starts at 18
// with its null at 25, and the closing null is at 26.
TEST_F(CommonDialogs, MultipleSelectionInTheExplorerLayout) {
    char file[MAX_PATH] = "";
    OPENFILENAME o = ofn(file, sizeof file, OFN_ALLOWMULTISELECT | OFN_EXPLORER);
    zw::test::answer_open_files({"001.TIF", "002.JPG"});
    ASSERT_TRUE(GetOpenFileName(&o));
    // Built from a length because the folder is followed by a null instead of a backslash.
    EXPECT_EQ(std::string(file, 9), "C:\\IMAGES");
    EXPECT_STREQ(file + 10, "001.TIF");
    EXPECT_STREQ(file + 18, "002.JPG");
    EXPECT_EQ(file[26], 0);
    EXPECT_EQ(o.nFileOffset, 10);
}

TEST_F(CommonDialogs, FrenchUsersSeeFrenchDialogs) {
    // French (France). It replaces the fixture's locale before the dialog is created, and the next
    // SetUp puts English back.
    zw::set_user_locale(0x040C);
    char file[MAX_PATH] = "";
    OPENFILENAME o = ofn(file, sizeof file, 0);
    zw::test::answer_open_file("001.TIF");
    ASSERT_TRUE(GetOpenFileName(&o));
    EXPECT_EQ(shown(zw::ui::Kind::CommonDialog).back().caption, "Ouvrir");
}

TEST_F(CommonDialogs, ChooseColorScriptedAndByClicks) {
    // ChooseColor expects exactly 16 entries to read and write; those not given here are zero,
    // which is black.
    COLORREF custom[16] = {RGB(1, 2, 3)};
    CHOOSECOLOR cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = host;
    cc.rgbResult = RGB(10, 20, 30);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    zw::test::answer_color(RGB(200, 100, 50));
    ASSERT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
    EXPECT_EQ(custom[0], RGB(1, 2, 3)); // the custom colours come back as they were
    auto rec = shown(zw::ui::Kind::CommonDialog).back();
    EXPECT_EQ(rec.name, "ChooseColor");
    // The starting colour in red, green, blue order: 10, 20, 30 is 0A 14 1E. The chosen 200, 100,
    // 50 likewise gives C8 64 32 below.
    EXPECT_EQ(rec.text, "color=#0A141E");
    EXPECT_EQ(rec.texts, (std::vector<std::string>{"#C86432"}));
    // A click on the first basic colour, then OK.
    zw::test::on_dialog_shown([](HWND dlg) {
        HWND swatch = GetDlgItem(dlg, 720);
        RECT r;
        GetWindowRect(swatch, &r);
        // The middle of the swatch. GetWindowRect already gives screen coordinates, so nothing has
        // to be converted.
        zw::test::queue_click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        zw::test::queue_key_press(VK_RETURN);
        return true;
    });
    ASSERT_TRUE(ChooseColor(&cc));
    zw::test::on_dialog_shown(nullptr);
    EXPECT_EQ(cc.rgbResult, RGB(255, 128, 128));
    cc.lStructSize = 4;
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

// Follows one LOGFONT and one CHOOSEFONT through several calls, so each call starts from what the
// previous one left in them.
TEST_F(CommonDialogs, ChooseFontFillsTheLogFont) {
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "Times New Roman");
    lf.lfHeight = -16;
    CHOOSEFONT cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = host;
    cf.lpLogFont = &lf;
    // CF_INITTOLOGFONTSTRUCT makes lf input as well as output; CF_EFFECTS brings in the colour,
    // underline and strike-out choices tested further down.
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    cf.rgbColors = RGB(255, 0, 0);
    zw::test::answer_font("Arial", 12, "Bold");
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    // 12 points at 96 dots per inch is 12 * 96 / 72 = 16 pixels, negative because it measures the
    // character height without internal leading.
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    // In tenths of a point, so 12 points is 120.
    EXPECT_EQ(cf.iPointSize, 120);
    EXPECT_EQ(cf.nFontType, SCREEN_FONTTYPE | BOLD_FONTTYPE);
    EXPECT_EQ(cf.rgbColors, RGB(255, 0, 0)); // the colour it started with
    auto rec = shown(zw::ui::Kind::CommonDialog).back();
    EXPECT_EQ(rec.text, "face=Times New Roman;height=-16");
    EXPECT_EQ(rec.texts, (std::vector<std::string>{"Arial", "12", "Bold"}));
    // A starting colour none of the named ones stays selected as its own
    // entry; scripted effects set colour, underline and strike-out.
    cf.rgbColors = RGB(255, 128, 192);
    zw::test::answer_font("Arial", 12, "Bold");
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_EQ(cf.rgbColors, RGB(255, 128, 192));
    // The cases run in this order on the same lf: underline on, then off as strike-out comes on,
    // then both off. This shows that effects are cleared as well as set.
    for (const zw::test::FontEffects& e : {zw::test::FontEffects{RGB(0, 128, 0), true, false},
                                           zw::test::FontEffects{RGB(1, 2, 3), false, true},
                                           zw::test::FontEffects{RGB(255, 128, 192), false, false}}) {
        zw::test::answer_font("Arial", 12, "Bold", e);
        ASSERT_TRUE(ChooseFont(&cf));
        EXPECT_EQ(cf.rgbColors, e.color);
        EXPECT_EQ(lf.lfUnderline, e.underline ? 1 : 0);
        EXPECT_EQ(lf.lfStrikeOut, e.strikeout ? 1 : 0);
    }
    // A face the platform does not have is refused.
    zw::test::answer_font("Nonesuch", 10);
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_NE(shown(zw::ui::Kind::MessageBox).back().text.find("no font with that name"), std::string::npos);
    // A smallest size of 20 above a largest of 10 is an error of the call, reported by code,
    // unlike the unknown face above, which the dialog refuses with a message box.
    cf.Flags |= CF_LIMITSIZE;
    cf.nSizeMin = 20;
    cf.nSizeMax = 10;
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CFERR_MAXLESSTHANMIN));
}

// Keeps the callback's messages in order of arrival, since the order is part of what is checked.
struct BrowseLog {
    std::vector<std::string> events;
};

// Gets its log through bi.lParam, which the dialog hands back as data on each call. The meaning of
// lParam depends on the message: for BFFM_SELCHANGED it is the item list of the newly selected
// folder.
int CALLBACK browse_callback(HWND dlg, UINT message, LPARAM lParam, LPARAM data) {
    auto* log = reinterpret_cast<BrowseLog*>(data);
    if (message == BFFM_INITIALIZED) {
        log->events.push_back("init");
        // TRUE says that lParam is a path string and not an item list. The selection is reported
        // back through BFFM_SELCHANGED, so "init" is logged before this is sent.
        SendMessage(dlg, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>("C:\\IMAGES"));
    } else if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH] = {};
        SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(lParam), path);
        log->events.push_back(std::string("sel ") + path);
        // OK only for a folder that holds CONST_W.DAT.
        std::string probe = std::string(path) + "\\CONST_W.DAT";
        // A nonzero lParam enables OK. C:\IMAGES has no such file directly in it, so OK is
        // disabled there; SUITE has one, so it is enabled.
        SendMessage(dlg, BFFM_ENABLEOK, 0, GetFileAttributes(probe.c_str()) != INVALID_FILE_ATTRIBUTES);
    }
    return 0;
}

TEST_F(CommonDialogs, BrowseForFolderWithItsCallback) {
    // Makes SUITE the folder whose OK button the callback enables.
    touch("C:\\IMAGES\\SUITE\\CONST_W.DAT");
    BrowseLog log;
    char name[MAX_PATH] = "";
    BROWSEINFO bi{};
    bi.hwndOwner = host;
    bi.pszDisplayName = name;
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    bi.lpfn = browse_callback;
    bi.lParam = reinterpret_cast<LPARAM>(&log);
    zw::test::answer_folder("C:\\IMAGES\\SUITE");
    LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
    ASSERT_TRUE(pidl);
    char path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDList(pidl, path));
    EXPECT_STREQ(path, "C:\\IMAGES\\SUITE");
    EXPECT_STREQ(name, "SUITE");
    // The returned item list belongs to the caller and comes from the shell's task allocator, so
    // it is freed here once the path has been read.
    CoTaskMemFree(pidl);
    // At least the start, the callback's own selection and the scripted one. Only the first two
    // and the last are fixed, which leaves room for selections in between.
    ASSERT_GE(log.events.size(), 3u);
    EXPECT_EQ(log.events[0], "init");
    EXPECT_EQ(log.events[1], "sel C:\\IMAGES");
    EXPECT_EQ(log.events.back(), "sel C:\\IMAGES\\SUITE");
    // A folder without the file leaves OK disabled: the answer cannot be taken.
    zw::test::answer_folder("C:\\IMAGES");
    EXPECT_FALSE(SHBrowseForFolder(&bi));
    EXPECT_EQ(shown(zw::ui::Kind::CommonDialog).back().result, 0);
    LPMALLOC m = nullptr;
    EXPECT_EQ(SHGetMalloc(&m), 0);
    EXPECT_TRUE(m);
}

} // namespace

namespace {

// SHFormatDrive looked up in "SHELL32.DLL" as programs find it.
TEST_F(CommonDialogs, FormatDriveEmptiesARemovableMediumAfterTheConfirmation) {
    HMODULE shell = LoadLibrary("SHELL32.DLL");
    ASSERT_TRUE(shell);
    using FormatProc = DWORD (*)(HWND, UINT, UINT, UINT);
    // GetProcAddress returns an untyped pointer; the cast must match the real signature and
    // calling convention.
    auto format = reinterpret_cast<FormatProc>(GetProcAddress(shell, "SHFormatDrive"));
    ASSERT_TRUE(format);
    const auto folder = zw::user_root() / "format-medium";
    // Clears what an interrupted earlier run may have left, so the later emptiness check depends
    // only on this test.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "DCIM");
    zw::drives::DriveSettings card;
    card.folder = folder;
    card.type = DRIVE_REMOVABLE;
    // Maps K: onto the folder, which has to happen before the files below are created through the
    // drive letter.
    zw::drives::set('K', card);
    touch("K:\\A.CAM");
    touch("K:\\DCIM\\B.CAM");

    zw::test::answer_message_box(IDCANCEL);
    // The drive is passed as a number from 0 for A:, so K: is 10. Cancelling must leave the files
    // alone.
    EXPECT_EQ(format(host, 'K' - 'A', SHFMT_ID_DEFAULT, SHFMT_OPT_FULL), SHFMT_CANCEL);
    EXPECT_NE(GetFileAttributes("K:\\A.CAM"), INVALID_FILE_ATTRIBUTES);
    const auto boxes = shown(zw::ui::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Format K:");

    // The confirmation is accepted this time, so the error and the surviving file come from the
    // write protection.
    zw::drives::set_write_protected('K', true);
    zw::test::answer_message_box(IDOK);
    EXPECT_EQ(format(host, 'K' - 'A', SHFMT_ID_DEFAULT, SHFMT_OPT_FULL), SHFMT_ERROR);
    EXPECT_NE(GetFileAttributes("K:\\A.CAM"), INVALID_FILE_ATTRIBUTES);
    zw::drives::set_write_protected('K', false);

    zw::test::answer_message_box(IDOK);
    EXPECT_EQ(format(host, 'K' - 'A', SHFMT_ID_DEFAULT, SHFMT_OPT_FULL), 0u);
    // The DCIM subfolder has gone with its file, while the folder that stands for the medium
    // itself remains.
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // Not removable: refused without asking.
    zw::drives::set_type('K', DRIVE_FIXED);
    // Drops the boxes of the earlier calls, so the emptiness check below covers only the two
    // refusals.
    zw::ui::clear();
    EXPECT_EQ(format(host, 'K' - 'A', SHFMT_ID_DEFAULT, SHFMT_OPT_FULL), SHFMT_NOFORMAT);
    // Q: is not set up by this test and gets the same refusal as the fixed drive.
    EXPECT_EQ(format(host, 'Q' - 'A', SHFMT_ID_DEFAULT, SHFMT_OPT_FULL), SHFMT_NOFORMAT);
    EXPECT_TRUE(shown(zw::ui::Kind::MessageBox).empty());
    zw::drives::remove('K');
    // Comes last because the function pointer may not be used once the library is released.
    FreeLibrary(shell);
}

} // namespace
