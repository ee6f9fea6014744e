// After a skin change the windows of the suite's programs are redrawn, or
// their per-dialog records dropped, thread by thread. The programs run in
// their own processes: the calls below reach their windows across.
#include <array>
#include <vector>

#include "aspects.h"
#include "skin_models.h"
#include "uikit32/uikit32.h"
#include "win/process_environment.h"
#include "win/user.h"

namespace uikit32 {
namespace {

// The suite's programs whose windows follow a skin change.
constexpr std::array<const char*, 4> kSuiteClasses = {"Zenla", "ZWAGENDA", "Zeruzure", "DERUZE"};

std::vector<HWND> thread_windows(DWORD thread) {
    std::vector<HWND> windows;
    EnumThreadWindows(
        thread,
        [](HWND w, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HWND> children_of(HWND window) {
    std::vector<HWND> children;
    EnumChildWindows(
        window,
        [](HWND w, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

void redraw(HWND w) {
    InvalidateRect(w, nullptr, TRUE);
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASENOW);
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    UpdateWindow(w);
}

// Runs `action` on every top-level window of the threads that own a window
// of the suite's classes, and on their children that are not controls;
// false when no such window exists.
template <class Action>
bool for_suite_windows(Action action) {
    bool any = false;
    for (const char* cls : kSuiteClasses) {
        HWND main = FindWindow(cls, nullptr);
        if (!main) continue;
        any = true;
        for (HWND top : thread_windows(GetWindowThreadProcessId(main, nullptr))) {
            for (HWND child : children_of(top))
                if (!IsAspectControl(child)) action(child);
            action(top);
        }
    }
    return any;
}

bool in_this_process(HWND w) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    return pid == GetCurrentProcessId();
}

} // namespace

void RedrawSuiteWindows(HWND chooser) {
    if (!for_suite_windows(redraw)) redraw(GetParent(chooser));
}

void FreeSuiteAspects() {
    for_suite_windows([](HWND w) {
        // Another process's blocks are its own: only the property goes.
        if (in_this_process(w))
            FreeDlgAspects(w);
        else
            RemoveProp(w, MAKEINTATOM(PROP_ASPECTS));
    });
}

} // namespace uikit32
