// A program that did not link the desktop library and brings it in later (a
// library it loads needs it): the windows it made before join the desktop.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "win/user.h"
#include "zw/folders.h"

namespace {

LRESULT CALLBACK plain_procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(DesktopJoinedLate, WindowsMadeBeforeArePublished) {
    WNDCLASS wc{};
    wc.lpfnWndProc = plain_procedure;
    wc.lpszClassName = "LateJoinWindow";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND windows[3];
    for (HWND& h : windows) {
        h = CreateWindowEx(0, "LateJoinWindow", "before", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                           HWND(), HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(h);
    }

    void* library = dlopen(ZW_DESKTOP_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto attached = reinterpret_cast<bool (*)()>(dlsym(library, "_ZN2zw7desktop8attachedEv"));
    ASSERT_NE(attached, nullptr);
    EXPECT_TRUE(attached());
    for (HWND h : windows) {
        char record[16];
        std::snprintf(record, sizeof record, "%08X", h.value);
        EXPECT_TRUE(std::filesystem::exists(zw::desktop_folder() / "windows" / record)) << record;
    }
}

} // namespace
