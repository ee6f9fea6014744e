/*
 * Drives an acquisition card through two I/O ports, one for status and commands and one for sample
 * words, and keeps the converted frame in memory. The caller allocates the frame first, then runs
 * the handshake, then either polls for a finished exposure or runs a blocking grab under a dialog.
 * Both ways end in the same read, which leaves 8-bit pixels in the session's buffer; a later
 * request copies them into a new bitmap block. Port base, cable mode, armed flag and buffer sit in
 * one global state shared by the entries.
 */
#include "thd_card.h"

#include <cstring>
#include <vector>

#include "devkit/wait_xray.h"
#include "devkit/wait_xray_ids.h"
#include "thd_frame.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/message_box.h"
#include "win/paint.h"
#include "win/keyboard_state.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/ports.h"
#include "win/time.h"
#include "win/user_draw.h"
#include "win/window.h"

namespace thd {
namespace {

// The literal is split after \xE9 because a hex escape takes in the hex digits that follow it, and
// the next letter, e, is one.
constexpr char kNotInstalled[] = "La carte RVG-THD TROPHY n'est pas install\xE9" "e.";
constexpr DWORD kProbeMs = 10000;

struct State {
    HINSTANCE instance{};
    HGLOBAL frame_block{};
    std::uint8_t* frame = nullptr; // locked for the session
    bool armed = false;
    // 0 means that no interval is running, so a tick count of 0 is stored as 1.
    DWORD probe_start = 0;
    WORD base = 0;
    int cable_mode = 1;
    Histogram histogram{};
} g;

WORD status_port() {
    return static_cast<WORD>(g.base + 3);
}
WORD data_port() {
    return static_cast<WORD>(g.base + 4);
}
BYTE ReadStatus() {
    return InPortByte(status_port());
}
void Command(BYTE value) {
    OutPortByte(status_port(), value);
}

// Busy wait with a port read on each pass. The unsigned difference survives a wrap of the tick
// count: from 0xFFFFFFF0 to 0x10 is 32 ms.
bool WaitThdStatus(BYTE value, DWORD timeout_ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeout_ms)
        if (ReadStatus() == value) return true;
    return false;
}

bool ctrl_held() {
    return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
}

// Reads the frame into the frame buffer and converts it. Without memory
// for the lower half nothing is read, and the frame buffer is marked empty
// so that no earlier exposure is taken for this one.
bool ReadThdFrame() {
    if (!g.frame) return false;
    HGLOBAL lower_block = GlobalAlloc(GMEM_MOVEABLE, kFrameBytes);
    auto* lower = lower_block ? static_cast<std::uint8_t*>(GlobalLock(lower_block)) : nullptr;
    if (!lower) {
        if (lower_block) GlobalFree(lower_block);
        return false;
    }
    g.histogram.fill(0);
    // The card sends 1024 words before the frame, then each row right to left.
    std::uint16_t words[kFrameWidth];
    // Read just to move the card past these words; the first row then overwrites them.
    InPortWordBuffer(data_port(), words, kFrameWidth);
    InPortWordBuffer(data_port(), words, kFrameWidth);
    constexpr int kHalfRows = kFrameHeight / 2;
    auto read_half = [&words](std::uint16_t* rows) {
        Histogram& histogram = g.histogram;
        for (int r = 0; r < kHalfRows; ++r) {
            std::uint16_t* row = rows + static_cast<std::size_t>(r) * kFrameWidth;
            InPortWordBuffer(data_port(), words, kFrameWidth);
            for (int c = 0; c < kFrameWidth; ++c) {
                const std::uint16_t sample = words[c] & 0x3FF;
                ++histogram[sample];
                // Word 0 of a row lands in column 511, word 511 in column 0.
                row[kFrameWidth - 1 - c] = sample;
            }
        }
    };
    // 384 rows of 16-bit samples take 393216 bytes, half of the frame block.
    auto* upper_samples = reinterpret_cast<std::uint16_t*>(g.frame);
    auto* lower_samples = reinterpret_cast<std::uint16_t*>(lower);
    read_half(upper_samples);
    read_half(lower_samples);
    Command(kFrameRead);
    // The table depends on the histogram of both halves, so no sample can be converted before the
    // last row is in.
    const ContrastTable table = BuildThdLut(g.histogram);
    constexpr std::size_t kHalf = static_cast<std::size_t>(kHalfRows) * kFrameWidth;
    // In place: each byte is written behind the sample it comes from.
    for (std::size_t i = 0; i < kHalf; ++i) g.frame[i] = table[upper_samples[i]];
    // Must follow the loop above: these pixels go to bytes 196608 to 393215, which held the second
    // half of the upper samples until they were converted.
    ConvertThdSamples({lower_samples, kHalf}, table, {g.frame + kHalf, kHalf});
    GlobalUnlock(lower_block);
    GlobalFree(lower_block);
    SmoothThdFrame({g.frame, static_cast<std::size_t>(kFrameWidth) * kFrameHeight}, kFrameWidth,
                   kFrameHeight);
    return true;
}

bool ReadThdImage() {
    const bool read = ReadThdFrame();
    // The result is not checked: command 0 goes out even after a timeout or a failed read, and the
    // caller learns just whether a frame was read.
    WaitThdStatus(kIdle, 1000);
    Command(kIdle);
    return read;
}

bool ReadWithWaitCursor() {
    HCURSOR saved = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
    const bool read = ReadThdImage();
    SetCursor(saved);
    return read;
}

// Sends 85, then waits up to a second for its echo and another for 170. A timeout does not stop
// the grab, which goes on to poll the status.
void ArmThdGrab() {
    Command(kArm);
    WaitThdStatus(kArm, 1000);
    WaitThdStatus(kArmed, 1000);
}

void EndThdGrab() {
    Command(kEndGrabNoImage);
    if (WaitThdStatus(kIdle, 1000)) Command(kIdle);
}

bool g_frame_taken_by_cancel = false;

// "WAITXRAY" with its Cancel held with Ctrl reading a frame at once.
INT_PTR ThdWaitDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL && ctrl_held()) {
        if (ReadWithWaitCursor()) g_frame_taken_by_cancel = true;
        // Handled here, so the message does not reach the shared dialog procedure and the grab
        // goes on waiting.
        return TRUE;
    }
    return devkit::WaitXrayDlgProc(dialog, message, wparam, lparam);
}

} // namespace

void Attach(HINSTANCE instance) {
    g.instance = instance;
}

bool IsArmed() {
    return g.armed;
}
WORD CardBase() {
    return g.base;
}

DWORD InitRVGMemory(HWND) {
    // Disarms even when the block already exists, so this call belongs before InitRVGAcquiry, not
    // after it.
    g.armed = false;
    if (!g.frame_block) {
        g.frame_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kFrameBytes);
        if (!g.frame_block) return 0;
        g.frame = static_cast<std::uint8_t*>(GlobalLock(g.frame_block));
        if (!g.frame) {
            GlobalFree(g.frame_block);
            g.frame_block = HGLOBAL();
            return 0;
        }
    }
    return 1;
}

DWORD FreeRVGMemory() {
    if (g.frame_block) {
        GlobalUnlock(g.frame_block);
        GlobalFree(g.frame_block);
    }
    // Clearing both makes a second call do nothing, and makes later reads and image requests fail
    // on the null frame.
    g.frame_block = HGLOBAL();
    g.frame = nullptr;
    return 1;
}

int InitThdCard() {
    // A card that does not show 0x66 counts as already started: no command is sent and the cable
    // mode is returned as success.
    if (ReadStatus() != kPowerUp) return g.cable_mode;
    Command(kHandshake1);
    if (!WaitThdStatus(kHandshake1, 2000)) return -1;
    Command(kHandshake2);
    // This answer is optional; the handshake goes on after 200 ms without it.
    WaitThdStatus(kHandshake2Ack, 200);
    ReadStatus();
    Command(g.cable_mode == 2 ? kHandshakeCable2 : kHandshakeCable1);
    if (!WaitThdStatus(kHandshakeCableAck, 2000)) return -2;
    Command(kIdle);
    if (!WaitThdStatus(kIdle, 2000)) return -3;
    return g.cable_mode;
}

DWORD InitRVGAcquiry(DWORD word) {
    // Bits 12 to 15 hold the cable mode, the low ten bits the port base: 0x23E0 gives mode 2 and
    // base 0x3E0, so status is at 0x3E3 and data at 0x3E4.
    const int mode = static_cast<int>((word >> 12) & 0xF);
    g.cable_mode = mode == 2 ? 2 : 1;
    g.base = static_cast<WORD>(word & 0x3FF);
    g.probe_start = 0;
    if (g.base == 0) {
        MessageBox(HWND(), kNotInstalled, "", MB_OK | MB_ICONERROR);
        g.armed = false;
        return 0;
    }
    const int result = InitThdCard();
    g.armed = result > 0;
    // The three handshake failures look the same to the caller.
    return result > 0 ? static_cast<DWORD>(result) : 0xFFFE;
}

DWORD StartRVGAcquiry() {
    return 0;
}

DWORD TestRVGAcquiry() {
    if (g.armed) {
        BYTE status = ReadStatus();
        // Ctrl+F12 reads a frame whatever the card's status is.
        if (ctrl_held() && (GetAsyncKeyState(VK_F12) & 0x8000)) status = kFrameReady;
        if (status == kFrameReady) {
            // A frame that could not be read is no image.
            return ReadWithWaitCursor() ? static_cast<DWORD>(-1) : 0;
        }
        // Acknowledges the error, yet the caller still gets 254 for this poll.
        if (status == kError) Command(kIdle);
        return status;
    }
    // Unarmed: every 10 seconds, see whether a card answers the idle command.
    const DWORD now = GetTickCount();
    if (g.probe_start == 0) {
        g.probe_start = now ? now : 1;
    } else if (now - g.probe_start > kProbeMs) {
        // The next unarmed poll notes a new start time, so a silent card costs the one-second wait
        // about once per interval.
        g.probe_start = 0;
        if (g.base != 0) {
            Command(kIdle);
            g.armed = WaitThdStatus(kIdle, 1000);
        }
    }
    return 0;
}

HGLOBAL GetRVGBufferHandle() {
    if (!g.frame) return HGLOBAL();
    return BuildThdDib({g.frame, static_cast<std::size_t>(kFrameWidth) * kFrameHeight});
}

DWORD StopRVGAcquiry() {
    g.armed = false;
    return 0;
}

DWORD GrabRVGPCIImage(HWND view) {
    devkit::WaitXrayAbortFlag() = false;
    g_frame_taken_by_cancel = false;
    ArmThdGrab();
    HWND dialog = CreateDialogParam(g.instance, IDD_WAITXRAY, view, &ThdWaitDlgProc, 0);
    if (dialog) {
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
        devkit::UpdateWaitProgress(dialog, 0, devkit::kWaitXraySeconds);
    }
    const DWORD start = GetTickCount();
    DWORD shown = 0;
    bool taken = false;
    for (;;) {
        MSG msg;
        if (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Posted again so that the host's own message loop also sees the quit.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!dialog || !IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        // Checked before the status, so a cancel wins over a frame that becomes ready in the same
        // pass.
        if (devkit::WaitXrayAbortFlag()) break;
        const BYTE status = ReadStatus();
        if (status == kFrameReady) {
            taken = ReadWithWaitCursor();
            break;
        }
        if (status == kError) {
            Command(kIdle);
            WaitThdStatus(kIdle, 1000);
            break;
        }
        const DWORD seconds = (GetTickCount() - start) / 1000;
        if (seconds >= static_cast<DWORD>(devkit::kWaitXraySeconds)) break;
        if (seconds != shown && dialog) {
            shown = seconds;
            devkit::UpdateWaitProgress(dialog, static_cast<int>(seconds), devkit::kWaitXraySeconds);
        }
    }
    // Covers timeout, cancel, quit, card error and a failed read alike.
    if (!taken) EndThdGrab();
    if (dialog) DestroyWindow(dialog);
    return taken ? 1 : 0;
}

} // namespace thd
