// The test sensor driven directly, as the workstation drives it, against a
// simulator made in this process, on the test clock; under each of the file
// names the workstation loads.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "control_classes.h"
#include "devkit/clipboard_dib.h"
#include "packed_dib.h"
#include "sensor_driver.h"
#include "server_fixture.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/time.h"
#include "zw/paths.h"
#include "zwsensorsim/simulator_window.h"

namespace {

namespace sd = sensor_driver;
using namespace devkit::test;
using zwsensorsim::SensorSimulator;

// The readout time is counted on the manual clock, so it costs no real waiting.
constexpr int kWidth = 64, kHeight = 80, kPitchUm = 20, kReadoutMs = 300;

// A plain pointer beside the fixture's owner, because the timer callback in the grab test is a
// captureless function and can't reach the fixture. It is reset whenever the simulator is
// destroyed.
SensorSimulator* g_simulator = nullptr;

// The parameter is the file name of the library to load. SetUp prepares only the surroundings;
// each test calls start() itself, so it can choose the simulator's settings first.
class TestSensorTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        EnsureControlClasses();
        zw::ui::clear();
        // The clock starts at 0 and moves under the test's control, so GetTickCount can be
        // compared with absolute times later.
        zw::clock::use_manual(0);
        CloseSimulators();
        owner = CreateWindow("Static", "Zenla", WS_POPUP, 0, 0, 10, 10, HWND{}, HMENU{},
                             HINSTANCE{}, nullptr);
    }
    void TearDown() override {
        // The order matters: unloading the library posts a close message to the simulator's
        // window, PumpMessages delivers it while the simulator object still exists, and only then
        // is the object destroyed.
        if (library) FreeLibrary(library);
        PumpMessages();
        g_simulator = nullptr;
        simulator.reset();
        DestroyWindow(owner);
        zw::clock::use_real();
        zw::ui::clear();
    }

    // Size, pitch and readout are overwritten whatever the caller passes, since the image checks
    // rely on them; the other settings are kept. The simulator is created before the library is
    // loaded, so ordinal 2 finds it running.
    void start(zwsensorsim::SimSettings settings = {}) {
        settings.width = kWidth;
        settings.height = kHeight;
        settings.pitch_um = kPitchUm;
        settings.readout_ms = kReadoutMs;
        simulator = SensorSimulator::Create(GetModuleHandle(nullptr), settings);
        ASSERT_TRUE(simulator);
        g_simulator = simulator.get();
        library = LoadLibrary(GetParam());
        ASSERT_TRUE(library) << GetParam();
    }

    template <class Proc>
    Proc entry(std::uint16_t ordinal) {
        // Looks the entry up by ordinal, as MAKEINTRESOURCE passes a number in place of a name.
        // Proc must match the real signature, as nothing checks the cast.
        auto p = reinterpret_cast<Proc>(GetProcAddress(library, MAKEINTRESOURCE(ordinal)));
        EXPECT_TRUE(p) << ordinal;
        return p;
    }
    DWORD init_memory() { return entry<sd::InitRVGMemoryProc>(sd::kInitRVGMemory)(owner); }
    DWORD free_memory() { return entry<sd::FreeRVGMemoryProc>(sd::kFreeRVGMemory)(); }
    DWORD init_acquiry(DWORD word = 0x1234) {
        return entry<sd::InitRVGAcquiryProc>(sd::kInitRVGAcquiry)(word);
    }
    DWORD start_acquiry() { return entry<sd::StartRVGAcquiryProc>(sd::kStartRVGAcquiry)(); }
    std::int16_t test_acquiry() {
        // Only the low 16 bits count, read as signed, so the upper half of the result can't affect
        // a comparison.
        return sd::as_i16(entry<sd::TestRVGAcquiryProc>(sd::kTestRVGAcquiry)());
    }
    HGLOBAL buffer() { return entry<sd::GetRVGBufferHandleProc>(sd::kGetRVGBufferHandle)(); }
    DWORD stop_acquiry() { return entry<sd::StopRVGAcquiryProc>(sd::kStopRVGAcquiry)(); }
    DWORD grab() { return entry<sd::GrabRVGPCIImageProc>(sd::kGrabRVGPCIImage)(owner); }
    DWORD level(BYTE& byte) { return entry<sd::GetImageLevelProc>(sd::kGetImageLevel)(&byte); }

    // The assertions leave only this helper when they fail; the calling test goes on.
    void open_and_arm() {
        ASSERT_NE(init_memory(), 0u);
        ASSERT_EQ(init_acquiry(), 1u);
        start_acquiry();
    }
    // Compares whole lines, so the expected text needs the leading "> " that marks a received
    // command, along with its argument.
    bool logged(const std::string& line) const {
        for (const auto& l : simulator->log())
            if (l == line) return true;
        return false;
    }

    HWND owner{};
    HMODULE library{};
    std::unique_ptr<SensorSimulator> simulator;
};

// Checks the block's layout first and its content after, so that a wrong size is reported before
// pixels are read from it.
void expect_exposed_image(HGLOBAL image) {
    ASSERT_TRUE(image);
    ASSERT_TRUE(devkit::IsGreyPackedDib(image));
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
    EXPECT_EQ(h->biWidth, kWidth);
    EXPECT_EQ(h->biHeight, kHeight);
    EXPECT_EQ(GlobalSize(image), packed_dib::total_size(*h));
    // Converts the pitch from micrometres to pixels per metre: 1000000 / 20 = 50000.
    EXPECT_EQ(h->biXPelsPerMeter, 1000000 / kPitchUm);
    const RGBQUAD* colours = packed_dib::colors(h);
    EXPECT_EQ(colours[0].rgbBlue, 0);
    EXPECT_EQ(colours[200].rgbGreen, 200);
    // The marker's long bar at the top left of the picture: the last rows.
    const auto m = zwsensorsim::MarkerFor(kWidth, kHeight);
    const std::size_t stride = packed_dib::row_stride(kWidth, 8);
    auto pixel = [&](int x, int y) {
        // The rows are stored bottom first: picture row 0 is stored row 79, at byte 79 * 64 = 5056
        // of the pixels.
        return packed_dib::bits(h)[std::size_t(kHeight - 1 - y) * stride + x];
    };
    // Samples the far end of the long bar. The same spot mirrored left to right, or flipped top to
    // bottom, must not show the marker, so a picture turned either way fails here.
    EXPECT_EQ(pixel(m.left, m.top + m.long_arm - 1), zwsensorsim::kMarkerValue);
    EXPECT_NE(pixel(kWidth - 1 - m.left, m.top + m.long_arm - 1), zwsensorsim::kMarkerValue);
    EXPECT_NE(pixel(m.left, kHeight - m.top - m.long_arm), zwsensorsim::kMarkerValue);
    GlobalUnlock(image);
}

TEST_P(TestSensorTest, AnExposureIsPolledTakenOnceAndItsLevelRead) {
    start();
    EXPECT_EQ(init_memory(), 1u);
    // The owner's handle travels as hexadecimal text, so the expected line is built with the same
    // format.
    EXPECT_TRUE(logged("> InitRVGMemory|" + [&] {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", owner.value);
        return std::string(hex);
    }()));
    EXPECT_EQ(init_acquiry(0xABCD1234), 1u);
    EXPECT_TRUE(logged("> InitRVGAcquiry|1234")); // the low half only
    start_acquiry();
    EXPECT_EQ(test_acquiry(), 0);

    ASSERT_EQ(simulator->Run("sim expose --level 200"), 1);
    EXPECT_EQ(test_acquiry(), 0); // still reading out
    // Moves the clock exactly to the end of the readout, the first moment at which the image may
    // be reported.
    zw::clock::advance_by(kReadoutMs);
    EXPECT_EQ(test_acquiry(), sd::kTestImageWaiting);
    start_acquiry(); // the poll arms again before the image is taken
    EXPECT_EQ(test_acquiry(), sd::kTestImageWaiting);

    HGLOBAL image = buffer();
    expect_exposed_image(image);
    GlobalFree(image);
    // Taking the image uses it up: a second request gives no handle, and the next poll is back to
    // 0.
    EXPECT_FALSE(buffer());
    EXPECT_EQ(test_acquiry(), 0);

    // The level can still be read after the image has been taken, and the preset shows whether the
    // byte was really written.
    BYTE byte = sd::kLevelPreset;
    EXPECT_EQ(level(byte), 1u);
    EXPECT_EQ(byte, 200);
    EXPECT_EQ(entry<sd::GetRVGBufferLinearAdressProc>(sd::kGetRVGBufferLinearAdress)(), 0u);
    EXPECT_EQ(MessageBoxes().size(), 0u);
}

TEST_P(TestSensorTest, NothingIsReportedBeforeASuccessfulArming) {
    start();
    ASSERT_EQ(init_memory(), 1u);
    EXPECT_EQ(test_acquiry(), 0);
    // The plug-in answers this poll itself; without a successful arming no command reaches the
    // simulator.
    EXPECT_FALSE(logged("> TestRVGAcquiry"));
    BYTE byte = sd::kLevelPreset;
    EXPECT_EQ(level(byte), 0u); // no image yet: the byte stays
    EXPECT_EQ(byte, sd::kLevelPreset);
}

TEST_P(TestSensorTest, AnUnpluggedSensorGetsThePluginsBoxAndAStatus) {
    start();
    open_and_arm();
    ASSERT_EQ(simulator->Run("sim unplug"), 1);
    EXPECT_EQ(test_acquiry(), sd::kTestStatusWaiting);
    // The simulator is alive but refuses to arm, so the plug-in shows its own box before it
    // returns 0.
    EXPECT_EQ(init_acquiry(), 0u);
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, 0u);
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, static_cast<std::uint32_t>(MB_ICONERROR));
    // The accented letters are single bytes of the Windows ANSI code page, not UTF-8.
    EXPECT_EQ(boxes[0].text, "Le capteur ne r\xE9pond pas : v\xE9rifiez qu'il est branch\xE9.");
}

TEST_P(TestSensorTest, ArmingAnswersAsTheSimulatorIsSet) {
    zwsensorsim::SimSettings coexist;
    coexist.coexist = true;
    start(coexist);
    ASSERT_EQ(init_memory(), 1u);
    // 2 is the second successful arming result and must be passed on unchanged, not reduced to 1.
    EXPECT_EQ(init_acquiry(), 2u);

    ASSERT_EQ(simulator->Run("sim fail init"), 1);
    // Unlike the polling result, this one is not sign-extended: callers read all 32 bits, so
    // 0xFFFFFFFE would be a different answer.
    EXPECT_EQ(init_acquiry(), 0x0000FFFEu); // the whole value, upper half zero
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Erreur du capteur"), std::string::npos);
}

TEST_P(TestSensorTest, ASimulatorGoneMidSessionMakesEveryEntryAnswerZero) {
    start();
    open_and_arm();
    // Leaves an exposure pending, so the checks below also show that nothing of it is delivered
    // once the simulator has gone.
    ASSERT_EQ(simulator->Run("sim expose"), 1);
    simulator.reset();
    g_simulator = nullptr;
    // The session was armed earlier and this failure doesn't clear the flag, so the later poll and
    // grab get past the armed check and really meet the dead link.
    EXPECT_EQ(init_acquiry(), 0u);
    EXPECT_EQ(start_acquiry(), 0u);
    EXPECT_EQ(test_acquiry(), 0);
    EXPECT_FALSE(buffer());
    EXPECT_EQ(grab(), 0u);
    BYTE byte = sd::kLevelPreset;
    EXPECT_EQ(level(byte), 0u);
    EXPECT_EQ(stop_acquiry(), 0u);
    EXPECT_EQ(free_memory(), 0u);
    // A vanished simulator is reported through the results alone; the box for a silent sensor
    // needs a living one.
    EXPECT_EQ(MessageBoxes().size(), 0u);
}

TEST_P(TestSensorTest, AManualGrabWaitsForTheExposureUnderTheWaitDialog) {
    start();
    open_and_arm();
    // The exposure comes two seconds into the wait.
    SetTimer(HWND{}, 0, 2000, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(HWND{}, id);
        g_simulator->Run("sim expose");
    });
    EXPECT_EQ(grab(), 1u);
    // The exposure at 2000 ms plus 300 ms of readout puts the earliest end at 2300. The upper
    // limit shows that the wait ended because of the image and not by timeout.
    EXPECT_GE(GetTickCount(), 2000u + kReadoutMs);
    EXPECT_LT(GetTickCount(), 5000u);
    HGLOBAL image = buffer();
    expect_exposed_image(image);
    GlobalFree(image);

    start_acquiry();
    EXPECT_EQ(grab(), 0u); // no exposure: the wait ends after 90 seconds
    EXPECT_GE(GetTickCount(), 90000u);
}

// The set-up (ordinal 30): the sensor's own French box, modal over the
// caller's window, needs no session; it answers 1.
TEST_P(TestSensorTest, SetUpShowsItsOwnBoxOverTheOwner) {
    start();
    zw::ui::clear();
    // Scripts the answer in advance, since a modal box would otherwise wait for a user.
    zw::ui::push_answer({.result = IDOK, .kind = zw::ui::Kind::Dialog});
    EXPECT_EQ(entry<sd::ConfigDialogProc>(sd::kConfigDialog)(owner), 1u);
    const auto shown = zw::ui::records();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, zw::ui::Kind::Dialog);
    EXPECT_EQ(shown[0].caption, "R\xe9glages du capteur de test");
    EXPECT_EQ(shown[0].owner, owner.value);
    EXPECT_EQ(shown[0].result, IDOK);
}

TEST_P(TestSensorTest, UnloadingClosesTheLink) {
    start();
    open_and_arm();
    FreeLibrary(library);
    // Cleared so that TearDown doesn't free the library a second time.
    library = HMODULE{};
    // The command is looked for one place before the end, since the log gains one more line after
    // it.
    EXPECT_EQ(simulator->log()[simulator->log().size() - 2], "> XrayClose");
    PumpMessages(); // WM_CLOSE was posted
    EXPECT_FALSE(simulator->window());
}

// A plug-in whose folder holds no simulator program: the launch message
// (scripted) and 0 from ordinal 2, then 0 from every entry. The programs of
// the current folder and of the program folder are not looked at.
TEST(TestSensorWithoutSimulator, TheLaunchMessageThenZeroFromEveryEntry) {
    EnsureControlClasses();
    CloseSimulators();
    zw::ui::clear();
    zw::clock::use_manual(0);
    const auto folder = *zw::to_linux_path("C:\\") / "NOSERVER";
    std::filesystem::create_directories(folder);
    char own[MAX_PATH];
    // GetModuleFileName returns the length it wrote, which sets how many characters of the buffer
    // become the path.
    const std::string own_path(own, GetModuleFileName(HINSTANCE{}, own, sizeof own));
    const auto program_folder = zw::to_linux_path(own_path)->parent_path();
    // Only the library is copied, so its new folder has no simulator beside it. Overwriting lets
    // the test run again over the remains of an earlier run.
    std::filesystem::copy_file(program_folder / "RVG.DLL", folder / "RVG.DLL",
                               std::filesystem::copy_options::overwrite_existing);
    HMODULE library = LoadLibrary("C:\\NOSERVER\\RVG.DLL");
    ASSERT_TRUE(library);
    auto proc = [&](std::uint16_t n) { return GetProcAddress(library, MAKEINTRESOURCE(n)); };
    zw::ui::push_answer(
        {.result = IDOK, .kind = zw::ui::Kind::MessageBox, .match = "Erreur lancement"});
    // Taken before the first call, so that the later comparison counts only processes started by
    // the plug-in.
    const auto children = ChildrenNamed("zwsensorsim");

    EXPECT_EQ(reinterpret_cast<sd::InitRVGMemoryProc>(proc(sd::kInitRVGMemory))(HWND{}), 0u);
    // No answer left over means that the scripted box really appeared and was dismissed.
    EXPECT_EQ(zw::ui::pending_answers(), 0u);
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Erreur lancement simulateur de capteur.");
    EXPECT_EQ(ChildrenStartedSince(children, "zwsensorsim"), 0);

    EXPECT_EQ(reinterpret_cast<sd::InitRVGAcquiryProc>(proc(sd::kInitRVGAcquiry))(0), 0u);
    for (auto n :
         {sd::kFreeRVGMemory, sd::kStartRVGAcquiry, sd::kTestRVGAcquiry, sd::kStopRVGAcquiry})
        EXPECT_EQ(reinterpret_cast<sd::FreeRVGMemoryProc>(proc(n))(), 0u) << n;
    EXPECT_FALSE(reinterpret_cast<sd::GetRVGBufferHandleProc>(proc(sd::kGetRVGBufferHandle))());
    EXPECT_EQ(reinterpret_cast<sd::GrabRVGPCIImageProc>(proc(sd::kGrabRVGPCIImage))(HWND{}), 0u);
    BYTE byte = sd::kLevelPreset;
    EXPECT_EQ(reinterpret_cast<sd::GetImageLevelProc>(proc(sd::kGetImageLevel))(&byte), 0u);
    // Still the single box from ordinal 2: the other entries don't try to launch the simulator
    // again.
    EXPECT_EQ(MessageBoxes().size(), 1u);
    FreeLibrary(library);
    zw::clock::use_real();
    zw::ui::clear();
}

// Runs each of the eight parameterised tests once per file name, 32 runs in all.
INSTANTIATE_TEST_SUITE_P(EveryName, TestSensorTest,
                         ::testing::Values("QRNBRIDGE3.DLL", "QRNBRIDGE2.DLL", "ZWVIST32.DLL",
                                           "RVG.DLL"));

} // namespace
