// trophypclink loaded as the workstation loads it, against the RvgPcSvr
// simulator's window made in this process, on the test clock: a polled
// exposure, the image request's answers, the manual grab under "WAITXRAY"
// (an image at step 2, an error on every poll, "Interrompre", its picture),
// entries without server and unloading.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "control_classes.h"
#include "devkit/wait_xray.h"
#include "rvgpcsvr/rvgpc_server.h"
#include "sensor_driver.h"
#include "simcontrol/sim_control.h"
#include "win/bitmap_types.h"
#include "win/clipboard.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/system_info.h"
#include "win/time.h"
#include "win/user.h"
#include "win/wow_handles.h"
#include "zw/clock.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace {

using namespace sensor_driver;

constexpr char kCaption[] = ".......... ATTENTE DES RAYONS X ..........";

LRESULT tell(HWND server, const std::string& text) {
    return SendMessage(server, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Gives the server's log, which is its window text, one entry per line. The tests' own "sim"
// commands are left out so that they do not mix with the plug-in's traffic.
std::vector<std::string> log_lines(HWND server) {
    std::vector<std::string> lines;
    std::istringstream in(simcontrol::WindowTextUtf8(server));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("sim ", 0) != 0) lines.push_back(line);
    return lines;
}

// What a timer does once the grab has waited `after_ms`.
struct DuringGrab {
    DWORD after_ms = 0;
    std::function<void(HWND dialog)> action;
    bool done = false;
    DWORD start = 0;
} g_during;

// Until after_ms has passed and the dialog exists, each tick returns early and the next one tries
// again.
void CALLBACK on_timer(HWND, UINT, UINT_PTR id, DWORD) {
    if (g_during.done || GetTickCount() - g_during.start < g_during.after_ms) return;
    HWND dialog = FindWindow(nullptr, kCaption);
    if (!dialog) return;
    // Set before the action, which may pump messages and let the timer in again.
    g_during.done = true;
    KillTimer(HWND(), id);
    g_during.action(dialog);
}

class TrophyPcLink : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::test::reset();
        zw::ui::clear();
        zw::clear_debug_output();
        devkit::test::EnsureControlClasses();
        // From here on time is the test clock's, not the computer's, with the same starting value
        // for each test.
        zw::clock::use_manual(1000000);
        // The server lives in this process, so its state has to be reset between tests.
        rvgpcsvr::ResetServer();
        // Made before the plug-in connects, so that InitRVGMemory finds a running server and need
        // not launch RvgPcSvr.exe.
        server = rvgpcsvr::CreateServerWindow(GetModuleHandle(nullptr), false);
        ASSERT_TRUE(server);
        module = LoadLibrary("trophypclink.DLL");
        ASSERT_TRUE(module);
        view = CreateWindow("STATIC", "view", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    }
    void TearDown() override {
        if (module) FreeLibrary(module);
        DestroyWindow(view);
        // Some tests have destroyed the server themselves.
        if (IsWindow(server)) DestroyWindow(server);
        zw::gdi::use_test_font(false);
        zw::test::reset();
        zw::clock::use_real();
    }
    template <class Proc> Proc entry(Ordinal ordinal) {
        return reinterpret_cast<Proc>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    }
    DWORD open() {
        return entry<InitRVGMemoryProc>(kInitRVGMemory)(view);
    }
    // Blocks until the grab ends. The action, if given, runs from a timer inside that wait and is
    // how a test acts on the dialog; without one no timer is set.
    DWORD grab(DWORD after_ms = 0, std::function<void(HWND)> action = {}) {
        g_during = {};
        g_during.start = GetTickCount();
        g_during.after_ms = after_ms;
        g_during.action = std::move(action);
        if (g_during.action) SetTimer(HWND(), 0, 100, on_timer);
        return entry<GrabRVGPCIImageProc>(kGrabRVGPCIImage)(view);
    }
    HWND server{};
    HINSTANCE module{};
    HWND view{};
};

TEST_F(TrophyPcLink, APolledExposureIsTakenFromTheClipboard) {
    ASSERT_EQ(open(), 1u);
    // The upper half of the word must not reach the server: the log below shows 2123.
    EXPECT_EQ(entry<InitRVGAcquiryProc>(kInitRVGAcquiry)(0xABCD2123), 1u);
    EXPECT_EQ(entry<StartRVGAcquiryProc>(kStartRVGAcquiry)(), 1u);
    auto test = entry<TestRVGAcquiryProc>(kTestRVGAcquiry);
    auto take = entry<GetRVGBufferHandleProc>(kGetRVGBufferHandle);
    EXPECT_EQ(as_i16(test()), 0);
    ASSERT_EQ(tell(server, "sim expose"), 1);
    EXPECT_EQ(as_i16(test()), kTestImageWaiting);
    HGLOBAL image = take();
    ASSERT_TRUE(image);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
    EXPECT_EQ(h->biWidth, rvgpcsvr::kImageWidth);
    EXPECT_EQ(h->biHeight, rvgpcsvr::kImageHeight);
    GlobalUnlock(image);
    GlobalFree(image);
    EXPECT_EQ(as_i16(test()), 0);
    EXPECT_FALSE(take()) << "the image was handed over once";
    EXPECT_EQ(entry<StopRVGAcquiryProc>(kStopRVGAcquiry)(), 1u);
    EXPECT_EQ(entry<FreeRVGMemoryProc>(kFreeRVGMemory)(), 1u);

    char owner16[16];
    // The server is told the 16-bit form of the view's handle, in hex, so the expected first line
    // has to be built at run time.
    std::snprintf(owner16, sizeof owner16, "%x", WOWHandle16(view, WOW_TYPE_HWND));
    const std::vector<std::string> expected = {
        std::string("InitRVGMemory ") + owner16 + " -> 1",
        "InitRVGAcquiry 2123 -> 1",
        "StartRVGAcquiry -> 1",
        "TestRVGAcquiry -> 0",
        "TestRVGAcquiry -> -1",
        "GetRVGBufferHandle -> -1",
        "TestRVGAcquiry -> 0",
        "GetRVGBufferHandle -> 0",
        "StopRVGAcquiry -> 1",
        "FreeRVGMemory -> 1",
    };
    // Compares the whole log, so an extra, missing or reordered command fails too.
    EXPECT_EQ(log_lines(server), expected);
}

TEST_F(TrophyPcLink, OnlyTheAnswerMinusOneGivesAnImage) {
    ASSERT_EQ(open(), 1u);
    ASSERT_EQ(tell(server, "sim expose"), 1);
    // The simulator is made to answer 1 instead of -1, and the plug-in must then return null
    // without copying the clipboard.
    ASSERT_EQ(tell(server, "sim answer GetRVGBufferHandle 1"), 1);
    EXPECT_FALSE(entry<GetRVGBufferHandleProc>(kGetRVGBufferHandle)())
        << "answered 1: no image, though the server put one on the clipboard";
    // A non-bitmap on the clipboard gives no image either.
    ASSERT_TRUE(OpenClipboard(view));
    // An emptied clipboard has no bitmap to copy, so even the answer -1 ends in null.
    EmptyClipboard();
    CloseClipboard();
    ASSERT_EQ(tell(server, "sim answer GetRVGBufferHandle -1"), 1);
    EXPECT_FALSE(entry<GetRVGBufferHandleProc>(kGetRVGBufferHandle)());
}

TEST_F(TrophyPcLink, TheGrabTakesAnImageAtStepTwo) {
    ASSERT_EQ(open(), 1u);
    const DWORD start = GetTickCount();
    // The image is exposed 12 seconds into the wait, so the polls before it answer 0 and the one
    // after it 1.
    EXPECT_EQ(as_i16(grab(12000, [&](HWND) { tell(server, "sim expose"); })), 1);
    EXPECT_GE(GetTickCount() - start, 12000u);
    EXPECT_FALSE(FindWindow(nullptr, kCaption)) << "the dialog is gone";
    const auto lines = log_lines(server);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "TestAndGrabRVGPCImage 1 -> 1");
    EXPECT_EQ(lines[2], "TestAndGrabRVGPCImage 2 -> 0");
    EXPECT_EQ(lines[lines.size() - 2], "TestAndGrabRVGPCImage 2 -> 1");
    EXPECT_EQ(lines.back(), "TestAndGrabRVGPCImage 3 -> 1");
    // The grab itself returns no handle; the image is fetched by the usual entry afterwards.
    HGLOBAL image = entry<GetRVGBufferHandleProc>(kGetRVGBufferHandle)();
    EXPECT_TRUE(image);
    GlobalFree(image);
    EXPECT_TRUE(zw::debug_output().empty());
}

TEST_F(TrophyPcLink, AnErrorOnEveryPollIsTracedUntilNinetySeconds) {
    ASSERT_EQ(open(), 1u);
    // The simulator answers the polls with 5, neither 0 nor 1, which the plug-in traces while it
    // goes on waiting.
    ASSERT_EQ(tell(server, "sim grab error 5"), 1);
    const DWORD start = GetTickCount();
    EXPECT_EQ(grab(), 0u);
    EXPECT_GE(GetTickCount() - start, 90000u);
    const auto traces = zw::debug_output();
    ASSERT_FALSE(traces.empty());
    EXPECT_TRUE(std::all_of(traces.begin(), traces.end(), [](const std::string& t) { return t == "Error: 5\n"; }));
    const auto lines = log_lines(server);
    EXPECT_EQ(lines.back(), "TestAndGrabRVGPCImage 3 -> 1") << "the end step is still sent";
    // One trace per failed poll: the counts on both sides have to agree.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "TestAndGrabRVGPCImage 2 -> 5"),
              static_cast<std::ptrdiff_t>(traces.size()));
}

TEST_F(TrophyPcLink, InterrompreEndsTheGrabWithoutImage) {
    ASSERT_EQ(open(), 1u);
    // IDCANCEL stands for the "Interrompre" button and ends the wait after 5 seconds, long before
    // the 90 second limit.
    EXPECT_EQ(grab(5000, [](HWND dialog) { SendMessage(dialog, WM_COMMAND, IDCANCEL, 0); }), 0u);
    EXPECT_TRUE(g_during.done);
    EXPECT_LT(GetTickCount() - g_during.start, 90000u);
    // The end step reaches the server after an interrupted wait as well.
    EXPECT_EQ(log_lines(server).back(), "TestAndGrabRVGPCImage 3 -> 1");
}

TEST_F(TrophyPcLink, WaitDialogAtThirtySecondsIn32And8Bits) {
    ASSERT_EQ(open(), 1u);
    zw::gdi::use_test_font(true);
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        // Set before the grab, so the dialog is painted at this depth and matched against that
        // depth's picture.
        zw::test::set_screen(1024, 768, bits);
        const std::string name = "waitxray_" + std::to_string(bits) + ".png";
        // 30500 ms puts the action just past the 30 second mark.
        EXPECT_EQ(grab(30500,
                       [&](HWND dialog) {
                           UpdateWindow(dialog);
                           EXPECT_TRUE(zw::test::window_matches(
                               dialog, std::filesystem::path(TROPHYPCLINK_EXPECTED_DIR) / name));
                           // Without this the grab would run on to its limit.
                           SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
                       }),
                  0u);
        EXPECT_TRUE(g_during.done);
    }
}

TEST_F(TrophyPcLink, WithoutServerEveryEntryAnswersZero) {
    DestroyWindow(server);
    // Never connected: the server is not looked for by these entries.
    EXPECT_EQ(entry<InitRVGAcquiryProc>(kInitRVGAcquiry)(1), 0u);
    EXPECT_EQ(entry<TestRVGAcquiryProc>(kTestRVGAcquiry)(), 0u);
    EXPECT_FALSE(entry<GetRVGBufferHandleProc>(kGetRVGBufferHandle)());
    // The grab checks for a live server before it opens the dialog, so no wait begins.
    EXPECT_EQ(entry<GrabRVGPCIImageProc>(kGrabRVGPCIImage)(view), 0u);
    EXPECT_FALSE(FindWindow(nullptr, kCaption));
}

TEST_F(TrophyPcLink, TheServerGoneMidSessionAndUnloadingLeavesItRunning) {
    ASSERT_EQ(open(), 1u);
    FreeLibrary(module);
    module = LoadLibrary("trophypclink.DLL");
    ASSERT_TRUE(module);
    EXPECT_TRUE(IsWindow(server)) << "the server is never closed";
    const auto lines = log_lines(server);
    // An open window alone would not show a close request that the server had ignored, so the log
    // is checked too.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "WM_CLOSE"), 0);

    // The reloaded plug-in has to connect again before its entries work.
    ASSERT_EQ(open(), 1u);
    DestroyWindow(server);
    // Unlike the test above, the link was connected once; a vanished server still has to give 0.
    EXPECT_EQ(entry<TestRVGAcquiryProc>(kTestRVGAcquiry)(), 0u);
    EXPECT_EQ(entry<FreeRVGMemoryProc>(kFreeRVGMemory)(), 0u);
}

} // namespace
