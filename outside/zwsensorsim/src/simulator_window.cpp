/*
 * Runs the simulator behind a window whose text messages are its command channel: WM_SETTEXT
 * brings a command and returns its answer, and WM_GETTEXT reads the log. WindowProc finds the
 * object in a static list of windows, and on_command parses the text, lets state_ handle it, puts
 * a handed-over picture on the clipboard and logs both sides. Create adds the list entry once the
 * window exists; WM_DESTROY or the destructor removes it.
 */
#include "zwsensorsim/simulator_window.h"

#include <cstring>

#include "devkit/clipboard_dib.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/time.h"
#include "win/user.h"

namespace zwsensorsim {

namespace {

ATOM register_class(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASS wc{};
    // Registering the same class name twice would fail, so an existing class is reused. The 1 is
    // only a nonzero success value, not the atom; Create just tests for zero.
    if (GetClassInfo(instance, kWindowClass, &wc)) return 1;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = kWindowClass;
    return RegisterClass(&wc);
}

HGLOBAL block_of(const PackedDib& dib) {
    // GHND asks for movable memory, which the clipboard requires.
    HGLOBAL block = GlobalAlloc(GHND, dib.size());
    if (void* p = block ? GlobalLock(block) : nullptr) {
        std::memcpy(p, dib.data(), dib.size());
        GlobalUnlock(block);
        return block;
    }
    // GlobalFree returns null when it succeeds, so a block that could not be locked is released
    // and reported as no block.
    return block ? GlobalFree(block) : HGLOBAL{};
}

// The simulator of each window, for the window procedure.
std::vector<std::pair<HWND, SensorSimulator*>>& simulators() {
    static std::vector<std::pair<HWND, SensorSimulator*>> list;
    return list;
}

SensorSimulator* simulator_of(HWND window) {
    for (auto& [w, s] : simulators())
        if (w == window) return s;
    return nullptr;
}

} // namespace

SensorSimulator::SensorSimulator(SimSettings settings, bool quit_on_destroy)
    : state_(settings), quit_on_destroy_(quit_on_destroy), log_file_(settings.log_file) {}

// Kept in memory for WM_GETTEXT, and appended to the settings' log file so
// that what the simulator received can be read after it ended.
void SensorSimulator::add_log(std::string line) {
    if (!log_file_.empty()) {
        HANDLE f = CreateFile(log_file_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, 0, HANDLE{});
        if (f != INVALID_HANDLE_VALUE) {
            // OPEN_ALWAYS keeps the old contents but starts writing at offset 0; without this seek
            // each line would overwrite the start of the log.
            SetFilePointer(f, 0, nullptr, FILE_END);
            const std::string text = line + "\r\n";
            DWORD written = 0;
            WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            CloseHandle(f);
        }
    }
    log_.push_back(std::move(line));
}

std::unique_ptr<SensorSimulator> SensorSimulator::Create(HINSTANCE instance, SimSettings settings,
                                                         bool quit_on_destroy) {
    if (!register_class(instance, &WindowProc)) return nullptr;
    std::unique_ptr<SensorSimulator> sim(new SensorSimulator(std::move(settings), quit_on_destroy));
    sim->window_ = CreateWindow(kWindowClass, "Simulateur de capteur", WS_OVERLAPPEDWINDOW, 0, 0,
                                320, 120, HWND{}, HMENU{}, instance, nullptr);
    // The destructor runs on this return and skips DestroyWindow because window_ is null.
    if (!sim->window_) return nullptr;
    // Until here the window's messages went to DefWindowProc.
    simulators().emplace_back(sim->window_, sim.get());
    return sim;
}

SensorSimulator::~SensorSimulator() {
    // The entry is removed before the window is destroyed, so messages sent during DestroyWindow
    // reach DefWindowProc and not this dying object. This path therefore posts no quit message.
    std::erase_if(simulators(), [this](const auto& entry) { return entry.second == this; });
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

LRESULT SensorSimulator::Run(std::string_view text) {
    return on_command(std::string(text).c_str());
}

LRESULT SensorSimulator::on_command(const char* text) {
    const std::string_view command_text = text ? text : "";
    const Command command = ReadCommand(command_text);
    add_log("> " + std::string(command_text));
    // The log belongs to the window, so state_ is not asked. The count already includes the line
    // of this very command, added just above.
    Outcome outcome = command.verb == Verb::Log ? Outcome{static_cast<std::int32_t>(log_.size())}
                                                : state_.Handle(command, GetTickCount());
    if (outcome.hand_over) {
        HGLOBAL block = block_of(*outcome.hand_over);
        // The block is freed here only if the clipboard did not take it. The answer then drops to
        // 0, so the caller does not look for a picture.
        if (!devkit::PutDibOnClipboard(window_, block)) {
            if (block) GlobalFree(block);
            outcome.answer = 0;
        }
    }
    std::string line = "< " + std::to_string(outcome.answer);
    if (command.verb == Verb::Unknown) line += " (unknown command)";
    if (command.verb == Verb::Expose && !state_.refusal().empty())
        line += " (" + state_.refusal() + ")";
    add_log(std::move(line));
    // Posted, not sent, so that the answer gets back to the sender before the window closes.
    if (outcome.quit) PostMessage(window_, WM_CLOSE, 0, 0);
    return outcome.answer;
}

std::string SensorSimulator::log_text() const {
    std::string text;
    for (const auto& line : log_) text += line + "\r\n";
    return text;
}

LRESULT SensorSimulator::on_get_text(WPARAM size, char* buffer) const {
    if (!buffer || size == 0) return 0;
    const std::string text = log_text();
    // size counts the terminating zero: with size 5, four characters are copied. A size of 0 has
    // returned above, since size - 1 would wrap round.
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT SensorSimulator::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    SensorSimulator* sim = simulator_of(window);
    if (!sim) return DefWindowProc(window, message, wparam, lparam);
    switch (message) {
    case WM_SETTEXT:
        // DefWindowProc is not called, so the window's title stays as it was and the result is the
        // command's answer.
        return sim->on_command(reinterpret_cast<const char*>(lparam));
    case WM_GETTEXT:
        return sim->on_get_text(wparam, reinterpret_cast<char*>(lparam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(sim->log_text().size());
    case WM_DESTROY:
        // The handle may be given to another window later: forget it.
        std::erase_if(simulators(), [window](const auto& entry) { return entry.first == window; });
        // Without this the destructor would try to destroy a handle that is gone.
        sim->window_ = HWND{};
        if (sim->quit_on_destroy_) PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wparam, lparam);
    }
}

} // namespace zwsensorsim
