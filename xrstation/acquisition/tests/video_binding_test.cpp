// Choosing and binding the capture library from the program folder: the
// card of [STV] "Card", which libraries are there and what their probe
// answers; the slots each card binds, withheld entries, the shutdown, and
// the wrappers without a library. The outside cards are the stand-ins of
// outside/capturecards (their section of "ZWVIDEO.INI" installs them and
// their log tells their calls); card 1 is camcapture over the simulated
// camera's Video for Windows driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_fixture.h"
#include "acquisition_session.h"
#include "configparser_view.h"
#include "sensor_binding.h"
#include "settings_store.h"
#include "store_globals.h"
#include "video_binding.h"
#include "win/modules.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/module.h"
#include "zw/paths.h"
#include "zw/video_control.h"

namespace fs = std::filesystem;

namespace {

// The program folder's links to the four libraries, taken away at the start
// so that each test puts back only those it wants.
std::map<int, fs::path>& card_links() {
    // Lives as long as the test program: the first SetUp takes the links out of the folder, and
    // their targets would be lost if each test kept its own map.
    static std::map<int, fs::path> links;
    return links;
}

fs::path program_folder() {
    return *zw::to_linux_path(acq_test::kProgramFolder);
}

// SetUp empties the program folder of capture libraries and clears the simulated devices; each
// test then puts back the cards it needs through provide, and TearDown restores the links as they
// were. Tests may call the pair again in a loop to start afresh for every case.
class VideoBindingTest : public acq_test::AcquisitionTest {
  protected:
    void SetUp() override {
        AcquisitionTest::SetUp();
        zw::video::reset();
        for (int card = 0; card < kVideoCardCount; ++card) {
            const fs::path link = program_folder() / VideoCardFileName(card);
            // A link is recorded once, the first time it is seen. A card whose file is no symbolic
            // link gets no entry, and provide then fails for it with a message.
            if (!card_links().count(card) && fs::is_symlink(link))
                card_links()[card] = fs::read_symlink(link);
            fs::remove(link);
            fs::remove(log_path(card));
        }
        // A null value takes the key away, so a test that writes no card starts without a stored
        // choice.
        WriteSetting(kVideoSection, "Card", nullptr);
        // The simulated camera's modules are installed from the build's
        // system-module folder beside the program.
        const fs::path system = program_folder() / "system";
        // TearDown leaves this link in place, so it is made only when it is not there yet.
        if (!fs::exists(system) && card_links().count(1))
            fs::create_directory_symlink(card_links()[1].parent_path() / "system", system);
    }
    void TearDown() override {
        // The library is released first, before the links in the folder are changed under it.
        CloseVideoDriver(main);
        VideoTriggerOn = 0;
        VideoCardType0 = 0;
        VideoLive = 0;
        for (const auto& [card, target] : card_links()) {
            const fs::path link = program_folder() / VideoCardFileName(card);
            // create_symlink fails on an existing name, so whatever the test put there is removed
            // first.
            fs::remove(link);
            fs::create_symlink(target, link);
        }
        AcquisitionTest::TearDown();
    }

    // The card's library put into the program folder; an outside card's
    // probe answers `installed`; camcapture's finds a driver when `installed`.
    static void provide(int card, bool installed) {
        ASSERT_TRUE(card_links().count(card)) << VideoCardFileName(card) << " is built";
        // Throws if the name is already taken, so a card can be provided once between SetUp and
        // TearDown.
        fs::create_symlink(card_links()[card], program_folder() / VideoCardFileName(card));
        if (card == 1) {
            if (installed) ASSERT_EQ(zw::video::install(zw::video::Installation::Vfw), "");
        } else {
            zw::video::set_value(VideoCardFileName(card), "Installed", installed ? "1" : "0");
        }
    }
    static fs::path log_path(int card) {
        return zw::windows_directory_linux() / (std::string(VideoCardFileName(card)) + ".log");
    }
    // A log that does not exist gives an empty list, which is how a test sees that a library was
    // never called.
    static std::vector<std::string> card_log(int card) {
        std::vector<std::string> lines;
        std::ifstream in(log_path(card));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // [STV] "Card" as python3's configparser reads the settings file.
    static std::optional<std::string> card_setting() {
        const auto section = test_support::configparser_section(
            zw::windows_directory_linux() / SettingsFileName(), kVideoSection);
        const auto key = section.find("Card");
        // A missing key is told apart from a stored value, so tests can check that nothing was
        // written.
        if (key == section.end()) return std::nullopt;
        return key->second;
    }
};

// One row of the choice table: the first fields set the scene, and from bound on they are what
// must be found afterwards. A library not listed is absent from the folder, whereas one listed
// with false is there but its probe refuses.
struct ChoiceCase {
    const char* name;
    const char* setting;                         // null: no "Card" key
    std::vector<std::pair<int, bool>> libraries; // card, probe answers
    int bound;                                   // -1: none
    std::optional<std::string> card_after;
    int trigger_on;
    int card_zero;
};

TEST_F(VideoBindingTest, ChoosesTheFirstCardThatBindsFromTheStoredOne) {
    // The search starts at the stored card, goes upward and wraps round to 0. With 3 stored, card
    // 3 refuses and card 0 accepts, so card 2 is not reached. The setting is rewritten when
    // another card than the starting one binds, and is left as it was when the start itself or
    // none does.
    const ChoiceCase cases[] = {
        {"stored card 1 with camcapture", "1", {{1, true}}, 1, "1", 1, 0},
        {"stored card 2 with only camcapture", "2", {{1, true}}, 1, "1", 1, 0},
        {"no stored card starts at 0", nullptr, {{0, true}, {1, true}}, 0, std::nullopt, 1, 1},
        {"stored 7 starts at 0, which has no card", "7", {{0, false}, {1, true}}, 1, "1", 1, 0},
        {"card 2 bound leaves the pedal off", "2", {{2, true}, {1, true}}, 2, "2", 0, 0},
        {"card 3 passes to card 0", "3", {{3, false}, {0, true}, {2, true}}, 0, "0", 1, 1},
        {"camcapture without a capture driver", "1", {{1, false}}, -1, "1", 0, 0},
        {"no library at all", nullptr, {}, -1, std::nullopt, 0, 0},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row needs an emptied folder and no bound library. The framework's own SetUp has
        // already run before the first row, and its TearDown closes after the last one.
        TearDown();
        SetUp();
        if (c.setting) WriteSetting(kVideoSection, "Card", c.setting);
        for (auto [card, installed] : c.libraries) provide(card, installed);
        VideoTriggerOn = 5; // any leftover is cleared first
        VideoCardType0 = 5;

        EXPECT_EQ(LoadVideoDriver(main), c.bound >= 0);
        EXPECT_EQ(CaptureCardType(), c.bound);
        EXPECT_EQ(static_cast<bool>(CaptureModule), c.bound >= 0);
        // With nothing bound VideoCardType is 0, the same as for card 0; only CaptureCardType
        // tells the two apart, by answering -1.
        EXPECT_EQ(VideoCardType, c.bound >= 0 ? c.bound : 0);
        EXPECT_EQ(card_setting(), c.card_after);
        EXPECT_EQ(VideoTriggerOn, c.trigger_on);
        EXPECT_EQ(VideoCardType0, c.card_zero);
        // A library that said no is not kept loaded.
        for (auto [card, installed] : c.libraries)
            if (card != c.bound) EXPECT_FALSE(GetModuleHandle(VideoCardFileName(card))) << card;
    }
}

TEST_F(VideoBindingTest, WithoutALibraryEveryWrapperDoesNothing) {
    // The library is present but its probe refuses, so it is loaded, asked once and let go.
    provide(0, false);
    ASSERT_FALSE(LoadVideoDriver(main));
    for (int slot = 0; slot < kVideoSlotCount; ++slot)
        EXPECT_FALSE(VideoSlotEntry(static_cast<VideoSlot>(slot))) << slot;
    EXPECT_FALSE(GetVideoWindow());
    EXPECT_EQ(SetVideoLive(1), 0);
    EXPECT_EQ(VideoLive, 1) << "the state asked is kept all the same";
    EXPECT_EQ(ShowVideoWindow(5), 0);
    EXPECT_FALSE(OpenVideoWindow(main));
    EXPECT_EQ(PollVideoTrigger(), 0);
    WORD width = 7, height = 7;
    EXPECT_FALSE(GetVideoFrame(&width, &height));
    // On failure the sizes are left untouched, so callers must go by the return value and not by
    // the numbers.
    EXPECT_EQ(width, 7);
    EXPECT_EQ(VideoRegisterWindow(main, 1), 0);
    EXPECT_EQ(VideoUnregisterWindow(main), 0);
    VideoCardRelease(0);
    // These two answer 1 even with nothing bound, so shutdown code may call them without asking
    // first.
    EXPECT_EQ(DestroyVideoWindow(main), 1);
    EXPECT_EQ(CloseVideoDriver(main), 1);
    // The probe is the one call that reached the library; none of the wrappers above got through.
    EXPECT_EQ(card_log(0), (std::vector<std::string>{"F2 0"}));
}

// A call of the capture library that lets the host's messages run (its
// pedal poll, its show, its live switch) may see the program end or the
// camera reloaded: the library is unbound at once but stays mapped until
// that call has returned, as the sensor plug-in does.
TEST_F(VideoBindingTest, UnloadDuringACallFreesTheLibraryWhenTheCallReturns) {
    provide(3, true);
    // Pairs the ordinal the library reports with the wrapper that calls it, so that the hook below
    // acts inside that very call.
    struct Call {
        int ordinal;
        std::function<void()> make;
    } calls[] = {{6, [] { PollVideoTrigger(); }},
                 {9, [] { ShowVideoWindow(SW_SHOW); }},
                 {10, [] { SetVideoLive(1); }}};
    for (const Call& call : calls) {
        for (const bool bound_again : {false, true}) {
            SCOPED_TRACE(std::to_string(call.ordinal) +
                         (bound_again ? " bound again during the call" : " unloaded during it"));
            ASSERT_TRUE(LoadVideoDriver(main));
            const HINSTANCE library = CaptureModule;
            // The single reference is the binding's own; the counts that follow are measured
            // against it.
            ASSERT_EQ(zw::module_reference_count(library), 1);
            // Gives the library the main window's handle to notify, which makes on_command run
            // while the library's function is still on the stack.
            zw::video::set_value(VideoCardFileName(3), "Notify",
                                 std::to_string(main.value).c_str());
            bool inside = false;
            on_command = [&](int ordinal) {
                // Acts once, and only for the call under test: binding again inside the hook calls
                // the library too, and those calls must not unload it a second time.
                if (ordinal != call.ordinal || inside) return;
                inside = true;
                UnloadVideoDriver();
                EXPECT_FALSE(CaptureModule);
                EXPECT_FALSE(VideoSlotEntry(VideoSlot::PollTrigger)) << "no new call reaches it";
                // The binding is gone but the count stays at 1; at 0 the code would be unmapped
                // and the running call would return into nothing.
                EXPECT_EQ(zw::module_reference_count(library), 1) << "mapped while its call runs";
                if (bound_again) EXPECT_TRUE(LoadVideoDriver(main));
            };
            call.make();
            // Proves that the hook ran; without it the checks inside the hook could be skipped
            // unnoticed.
            EXPECT_TRUE(inside);
            // The hook refers to local variables of this pass of the loop, so it must be cleared
            // before they go.
            on_command = nullptr;
            zw::video::set_value(VideoCardFileName(3), "Notify", "0");
            if (bound_again) {
                // The library was still mapped when it was bound again, hence the same handle. The
                // old binding's reference went when the call returned and the new one's remains.
                EXPECT_EQ(CaptureModule, library);
                EXPECT_EQ(zw::module_reference_count(library), 1) << "the new binding's reference";
                // Unbinds again so that the next pass starts with a count of 0.
                UnloadVideoDriver();
            } else {
                EXPECT_EQ(zw::module_reference_count(library), 0) << "freed once the call returned";
            }
            EXPECT_EQ(zw::module_reference_count(library), 0);
        }
    }
}

TEST_F(VideoBindingTest, OnlyCardZeroBindsItsOwnEntries) {
    // The slots withheld from other cards even when their library exports the entries.
    const std::vector<VideoSlot> card_zero_only = {VideoSlot::Unused15, VideoSlot::CardRelease,
                                                   VideoSlot::Unused17, VideoSlot::RegisterWindow,
                                                   VideoSlot::UnregisterWindow};
    auto is_card_zero_only = [&](int slot) {
        for (VideoSlot s : card_zero_only)
            if (static_cast<int>(s) == slot) return true;
        return false;
    };
    provide(0, true);
    ASSERT_TRUE(LoadVideoDriver(main));
    for (int slot = 0; slot < kVideoSlotCount; ++slot)
        EXPECT_TRUE(VideoSlotEntry(static_cast<VideoSlot>(slot)))
            << "ordinal " << kVideoSlotOrdinals[slot];
    VideoCardRelease(0);
    EXPECT_EQ(VideoRegisterWindow(main, 1), 1);
    EXPECT_EQ(VideoUnregisterWindow(main), 1);
    // The log holds the probe's answer first, then each wrapper's ordinal with its argument, where
    // it has one, in the order of the calls.
    EXPECT_EQ(card_log(0), (std::vector<std::string>{"F2 1", "F16 0", "F23 1", "F24"}));
    CloseVideoDriver(main);

    // The card-0 library under card 2's name: its own entries stay unbound.
    install(VideoCardFileName(2), VideoCardFileName(0));
    fs::remove(log_path(0));
    WriteSetting(kVideoSection, "Card", "2");
    // Removed so that nothing can bind under card 0's name, and the entries are judged for card 2
    // alone.
    fs::remove(program_folder() / VideoCardFileName(0));
    ASSERT_TRUE(LoadVideoDriver(main));
    ASSERT_EQ(CaptureCardType(), 2);
    for (int slot = 0; slot < kVideoSlotCount; ++slot)
        EXPECT_EQ(static_cast<bool>(VideoSlotEntry(static_cast<VideoSlot>(slot))),
                  !is_card_zero_only(slot))
            << "ordinal " << kVideoSlotOrdinals[slot];
    VideoCardRelease(0);
    EXPECT_EQ(VideoRegisterWindow(main, 1), 0);
    // Read from card 0's log although card 2 is bound, as the library keeps its log under its own
    // name and not the file name it was given.
    EXPECT_EQ(card_log(0), (std::vector<std::string>{"F2 1"}));
}

TEST_F(VideoBindingTest, AWithheldEntryMakesItsWrapperANoOp) {
    provide(0, true);
    // Withholds the entries for show (9), live (10) and card release (16). The library still
    // binds, because only its probe decides that, and each missing entry leaves its slot empty.
    zw::video::set_value(VideoCardFileName(0), "Withhold", "F9,F10,F16");
    ASSERT_TRUE(LoadVideoDriver(main));
    EXPECT_FALSE(VideoSlotEntry(VideoSlot::Show));
    EXPECT_FALSE(VideoSlotEntry(VideoSlot::SetLive));
    EXPECT_TRUE(VideoSlotEntry(VideoSlot::PollTrigger));
    EXPECT_EQ(ShowVideoWindow(5), 0);
    EXPECT_EQ(SetVideoLive(1), 0);
    VideoCardRelease(0);
    EXPECT_EQ(card_log(0), (std::vector<std::string>{"F2 1"}));
}

TEST_F(VideoBindingTest, AProbeMissingOrSayingNoSkipsTheCardSilently) {
    provide(0, true);
    // Without ordinal 2 there is no probe to ask, and the card is passed over just as if it had
    // refused. The search then reaches card 2 and stores it.
    zw::video::set_value(VideoCardFileName(0), "Withhold", "F2");
    provide(2, true);
    EXPECT_TRUE(LoadVideoDriver(main));
    EXPECT_EQ(CaptureCardType(), 2);
    EXPECT_EQ(card_setting(), "2");
    EXPECT_TRUE(card_log(0).empty());
    // A card passed over must not bring up a message box.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(VideoBindingTest, ShutdownDestroysThenReleasesWithTheWindowAndUnloads) {
    provide(0, true);
    ASSERT_TRUE(LoadVideoDriver(main));
    ASSERT_TRUE(GetModuleHandle(VideoCardFileName(0)));
    EXPECT_EQ(CloseVideoDriver(main), 1);
    // Ordinal 5 destroys the video window before ordinal 3 releases the card.
    EXPECT_EQ(card_log(0), (std::vector<std::string>{"F2 1", "F5", "F3"}));
    EXPECT_FALSE(CaptureModule);
    EXPECT_FALSE(GetModuleHandle(VideoCardFileName(0)));
    EXPECT_FALSE(VideoSlotEntry(VideoSlot::CaptureWindow));

    // Without ordinal 3, ordinal 5 is not called either.
    fs::remove(log_path(0));
    zw::video::set_value(VideoCardFileName(0), "Withhold", "F3");
    ASSERT_TRUE(LoadVideoDriver(main));
    EXPECT_EQ(CloseVideoDriver(main), 1);
    // Only the probe is logged: the destroy step depends on ordinal 3 being bound, although
    // ordinal 5 is there. The library is unloaded all the same.
    EXPECT_EQ(card_log(0), (std::vector<std::string>{"F2 1"}));
    EXPECT_FALSE(GetModuleHandle(VideoCardFileName(0)));
}

// Device types whose sensor and camera share the hardware: the plug-in
// makes way for the camera unless arming the sensor answered 2.
TEST_F(VideoBindingTest, TheSensorMakesWayForTheCameraUnlessArmingAnsweredTwo) {
    struct Case {
        const char* plugin;
        int type;
        const char* arming; // InitRVGAcquiry's answer
        // Each device type is run with both outcomes; an answer of 1 or 0 makes the sensor give
        // way, and only 2 lets both stay.
        bool makes_way;
    } cases[] = {{"QRNBRIDGE2.DLL", 12, "1", true},
                 {"QRNBRIDGE2.DLL", 12, "2", false},
                 {"QRNBRIDGE3.DLL", 15, "0", true},
                 {"QRNBRIDGE3.DLL", 15, "2", false}};
    auto logged = [](const std::string& prefix) {
        for (const std::string& line : fake_log())
            if (line.starts_with(prefix)) return true;
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin) + " arming " + c.arming);
        TearDown();
        SetUp();
        install(c.plugin, acq_test::kFakeSensor);
        fake_setting("SENSOR", "R4", c.arming);
        write_program_file("xray.cfg",
                           "[Radios]\r\nRVGMODEL=" + std::to_string(c.type) + "\r\nRVGPC=1\r\n");
        // The configuration has to be read after the file is written and before the session opens,
        // as the session depends on the device type in it.
        LoadAcquisitionConfig();
        ASSERT_EQ(OpenAcquisitionSession(), 1);
        ASSERT_EQ(SensorCoexistsWithCamera, c.makes_way ? 0 : 1);
        provide(0, true);
        ASSERT_TRUE(LoadVideoDriver(main));

        // Clears the calls made while the session opened, so that the stop found below can only
        // come from opening the video window.
        clear_fake_log();
        ASSERT_TRUE(OpenVideoWindow(main));
        EXPECT_EQ(logged("SENSOR 14"), c.makes_way) << "acquisition stopped";
        EXPECT_EQ(static_cast<bool>(SensorLibrary()), !c.makes_way);
        ShowVideoWindow(SW_SHOW);
        EXPECT_TRUE(GetVideoWindow());

        clear_fake_log();
        // Hiding the camera is what brings the sensor back: the plug-in is loaded and its session
        // opened again, and the camera window goes. When both coexist none of this happens and the
        // window stays.
        ShowVideoWindow(SW_HIDE);
        EXPECT_EQ(logged("SENSOR attach"), c.makes_way) << "the plug-in loaded again";
        // The space after the 2 keeps the prefix from matching ordinals such as 20.
        EXPECT_EQ(logged("SENSOR 2 "), c.makes_way) << "the session opened again";
        EXPECT_EQ(static_cast<bool>(GetVideoWindow()), !c.makes_way)
            << "the camera window goes with it";
        EXPECT_EQ(AcquisitionSessionOpen, 1);
        CloseAcquisitionSession();
    }
}

// A card sensor whose monitor is the camera's card: the command bar is off
// while the camera shows, and the viewer closes.
TEST_F(VideoBindingTest, CardSensorOnTheCameraCardDisablesTheCommandBar) {
    // The command bar and the viewer are found through the context, so it must exist before they
    // are entered in it.
    ASSERT_EQ(InitWorkstationContext(), 1);
    provide(0, true);
    ASSERT_TRUE(LoadVideoDriver(main));
    ASSERT_TRUE(OpenVideoWindow(main));
    HWND bar = CreateWindow("Static", "bar", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main, HMENU(),
                            HINSTANCE(), nullptr);
    Context->commandBarWindow = bar;
    // Card 4 is the one that counts as the camera's card; card 3 is the counterexample, where
    // showing the camera must leave the bar and the viewer alone.
    for (int card : {3, 4}) {
        SCOPED_TRACE(card);
        HWND viewer = CreateWindow("Static", "viewer", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 10, 10,
                                   HWND(), HMENU(), HINSTANCE(), nullptr);
        Context->viewerWindow = viewer;
        SensorType = 2;
        CaptureCard = static_cast<std::int16_t>(card);
        EXPECT_EQ(ShowVideoWindow(SW_SHOW), 1);
        EXPECT_EQ(IsWindowEnabled(bar), card != 4);
        EXPECT_EQ(IsWindow(viewer), card != 4) << "the viewer is closed";
        EXPECT_EQ(ShowVideoWindow(SW_HIDE), 1);
        // Hiding enables the bar again after card 4 and leaves it enabled after card 3.
        EXPECT_TRUE(IsWindowEnabled(bar));
        // With card 4 the viewer is already closed, so only the other case has one left to
        // destroy.
        if (IsWindow(viewer)) DestroyWindow(viewer);
    }
    // The handles are taken out of the context before the bar is destroyed, so that freeing the
    // context finds no dead window in it.
    Context->commandBarWindow = HWND();
    Context->viewerWindow = HWND();
    DestroyWindow(bar);
    FreeWorkstationContext();
}

} // namespace
