// The plug-in loaded as the workstation loads it, with the card model
// attached to its ports on the test clock (each status read moves the
// clock by a millisecond, so the plug-in's busy waits run out).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "card_model.h"
#include "control_classes.h"
#include "devkit/wait_xray.h"
#include "sensor_driver.h"
#include "win/keyboard_state.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/time.h"
#include "win/user.h"
#include "zw/clock.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/port_devices.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace {

// Loads the plug-in as a library and calls it by ordinal, against a card model attached to the
// status and data ports. A manual clock moves forward one millisecond per status read, so waits of
// up to 90 seconds pass quickly and end at predictable times. Tests change the card either before
// a call or, for the blocking grab, from a hook that runs inside a status read. They then check
// the returned value, the model's log of commands and exposures, and in some cases the pixels.
constexpr WORD kBase = 0x3E0;

// The card model behind the ports, ticking the clock on status reads.
class TickingCard : public zw::PortDevice {
public:
    thdcard::CardModel card;
    // Runs before the status is fetched, so a change made in the hook is seen by that same read.
    std::function<void()> on_status_read;
    std::uint32_t read(std::uint32_t offset, int width) override {
        // Offset 0 is the status port at base + 3 and offset 1 the data port. Reading samples does
        // not move the clock, so a frame takes no test time in itself.
        if (offset == 0) {
            zw::clock::advance_by(1);
            if (on_status_read) on_status_read();
        }
        return card.read(offset, width);
    }
    void write(std::uint32_t offset, int width, std::uint32_t value) override {
        card.write(offset, width, value);
    }
};

class ThdCardTest : public ::testing::Test {
protected:
    // Proc must match the entry's real signature, since the address is simply cast to it.
    template <class Proc, class... A>
    auto call(int ordinal, A... args) {
        auto entry = reinterpret_cast<Proc>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
        return entry(args...);
    }
    // A card just powered up, alone on the ports.
    void fresh_card() {
        // The previous device is detached first, so that two cards never share the ports.
        zw::reset_port_devices();
        device = std::make_shared<TickingCard>();
        zw::attach_port_device(kBase + 3, 2, device);
    }
    void SetUp() override {
        zw::test::reset();
        devkit::test::EnsureControlClasses();
        // Set before the library is loaded, so the plug-in's tick counts start from this value.
        zw::clock::use_manual(1000000);
        fresh_card();
        module = LoadLibrary("trophythdlink.DLL");
        ASSERT_TRUE(module);
    }
    void TearDown() override {
        // TearDown also runs when SetUp failed to load the library. The memory is released while
        // the code that owns it is still loaded.
        if (module) {
            call<sensor_driver::FreeRVGMemoryProc>(sensor_driver::kFreeRVGMemory);
            FreeLibrary(module);
        }
        zw::reset_port_devices();
        zw::test::reset();
        zw::clock::use_real();
    }
    DWORD init(DWORD word) {
        return call<sensor_driver::InitRVGAcquiryProc>(sensor_driver::kInitRVGAcquiry, word);
    }
    std::int16_t test_poll() {
        // Narrowed to 16 bits signed, so the result for a frame read, 0xFFFFFFFF, shows as -1.
        return static_cast<std::int16_t>(call<sensor_driver::TestRVGAcquiryProc>(sensor_driver::kTestRVGAcquiry));
    }
    HGLOBAL image() {
        return call<sensor_driver::GetRVGBufferHandleProc>(sensor_driver::kGetRVGBufferHandle);
    }
    DWORD grab() {
        return call<sensor_driver::GrabRVGPCIImageProc>(sensor_driver::kGrabRVGPCIImage, HWND());
    }
    void open_armed() {
        // Memory comes first because InitRVGMemory clears the armed flag that the handshake sets.
        ASSERT_EQ(call<sensor_driver::InitRVGMemoryProc>(sensor_driver::kInitRVGMemory, HWND()), 1u);
        ASSERT_EQ(init(kBase | 0x1000), 1u);
    }
    std::string log() { return device->card.log(); }

    std::shared_ptr<TickingCard> device;
    HMODULE module{};
};

TEST_F(ThdCardTest, HandshakeForBothCablesAndItsFailures) {
    // The word carries the cable mode in bits 12 to 15. An unanswered step shows as a log that
    // stops at the command the card ignored.
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> setup;
        DWORD word;
        DWORD result;
        const char* expected_log;
    } cases[] = {
        {"cable 1", {}, kBase | 0x1000, 1, "cmd 17\ncmd 112\ncmd 34\ncmd 0\n"},
        {"cable 2", {{"cable", "2"}}, kBase | 0x2000, 2, "cmd 17\ncmd 112\ncmd 51\ncmd 0\n"},
        {"another mode counts as 1", {}, kBase | 0x7000, 1, "cmd 17\ncmd 112\ncmd 34\ncmd 0\n"},
        {"step 1 unanswered", {{"mute", "17"}}, kBase | 0x1000, 0xFFFE, "cmd 17\n"},
        {"cable mode not the card's", {}, kBase | 0x2000, 0xFFFE, "cmd 17\ncmd 112\ncmd 51\n"},
        {"idle unanswered", {{"mute", "0"}}, kBase | 0x1000, 0xFFFE,
         "cmd 17\ncmd 112\ncmd 34\ncmd 0\n"},
        {"card already started", {{"status", "0"}}, kBase | 0x2000, 2, ""},
    };
    for (const auto& c : cases) {
        fresh_card();
        for (const auto& words : c.setup) ASSERT_TRUE(device->card.control(words)) << c.what;
        // Taken after the setup, so that lines the setup may have logged are left out of the
        // comparison.
        const std::string before = log();
        EXPECT_EQ(init(c.word), c.result) << c.what;
        EXPECT_EQ(log().substr(before.size()), c.expected_log) << c.what;
    }
}

TEST_F(ThdCardTest, PollReadsTheFrameOnStatusFiveAndAnswersOthers) {
    open_armed();
    EXPECT_EQ(test_poll(), 0);
    device->card.control({"status", "7"});
    EXPECT_EQ(test_poll(), 7);
    device->card.control({"error"});
    EXPECT_EQ(test_poll(), 254);
    EXPECT_EQ(device->card.status(), 0); // acknowledged with command 0
    device->card.control({"expose", "flat", "300"});
    EXPECT_EQ(test_poll(), -1);
    // The plug-in has to drain the 1024 leading words as well as the 393216 samples.
    EXPECT_EQ(device->card.words_left(), 0u);
    // Command 90 follows the last word, and command 0 releases the card for the next exposure.
    EXPECT_NE(log().find("exposure\ncmd 90\ncmd 0\n"), std::string::npos);

    // Each call gives a block of its own with the same pixels.
    HGLOBAL a = image(), b = image();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.value, b.value);
    // Both blocks are compared whole: 40 + 1024 + 393216 bytes.
    EXPECT_EQ(std::memcmp(GlobalLock(a), GlobalLock(b), 394280), 0);
    GlobalUnlock(a);
    GlobalUnlock(b);
    GlobalFree(a);
    GlobalFree(b);
}

TEST_F(ThdCardTest, FrameIsStoredUpright) {
    open_armed();
    // Top rows bright, left columns mid-grey: mirrored lines come back.
    std::vector<std::uint16_t> samples(512 * 768, 100);
    // The cuts come out as 101 and 999, as 5120 bright samples exceed the threshold of 1572. So
    // 1000 becomes 255, 900 becomes 166 and 100 becomes 0.
    for (int x = 0; x < 512 * 10; ++x) samples[x] = 1000;
    for (int y = 100; y < 768; ++y)
        for (int x = 0; x < 50; ++x) samples[y * 512 + x] = 900;
    device->card.expose(samples);
    ASSERT_EQ(test_poll(), -1);
    HGLOBAL block = image();
    const auto* bits = static_cast<const std::uint8_t*>(GlobalLock(block)) + 40 + 1024;
    EXPECT_EQ(bits[767 * 512 + 200], 255);       // top row
    // Were the rows left mirrored, the band would lie in columns 462 to 511 and both pixels would
    // be 0.
    EXPECT_GT(bits[300 * 512 + 10], bits[300 * 512 + 400]); // left band brighter
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST_F(ThdCardTest, NoSecondBufferReportsNoImage) {
    open_armed();
    // A first frame is read successfully, so the buffer already holds an image when the second
    // read fails.
    device->card.control({"expose", "flat", "1000"});
    ASSERT_EQ(test_poll(), -1);
    device->card.control({"expose", "flat", "10"});
    // The next allocation is the one for the lower half, which is made before a single word is
    // read from the card.
    zw::fail_next_global_allocs(1);
    EXPECT_EQ(test_poll(), 0);
    zw::fail_next_global_allocs(0);
    // Cut from the last exposure on, because the first one did log command 90.
    const std::string after = log().substr(log().rfind("exposure"));
    EXPECT_EQ(after.find("cmd 90"), std::string::npos);
}

TEST_F(ThdCardTest, UnarmedProbeEveryTenSeconds) {
    ASSERT_EQ(call<sensor_driver::InitRVGMemoryProc>(sensor_driver::kInitRVGMemory, HWND()), 1u);
    // Without an answer to the first handshake step the plug-in stays unarmed, which is the state
    // in which it probes.
    device->card.control({"mute", "17"});
    ASSERT_EQ(init(kBase | 0x1000), 0xFFFEu);
    // Any status but 0 will do: the probe waits for 0, so it must not find it there beforehand.
    device->card.control({"status", "9"});
    EXPECT_EQ(test_poll(), 0); // notes the time
    // One millisecond past the interval, as the comparison is strictly greater than 10000.
    zw::clock::advance_by(10001);
    device->card.control({"mute", "0"});
    EXPECT_EQ(test_poll(), 0); // the card does not answer: stays unarmed
    device->card.control({"status", "9"});
    // The failed probe cleared its start time, so this poll just notes a new one.
    EXPECT_EQ(test_poll(), 0);
    zw::clock::advance_by(10001);
    device->card.control({"answer", "0"});
    // The probing poll itself still returns 0; the status is passed on from the next poll.
    EXPECT_EQ(test_poll(), 0); // answers: armed
    device->card.control({"status", "9"});
    EXPECT_EQ(test_poll(), 9);
}

TEST_F(ThdCardTest, GrabSucceedsAtSecond89WithoutEndCommand) {
    open_armed();
    const DWORD start = GetTickCount();
    device->on_status_read = [&] {
        // The check for 170 lets the exposure come just while the card is armed, so it is not
        // repeated once the frame has been read.
        if (GetTickCount() - start >= 89000 && device->card.status() == 170)
            device->card.expose(std::vector<std::uint16_t>(512 * 768, 500));
    };
    const std::string before = log();
    EXPECT_EQ(grab(), 1u);
    const std::string during = log().substr(before.size());
    // Command 10 ends a grab that has no image, so it must be absent here.
    EXPECT_EQ(during.find("cmd 10\n"), std::string::npos);
    EXPECT_EQ(during.substr(0, 7), "cmd 85\n");
    EXPECT_NE(during.find("cmd 90\n"), std::string::npos);
}

TEST_F(ThdCardTest, WaitDialogAtThirtySecondsUnderTheTestFont) {
    open_armed();
    zw::gdi::use_test_font(true);
    const DWORD start = GetTickCount();
    bool pictured = false;
    device->on_status_read = [&] {
        // Half a second past the mark, so the dialog has already been updated for second 30.
        if (pictured || GetTickCount() - start < 30500) return;
        pictured = true;
        HWND dialog = FindWindow(nullptr, ".......... ATTENTE DES RAYONS X ..........");
        ASSERT_TRUE(dialog);
        // Paints what is still pending before the picture is compared.
        UpdateWindow(dialog);
        EXPECT_TRUE(zw::test::window_matches(
            dialog, std::filesystem::path(TROPHYTHDLINK_EXPECTED_DIR) / "waitxray.png"));
        // Ends the wait as a cancel would, which is why the grab returns 0.
        devkit::WaitXrayAbortFlag() = true;
    };
    EXPECT_EQ(grab(), 0u);
    EXPECT_TRUE(pictured);
    zw::gdi::use_test_font(false);
}

TEST_F(ThdCardTest, GrabEndsWithoutImage) {
    open_armed();
    const struct {
        const char* what;
        bool cancel, error;
    } cases[] = {{"times out", false, false}, {"cancelled", true, false}, {"card error", false, true}};
    for (const auto& c : cases) {
        // The clock runs on from case to case, so each round measures from its own start and
        // installs a new hook over its own locals.
        const DWORD start = GetTickCount();
        bool errored = false;
        device->on_status_read = [&] {
            if (GetTickCount() - start < 2000) return;
            // Raised once: the plug-in clears it with command 0 and then waits for status 0.
            if (c.error && !errored) device->card.control({"error"});
            errored = true;
            if (c.cancel) devkit::WaitXrayAbortFlag() = true;
        };
        const std::string before = log();
        EXPECT_EQ(grab(), 0u) << c.what;
        // All three endings close the same way: 10 to end the grab, then 0 once the card is idle.
        EXPECT_NE(log().substr(before.size()).find("cmd 10\ncmd 0\n"), std::string::npos) << c.what;
    }
}

TEST_F(ThdCardTest, BaseZeroSaysTheCardIsNotInstalled) {
    zw::ui::clear();
    // Queued beforehand because the message box blocks inside the call.
    zw::test::answer_message_box(IDOK);
    // The low ten bits of 0x1000 are 0, so the base is 0 and the card is never addressed.
    EXPECT_EQ(init(0x1000), 0u);
    bool said = false;
    for (const auto& r : zw::ui::records())
        said |= r.kind == zw::ui::Kind::MessageBox &&
                r.text == "La carte RVG-THD TROPHY n'est pas install\xE9" "e.";
    EXPECT_TRUE(said);
    EXPECT_EQ(log(), "");
}

TEST_F(ThdCardTest, CancelWithCtrlHeldReadsAFrameAndTheWaitGoesOn) {
    open_armed();
    const DWORD start = GetTickCount();
    bool pressed = false;
    device->on_status_read = [&] {
        if (pressed || GetTickCount() - start < 2000) return;
        pressed = true;
        HWND dialog = FindWindow(nullptr, ".......... ATTENTE DES RAYONS X ..........");
        EXPECT_TRUE(dialog);
        // Posted, not sent, so that it arrives through the message loop of the grab.
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    zw::test::key_down(VK_CONTROL);
    const std::string before = log();
    EXPECT_EQ(grab(), 0u); // no exposure came: the wait ran its 90 seconds
    zw::test::key_up(VK_CONTROL);
    const std::string during = log().substr(before.size());
    EXPECT_NE(during.find("cmd 90\n"), std::string::npos) << during;
    // Command 90 proves the read under Ctrl; command 10 proves that the wait later ran out without
    // an exposure.
    EXPECT_NE(during.find("cmd 10\n"), std::string::npos) << during;
    EXPECT_GE(GetTickCount() - start, 90000u);
}

TEST_F(ThdCardTest, CtrlAndF12ReadAFrameAtOnce) {
    open_armed();
    zw::test::key_down(VK_CONTROL);
    zw::test::key_down(VK_F12);
    // The card has no exposure ready; the two keys alone make the poll treat the status as 5.
    EXPECT_EQ(test_poll(), -1);
    zw::test::key_up(VK_F12);
    zw::test::key_up(VK_CONTROL);
    EXPECT_NE(log().find("cmd 90"), std::string::npos);
}

} // namespace
