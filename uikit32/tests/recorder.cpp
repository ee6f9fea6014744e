/*
 * Swaps a window's procedure for one that notes chosen messages and then hands every message on to
 * the procedure it replaced, found by the window's handle value. All recorded windows share one
 * list, which grows until a caller clears it through the reference Records returns.
 */
#include "recorder.h"

#include <map>

#include "win/user.h"

namespace uikit32::test {
namespace {

std::map<std::uint32_t, WNDPROC>& old_procs() {
    static std::map<std::uint32_t, WNDPROC> procs;
    return procs;
}

LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND || m == WM_PARENTNOTIFY || m == WM_NEXTDLGCTL || m == WM_KEYDOWN ||
        m == WM_SYSKEYDOWN)
        Records().push_back({m, wp, lp});
    return CallWindowProc(old_procs()[w.value], w, m, wp, lp);
}

} // namespace

void RecordMessages(HWND window) {
    old_procs()[window.value] = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
}

std::vector<Recorded>& Records() {
    static std::vector<Recorded> records;
    return records;
}

std::vector<Recorded> RecordsOf(UINT message) {
    std::vector<Recorded> out;
    for (const auto& r : Records())
        if (r.message == message) out.push_back(r);
    return out;
}

} // namespace uikit32::test
