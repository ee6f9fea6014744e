/*
 * Simulates an acquisition server that holds at most one exposure and hands it over through the
 * clipboard. ServerProc passes each WM_SETTEXT to command: "sim" texts go to simulate, which plays
 * the outside world by setting the exposure, the grab error or fixed answers, while other texts
 * are read by ReadServerCommand and answered from those settings. A client may poll for the
 * exposure or run a grab through grab_step, then fetches the image, which uses it up. The state in
 * g belongs to the process rather than to a window, so ResetServer is needed for a fresh start
 * between uses.
 */
#include "rvgpcsvr/rvgpc_server.h"

#include <cstring>
#include <map>

#include "simcontrol/sim_control.h"
#include "win/clipboard.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/user.h"
#include "zwsensorsim/radiograph.h"

namespace rvgpcsvr {
namespace {

struct State {
    HWND server{};
    bool quit_on_destroy = true;
    // Filled by "sim expose" and emptied by a successful hand-over to the clipboard; a new
    // exposure replaces one not yet fetched.
    std::optional<zwsensorsim::PackedDib> exposure;
    bool grabbing = false;
    // 0 doubles as "not yet", so a poll can return this value as it stands.
    long grab_error = 0;
    std::map<std::string, LRESULT> answers;
    std::string log;
} g;

void log_text(const std::string& text) {
    const std::string line = text + "\r\n";
    g.log += line;
    HANDLE f = CreateFile(kLogFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_ALWAYS, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return;
    SetFilePointer(f, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(f);
}

// Accepts the text only when stol used all of it: "-7" gives -7, while "12x" stops after 2 of 3
// characters and gives nothing. Empty and out-of-range texts throw inside and give nothing too.
std::optional<long> decimal(const std::string& text) {
    try {
        std::size_t used = 0;
        const long value = std::stol(text, &used);
        if (used == text.size()) return value;
    } catch (...) {
    }
    return std::nullopt;
}

// Moves the waiting exposure to the clipboard. It is forgotten only at the very end, so when
// memory or the clipboard cannot be had it still waits and a later request can fetch it.
bool put_exposure() {
    if (!g.exposure) return false;
    HGLOBAL block = GlobalAlloc(GHND, g.exposure->size());
    if (!block) return false;
    std::memcpy(GlobalLock(block), g.exposure->data(), g.exposure->size());
    GlobalUnlock(block);
    if (!OpenClipboard(g.server)) {
        // Ownership passes to the system with SetClipboardData; before that, the block has to be
        // freed here.
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
    g.exposure.reset();
    return true;
}

LRESULT simulate(const std::vector<std::string>& w) {
    if (w.empty()) return 0;
    if (w[0] == "expose") {
        if (w.size() > 1) {
            std::string error;
            // The result is assigned even when reading fails, so a bad file also drops an exposure
            // that was waiting.
            g.exposure = zwsensorsim::ImageFromFile(w[1], 20, error);
            if (!g.exposure) log_text("image: " + error);
            return g.exposure ? 1 : 0;
        }
        g.exposure = zwsensorsim::SyntheticRadiograph(kImageWidth, kImageHeight, 20);
        return 1;
    }
    if (w[0] == "grab" && w.size() == 2 && w[1] == "wait") {
        // Clears the error but keeps a waiting exposure, which the next poll of a grab would still
        // report as 1.
        g.grab_error = 0;
        return 1;
    }
    if (w[0] == "grab" && w.size() == 3 && w[1] == "error") {
        const auto code = decimal(w[2]);
        if (!code) return 0;
        g.grab_error = *code;
        return 1;
    }
    if (w[0] == "answer" && w.size() == 2) {
        g.answers.erase(w[1]);
        return 1;
    }
    if (w[0] == "answer" && w.size() == 3) {
        const auto value = decimal(w[2]);
        if (!value) return 0;
        g.answers[w[1]] = *value;
        return 1;
    }
    return 0;
}

// A missing or unreadable step counts as 0 and is answered 0. Starting and ending a grab change
// just the grabbing flag; the exposure and the error set outlast both.
LRESULT grab_step(std::optional<std::uint32_t> step) {
    switch (step.value_or(0)) {
    case 1:
        g.grabbing = true;
        return 1;
    case 2:
        // The order decides the answer: without a started grab it is 0 even if an exposure waits,
        // and during a grab an exposure wins over an error set. With error 5 set, polls give 5
        // until "sim expose", then 1.
        if (!g.grabbing) return 0;
        if (g.exposure) return 1;
        return g.grab_error;
    case 3:
        g.grabbing = false;
        return 1;
    default:
        return 0;
    }
}

LRESULT own_answer(const ServerCommand& c) {
    const std::string& w = c.word;
    if (w == "InitRVGMemory" || w == "FreeRVGMemory" || w == "StartRVGAcquiry" || w == "StopRVGAcquiry" ||
        w == "InitRVGAcquiry")
        return 1;
    // Asking leaves the exposure in place, so this may be polled repeatedly; the buffer request
    // below consumes it.
    if (w == "TestRVGAcquiry") return g.exposure ? -1 : 0;
    if (w == "GetRVGBufferHandle") return put_exposure() ? -1 : 0;
    if (w == "TestAndGrabRVGPCImage") return grab_step(c.numbers.empty() ? std::nullopt : c.numbers[0]);
    return 0;
}

// The answer is worked out before it is logged, so a failed "sim expose FILE" logs its "image: "
// line first and then the text with "-> 0". A set answer replaces the word's own behaviour as
// well: with one set for TestAndGrabRVGPCImage, the grab state no longer changes.
LRESULT command(const std::string& text) {
    if (const auto control = simcontrol::ControlWords(text)) {
        const LRESULT answer = simulate(*control);
        log_text(text + " -> " + std::to_string(answer));
        return answer;
    }
    const ServerCommand c = ReadServerCommand(text);
    const auto set = g.answers.find(c.word);
    LRESULT answer;
    if (set != g.answers.end()) {
        answer = set->second;
        // A set answer of -1 to the image request still hands the image over.
        if (c.word == "GetRVGBufferHandle") put_exposure();
    } else {
        answer = own_answer(c);
    }
    log_text(text + " -> " + std::to_string(answer));
    return answer;
}

LRESULT CALLBACK ServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        return command(lParam ? reinterpret_cast<const char*>(lParam) : "");
    case WM_GETTEXT:
        return simcontrol::AnswerGetText(g.log, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(g.log.size());
    case WM_CLOSE:
        log_text("WM_CLOSE");
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        // A newer window may have taken g.server over, so the handle is cleared just for the
        // window it names.
        if (g.server == window) g.server = HWND();
        // A host with its own message loop turns this off, or closing the server would end that
        // loop too.
        if (g.quit_on_destroy) PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

ServerCommand ReadServerCommand(std::string_view text) {
    ServerCommand c;
    std::size_t i = 0;
    // Skips any run of blanks and returns the next word as a view into text, advancing i; nothing
    // at the end. A blank text therefore leaves the word empty and the numbers without entries.
    auto next_word = [&]() -> std::optional<std::string_view> {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) return std::nullopt;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        return text.substr(start, i - start);
    };
    if (const auto word = next_word()) c.word = std::string(*word);
    while (const auto word = next_word()) {
        std::optional<std::uint32_t> value;
        // Eight hexadecimal digits fill 32 bits; a longer word is stored as nullopt, even with
        // leading zeros, so later numbers keep their positions.
        if (word->size() <= 8) {
            std::uint32_t v = 0;
            bool ok = true;
            for (char ch : *word) {
                int d = ch >= '0' && ch <= '9' ? ch - '0'
                        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                 : -1;
                if (d < 0) {
                    ok = false;
                    break;
                }
                // Each digit moves the value up four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
                v = v << 4 | static_cast<std::uint32_t>(d);
            }
            if (ok) value = v;
        }
        c.numbers.push_back(value);
    }
    return c;
}

// The window and its quit setting stay, as does the log file; the log kept in memory is cleared.
void ResetServer() {
    g.exposure.reset();
    g.grabbing = false;
    g.grab_error = 0;
    g.answers.clear();
    g.log.clear();
}

HWND CreateServerWindow(HINSTANCE instance, bool quit_on_destroy) {
    WNDCLASS wc{};
    // Lets a process create the window again after closing it, without registering the class
    // twice.
    if (!GetClassInfo(instance, kServerClass, &wc)) {
        wc.lpfnWndProc = ServerProc;
        wc.hInstance = instance;
        wc.lpszClassName = kServerClass;
        RegisterClass(&wc);
    }
    // Shared by the process: the latest call decides for windows created earlier as well.
    g.quit_on_destroy = quit_on_destroy;
    g.server = CreateWindow(kServerClass, "RvgPc", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(),
                            instance, nullptr);
    return g.server;
}

} // namespace rvgpcsvr
