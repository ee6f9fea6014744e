// Window calls that another process asks of one of this process's windows
// (see zw::WindowCall), run on the thread that owns the window.
#include "messaging.h"
#include "remote_windows.h"
#include "win/errors.h"
#include "win/user.h"
#include "window_table.h"

namespace {

using zw::WindowCall;

// Window words another process may read: numbers, never addresses.
bool readable_long(int index) {
    // An index outside this list, such as GWL_WNDPROC, makes run answer 0 with
    // ERROR_ACCESS_DENIED. A new entry must hold a plain number, because run hands the value
    // straight back.
    return index == GWL_STYLE || index == GWL_EXSTYLE || index == GWL_ID || index == GWL_USERDATA;
}

// The arguments arrive as an array of numbers, and the meaning of a slot depends on the call. The
// return value is the plain result of the window function, while class names and rectangles travel
// in out.
LRESULT run(HWND hwnd, WindowCall call, const zw::WindowCallArgs& a, zw::WindowCallResult& out) {
    auto i = [&](int n) { return static_cast<int>(a[static_cast<std::size_t>(n)]); };
    switch (call) {
    case WindowCall::IsVisible:
        return IsWindowVisible(hwnd);
    case WindowCall::IsEnabled:
        return IsWindowEnabled(hwnd);
    case WindowCall::IsIconic:
        return IsIconic(hwnd);
    case WindowCall::IsZoomed:
        return IsZoomed(hwnd);
    case WindowCall::GetClassName: {
        char name[257] = {};
        // The count leaves out the terminator, so 257 bytes hold a name of 256 characters. A
        // failed call gives 0 and the text stays empty.
        int n = GetClassName(hwnd, name, sizeof name);
        out.text.assign(name, static_cast<std::size_t>(n));
        return n;
    }
    case WindowCall::GetWindowRect:
        return GetWindowRect(hwnd, &out.rect);
    case WindowCall::GetClientRect:
        return GetClientRect(hwnd, &out.rect);
    case WindowCall::GetLong:
        if (!readable_long(i(0))) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        return GetWindowLong(hwnd, i(0));
    case WindowCall::GetParent:
        return static_cast<LRESULT>(GetParent(hwnd).value);
    case WindowCall::GetAncestor:
        return static_cast<LRESULT>(GetAncestor(hwnd, static_cast<UINT>(i(0))).value);
    case WindowCall::GetOwner:
        return static_cast<LRESULT>(GetWindow(hwnd, GW_OWNER).value);
    case WindowCall::ShowWindow:
        return ShowWindow(hwnd, i(0));
    case WindowCall::EnableWindow:
        return EnableWindow(hwnd, i(0));
    case WindowCall::SetForegroundWindow:
        return SetForegroundWindow(hwnd);
    case WindowCall::BringWindowToTop:
        return BringWindowToTop(hwnd);
    case WindowCall::SetWindowPos:
        // Slot 0 is the window to be placed behind, slots 1 to 4 are x, y, width and height, and
        // slot 5 holds the SWP flags.
        return SetWindowPos(hwnd, HWND(static_cast<std::uint32_t>(a[0])), i(1), i(2), i(3), i(4),
                            static_cast<UINT>(i(5)));
    case WindowCall::ThreadId:
        return static_cast<LRESULT>(GetWindowThreadProcessId(hwnd, nullptr));
    case WindowCall::InvalidateRect:
    case WindowCall::RedrawWindow: {
        // Slot 0 says whether a rectangle was given at all. When it is zero, slots 1 to 4 are
        // ignored and a null pointer asks for the whole client area.
        RECT r{i(1), i(2), i(3), i(4)};
        const RECT* area = a[0] ? &r : nullptr;
        if (call == WindowCall::InvalidateRect) return InvalidateRect(hwnd, area, i(5));
        return RedrawWindow(hwnd, area, nullptr, static_cast<UINT>(i(5)));
    }
    case WindowCall::UpdateWindow:
        return UpdateWindow(hwnd);
    case WindowCall::RemoveProp:
        return static_cast<LRESULT>(RemoveProp(hwnd, MAKEINTATOM(static_cast<WORD>(a[0]))).value);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

} // namespace

bool zw::run_window_call(HWND hwnd, WindowCall call, const WindowCallArgs& args,
                         WindowCallResult& out) {
    zw::win::Window* w = zw::win::find_window(hwnd);
    // The range check comes before anything runs. False means the call was not made and out was
    // left as it was.
    if (!w || static_cast<std::uint32_t>(call) >= zw::kWindowCallCount) return false;
    out = WindowCallResult{};
    out.value = zw::win::run_on_window_thread(w, [&]() -> LRESULT {
        // The last error belongs to a thread, so it is cleared and read inside the lambda, on the
        // thread that makes the call. Clearing it first lets a result of 0 with error 0 be told
        // from a failure.
        SetLastError(0);
        LRESULT r = run(hwnd, call, args, out);
        out.error = GetLastError();
        return r;
    });
    return true;
}
