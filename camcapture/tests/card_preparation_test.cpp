// Preparing and reading memory cards: a removable drive over a scratch
// folder and the camera's own card bound in this process.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "camera_test_support.h"
#include "card_image.h"
#include "card_preparation.h"
#include "card_test_support.h"
#include "usb_camera_calls.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/profile.h"
#include "zw/drive_control.h"
#include "zw/video_camera.h"
#include "zw/video_control.h"

namespace camcapture::card {
namespace {

using cardtest::g_camera;

// The plain TEST at the end has no fixture to take attributes() from, so it asks through this one.
// A missing file yields INVALID_FILE_ATTRIBUTES.
DWORD attributes_of(const char* path) {
    return GetFileAttributes(path);
}

// Equal to the default capacity of the in-process camera card, whose cluster is also 4096 bytes,
// so the drive and the camera tests both arrive at 27 copies of a 300,000-byte master.
constexpr std::uint64_t kCard = 8 * 1024 * 1024;

// Each test starts with an empty 8 MB drive F:, an empty camera card and a master tree that holds
// just ONE.BIN. The tests add their own image to several_, because its name and size are what they
// vary. The view's callbacks only record, so a test can compare the lines, the times and the
// number of pumps afterwards.
class CardPreparation : public ::testing::Test {
  protected:
    void SetUp() override {
        drive_ = cardtest::removable_drive('F', kCard, 4096);
        CreateDirectory("C:\\MASTER", nullptr);
        // Masters left by an earlier test would be copied as well, so the tree is deleted and made
        // again. CreateDirectory makes one level at a time, so the parent has to exist before one_
        // and several_.
        std::filesystem::remove_all(cardtest::linux_path_of_master());
        CreateDirectory("C:\\MASTER", nullptr);
        CreateDirectory(one_.c_str(), nullptr);
        CreateDirectory(several_.c_str(), nullptr);
        cardtest::write_file(one_ + "\\ONE.BIN", 1000);
        // This also resets g_camera, so a test sets its card state after SetUp and never carries
        // any over.
        cardtest::bind_camera_card();
        view_.add_image = [this](const std::string& line) { lines_.push_back(line); };
        view_.show_time = [this](const std::string& text) { times_.push_back(text); };
        view_.pump = [this] { ++pumps_; };
    }
    // The drive mapping and the bound camera functions live outside the fixture object, so they
    // have to be undone here or the next test would meet them.
    void TearDown() override {
        zw::drives::remove('F');
        usb::UnbindUsbLibrary();
    }

    static DWORD attributes(const std::string& path) { return GetFileAttributes(path.c_str()); }
    // Builds the lines expected in the view, in either direction: numbered(3, 1) gives IMAGE 0003,
    // IMAGE 0002, IMAGE 0001 and numbered(1, 3) the reverse. Both ends are included, so equal ends
    // give one line.
    std::vector<std::string> numbered(int from, int to) const {
        std::vector<std::string> v;
        for (int k = from; from > to ? k >= to : k <= to; from > to ? --k : ++k) {
            char line[16];
            std::snprintf(line, sizeof line, "IMAGE %04d", k);
            v.push_back(line);
        }
        return v;
    }

    std::filesystem::path drive_;
    const std::string one_ = "C:\\MASTER\\one", several_ = "C:\\MASTER\\several";
    PreparationView view_;
    std::vector<std::string> lines_, times_;
    int pumps_ = 0;
};

// Runs three preparations on one drive: a foreign card is erased and filled, a prepared one is
// only tidied, and one with a damaged copy is erased and filled again.
TEST_F(CardPreparation, DriveIsErasedGivenTheOneFilesAndFilledWithHiddenCopies) {
    cardtest::write_file(several_ + "\\I.cam", 300000);
    // A marker: its absence after the first preparation shows that the drive was erased, not
    // merely added to.
    cardtest::write_file("F:\\OLD.TXT", 10);
    std::uint64_t clock = 0;
    view_.ticks = [&] { return clock += 2500; }; // 2.5 s from a copy's start to its end
    auto card = open_card('F' - 'A');
    ASSERT_EQ(prepare_card(*card, one_, several_, view_), Preparation::Prepared);
    // The function holds the local clock by reference. The later preparations run with no ticks
    // function set, which prepare_card has to accept.
    view_.ticks = {};

    EXPECT_EQ(attributes("F:\\OLD.TXT"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes("F:\\ONE.BIN") & FILE_ATTRIBUTE_HIDDEN);
    // (8 MB - one cluster for ONE.BIN) / 303,104 bytes per copy = 27.
    for (int k = 1; k <= 27; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "F:\\I%04d.cam", k);
        // INVALID_FILE_ATTRIBUTES has every bit set, so the hidden test below would also pass for
        // a missing file. Existence is therefore asserted first.
        ASSERT_NE(attributes(name), INVALID_FILE_ATTRIBUTES) << name;
        EXPECT_TRUE(attributes(name) & FILE_ATTRIBUTE_HIDDEN) << name;
        EXPECT_EQ(cardtest::read_file(name), cardtest::read_file(several_ + "\\I.cam"));
    }
    // A 28th copy would need 28 x 303,104 = 8,486,912 bytes, more than the 8,384,512 left beside
    // ONE.BIN.
    EXPECT_EQ(attributes("F:\\I0028.cam"), INVALID_FILE_ATTRIBUTES);
    // Filling goes from the highest number down to 1; the listing of a card already prepared,
    // further down, goes upwards.
    EXPECT_EQ(lines_, numbered(27, 1));
    ASSERT_EQ(times_.size(), 27u);
    EXPECT_EQ(times_[0], "( 1 min  5 sec )"); // 26 copies of 2.5 s to go
    EXPECT_EQ(times_[1], "( 1 min  2 sec )"); // the time per copy from both rounds done
    // Sixteen copies are done and eleven remain: 11 x 2.5 s = 27.5 s, which is under a minute.
    EXPECT_EQ(times_[15], "( < 1 min )");
    EXPECT_EQ(times_.back(), "");
    // More than 81 calls for 27 copies, so the view gets its turn several times per copy and not
    // just once at the end of each.
    EXPECT_GT(pumps_, 27 * 3);

    // Prepared again: only its images freed and listed, nothing erased.
    SetFileAttributes("F:\\I0005.cam", FILE_ATTRIBUTE_NORMAL); // a picture taken
    // A file that an erase would remove; finding it afterwards proves that the AlreadyPrepared
    // path left the drive's other contents alone.
    cardtest::write_file("F:\\KEEP.TXT", 10);
    // The first run left its 27 lines here, and the comparison below is with the whole list.
    lines_.clear();
    EXPECT_EQ(prepare_card(*card, one_, several_, view_), Preparation::AlreadyPrepared);
    EXPECT_NE(attributes("F:\\KEEP.TXT"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes("F:\\I0005.cam") & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(lines_, numbered(1, 27));

    // A copy gone or of another size: erased and filled again.
    DeleteFile("F:\\KEEP.TXT");
    // Win32 refuses CREATE_ALWAYS with normal attributes on an existing hidden file, so the mark
    // is taken off before write_file replaces the copy.
    SetFileAttributes("F:\\I0009.cam", FILE_ATTRIBUTE_NORMAL);
    cardtest::write_file("F:\\I0009.cam", 5);
    EXPECT_EQ(prepare_card(*card, one_, several_, view_), Preparation::Prepared);
    // The master's size and not 5 bytes: the damaged copy was really written anew.
    EXPECT_EQ(cardtest::read_file("F:\\I0009.cam").size(), 300000u);
}

// One open card goes through all cases, so each drive condition is switched off again before the
// next. OLD.TXT shows which refusals come before the erase: a missing master folder and write
// protection both leave it in place.
TEST_F(CardPreparation, RefusalsAndFailuresOnADrive) {
    cardtest::write_file(several_ + "\\I.cam", 300000);
    auto card = open_card('F' - 'A');

    zw::drives::set_ready('F', false);
    EXPECT_EQ(prepare_card(*card, one_, several_, view_), Preparation::NoCard);
    zw::drives::set_ready('F', true);

    cardtest::write_file("F:\\OLD.TXT", 10);
    // Either master folder missing is enough for NoMaster, and the answer comes before anything on
    // the drive is touched.
    EXPECT_EQ(prepare_card(*card, one_, "C:\\MASTER\\none", view_), Preparation::NoMaster);
    EXPECT_EQ(prepare_card(*card, "C:\\MASTER\\none", several_, view_), Preparation::NoMaster);
    EXPECT_NE(attributes("F:\\OLD.TXT"), INVALID_FILE_ATTRIBUTES);

    zw::drives::set_write_protected('F', true);
    EXPECT_EQ(prepare_card(*card, one_, several_, view_), Preparation::Failed);
    zw::drives::set_write_protected('F', false);
    EXPECT_NE(attributes("F:\\OLD.TXT"), INVALID_FILE_ATTRIBUTES);
    // Nothing was announced to the view either, as no image had been written in any of the cases
    // so far.
    EXPECT_TRUE(lines_.empty());

    zw::drives::set_full('F', true);
    EXPECT_EQ(prepare_card(*card, one_, several_, view_), Preparation::Failed);
    zw::drives::set_full('F', false);

    // No room for a single copy: not prepared.
    DeleteFile((several_ + "\\I.cam").c_str());
    // The master is as large as the whole card. Being an exact multiple of the cluster it even
    // counts one cluster more, 8,392,704 bytes, so the copy count is 0.
    cardtest::write_file(several_ + "\\I.cam", kCard);
    EXPECT_EQ(prepare_card(*card, one_, several_, view_), Preparation::Failed);
    // No master file at all.
    DeleteFile((several_ + "\\I.cam").c_str());
    // Here the folder exists but is empty, which gives Failed; a folder that does not exist gives
    // NoMaster.
    EXPECT_EQ(prepare_card(*card, one_, several_, view_), Preparation::Failed);
}

// The same preparation through the camera's functions. IMAG and four digits fill the eight
// characters of a name exactly, and the entries keep the order of writing: the "one" file, then
// the images from 27 down to 1.
TEST_F(CardPreparation, CameraCardGetsPaddedHiddenEntries) {
    cardtest::write_file(several_ + "\\IMAG.cam", 300000);
    auto card = open_card(kCameraCard);
    ASSERT_EQ(prepare_card(*card, one_, several_, view_), Preparation::Prepared);
    ASSERT_EQ(g_camera.entries.size(), 1u + 27u);
    // The in-process card pads names with blanks as it stores them, and entry_name returns that
    // padding, so the expected text has five trailing blanks.
    EXPECT_EQ(entry_name(g_camera.entries[0]), "ONE     ");
    EXPECT_EQ(entry_name(g_camera.entries[1]), "IMAG0027");
    EXPECT_EQ(entry_name(g_camera.entries.back()), "IMAG0001");
    for (const auto& e : g_camera.entries) EXPECT_EQ(e.attributes, kHiddenAttribute);

    // The camera stores a picture in a free slot; prepared again, it is freed.
    g_camera.entries[3].attributes = 0;
    lines_.clear();
    EXPECT_EQ(prepare_card(*card, one_, several_, view_), Preparation::AlreadyPrepared);
    EXPECT_EQ(g_camera.entries[3].attributes, kHiddenAttribute);
    EXPECT_EQ(lines_, numbered(1, 27));
}

TEST_F(CardPreparation, CameraCardRefusalsAndRemoval) {
    cardtest::write_file(several_ + "\\IMAGE.cam", 300000);
    // This stored picture is the marker for the refusals: it must still be the only entry after
    // the NoMaster answer.
    cardtest::camera_stores("P0001", "CAM", several_ + "\\IMAGE.cam");
    auto card = open_card(kCameraCard);
    // "IMAGE" leaves no room for four digits in 8 characters: nothing erased.
    EXPECT_EQ(prepare_card(*card, one_, several_, view_), Preparation::NoMaster);
    EXPECT_EQ(g_camera.entries.size(), 1u);

    DeleteFile((several_ + "\\IMAGE.cam").c_str());
    cardtest::write_file(several_ + "\\IMAG.cam", 300000);
    g_camera.card_in = false;
    EXPECT_EQ(prepare_card(*card, one_, several_, view_), Preparation::NoCard);
    g_camera.card_in = true;

    // Taken out after ten copies in: what was written stays.
    g_camera.remove_after_copies = 10;
    EXPECT_EQ(prepare_card(*card, one_, several_, view_), Preparation::Failed);
    // The erase had already removed P0001, so these ten are ONE and the nine images from IMAG0027
    // down to IMAG0019.
    EXPECT_EQ(g_camera.entries.size(), 10u);
}

// Adds nothing to the fixture; it gives the image reading tests a suite name of their own.
class CardImage : public CardPreparation {};

TEST_F(CardImage, DriveImageBecomesAPackedBlockAndBadFilesGiveNothing) {
    // Five pixels of 3 bytes make 15 bytes, padded to 16 per row; three rows and the 40-byte
    // header give a file of 88 bytes.
    cardtest::write_cam_file("F:\\I0003.cam", 5, 3, 9);
    auto card = open_card('F' - 'A');
    HGLOBAL image = read_card_image(*card, "I0003.cam");
    ASSERT_TRUE(image);
    const auto file = cardtest::read_file("F:\\I0003.cam");
    ASSERT_EQ(GlobalSize(image), file.size());
    EXPECT_EQ(std::memcmp(GlobalLock(image), file.data(), file.size()), 0);
    GlobalUnlock(image);
    // The block belongs to the caller of read_card_image, so each successful read in these tests
    // ends with GlobalFree.
    GlobalFree(image);

    // One fault per file: the last pixel byte is missing, 1 bit per pixel is a depth that
    // image_layout refuses, and 100,000 colours are more than an 8-bit image can have.
    cardtest::write_cam_file("F:\\SHORT.cam", 5, 3, 9, 24, 0, true);
    cardtest::write_cam_file("F:\\ONEBIT.cam", 5, 3, 9, 1);
    cardtest::write_cam_file("F:\\COLOURS.cam", 5, 3, 9, 8, 100000);
    for (const char* name : {"SHORT.cam", "ONEBIT.cam", "COLOURS.cam", "NONE.cam", ""})
        EXPECT_FALSE(read_card_image(*card, name)) << name;
}

TEST_F(CardImage, CameraImageGoesThroughATemporaryFileThatIsDeleted) {
    cardtest::write_cam_file("C:\\MASTER\\picture.cam", 4, 2, 3);
    cardtest::camera_stores("P0001", "CAM", "C:\\MASTER\\picture.cam");
    cardtest::camera_stores("P0002", "CAM", "C:\\MASTER\\picture.cam", true);
    char temp[MAX_PATH];
    GetTempPath(sizeof temp, temp);
    // Counts whatever the temporary folder holds, since the name of the temporary file is not
    // known here. Only the difference between two counts matters, so files that were there before
    // do no harm.
    auto count_temp = [&] {
        int n = 0;
        WIN32_FIND_DATA found;
        HANDLE f = FindFirstFile((std::string(temp) + "*").c_str(), &found);
        if (f == INVALID_HANDLE_VALUE) return 0;
        // FindFirstFile has already delivered the first match, so it is counted before
        // FindNextFile is asked for another.
        do ++n;
        while (FindNextFile(f, &found));
        FindClose(f);
        return n;
    };
    const int before = count_temp();
    auto card = open_card(kCameraCard);
    // The name is given with the camera's padding here and without it below; the lookup has to
    // cope with both forms.
    HGLOBAL image = read_card_image(*card, "P0001   .CAM");
    ASSERT_TRUE(image);
    EXPECT_EQ(cardtest::bytes_of(image), cardtest::read_file("C:\\MASTER\\picture.cam"));
    GlobalFree(image);
    EXPECT_EQ(count_temp(), before);
    EXPECT_FALSE(read_card_image(*card, "P0002.CAM")); // a free slot is no image
    EXPECT_FALSE(read_card_image(*card, "P0003.CAM"));
}

} // namespace
} // namespace camcapture::card

namespace camcapture::card {
namespace {

// The USB camera stand-in's own card over a folder: the preparation's
// copies as hidden files of 8-character names, the entries padded as the
// camera pads them, and the card taken out after five copies.
TEST(StandInCard, PreparedThroughTheCameraLibrary) {
    camtest::fresh_installation(zw::video::Installation::Usb);
    zw::video::set_value("DigicamUsb.dll", "Card", "1");
    zw::video::set_value("DigicamUsb.dll", "CardFolder", "C:\\CAMCARD");
    zw::video::set_value("DigicamUsb.dll", "CardCapacity", "1048576");
    std::filesystem::remove_all(camtest::linux_path("C:\\CAMCARD"));
    std::filesystem::remove_all(camtest::linux_path("C:\\MASTER2"));
    for (const char* folder :
         {"C:\\CAMCARD", "C:\\MASTER2", "C:\\MASTER2\\one", "C:\\MASTER2\\several"})
        CreateDirectory(folder, nullptr);
    cardtest::write_file("C:\\MASTER2\\one\\ONE.BIN", 1000);
    cardtest::write_file("C:\\MASTER2\\several\\IMAG.cam", 100000);
    // An image from before the preparation, to show that the erase reaches the folder behind the
    // card.
    cardtest::write_cam_file("C:\\CAMCARD\\OLD.cam", 4, 2, 0);
    usb::BindUsbLibrary();
    auto card = open_card(kCameraCard);
    // No callback is set, so this run also shows that prepare_card works with an empty view.
    PreparationView view;
    ASSERT_EQ(prepare_card(*card, "C:\\MASTER2\\one", "C:\\MASTER2\\several", view),
              Preparation::Prepared);
    // (1 MB - one 4 KB cluster) / (100,000 bytes in 25 clusters) = 10 copies.
    EXPECT_EQ(attributes_of("C:\\CAMCARD\\OLD.cam"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes_of("C:\\CAMCARD\\ONE.BIN") & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(attributes_of("C:\\CAMCARD\\IMAG0010.cam") & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(attributes_of("C:\\CAMCARD\\IMAG0011.cam"), INVALID_FILE_ATTRIBUTES);
    const auto files = card->files();
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 11u);
    // A name of eight characters may have no terminator, so exactly eight bytes are taken. Unlike
    // the in-process card, which keeps the order of writing, this listing starts with IMAG0001 and
    // ends with ONE.
    EXPECT_EQ(std::string(files->front().entry.name, 8), "IMAG0001");
    EXPECT_EQ(entry_name(files->back().entry), "ONE     ");
    EXPECT_EQ(entry_extension(files->back().entry), "BIN");
    EXPECT_EQ(prepare_card(*card, "C:\\MASTER2\\one", "C:\\MASTER2\\several", view),
              Preparation::AlreadyPrepared);

    // Counted from the erase: the "one" file and four copies, then out.
    zw::video::set_value("DigicamUsb.dll", "RemoveCardAfter", "5");
    // With all copies in place the card would count as already prepared and nothing would be
    // copied. The gap forces an erase and a new fill, during which the removal can take effect.
    std::filesystem::remove(camtest::linux_path("C:\\CAMCARD\\IMAG0004.cam"));
    EXPECT_EQ(prepare_card(*card, "C:\\MASTER2\\one", "C:\\MASTER2\\several", view),
              Preparation::Failed);
    EXPECT_EQ(
        GetPrivateProfileInt("DigicamUsb.dll", "Card", -1, zw::video::settings_file_path().c_str()),
        0);
    // Counted in the Linux folder itself, as the card can no longer be asked.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(camtest::linux_path("C:\\CAMCARD")),
                            std::filesystem::directory_iterator()),
              5);
    usb::UnbindUsbLibrary();
}

} // namespace
} // namespace camcapture::card
