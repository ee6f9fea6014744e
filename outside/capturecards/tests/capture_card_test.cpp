// The card-0 library's stand-in loaded by name from the build's program
// folder: its probe by setting, the pedal, live and frozen images out and
// in, mirror and flip, and the host panel it talks to.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "video_driver.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/test_input.h"
#include "zw/video_control.h"

namespace {

// Calls the library by ordinal as a host would, with a plain window playing the host's panel. The
// fixture resets the simulated camera, loads the library and makes the panel with its live button;
// what the panel receives is recorded in g_panel. Images come out through ordinal 11 and are
// compared pixel by pixel or as whole blocks. Time is moved on by the test itself.
constexpr char kLibrary[] = "ZWSTV32.DLL";
constexpr char kPanelClass[] = "CardTestPanel";

// Global because the window procedure is a plain function without access to the fixture; SetUp
// clears it for each test.
struct PanelLog {
    std::vector<int> commands;
    int closes = 0;
} g_panel;

LRESULT CALLBACK panel_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) g_panel.commands.push_back(LOWORD(wparam));
    if (message == WM_CLOSE) {
        ++g_panel.closes;
        // Swallows the close so the window lives on. Its later disappearance can then only come
        // from the camera window being destroyed.
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

void pump() {
    // The library posts to the panel, so nothing arrives there until this has run. PeekMessage
    // does not wait, and the loop ends once the queue is empty.
    MSG msg;
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Bytes of a packed image, freed.
std::vector<std::uint8_t> take(HGLOBAL image) {
    // The block must be valid: its size is read first, and it is gone on return.
    std::vector<std::uint8_t> bytes(GlobalSize(image));
    std::memcpy(bytes.data(), GlobalLock(image), bytes.size());
    GlobalUnlock(image);
    GlobalFree(image);
    return bytes;
}

// The pixel (x, y from the bottom row) of a packed 24-bit image.
std::uint32_t pixel(const std::vector<std::uint8_t>& dib, int x, int y) {
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    const std::size_t stride = (static_cast<std::size_t>(h->biWidth) * 3 + 3) & ~std::size_t{3};
    const std::uint8_t* p = dib.data() + h->biSize + y * stride + x * 3;
    // Blue is stored first, so bytes 1, 2, 3 give 0x030201, with red on top.
    return p[0] | p[1] << 8 | p[2] << 16;
}

class CaptureCard : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::test::reset();
        zw::test::use_test_clock();
        zw::video::reset();
        // Without this the probe would answer 0, the default.
        zw::video::set_value(kLibrary, "Installed", "1");
        g_panel = {};
        library = LoadLibrary(kLibrary);
        // A failure here skips the test body but not TearDown, which therefore checks the panel
        // and the library before releasing them.
        ASSERT_TRUE(library);
        WNDCLASS wc{};
        wc.lpfnWndProc = panel_proc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = kPanelClass;
        RegisterClass(&wc);
        panel = CreateWindow(kPanelClass, "panel", WS_OVERLAPPED, 0, 0, 100, 100, HWND(), HMENU(),
                             GetModuleHandle(nullptr), nullptr);
        // For a child window the menu argument is its control id, by which the library finds the
        // live button.
        CreateWindow("Button", "live", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 50, 20, panel, HMENU(102),
                     GetModuleHandle(nullptr), nullptr);
    }
    void TearDown() override {
        // The panel is already gone if the test closed the camera window.
        if (IsWindow(panel)) DestroyWindow(panel);
        UnregisterClass(kPanelClass, GetModuleHandle(nullptr));
        if (library) FreeLibrary(library);
        zw::test::reset();
    }
    template <typename Proc>
    Proc entry(int ordinal) {
        // The caller's Proc has to match the export's real signature; nothing checks the cast.
        return reinterpret_cast<Proc>(GetProcAddress(library, MAKEINTRESOURCE(ordinal)));
    }
    HWND open_camera() {
        HWND camera = entry<video_driver::CreateDialogProc>(4)(HWND());
        // Set only after the window exists. From here on, destroying the camera window destroys
        // the panel too.
        SetProp(camera, MAKEINTATOM(100), HANDLE(panel));
        return camera;
    }

    HINSTANCE library{};
    HWND panel{};
};

TEST_F(CaptureCard, ProbeAnswersTheSettingAndThePedalCountsPresses) {
    EXPECT_EQ(entry<video_driver::ProbeProc>(2)(HWND()), 1);
    // The library stays loaded: the probe reads the setting on every call.
    zw::video::set_value(kLibrary, "Installed", "0");
    EXPECT_EQ(entry<video_driver::ProbeProc>(2)(HWND()), 0);
    auto poll = entry<video_driver::PollPedalProc>(6);
    EXPECT_EQ(poll(), 0);
    zw::video::press_pedal();
    EXPECT_EQ(poll(), 1);
    EXPECT_EQ(poll(), 0) << "once per press";
}

TEST_F(CaptureCard, LiveFrozenAndImagesFollowTheHostPanel) {
    EXPECT_EQ(entry<video_driver::SetLiveProc>(10)(1), 0) << "no camera window yet";
    EXPECT_FALSE(entry<video_driver::ExportPackedProc>(11)());
    HWND camera = open_camera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(entry<video_driver::CaptureDialogProc>(18)(), camera);

    EXPECT_EQ(entry<video_driver::SetLiveProc>(10)(1), 1);
    EXPECT_EQ(IsDlgButtonChecked(panel, 102), BST_CHECKED);
    // Exporting froze the live picture, so the turns below work on this same image.
    const auto frozen = take(entry<video_driver::ExportPackedProc>(11)());
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(frozen.data());
    EXPECT_EQ(h->biBitCount, 24);
    EXPECT_EQ(h->biWidth, 768);
    const int width = h->biWidth, height = h->biHeight;

    // Sent, not posted, so the image is already turned when the next line exports it.
    SendMessage(camera, WM_COMMAND, 101, 0); // mirror
    const auto mirrored = take(entry<video_driver::ExportPackedProc>(11)());
    SendMessage(camera, WM_COMMAND, 109, 0); // flip
    const auto turned = take(entry<video_driver::ExportPackedProc>(11)());
    // A corner, a point in the last row and one on the right edge. At width 768, pixel (0, 0) must
    // turn up at (767, 0) after mirroring.
    for (auto [x, y] : {std::pair{0, 0}, {5, height - 1}, {width - 1, 17}}) {
        EXPECT_EQ(pixel(mirrored, width - 1 - x, y), pixel(frozen, x, y));
        // This image was mirrored and then flipped, so both coordinates are reversed.
        EXPECT_EQ(pixel(turned, width - 1 - x, height - 1 - y), pixel(frozen, x, y));
    }

    // An image handed in becomes the frozen one; a damaged one is refused.
    HGLOBAL in = GlobalAlloc(GMEM_MOVEABLE, frozen.size());
    std::memcpy(GlobalLock(in), frozen.data(), frozen.size());
    GlobalUnlock(in);
    // The library has freed the block after answering 1, so it is not freed here.
    EXPECT_EQ(entry<video_driver::TakeStillProc>(12)(in), 1);
    EXPECT_EQ(take(entry<video_driver::ExportPackedProc>(11)()), frozen);
    // Room for the 40-byte header and 20 bytes of pixels: the header reads correctly, but the rows
    // it promises are not there.
    HGLOBAL short_block = GlobalAlloc(GMEM_MOVEABLE, 60);
    std::memcpy(GlobalLock(short_block), frozen.data(), 60);
    GlobalUnlock(short_block);
    EXPECT_EQ(entry<video_driver::TakeStillProc>(12)(short_block), 0);
    // A refused block still belongs to the test.
    GlobalFree(short_block);

    // Commands it does not handle go to the panel; Cancel closes the panel;
    // 102 takes the state of the panel's button.
    PostMessage(camera, WM_COMMAND, 555, 0);
    PostMessage(camera, WM_COMMAND, IDCANCEL, 0);
    pump();
    // Cancel is not among the commands, since it reaches the panel as WM_CLOSE.
    EXPECT_EQ(g_panel.commands, std::vector<int>{555});
    EXPECT_EQ(g_panel.closes, 1);
    CheckDlgButton(panel, 102, BST_CHECKED);
    SendMessage(camera, WM_COMMAND, 102, 0);
    // Moves the camera on to another frame; going live has already dropped the held image.
    zw::test::advance(200);
    const auto first = take(entry<video_driver::ExportPackedProc>(11)());
    EXPECT_NE(first, frozen) << "live again: a newer frame was frozen";

    EXPECT_EQ(entry<video_driver::DestroyDialogProc>(5)(0), 1);
    // Closing cleared the library's window handle, so ordinal 18 answers null.
    EXPECT_FALSE(entry<video_driver::CaptureDialogProc>(18)());
    EXPECT_FALSE(IsWindow(panel)) << "the panel goes with the camera window";
}

} // namespace
