// The control library's gallery run as a process, headless: the dialog in
// its skin matches the checked-in picture (ZW_REGENERATE_EXPECTED=1 writes
// a new one).
#include <gtest/gtest.h>

#include <string>

#include "zw/picture_test.h"

namespace {

TEST(UikitDemo, HeadlessGalleryMatchesTheExpectedPicture) {
    const auto dump = zw::test::picture_dump_path("uikitdemo");
    ASSERT_EQ(zw::test::run_program({UIKITDEMO_PROGRAM, "--test-font", "--dump", dump.string()}),
              0);
    EXPECT_TRUE(
        zw::test::picture_matches(dump, std::string(UIKITDEMO_EXPECTED_DIR) + "/uikitdemo.png"));
}

} // namespace
