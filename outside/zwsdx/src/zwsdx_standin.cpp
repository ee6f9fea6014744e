// zwsdx.dll stand-in: the five entries of the Sidexis bridge library. Every
// call is logged as "name(args) -> result". While the library is initialised
// a hidden window "ZwSdxSimClass" takes "sim ..." texts (an exposure or a
// cancel for the waiting acquisition, closing the settings window) and
// gives its log through WM_GETTEXT. Settings: ZWSDXSIM.INI (Windows folder).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simcontrol/sim_control.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "zw/module.h"
#include "zwsdx/zwsdx.h"
#include "zwsensorsim/radiograph.h"

namespace {

using namespace zwsdx;

// The first answer wins: once the outcome has left Waiting, it stays until the next ZWSDX_Acquire
// resets it.
enum class Outcome { Waiting, Exposed, Cancelled };

// Shared by the exported entries and both window procedures. A null handle means that the window
// is not open, and acquire_window and configure_window also keep a second call from starting while
// the first one waits.
struct State {
    int initialisations = 0;
    int kind = 0;
    HWND simulator{};
    HWND acquire_window{};
    HWND configure_window{};
    Outcome outcome = Outcome::Waiting;
    bool configure_done = false;
    std::vector<std::string> log;
    HINSTANCE module{};
};

State& S() {
    static State state;
    return state;
}

// Reads the INI file at each call, so a test can change a setting between two calls without
// loading the library again.
int setting(const char* section, const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(section, key, fallback, kSettings));
}

void append_to_file(const std::string& line) {
    char file[260] = "";
    GetPrivateProfileString("Sim", "LogFile", "", file, sizeof file, kSettings);
    // Without a LogFile setting nothing is written to disk; the log in memory is kept all the
    // same.
    if (!file[0]) return;
    HANDLE f = CreateFile(file, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, HANDLE{});
    if (f == INVALID_HANDLE_VALUE) return;
    SetFilePointer(f, 0, nullptr, FILE_END);
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

// Hands the result back unchanged so that an entry can log and return in one statement, as in
// "ZWSDX_SetType(2) -> 1". The line goes to the file before it is moved into the memory log.
int logged(const std::string& call, int result) {
    std::string line = call + " -> " + std::to_string(result);
    append_to_file(line);
    S().log.push_back(std::move(line));
    return result;
}

std::string joined_log() {
    std::string text;
    for (const auto& line : S().log) text += line + "\r\n";
    return text;
}

// Answers 1 when a command took effect and 0 when it is unknown or there is nothing for it to act
// on; "count" answers the number of open initialisations instead.
int run_control(const std::vector<std::string>& words) {
    auto& s = S();
    if (words.empty()) return 0;
    if (words[0] == "expose" || words[0] == "cancel") {
        // A second "expose" or "cancel" that arrives before the loop has woken is refused, so it
        // cannot overturn the first.
        if (!s.acquire_window || s.outcome != Outcome::Waiting) return 0;
        s.outcome = words[0] == "expose" ? Outcome::Exposed : Outcome::Cancelled;
        // Wakes the acquisition's loop, which looks again after each posted message.
        PostMessage(s.acquire_window, WM_NULL, 0, 0);
        return 1;
    }
    if (words[0] == "close") {
        if (!s.configure_window || s.configure_done) return 0;
        s.configure_done = true;
        PostMessage(s.configure_window, WM_NULL, 0, 0);
        return 1;
    }
    if (words[0] == "count") return s.initialisations;
    if (words[0] == "waiting") return s.acquire_window && s.outcome == Outcome::Waiting ? 1 : 0;
    return 0;
}

LRESULT CALLBACK SimulatorProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lparam);
        auto words = simcontrol::ControlWords(text ? text : "");
        // Text that is not a control command is dropped without a log line.
        if (!words) return 0;
        std::string line = "sim";
        for (const auto& w : *words) line += " " + w;
        // The command runs before its line is written, so the line carries the result, and the
        // sender gets the same number as the answer to its message.
        return logged(line, run_control(*words));
    }
    // Reading the log adds no line to it, so the length and the text agree as long as no other
    // call comes between.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(joined_log().size());
    case WM_GETTEXT:
        return simcontrol::AnswerGetText(joined_log(), wparam, lparam);
    default: return DefWindowProc(window, message, wparam, lparam);
    }
}

// The acquisition and settings windows: button 1 exposes (or closes the
// settings), button 2 cancels; closing the window cancels.
LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto& s = S();
    // One procedure serves both kinds of window, and only the stored handle tells them apart.
    const bool acquiring = window == s.acquire_window;
    switch (message) {
    case WM_COMMAND:
        // The ids 1 and 2 are those make_panel gives its buttons. No wake-up message is needed
        // here: the click is handled inside a dispatched message, after which run_until checks
        // again.
        if (acquiring && s.outcome == Outcome::Waiting && (LOWORD(wparam) == 1 || LOWORD(wparam) == 2))
            s.outcome = LOWORD(wparam) == 1 ? Outcome::Exposed : Outcome::Cancelled;
        if (!acquiring && (LOWORD(wparam) == 1 || LOWORD(wparam) == 2)) s.configure_done = true;
        return 0;
    // Closing only records the answer. The window is left standing because the entry that opened
    // it destroys it once its loop has ended.
    case WM_CLOSE:
        if (acquiring && s.outcome == Outcome::Waiting) s.outcome = Outcome::Cancelled;
        if (!acquiring) s.configure_done = true;
        return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
    }
}

void register_class(const char* name, WNDPROC proc) {
    WNDCLASS wc{};
    // Panels are opened again and again, so a class that is already known is left as it is.
    if (GetClassInfo(S().module, name, &wc)) return;
    wc.lpfnWndProc = proc;
    wc.hInstance = S().module;
    wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

// Builds a panel with a prompt and one or two buttons; a null second leaves the second button out.
// Returns a null handle when the panel itself cannot be created.
HWND make_panel(const char* window_class, const char* caption, HWND owner, const char* prompt,
                const char* first, const char* second) {
    register_class(window_class, &PanelProc);
    HWND panel = CreateWindow(window_class, caption, WS_POPUP | WS_CAPTION | WS_VISIBLE, 120, 100, 300, 120,
                              owner, HMENU{}, S().module, nullptr);
    if (!panel) return panel;
    CreateWindow("STATIC", prompt, WS_CHILD | WS_VISIBLE, 12, 10, 270, 20, panel, HMENU{}, S().module, nullptr);
    CreateWindow("BUTTON", first, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 40, 50, 100, 26, panel,
                 HMENU(1), S().module, nullptr);
    if (second)
        CreateWindow("BUTTON", second, WS_CHILD | WS_VISIBLE, 160, 50, 100, 26, panel, HMENU(2), S().module,
                     nullptr);
    return panel;
}

template <class Done>
void run_until(Done done) {
    MSG msg;
    // The condition is tested before each wait, so an answer already given ends the loop at once.
    // GetMessage returns only for posted messages, which is why run_control posts WM_NULL after
    // changing the state. WM_QUIT or an error also ends the loop, with the condition still false.
    while (!done() && GetMessage(&msg, HWND{}, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Low byte first, as bitmap headers require: 320 becomes 0x40, 0x01.
void put_u16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put_u32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

HGLOBAL block_of(const std::vector<std::uint8_t>& bytes, int cut) {
    // A cut of 10 turns a 40-byte header into 30 bytes. A negative cut counts as 0, and one larger
    // than the data leaves nothing.
    const std::size_t size = bytes.size() - std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(std::max(cut, 0)));
    // At least one byte is requested, because a moveable block of size 0 has no memory to lock.
    // Ownership passes to the caller.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<std::size_t>(size, 1));
    if (!block) return block;
    if (auto* p = static_cast<std::uint8_t*>(GlobalLock(block))) {
        std::memcpy(p, bytes.data(), size);
        GlobalUnlock(block);
    }
    return block;
}

// The image of an exposure: the synthetic radiograph at the set size, in
// 8-bit grey with its palette, or spread to 24 bits; the blocks can be cut
// short by the settings HeaderCut and PixelCut (bytes taken off the end).
void make_image(HGLOBAL* header, HGLOBAL* pixels) {
    const int width = std::max(1, setting("Image", "Width", 320));
    const int height = std::max(1, setting("Image", "Height", 240));
    // Any setting other than 24 gives 8 bits.
    const int bits = setting("Image", "Bits", 8) == 24 ? 24 : 8;
    const zwsensorsim::PackedDib picture = zwsensorsim::SyntheticRadiograph(width, height, 20);
    // Rounds each row up to a multiple of 4 bytes: 5 pixels at 24 bits need 15 bytes and take 16.
    const std::uint32_t stride = ((static_cast<std::uint32_t>(width) * bits / 8) + 3) & ~3u;
    std::vector<std::uint8_t> head(bits == 8 ? 40 + 256 * 4 : 40, 0);
    put_u32(&head[0], 40);
    put_u32(&head[4], static_cast<std::uint32_t>(width));
    put_u32(&head[8], static_cast<std::uint32_t>(height));
    put_u16(&head[12], 1);
    put_u16(&head[14], static_cast<unsigned>(bits));
    put_u32(&head[20], stride * static_cast<std::uint32_t>(height));
    // Resolution across and down in pixels per metre; 50000 means 0.02 mm per pixel.
    put_u32(&head[24], 50000);
    put_u32(&head[28], 50000);
    if (bits == 8) {
        put_u32(&head[32], 256);
        // Entry i is grey level i, so a pixel byte is its own brightness. The fourth byte of an
        // entry stays 0.
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) head[40 + i * 4 + c] = static_cast<std::uint8_t>(i);
    }
    std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        // Rows are stored from the bottom up: with 240 rows, picture row 0 goes into stored row
        // 239.
        std::uint8_t* row = &rows[stride * static_cast<std::size_t>(height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const std::uint8_t v = zwsensorsim::PixelAt(picture, x, y);
            if (bits == 8) row[x] = v;
            else row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
        }
    }
    *header = block_of(head, setting("Image", "HeaderCut", 0));
    *pixels = block_of(rows, setting("Image", "PixelCut", 0));
}

std::string text_arg(const char* text) {
    return text ? text : "(null)";
}

} // namespace

extern "C" {

int WINAPI ZWSDX_Initialize(const char* caller) {
    auto& s = S();
    // Calls are counted, and only the first one creates the simulator window; later ones just
    // raise the count.
    if (s.initialisations++ == 0) {
        register_class(kSimulatorClass, &SimulatorProc);
        s.simulator = CreateWindow(kSimulatorClass, "ZWSDX", WS_POPUP, 0, 0, 0, 0, HWND{}, HMENU{}, s.module,
                                   nullptr);
    }
    return logged("ZWSDX_Initialize(" + text_arg(caller) + ")", 1);
}

int WINAPI ZWSDX_Uninitialize(const char* caller) {
    auto& s = S();
    // The window goes with the last matching call, and surplus calls cannot push the count below
    // 0. The memory log is not cleared, so the next session still shows the earlier lines.
    if (s.initialisations > 0 && --s.initialisations == 0 && s.simulator) {
        DestroyWindow(s.simulator);
        s.simulator = HWND{};
    }
    return logged("ZWSDX_Uninitialize(" + text_arg(caller) + ")", 1);
}

int WINAPI ZWSDX_SetType(int kind) {
    // RefuseKind makes a valid kind fail on request. Its default 0 is outside the valid range and
    // so refuses nothing extra. A refused call leaves the previous kind in force.
    const bool refused = kind < kIntraOral || kind > kThirdKind || kind == setting("Sim", "RefuseKind", 0);
    if (!refused) S().kind = kind;
    return logged("ZWSDX_SetType(" + std::to_string(kind) + ")", refused ? 0 : 1);
}

int WINAPI ZWSDX_Acquire(HWND owner, HGLOBAL* header, HGLOBAL* pixels) {
    auto& s = S();
    char call[96];
    std::snprintf(call, sizeof call, "ZWSDX_Acquire(%lx)", static_cast<unsigned long>(owner.value));
    // While an acquisition waits, its loop also dispatches the host's messages, so the host can
    // call in again; that second call is refused here.
    if (!header || !pixels || s.acquire_window) return logged(call, 0);
    s.outcome = Outcome::Waiting;
    // 1 exposes and 2 cancels at once, without opening a window; other values wait for a button or
    // a "sim" command.
    const int automatic = setting("Sim", "AutoExpose", 0);
    if (automatic == 1) s.outcome = Outcome::Exposed;
    if (automatic == 2) s.outcome = Outcome::Cancelled;
    if (s.outcome == Outcome::Waiting) {
        const char* caption = s.kind == kPanoramic ? "SIDEXIS - Panoramique" : "SIDEXIS - Acquisition";
        s.acquire_window = make_panel(kAcquireClass, caption, owner, "Attente de l'exposition...", "Exposer",
                                      "Annuler");
        if (!s.acquire_window) return logged(call, 0);
        run_until([&] { return s.outcome != Outcome::Waiting; });
        DestroyWindow(s.acquire_window);
        s.acquire_window = HWND{};
    }
    // Covers a cancel and also a loop ended by WM_QUIT, where the outcome is still Waiting. The
    // caller's two handles are not touched.
    if (s.outcome != Outcome::Exposed) return logged(call, 0);
    make_image(header, pixels);
    return logged(call, *header && *pixels ? 1 : 0);
}

int WINAPI ZWSDX_Configure(HWND window) {
    auto& s = S();
    char call[64];
    std::snprintf(call, sizeof call, "ZWSDX_Configure(%lx)", static_cast<unsigned long>(window.value));
    if (s.configure_window) return logged(call, 0);
    // Set anew for each call, since the flag still holds the answer to the previous one. With
    // AutoClose on, no window opens and the call succeeds at once.
    s.configure_done = setting("Sim", "AutoClose", 0) != 0;
    if (!s.configure_done) {
        s.configure_window = make_panel(kConfigureClass, "SIDEXIS - Configuration", window,
                                        "Reglages de la passerelle SIDEXIS", "OK", nullptr);
        if (s.configure_window) {
            run_until([&] { return s.configure_done; });
            DestroyWindow(s.configure_window);
        }
        s.configure_window = HWND{};
    }
    return logged(call, 1);
}

} // extern "C"

namespace {

BOOL ZwSdxMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Window classes and windows are created with this handle, so it has to be stored before
        // the first entry is called.
        S().module = instance;
        // Loading and freeing are noted in the file only; the text read through WM_GETTEXT does
        // not show them.
        append_to_file("load");
    }
    if (reason == DLL_PROCESS_DETACH) append_to_file("free");
    return TRUE;
}

} // namespace

ZW_MODULE_EXPORTS({1, "ZWSDX_Initialize", (void*)&ZWSDX_Initialize},
                  {2, "ZWSDX_Uninitialize", (void*)&ZWSDX_Uninitialize},
                  {3, "ZWSDX_SetType", (void*)&ZWSDX_SetType},
                  {4, "ZWSDX_Acquire", (void*)&ZWSDX_Acquire},
                  {5, "ZWSDX_Configure", (void*)&ZWSDX_Configure}, )
ZW_MODULE_ENTRY(ZwSdxMain)
