/*
 * Gives tests a window in their own process that records the messages it gets, and a wait that
 * keeps dispatching them. SetUp resets the record and the answer, which all these windows share.
 * TearDown destroys the windows in made_ that still exist.
 */
#include "desktop_fixture.h"

#include <thread>

namespace zw::desktop::test {

std::vector<Received>& DesktopTest::received() {
    static std::vector<Received> r;
    return r;
}

LRESULT& DesktopTest::answer() {
    static LRESULT a = 0;
    return a;
}

void DesktopTest::SetUp() {
    ASSERT_TRUE(zw::desktop::attached());
    received().clear();
    // A peer's callback command adds 1 to this, so one hop gives 42 and two give 43.
    answer() = 41;
}

void DesktopTest::TearDown() {
    for (HWND h : made_)
        if (IsWindow(h)) DestroyWindow(h);
    made_.clear();
    // Removes leftover messages without dispatching them, so none reaches the next test.
    MSG m;
    while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
    }
}

HWND DesktopTest::local_window(const char* class_name) {
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_SETTEXT || message >= WM_USER) {
            // Copies the text, since the pointer in lParam need not outlive the call.
            received().push_back(
                {message, wParam, lParam,
                 message == WM_SETTEXT ? reinterpret_cast<const char*>(lParam) : ""});
            if (message == WM_SETTEXT) return answer();
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    wc.lpszClassName = class_name;
    RegisterClass(&wc);
    HWND h = CreateWindowEx(0, class_name, "local", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
    made_.push_back(h);
    return h;
}

bool DesktopTest::pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // Tested before the deadline, so a condition already met succeeds even with a zero limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        MSG m;
        while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&m);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string DesktopTest::text_of(HWND hwnd) {
    char text[2100] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

} // namespace zw::desktop::test
