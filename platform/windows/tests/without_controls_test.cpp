// A program that links the windowing layer without the controls library:
// the layer has no BUTTON or STATIC of its own, so a message box cannot be
// built and says so at once instead of waiting for a button that is not there.
#include <gtest/gtest.h>

#include "win/core.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace {

TEST(WithoutControls, MessageBoxFailsAtOnceAndTheStandardClassesAreMissing) {
    zw::test::reset();
    zw::test::use_test_clock();
    WNDCLASS wc{};
    EXPECT_FALSE(GetClassInfo(HINSTANCE(), "Button", &wc));
    EXPECT_FALSE(GetClassInfo(HINSTANCE(), "Static", &wc));
    EXPECT_TRUE(GetClassInfo(HINSTANCE(), MAKEINTATOM(0x8002), &wc)); // the dialog class stays
    zw::clear_debug_output();
    EXPECT_EQ(MessageBox(HWND(), "Texte", "Titre", MB_OK), 0);
    const std::vector<std::string> said = zw::debug_output();
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find("controls"), std::string::npos);
    // No box is left behind.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), HWND());
    zw::test::reset();
}

} // namespace
