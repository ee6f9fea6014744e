// Ordinal 101: one scan from the source's SANE device, under a progress
// window whose "Annuler" (or Escape) cancels it. The owner is disabled
// meanwhile; a quit fetched during the scan cancels it and is posted again.
#include <algorithm>
#include <cstring>
#include <string>

#include "bridge.h"
#include "sane_frames.h"
#include "sane_scanner.h"
#include "twain_settings.h"
#include "win/dialog.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/user.h"
#include "win/window.h"
#include "ztwain32_ids.h"

namespace ztwain {
namespace {

constexpr char kCaption[] = "ztwain32";

// Shared between the dialog procedure and ProgressWindow: the window object owns it and the dialog
// keeps only its address, so it must stay in place until the dialog is destroyed.
struct ProgressState {
    bool cancelled = false;
    bool quit = false;
    WPARAM quitCode = 0;
};

INT_PTR CALLBACK ProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the test of
    // state below.
    auto* state = reinterpret_cast<ProgressState*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        return TRUE;
    case WM_COMMAND:
        // Only the flag is set here; the dialog stays up, its button greyed, until the scan next
        // calls update() and learns of the cancel.
        if (LOWORD(wParam) == IDCANCEL && state) {
            state->cancelled = true;
            EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

// The progress window, gone with this object; the owner is given back.
class ProgressWindow {
  public:
    // The owner is disabled even if the dialog could not be made; the scan then runs without a
    // display, and the destructor still enables the owner.
    ProgressWindow(HWND owner, const std::string& source) : owner_(owner) {
        window_ = CreateDialogParam(ModuleInstance(), MAKEINTRESOURCE(IDD_TWAIN_PROGRESS), owner,
                                    ProgressProc, reinterpret_cast<LPARAM>(&state_));
        if (owner_) EnableWindow(owner_, FALSE);
        if (!window_) return;
        source_ = source;
        RECT bar{};
        GetWindowRect(GetDlgItem(window_, IDC_PROGRESS_FRAME), &bar);
        // A frame 202 pixels wide gives a full bar of 200, so 50 % draws 100. The floor of 0
        // covers a frame that is missing or too narrow.
        barWidth_ = std::max<LONG>(bar.right - bar.left - 2, 0);
        show(0);
        ShowWindow(window_, SW_SHOW);
        UpdateWindow(window_);
    }
    // The owner is enabled before the dialog goes, so that activation can return to it rather than
    // to another application's window. The quit is posted again because update() took it off the
    // queue, and the caller's message loop still needs it to end.
    ~ProgressWindow() {
        if (owner_) {
            EnableWindow(owner_, TRUE);
            SetFocus(owner_);
        }
        if (window_) DestroyWindow(window_);
        if (state_.quit) PostQuitMessage(static_cast<int>(state_.quitCode));
    }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Shows the share done and runs the messages waiting; false once the
    // user has cancelled.
    bool update(std::uint64_t done, std::uint64_t expected) {
        // An expected size of 0 leaves the display as it was. 50 of 200 bytes shows 25 %, and more
        // bytes than expected stay at 100 %.
        if (window_ && expected > 0) show(static_cast<int>(std::min<std::uint64_t>(done * 100 / expected, 100)));
        MSG msg;
        // PeekMessage does not wait, so the scan goes on as soon as the queue is empty. The null
        // window takes in the whole thread's messages, WM_QUIT included.
        while (!state_.quit && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                state_.quit = true;
                state_.quitCode = msg.wParam;
                break;
            }
            // Turns Escape into the IDCANCEL command. A message it has handled must not be
            // dispatched a second time.
            if (window_ && IsDialogMessage(window_, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        return !state_.cancelled && !state_.quit;
    }

  private:
    void show(int percent) {
        // percent_ starts at -1, so the first show(0) does draw; later calls with an unchanged
        // figure touch no window.
        if (percent == percent_) return;
        percent_ = percent;
        const std::string text = "Source " + source_ + " : " + std::to_string(percent) + " %";
        SetDlgItemText(window_, IDC_PROGRESS_TEXT, text.c_str());
        HWND bar = GetDlgItem(window_, IDC_PROGRESS_BAR);
        RECT r{};
        GetWindowRect(bar, &r);
        // SWP_NOMOVE makes the two zeros ignored: only the width changes, and the height is the
        // one just read.
        SetWindowPos(bar, HWND(), 0, 0, barWidth_ * percent / 100, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    HWND owner_{};
    HWND window_{};
    std::string source_;
    LONG barWidth_ = 0;
    int percent_ = -1;
    ProgressState state_;
};

// Returns a movable block that the caller must free, or null when allocation or locking fails; a
// block that cannot be locked is freed here.
HGLOBAL global_copy(const std::vector<std::uint8_t>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block) return block;
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(block);
        return block;
    }
    GlobalFree(block);
    return HGLOBAL();
}

void say(HWND owner, const std::string& text) {
    MessageBox(owner, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

// Settings, session, device, scan and conversion follow in that order, and each failure before the
// final copy is told in a box. A cancel returns null silently, and so does a failed final copy. A
// null source name is read as an empty one.
HGLOBAL WINAPI AcquireImage(HWND owner, LPCSTR source_name, DWORD) {
    const std::string source = source_name ? source_name : "";
    const SourceSettings settings = ReadSourceSettings(source);
    SaneSession sane;
    if (!sane.ready()) {
        say(owner, "SANE ne r\xE9" "pond pas.");
        return HGLOBAL();
    }
    ScanRequest request{settings.device, settings.mode, settings.resolution};
    // With no device in the settings the first one listed is used for this scan, without being
    // saved.
    if (request.device.empty()) {
        const std::vector<DeviceEntry> devices = sane.devices();
        if (devices.empty()) {
            say(owner, "Aucun scanner pour la source " + source + ".");
            return HGLOBAL();
        }
        request.device = devices.front().name;
    }
    ScanResult result;
    {
        // The inner block ends the progress window before the result is looked at, so the owner is
        // enabled again when an error box opens over it.
        ProgressWindow progress(owner, source);
        result = Scan(request, [&](std::uint64_t done, std::uint64_t expected) {
            return progress.update(done, expected);
        });
    }
    if (result.outcome == ScanOutcome::Cancelled) return HGLOBAL();
    if (result.outcome == ScanOutcome::Failed) {
        say(owner, std::string("Num\xE9" "risation impossible (") + request.device + ") : " + result.error);
        return HGLOBAL();
    }
    const std::vector<std::uint8_t> dib = PackedDibFromFrames(result.frames);
    if (dib.empty()) {
        say(owner, std::string("Num\xE9" "risation impossible (") + request.device + ") : image illisible");
        return HGLOBAL();
    }
    return global_copy(dib);
}

} // namespace ztwain
