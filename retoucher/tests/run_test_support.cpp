/*
 * Opens, drives and ends a retouching run in the test's own thread. SetUp resets the simulated
 * desktop, loads a copy of the library and creates the owner window, both of which a run needs.
 * The click and scroll helpers find their windows through the current run state, so they work only
 * between begin and finish. The queueing helper merely leaves input behind for the loop that
 * finish runs.
 */
#include "run_test_support.h"

#include "dib_test_support.h"
#include "retouch_run.h"
#include "settings_file.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/scroll_bar.h"
#include "win/system_info.h"
#include "win/user.h"
#include "zw/paths.h"
#include "zw/test_input.h"

namespace rtest {

std::filesystem::path linux_path(const std::string& windows_path) {
    auto p = zw::resolve_windows_path(windows_path);
    // A path that cannot be resolved comes back empty.
    return p ? p->linux_path : std::filesystem::path();
}

void RunTest::SetUp() {
    zw::test::reset();
    zw::test::use_test_clock();
    zw::test::set_screen(1024, 768, 24);
    const auto folder = linux_path(kLibraryFolder);
    std::filesystem::create_directories(folder);
    const auto from =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "retoucher.DLL";
    std::filesystem::copy_file(from, folder / "retoucher.DLL",
                               std::filesystem::copy_options::overwrite_existing);
    // Settings left by an earlier test would change the starting values.
    std::filesystem::remove(folder / retoucher::kSettingsFileName);
    std::filesystem::remove(folder / retoucher::kDefaultsFileName);
    module_ = LoadLibrary((std::string(kLibraryFolder) + "\\retoucher.DLL").c_str());
    ASSERT_TRUE(module_);
    retoucher::library() = retoucher::LibraryGlobals{};
    retoucher::library().module = module_;
    owner_ = CreateWindowEx(0, "Static", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 90, 60, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
}

void RunTest::TearDown() {
    // A test may stop with its run still open. It is ended before the image and the module it uses
    // are released.
    if (retoucher::CurrentState()) {
        if (IsWindow(frame())) DestroyWindow(frame());
        retoucher::EndRun();
    }
    zw::test::reset();
    if (image_) GlobalFree(image_);
    if (module_) FreeLibrary(module_);
}

RECT RunTest::double_size_rect(LONG width, LONG height, int left, int top) const {
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    // With width 80 and left 100, the right edge is 100 + 160 plus both borders.
    return {left, top, left + 2 * width + 2 * fx, top + 2 * height + 2 * fy + caption};
}

bool RunTest::begin(HGLOBAL image, const RECT& imageRect) {
    // Stored before the run is tried, so TearDown frees the image even if it is refused.
    image_ = image;
    const RECT panel = panel_rect();
    const bool begun = retoucher::BeginRun(owner_, image, &imageRect, &panel);
    zw::test::pump();
    return begun;
}

bool RunTest::begin_numbered(LONG width, LONG height) {
    return begin(numbered(width, height), double_size_rect(width, height));
}

POINT RunTest::item_centre(HWND dialog, int id) const {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void RunTest::click_item(int id) const {
    const POINT p = item_centre(panel(), id);
    zw::test::click(p.x, p.y);
}

void RunTest::click_pixel(int x, int y) const {
    // Pixel (3, 4) is pressed at canvas point (6, 8).
    POINT p{2 * x, 2 * y};
    ClientToScreen(canvas(), &p);
    zw::test::click(p.x, p.y);
}

void RunTest::queue_click_item(int id) const {
    const POINT p = item_centre(panel(), id);
    zw::test::queue_click(p.x, p.y);
}

void RunTest::scroll_to(int bar, int position) const {
    HWND control = GetDlgItem(panel(), bar);
    const UINT message =
        (GetWindowLongPtr(control, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    const auto lparam = static_cast<LPARAM>(control.value);
    // The position travels in the high word, so it must fit 16 bits.
    SendMessage(panel(), message, MAKEWPARAM(SB_THUMBTRACK, position), lparam);
    SendMessage(panel(), message, MAKEWPARAM(SB_THUMBPOSITION, position), lparam);
    SendMessage(panel(), message, MAKEWPARAM(SB_ENDSCROLL, 0), lparam);
}

DWORD RunTest::finish() {
    retoucher::RunLoop(owner_);
    return retoucher::EndRun();
}

} // namespace rtest
