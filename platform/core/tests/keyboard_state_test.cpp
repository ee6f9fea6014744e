/*
 * Drives the simulated keyboard through the zw setters and reads it back through the Win32 calls.
 * Two states are involved: a message state held per thread, read by GetKeyState, and a physical
 * state shared by the threads, read by GetAsyncKeyState. set_key_down changes both,
 * set_async_key_down the physical one alone.
 */
#include <gtest/gtest.h>

#include <thread>

#include "win/keyboard_state.h"

namespace {

// The physical state outlives a test, so it is reset on both sides to keep a held key from leaking
// into the next one.
class KeyboardState : public ::testing::Test {
  protected:
    void SetUp() override { zw::reset_keyboard_state(); }
    void TearDown() override { zw::reset_keyboard_state(); }
};

bool down(int vk) {
    return GetKeyState(vk) < 0;
}

TEST_F(KeyboardState, DownKeysReadNegativeAndPressesFlipTheToggleBit) {
    EXPECT_EQ(GetKeyState('A'), 0);
    zw::set_key_down('A', true);
    // A held key is bit 0x80 of the key's byte and the toggle is bit 0x01; 0x81 sign-extended to
    // 16 bits gives 0xFF81.
    EXPECT_EQ(static_cast<WORD>(GetKeyState('A')), 0xFF81) << "down and toggled by the press";
    zw::set_key_down('A', false);
    EXPECT_EQ(GetKeyState('A'), 1) << "up, still toggled";
    zw::set_key_down('A', true);
    EXPECT_EQ(static_cast<WORD>(GetKeyState('A')), 0xFF80) << "second press untoggles";

    zw::set_key_toggled(VK_CAPITAL, true);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
    // Codes outside 0 to 255 read as 0.
    EXPECT_EQ(GetKeyState(-1), 0);
    EXPECT_EQ(GetKeyState(256), 0);
}

TEST_F(KeyboardState, SidesOfShiftControlAndAltDriveTheCombinedKey) {
    struct Case {
        int combined, left, right;
    };
    const Case cases[] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
                          {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                          {VK_MENU, VK_LMENU, VK_RMENU}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combined);
        zw::set_key_down(c.left, true);
        zw::set_key_down(c.right, true);
        EXPECT_TRUE(down(c.combined));
        zw::set_key_down(c.left, false);
        EXPECT_TRUE(down(c.combined)) << "the right side still holds it";
        zw::set_key_down(c.right, false);
        EXPECT_FALSE(down(c.combined));

        zw::set_key_down(c.combined, true);
        EXPECT_TRUE(down(c.left)) << "a plain press is the left key";
        EXPECT_FALSE(down(c.right));
        zw::set_key_down(c.combined, false);
        EXPECT_FALSE(down(c.left));
        EXPECT_TRUE(GetAsyncKeyState(c.combined) >= 0);
    }
}

TEST_F(KeyboardState, AsyncStateReportsPressesSinceTheLastCall) {
    zw::set_async_key_down(VK_F5, true);
    EXPECT_FALSE(down(VK_F5)) << "not yet retrieved by the thread";
    // Bit 0x8000 means held now and bit 0x0001 pressed since the last call. Reading clears the low
    // bit, so the same call repeated gives 0x8000.
    EXPECT_EQ(static_cast<WORD>(GetAsyncKeyState(VK_F5)), 0x8001);
    EXPECT_EQ(static_cast<WORD>(GetAsyncKeyState(VK_F5)), 0x8000);
    zw::set_async_key_down(VK_F5, false);
    EXPECT_EQ(GetAsyncKeyState(VK_F5), 0);
    zw::set_async_key_down(VK_F5, true);
    zw::set_async_key_down(VK_F5, false);
    EXPECT_EQ(GetAsyncKeyState(VK_F5), 1) << "a press and release between two calls";
}

TEST_F(KeyboardState, MessageStateIsPerThreadPhysicalStateIsShared) {
    // Joining first makes sure the press has happened before this thread looks at either state.
    std::thread([] { zw::set_key_down(VK_RETURN, true); }).join();
    EXPECT_FALSE(down(VK_RETURN));
    EXPECT_LT(GetAsyncKeyState(VK_RETURN), 0);

    BYTE state[256] = {};
    state[VK_ESCAPE] = 0x80;
    state[int('Q')] = 0x01;
    ASSERT_TRUE(SetKeyboardState(state));
    BYTE read[256];
    ASSERT_TRUE(GetKeyboardState(read));
    EXPECT_EQ(read[VK_ESCAPE], 0x80);
    EXPECT_EQ(read[int('Q')], 0x01);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0) << "SetKeyboardState leaves the physical state";
    std::thread([] { EXPECT_EQ(GetKeyState(VK_ESCAPE), 0); }).join();
}

}  // namespace
