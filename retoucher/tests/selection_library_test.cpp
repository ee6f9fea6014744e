// The floating selection saved into the library's folder beside the library
// and read back as the floating pictures; a damaged file changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "selection_fixture.h"
#include "selection_store.h"

namespace rtest {
namespace {

class LibraryTest : public SelectionTest {
  protected:
    void SetUp() override {
        SelectionTest::SetUp();
        folder_ = linux_path(std::string(kLibraryFolder) + "\\SELDIB");
        std::filesystem::remove_all(folder_);
    }
    // The pixel rows of a 24-bit picture, without its header.
    static std::vector<std::vector<BYTE>> rows(HGLOBAL dib) {
        DibLock d(dib);
        std::vector<std::vector<BYTE>> out;
        for (LONG y = 0; y < d.height(); ++y) out.emplace_back(d.row(y), d.row(y) + d.width() * 3);
        return out;
    }
    std::filesystem::path folder_;
};

TEST_F(LibraryTest, ASavedSelectionReadsBackAsTheFloatingPictures) {
    start();
    polygon();
    ASSERT_EQ(SaveSelectionFile(), 1);
    EXPECT_STREQ(state().selFilePath, "C:\\RT\\SELDIB\\seld_001.tif");
    EXPECT_TRUE(std::filesystem::exists(folder_ / "seldib.lst"));
    const auto image = rows(state().selImage), mask = rows(state().selMask);
    MirrorSelection(canvas());
    ASSERT_NE(rows(state().selImage), image);
    ASSERT_EQ(ReadSelectionTiff(state().selFilePath), 1);
    EXPECT_EQ(rows(state().selImage), image);
    EXPECT_EQ(rows(state().selMask), mask);

    std::ofstream(folder_ / "seld_002.tif", std::ios::binary) << "II*\0 not a selection";
    const HGLOBAL kept_image = state().selImage, kept_mask = state().selMask;
    EXPECT_EQ(ReadSelectionTiff("C:\\RT\\SELDIB\\seld_002.tif"), 0);
    EXPECT_EQ(ReadSelectionThumbnail("C:\\RT\\SELDIB\\seld_002.tif"), HGLOBAL());
    EXPECT_EQ(state().selImage, kept_image);
    EXPECT_EQ(state().selMask, kept_mask);
    EXPECT_EQ(SaveSelectionFile(), 1);
    EXPECT_STREQ(state().selFilePath, "C:\\RT\\SELDIB\\seld_003.tif") << "002 is taken";
}

} // namespace
} // namespace rtest
