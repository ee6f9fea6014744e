// The memory card dialog on the test clock: the cards it lists and follows,
// the saved card, the card's text and buttons, the languages, reading an
// image, preparing and erasing with the answers scripted.
#include <gtest/gtest.h>

#include <cstring>

#include "camera_test_support.h"
#include "capture_dialog.h"
#include "card_support.h"
#include "card_test_support.h"
#include "library_state.h"
#include "usb_backend.h"
#include "usb_camera_calls.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/process.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/drive_control.h"
#include "zw/locale_table.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace camcapture::card {
namespace {

using cardtest::g_camera;

// The loop asks for the count on every pass and returns the entries in list order, so a test can
// compare the whole vector. CB_GETLBTEXT takes no buffer size, so an entry must fit in 31
// characters and its terminating zero.
std::vector<std::string> combo_items(HWND d) {
    std::vector<std::string> items;
    HWND list = GetDlgItem(d, 101);
    for (int i = 0; i < SendMessage(list, CB_GETCOUNT, 0, 0); ++i) {
        char text[32] = {};
        SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}
// With nothing selected CB_GETCURSEL gives CB_ERR, which is -1. That becomes "none", so it can't
// be confused with an entry whose text is empty.
std::string selected_card(HWND d) {
    HWND list = GetDlgItem(d, 101);
    const auto at = SendMessage(list, CB_GETCURSEL, 0, 0);
    if (at < 0) return "none";
    char text[32] = {};
    SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
}
// Gives only what the list box shows. Hidden images are missing here although the card's text
// still counts them.
std::vector<std::string> images(HWND d) {
    std::vector<std::string> items;
    HWND list = GetDlgItem(d, 104);
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        char text[64] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}
// Text longer than 127 characters is cut off, and a control without text gives an empty string.
std::string text_of(HWND d, int id) {
    char text[128] = {};
    GetDlgItemText(d, id, text, sizeof text);
    return text;
}
bool enabled(HWND d, int id) {
    return IsWindowEnabled(GetDlgItem(d, id));
}
// Sends the button's click straight to the dialog and returns only when the handler is done.
// Message box answers must therefore be queued before this call. It doesn't look at whether the
// button is enabled; tests check that with enabled().
void press(HWND d, int id) {
    SendMessage(d, WM_COMMAND, static_cast<WPARAM>(id), 0);
}
// CB_SELECTSTRING searches from the top for an entry that begins with the text, so the drive
// entries need their leading space, as in " G: ". It changes the selection without notifying the
// dialog, so CBN_CLOSEUP is sent by hand to make the dialog act on the new card.
void choose(HWND d, const std::string& entry) {
    HWND list = GetDlgItem(d, 101);
    SendMessage(list, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                reinterpret_cast<LPARAM>(entry.c_str()));
    SendMessage(d, WM_COMMAND, MAKEWPARAM(101, CBN_CLOSEUP), 0);
}
// This is also a prefix search from the top. "I1.cam" with its extension can't pick "I10.cam" by
// mistake, while a bare "I1" could.
void select_image(HWND d, const std::string& name) {
    SendDlgItemMessage(d, 104, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(name.c_str()));
}

// Every test starts with an empty 64 MB drive F, no drives E or G, a bound camera card and no ini
// file. Tests write their settings and images first, then call run(), which opens a new dialog
// each time.
class CardDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::test::reset();
        zw::test::use_test_clock();
        zw::ui::clear();
        ASSERT_TRUE(zw::set_user_locale("ENU"));
        ForgetCameraLanguage();
        module_ = camtest::load_library_copy("C:\\CAM");
        ASSERT_TRUE(module_);
        camtest::reset_library_state(module_);
        // Without an old ini file the dialog starts with no saved card and no master paths, so
        // whatever a test finds there was written by the test or the dialog.
        DeleteFile("C:\\CAM\\zwusbcam.ini");
        cardtest::bind_camera_card();
        for (char letter : {'E', 'F', 'G'}) zw::drives::remove(letter);
        cardtest::removable_drive('F', 64ull << 20, 4096);
    }
    void TearDown() override {
        zw::test::on_dialog_shown({});
        for (char letter : {'E', 'F', 'G'}) zw::drives::remove(letter);
        usb::UnbindUsbLibrary();
        camtest::reset_library_state(HMODULE{});
        // TearDown also runs after a failed ASSERT in SetUp, when the module may be null. The
        // library state is reset before this, while the module is still loaded.
        if (module_) FreeLibrary(module_);
    }

    // A missing key and an empty value both come back as an empty string.
    static std::string ini(const char* key) {
        char value[300] = {};
        GetPrivateProfileString("Memcard", key, "", value, sizeof value, "C:\\CAM\\zwusbcam.ini");
        return value;
    }
    // Must come before run(), since the saved card decides what is selected when the dialog opens.
    // It takes a bare letter such as "F", though the list shows " F: ", or the camera's name in
    // full.
    static void save_drive(const char* value) {
        WritePrivateProfileString("Memcard", "Drive", value, "C:\\CAM\\zwusbcam.ini");
    }

    // Opens the dialog, runs `steps` in it, then closes it (unless a step did).
    HGLOBAL run(const std::function<void(HWND)>& steps) {
        // The hook captures steps by reference and runs inside OpenCompactFlashDialog, so it is
        // valid only during this call and is removed again below.
        zw::test::on_dialog_shown([&](HWND d) {
            // The image list, control 104, tells the card dialog from other dialogs; for those the
            // hook returns false and the steps don't run.
            if (GetDlgItem(d, 104)) {
                steps(d);
                // Posted rather than sent, so the dialog handles the cancel after this hook has
                // returned. A step that read an image has already closed the window, hence the
                // IsWindow test.
                if (IsWindow(d)) PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                return true;
            }
            return false;
        });
        // Returns once the dialog has closed. The caller owns a returned image and must release it
        // with GlobalFree.
        HGLOBAL image = OpenCompactFlashDialog(HWND{});
        zw::test::on_dialog_shown({});
        return image;
    }

    HMODULE module_{};
};

TEST_F(CardDialog, FollowsDrivesAndShowsTheSavedCard) {
    for (int i = 1; i <= 12; ++i)
        cardtest::write_cam_file("F:\\I" + std::to_string(i) + ".cam", 4, 2, 0);
    // I3 is one of the numbers 1 to 12 and so stays in the count of 12, but the list shows only
    // 11.
    SetFileAttributes("F:\\I3.cam", FILE_ATTRIBUTE_HIDDEN);
    save_drive("F");
    run([&](HWND d) {
        EXPECT_EQ(combo_items(d), (std::vector<std::string>{"NOVA Lu-K", " F: "}));
        EXPECT_EQ(selected_card(d), " F: ");
        EXPECT_EQ(text_of(d, 105), "CARD (  FAT: 64 Mb - 12 images )");
        EXPECT_EQ(images(d).size(), 11u); // the hidden one is a free slot
        EXPECT_TRUE(enabled(d, 1) && enabled(d, 103) && enabled(d, 106));
        EXPECT_FALSE(enabled(d, 102));
        EXPECT_EQ(text_of(d, 1), "BB:Read");
        EXPECT_EQ(usb::UsbBackendStatus().pause_ticks, 0);

        // A card reader plugged in appears within 600 ms; a gap in the numbers hides the count.
        cardtest::removable_drive('G', 1000ull << 20, 4096);
        // Drive E is added as a fixed disk together with the removable G. Only G may join the
        // list, which shows that the drive type is checked.
        zw::drives::set(
            'E', {.folder = cardtest::removable_drive('E', 1 << 20, 512), .type = DRIVE_FIXED});
        DeleteFile("F:\\I7.cam");
        // The list must still be unchanged at 599 ms; the next millisecond completes the 600 ms
        // interval.
        zw::test::advance(599);
        EXPECT_EQ(combo_items(d).size(), 2u);
        zw::test::advance(1);
        EXPECT_EQ(combo_items(d), (std::vector<std::string>{"NOVA Lu-K", " F: ", " G: "}));
        choose(d, " G: ");
        // The size shown isn't always the exact one: the drive of 1000 MB reads 1024 Mb, while the
        // one of 64 MB reads 64 Mb. An empty card shows no image count.
        EXPECT_EQ(text_of(d, 105), "CARD (  FAT: 1024 Mb )");
        EXPECT_TRUE(images(d).empty());
        choose(d, " F: ");
        EXPECT_EQ(text_of(d, 105), "CARD (  FAT: 64 Mb )");
        choose(d, " G: ");
    });
    // The last card chosen is saved even though the dialog was closed with cancel, and as a letter
    // without the spaces and colon of its entry.
    EXPECT_EQ(ini("Drive"), "G");
    // The ini file didn't exist before, so the dialog itself wrote these two default paths.
    EXPECT_EQ(ini("PathMasterOne"), "Tandrik\\NOVA Lu-K\\master\\one");
    EXPECT_EQ(ini("PathMasterSeveral"), "Tandrik\\NOVA Lu-K\\master\\several");
    EXPECT_EQ(usb::UsbBackendStatus().pause_ticks, usb::kCardDialogPauseTicks);
}

TEST_F(CardDialog, SavedDriveThatIsNotACardSelectsNothing) {
    zw::drives::set('E',
                    {.folder = cardtest::removable_drive('E', 1 << 20, 512), .type = DRIVE_FIXED});
    WritePrivateProfileString("Memcard", "PathMasterOne", "mine\\one", "C:\\CAM\\zwusbcam.ini");
    save_drive("E");
    run([&](HWND d) {
        // Drive F is present and usable, but the dialog doesn't fall back to it when the saved
        // drive is no card.
        EXPECT_EQ(selected_card(d), "none");
        EXPECT_EQ(text_of(d, 105), "");
        EXPECT_FALSE(enabled(d, 1) || enabled(d, 103) || enabled(d, 106));
    });
    // With nothing selected the saved letter is left alone, and a master path the user has set
    // isn't replaced by the default.
    EXPECT_EQ(ini("Drive"), "E");
    EXPECT_EQ(ini("PathMasterOne"), "mine\\one");
}

TEST_F(CardDialog, FileSystemsThatCannotBePreparedAreStillReadAndErased) {
    const struct {
        const char* file_system;
        bool compressed, preparable;
    } cases[] = {{"FAT", false, true},    {"FAT12", false, true}, {"FAT16", false, true},
                 {"FAT32", false, false}, {"NTFS", false, false}, {"FAT16", true, false}};
    save_drive("F");
    for (const auto& c : cases) {
        // Works on a copy of the current entry so that folder, size and cluster stay the same and
        // only the file system and compression vary. FAT16 appears twice to show that compression
        // alone rules out preparing.
        auto drive = *zw::drives::get('F');
        drive.file_system = c.file_system;
        drive.compressed = c.compressed;
        zw::drives::set('F', drive);
        run([&](HWND d) {
            SCOPED_TRACE(std::string(c.file_system) + (c.compressed ? " compressed" : ""));
            EXPECT_EQ(text_of(d, 105), std::string("CARD (  ") + c.file_system + ": 64 Mb" +
                                           (c.preparable ? " )" : ""));
            // The drive holds no images here, so reading and erasing are enabled by the card
            // itself, not by its contents.
            EXPECT_TRUE(enabled(d, 1) && enabled(d, 106));
            EXPECT_EQ(enabled(d, 103), c.preparable);
        });
    }
}

TEST_F(CardDialog, CameraCardTextAndItsRemovalSeenOnlyWhileConnected) {
    save_drive("NOVA Lu-K");
    cardtest::write_cam_file("C:\\CAM\\p.cam", 4, 2, 0);
    cardtest::camera_stores("P0001", "CAM", "C:\\CAM\\p.cam");
    // The image stored with the extra true argument counts towards the 2 images but isn't listed,
    // like a hidden file on a drive.
    cardtest::camera_stores("P0002", "CAM", "C:\\CAM\\p.cam", true);
    run([&](HWND d) {
        EXPECT_EQ(selected_card(d), "NOVA Lu-K");
        EXPECT_EQ(text_of(d, 105), " (  FAT:8 Mb - 2 images )");
        EXPECT_EQ(images(d), (std::vector<std::string>{"P0001   .CAM"}));
        // The card leaves while the camera is disconnected, so the first 600 ms change nothing.
        // After reconnecting, the next check finds the card gone, clears the text and disables
        // reading.
        g_camera.connected = false;
        g_camera.card_in = false;
        zw::test::advance(600);
        EXPECT_EQ(text_of(d, 105), " (  FAT:8 Mb - 2 images )"); // not seen while disconnected
        g_camera.connected = true;
        zw::test::advance(600);
        EXPECT_EQ(text_of(d, 105), "");
        EXPECT_FALSE(enabled(d, 1));
    });
    // Losing the card doesn't lose the choice: the camera is still saved as the card to open next
    // time.
    EXPECT_EQ(ini("Drive"), "NOVA Lu-K");
}

TEST_F(CardDialog, ButtonsInTheUsersLanguage) {
    // NLD has no texts of its own and gets the English ones. The German o-umlaut is one byte, F6,
    // as in the Windows Western code page.
    const struct {
        const char* locale;
        std::vector<std::string> texts;
    } cases[] = {{"DEU", {"BB:Lesen", "BB:Bereiten", "BB:L\xF6schen", "BB:Format"}},
                 {"FRA", {"BB:Lecture", "BB:Preparer", "BB:Effacer", "BB:Formater"}},
                 {"NLD", {"BB:Read", "BB:Prepare", "BB:Erase", "BB:Format"}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(zw::set_user_locale(c.locale));
        // Repeated after each change of locale, as in SetUp, so that the next dialog takes its
        // language from the new one.
        ForgetCameraLanguage();
        run([&](HWND d) {
            EXPECT_EQ((std::vector<std::string>{text_of(d, 1), text_of(d, 103), text_of(d, 106),
                                                text_of(d, 102)}),
                      c.texts)
                << c.locale;
        });
    }
}

TEST_F(CardDialog, ReadsAnImageFromADriveOrTheCameraAndStaysOpenOnABadFile) {
    save_drive("F");
    cardtest::write_cam_file("F:\\I1.cam", 4, 2, 5);
    cardtest::write_cam_file("F:\\I2.cam", 4, 2, 5, 24, 0, true);
    bool stayed_open = false;
    HGLOBAL image = run([&](HWND d) {
        select_image(d, "I2.cam");
        press(d, 1);
        // Reading the bad file must leave the window open. The second press then closes it with a
        // good image; if it didn't, run() would cancel and the image would be null.
        stayed_open = IsWindow(d);
        select_image(d, "I1.cam");
        press(d, 1);
    });
    EXPECT_TRUE(stayed_open);
    ASSERT_TRUE(image);
    EXPECT_EQ(cardtest::bytes_of(image), cardtest::read_file("F:\\I1.cam"));
    GlobalFree(image);

    save_drive("NOVA Lu-K");
    // The camera's image is backed by the same file on F, so both ways of reading must give
    // identical bytes.
    cardtest::camera_stores("P0001", "CAM", "F:\\I1.cam");
    image = run([&](HWND d) {
        select_image(d, "P0001   .CAM");
        press(d, 1);
    });
    ASSERT_TRUE(image);
    EXPECT_EQ(cardtest::bytes_of(image), cardtest::read_file("F:\\I1.cam"));
    GlobalFree(image);
}

TEST_F(CardDialog, PrepareAndEraseWithTheirAnswers) {
    save_drive("F");
    char system[MAX_PATH] = {};
    GetSystemDirectory(system, sizeof system);
    // The ini file holds relative paths such as "mine\one", which the dialog looks up under the
    // system directory, so the master folders are created there.
    const std::string base = std::string(system) + "\\mine\\";
    CreateDirectory(base.c_str(), nullptr);
    CreateDirectory((base + "one").c_str(), nullptr);
    CreateDirectory((base + "several").c_str(), nullptr);
    cardtest::write_file(base + "several\\I.cam", 3 << 20);
    WritePrivateProfileString("Memcard", "PathMasterOne", "mine\\one", "C:\\CAM\\zwusbcam.ini");
    WritePrivateProfileString("Memcard", "PathMasterSeveral", "mine\\several",
                              "C:\\CAM\\zwusbcam.ini");
    // An ordinary image that is no part of the master: it survives a cancelled prepare and must be
    // gone after a confirmed one.
    cardtest::write_cam_file("F:\\NEW.cam", 4, 2, 5);

    // Returns the message box texts since the last call and then clears the records, so each block
    // checks only its own boxes.
    auto texts_shown = [] {
        std::vector<std::string> texts;
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::MessageBox) texts.push_back(r.text);
        zw::ui::clear();
        return texts;
    };
    run([&](HWND d) {
        zw::test::answer_message_box(IDCANCEL);
        press(d, 103);
        EXPECT_NE(GetFileAttributes("F:\\NEW.cam"), INVALID_FILE_ATTRIBUTES);
        // Two answers are needed, used in order: one for the confirmation and one for the closing
        // "Memory card prepared."
        zw::test::answer_message_box(IDOK);
        zw::test::answer_message_box(IDOK);
        press(d, 103);
        // 64 MB / (3 MB + one cluster) = 21 copies.
        EXPECT_EQ(GetFileAttributes("F:\\NEW.cam"), INVALID_FILE_ATTRIBUTES);
        // The copies are numbered from I0001 and hidden, so I0021 is the last and the image list
        // below stays empty although the card is full.
        EXPECT_TRUE(GetFileAttributes("F:\\I0021.cam") & FILE_ATTRIBUTE_HIDDEN);
        EXPECT_EQ(GetFileAttributes("F:\\I0022.cam"), INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(images(d).empty());
        // The process must be back at normal priority once preparing has finished.
        EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), DWORD(NORMAL_PRIORITY_CLASS));
    });
    EXPECT_EQ(texts_shown(), (std::vector<std::string>{
                                 "Please confirm full erasing and preparing this memory card.",
                                 "Please confirm full erasing and preparing this memory card.",
                                 "Memory card prepared."}));
    // The erase cancelled and confirmed; then a write-protected card is not prepared.
    run([&](HWND d) {
        zw::test::answer_message_box(IDCANCEL);
        press(d, 106);
        // I0001 is left from the prepare above, as the drive keeps its files between dialogs.
        // Cancelling keeps it; confirming deletes it although it is hidden.
        EXPECT_TRUE(GetFileAttributes("F:\\I0001.cam") != INVALID_FILE_ATTRIBUTES);
        zw::test::answer_message_box(IDOK);
        zw::test::answer_message_box(IDOK);
        press(d, 106);
        EXPECT_EQ(GetFileAttributes("F:\\I0001.cam"), INVALID_FILE_ATTRIBUTES);
    });
    EXPECT_EQ(texts_shown(), (std::vector<std::string>{
                                 "Please confirm full erasing this memory card, (no preparation).",
                                 "Please confirm full erasing this memory card, (no preparation).",
                                 "Memory card erased."}));
    zw::drives::set_write_protected('F', true);
    run([&](HWND d) {
        // One answer is enough, because a write-protected card gets the confirmation but no
        // closing message.
        zw::test::answer_message_box(IDOK);
        press(d, 103);
    });
    EXPECT_EQ(texts_shown(), (std::vector<std::string>{
                                 "Please confirm full erasing and preparing this memory card."}));
    // Protection is lifted so that the next attempt can fail only because of the missing master
    // folder.
    zw::drives::set_write_protected('F', false);
    // The master folder missing, and no card.
    WritePrivateProfileString("Memcard", "PathMasterSeveral", "mine\\none",
                              "C:\\CAM\\zwusbcam.ini");
    run([&](HWND d) {
        zw::test::answer_message_box(IDOK);
        press(d, 103);
    });
    // Only the last box is compared; a missing master folder ends with this text.
    EXPECT_EQ(texts_shown().back(), "Usb Camera not installed.");
}

} // namespace
} // namespace camcapture::card
