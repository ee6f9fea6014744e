/*
 * Creates the scanner's window, carries out the commands sent to it as window text, and logs what
 * happened. A command arrives through WM_SETTEXT in WindowProc or directly through Run, and both
 * lead to on_command; a scan reads the installed paths anew and leaves the files to WriteResults.
 * WindowProc finds its object in a shared list that Create fills once the window exists and that
 * WM_DESTROY or the destructor clears, so messages outside that span get default handling. A
 * refused command is logged and answered with 0.
 */
#include "zwplatescan/plate_window.h"

#include "win/files.h"
#include "win/process_environment.h"
#include "win/profile.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "zwplatescan/plate_results.h"
#include "zwplatescan/plate_setup.h"

namespace zwplatescan {

namespace {

constexpr char kSettingsFile[] = "ZWPLATE.INI";

ATOM register_class(HINSTANCE instance, const char* name, WNDPROC procedure) {
    WNDCLASS wc{};
    // A class registered earlier counts as success. The 1 is no real atom, so callers may only
    // test the result for zero.
    if (GetClassInfo(instance, name, &wc)) return 1;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = name;
    return RegisterClass(&wc);
}

// The pointers do not own their scanners; the destructor takes its entry out before the object is
// gone.
std::vector<std::pair<HWND, PlateScanner*>>& scanners() {
    static std::vector<std::pair<HWND, PlateScanner*>> list;
    return list;
}

PlateScanner* scanner_of(HWND window) {
    for (auto& [w, s] : scanners())
        if (w == window) return s;
    return nullptr;
}

std::string log_file() {
    // Settings are read again for each line, so a changed LogFile applies from the next line on.
    const ProgramSettings settings = ReadProgramSettings();
    if (!settings.log_file.empty()) return settings.log_file;
    char folder[MAX_PATH] = {};
    GetWindowsDirectory(folder, sizeof folder);
    std::string path = folder;
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + "ZWPLATE.LOG";
}

} // namespace

ProgramSettings ReadProgramSettings() {
    ProgramSettings s;
    const int delay = static_cast<int>(GetPrivateProfileInt("PlateScan", "StartDelayMs", 0, kSettingsFile));
    // Values out of range fall back to the default instead of the nearest limit: a StartDelayMs of
    // 130000 gives 0, and a HoldMs of 700000 gives 5000.
    s.start_delay_ms = delay >= 0 && delay <= 120000 ? delay : 0;
    s.never_show = GetPrivateProfileInt("PlateScan", "NeverShow", 0, kSettingsFile) != 0;
    const int hold = static_cast<int>(GetPrivateProfileInt("PlateScan", "HoldMs", 5000, kSettingsFile));
    s.hold_ms = hold >= 0 && hold <= 600000 ? hold : 5000;
    char log[261] = {};
    GetPrivateProfileString("PlateScan", "LogFile", "", log, sizeof log, kSettingsFile);
    s.log_file = log;
    return s;
}

void AppendLog(const std::string& line) {
    HANDLE f = CreateFile(log_file().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                          0, HANDLE{});
    if (f == INVALID_HANDLE_VALUE) return;
    // An existing file opens at its start, so without this step new lines would overwrite the
    // oldest ones.
    SetFilePointer(f, 0, nullptr, FILE_END);
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

std::unique_ptr<PlateScanner> PlateScanner::Create(HINSTANCE instance, std::optional<Job> job,
                                                   bool quit_on_destroy) {
    const char* window_class = job ? kJobClass : kConfigClass;
    if (!register_class(instance, window_class, &WindowProc)) return nullptr;
    // The job is moved into the scanner here; from this line on only scanner->job_ may be read.
    std::unique_ptr<PlateScanner> scanner(new PlateScanner(std::move(job), quit_on_destroy));
    const std::string title = scanner->job_ ? scanner->job_->name : kConfigTitle;
    scanner->window_ = CreateWindow(window_class, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    40, 40, 360, 160, HWND{}, HMENU{}, instance, nullptr);
    if (!scanner->window_) return nullptr;
    // Messages sent while CreateWindow was running found no entry and went to DefWindowProc.
    scanners().emplace_back(scanner->window_, scanner.get());
    AppendLog(scanner->job_ ? "job " + scanner->job_->file : std::string("configuration"));
    return scanner;
}

PlateScanner::~PlateScanner() {
    // The entry goes first, so the WM_DESTROY caused by the next line no longer reaches this
    // object and posts no quit message.
    std::erase_if(scanners(), [this](const auto& entry) { return entry.second == this; });
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

LRESULT PlateScanner::Run(std::string_view text) {
    return on_command(text);
}

LRESULT PlateScanner::scan(const std::vector<std::string>& arguments) {
    const auto request = ReadScanRequest(arguments);
    const auto paths = ReadScannerPaths();
    // Arguments are judged first, then the job, then the installation; the log names the first of
    // these that fails. A configuration window has no job and so refuses to scan.
    if (!request || !job_ || !paths) {
        AppendLog(!request ? "refused: bad scan arguments"
                           : !job_ ? "refused: no job" : "refused: the scanner is not installed");
        return 0;
    }
    std::string error;
    const auto names = WriteResults(*request, paths->images, job_->identifier, error);
    if (!names) {
        AppendLog("refused: " + error);
        return 0;
    }
    std::string line = "scan";
    for (const auto& name : *names) line += " " + name;
    AppendLog(line);
    written_.insert(written_.end(), names->begin(), names->end());
    // Posted, not sent: the caller gets its count before the window closes.
    if (job_->auto_close) PostMessage(window_, WM_CLOSE, 0, 0);
    return static_cast<LRESULT>(names->size());
}

LRESULT PlateScanner::on_command(std::string_view text) {
    std::vector<std::string> words = zw::split_command_line(text);
    if (words.size() < 2 || words[0] != kControlPrefix) {
        AppendLog("unknown: " + std::string(text));
        return 0;
    }
    // A copy, because the erase below removes the word it came from. What remains in words is the
    // arguments alone.
    const std::string verb = words[1];
    words.erase(words.begin(), words.begin() + 2);
    if (verb == "scan") return scan(words);
    // Extra words after "close" or "quit" make the command unknown.
    if ((verb == "close" || verb == "quit") && words.empty()) {
        AppendLog(verb);
        PostMessage(window_, WM_CLOSE, 0, 0);
        return 1;
    }
    AppendLog("unknown: " + std::string(text));
    return 0;
}

LRESULT PlateScanner::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    PlateScanner* scanner = scanner_of(window);
    if (!scanner) return DefWindowProc(window, message, wparam, lparam);
    switch (message) {
    case WM_SETTEXT:
        // Commands, never a new title: the workstation finds the window by it.
        return scanner->on_command(lparam ? reinterpret_cast<const char*>(lparam) : "");
    case WM_DESTROY:
        std::erase_if(scanners(), [window](const auto& entry) { return entry.first == window; });
        // Clearing the handle shows callers of window() that it has closed and keeps the
        // destructor from destroying it again.
        scanner->window_ = HWND{};
        if (scanner->quit_on_destroy_) PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wparam, lparam);
    }
}

} // namespace zwplatescan
