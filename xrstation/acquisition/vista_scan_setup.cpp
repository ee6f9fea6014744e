// The phosphor-plate scanner's setup as its installer leaves it, the
// configuration program, and the message wait every step of the link uses.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "file_checks.h"
#include "message_boxes.h"
#include "program_state.h"
#include "xrres_ids.h"
#include "sensor_binding.h"
#include "vista_scan.h"
#include "win/messages.h"
#include "win/process.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/time.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/input.h"
#include "win/window.h"

// Reads the scanner's registry values into one shared state object, derives the program path from
// them, and runs the configuration program while holding its owner window disabled.
// ReadVistaScanSetup refills that state and has to succeed before the path is used, so
// RunVistaScanConfig calls it first. Waiting goes through DispatchUntil, which keeps dispatching
// this thread's messages; window procedures can therefore run in the middle of a wait.
VistaScanState VistaScanSetup;
double VistaScanBlockedMs = 0;

namespace {

// Same order as the targets in ReadVistaScanSetup, which pairs the two by index.
constexpr const char* kValues[] = {"VistaScanEasyApp", "VistaScanEasyJobs", "IniFile"};
constexpr DWORD kLookAgainMs = 50;

// A text value of at most 260 bytes; false when it cannot be read.
bool read_value(HKEY key, const char* name, std::string& out) {
    // Zero-filled and one byte larger than the size offered, because the registry may return text
    // without its terminator. A longer value makes the query fail and counts as unreadable.
    char buffer[kVistaScanText + 1] = {};
    DWORD size = kVistaScanText;
    DWORD type = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) !=
        ERROR_SUCCESS)
        return false;
    out.assign(buffer, strnlen(buffer, kVistaScanText));
    return true;
}

} // namespace

std::string VistaScanProgramPath(std::string_view commandLine) {
    const auto slash = commandLine.rfind('\\');
    // Searching from the last backslash keeps blanks in folder names: "C:\My Scans\app.exe /x"
    // gives "C:\My Scans\app.exe". Without a blank after it the whole text is kept.
    const auto blank = commandLine.find(' ', slash == std::string_view::npos ? 0 : slash);
    return std::string(commandLine.substr(0, blank));
}

std::string VistaScanImageFolder(std::string_view setting) {
    std::string folder(setting);
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

int ReadVistaScanSetup() {
    VistaScanState& s = VistaScanSetup;
    std::string* texts[] = {&s.commandLine, &s.jobFolder, &s.settingsFile};
    // Emptied first, so that nothing from an earlier reading survives a failed one.
    for (std::string* text : texts) text->clear();
    s.programPath.clear();
    HKEY key{};
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kVistaScanKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        for (int i = 0; i < 3; ++i)
            if (!read_value(key, kValues[i], *texts[i])) break;
        RegCloseKey(key);
    }
    // One test covers a missing key, an unreadable value and an empty one, since each leaves a
    // text empty.
    if (std::ranges::any_of(texts, [](const std::string* t) { return t->empty(); })) return 0;
    s.programPath = VistaScanProgramPath(s.commandLine);
    return FileExists(s.programPath.c_str()) ? 1 : 0;
}

void ShowVistaScanMessage(HWND owner, UINT id, std::string_view text, int number) {
    std::string message = LanguageString(id, 511);
    if (message.empty()) return;
    message = FormatWithNumber(FormatWithText(message, text), number);
    MessageBox(owner, message.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

bool VistaScanProcessRuns(HANDLE process) {
    DWORD code = 0;
    // A failed query counts as ended, so a wait on the process does not hang on it.
    return GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
}

bool DispatchUntil(const std::function<bool()>& done, DWORD limitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (done()) return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        const DWORD elapsed = GetTickCount() - start;
        if (limitMs != kVistaScanNoLimit && elapsed >= limitMs) return false;
        MSG msg;
        if (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The program is ending: its own loop must see the quit too.
                PostQuitMessage(static_cast<int>(msg.wParam));
                // May be false even without a limit, so callers can't take the condition as met.
                return done();
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        // The limit test above guarantees elapsed < limitMs, so this can't wrap. With 30 ms left
        // the wait is 30, with 400 it is 50.
        const DWORD rest = limitMs == kVistaScanNoLimit ? kLookAgainMs : limitMs - elapsed;
        const auto blocked = std::chrono::steady_clock::now();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min(rest, kLookAgainMs), QS_ALLINPUT);
        VistaScanBlockedMs += std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - blocked)
                                  .count();
    }
}

void RunVistaScanConfig(HWND owner) {
    if (!ReadVistaScanSetup()) return;
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // Quoted, so that a folder with blanks stays one argument.
    std::string commandLine = "\"" + VistaScanSetup.programPath + "\"";
    if (!CreateProcess(VistaScanSetup.programPath.c_str(), commandLine.data(), nullptr, nullptr,
                       FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &started)) {
        ShowVistaScanMessage(owner, IDS_PLATE_SCANNER_NOT_STARTED, VistaScanSetup.programPath);
        return;
    }
    CloseHandle(started.hThread);
    const auto shown = [] { return FindWindow(kVistaScanConfigClass, nullptr) != HWND(); };
    // The program's end also stops this wait, as its window could then no longer appear.
    DispatchUntil([&] { return shown() || !VistaScanProcessRuns(started.hProcess); },
                  kVistaScanWindowWaitMs);
    CloseHandle(started.hProcess);
    EnableWindow(owner, FALSE);
    // Returns at once when the window never showed, so the owner is enabled again straight away.
    DispatchUntil([&] { return !shown(); }, kVistaScanNoLimit);
    EnableWindow(owner, TRUE);
}
