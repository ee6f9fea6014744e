/*
 * Simulates an image server behind a hidden window: a command arrives as WM_SETTEXT and the
 * message result is its answer. ServerProc hands the text to command, which either lets simulate
 * change settings for a "sim" text or looks up an answer, logs it and carries out side effects:
 * monitor files written from the clipboard, or an exposure put on it. These steps share g, so
 * answers and an image set by earlier control texts shape later commands. CreateServerWindow has
 * to come first, because the clipboard is opened in the name of g.server. WM_CLOSE destroys the
 * window, which in turn posts the quit message.
 */
#include "rvg32016/rvg32000_server.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "rvg32016/monitor_command.h"
#include "simcontrol/sim_control.h"
#include "win/clipboard.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/user.h"
#include "zwsensorsim/radiograph.h"

namespace rvg32016 {
namespace {

// image_file selects the exposure: no text for the synthetic radiograph, "empty" for a block of
// size 0, anything else the path of a file. answers holds overrides by command word, and log
// repeats in memory what goes to the log file, for WM_GETTEXT.
struct State {
    HWND server{};
    std::map<std::string, LRESULT> answers;
    std::string image_file;
    std::string log;
} g;

std::string monitor_path(const std::string& name) {
    return std::string(kMonitorFolder) + "\\" + name;
}

void write_file(const std::string& path, const void* bytes, std::size_t size, bool append = false) {
    // OPEN_ALWAYS keeps the old contents, so appending must move to the end or the new bytes would
    // overwrite the start; CREATE_ALWAYS cuts an existing file to nothing. A file that cannot be
    // opened is skipped silently.
    HANDLE f = CreateFile(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          append ? OPEN_ALWAYS : CREATE_ALWAYS, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return;
    if (append) SetFilePointer(f, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(f, bytes, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(f);
}

void write_text(const std::string& name, const std::string& text) {
    CreateDirectory(kMonitorFolder, nullptr);
    write_file(monitor_path(name), text.data(), text.size());
}

void log_text(const std::string& text) {
    const std::string line = text + "\r\n";
    write_file(kLogFile, line.data(), line.size(), true);
    g.log += line;
}

// The clipboard's CF_DIB bytes written to the monitor file; the file is
// removed when the clipboard holds no image.
void write_clipboard_image(const std::string& name) {
    CreateDirectory(kMonitorFolder, nullptr);
    const std::string path = monitor_path(name);
    DeleteFile(path.c_str());
    if (!OpenClipboard(g.server)) return;
    // A block of size 0 counts as no image, so the file deleted above stays away. The handle still
    // belongs to the clipboard, hence unlocked here but not freed.
    if (HGLOBAL block = HGLOBAL(GetClipboardData(CF_DIB)); block && GlobalSize(block)) {
        if (const void* bytes = GlobalLock(block)) {
            write_file(path, bytes, GlobalSize(block));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
}

// Builds the image chosen by image_file and replaces the clipboard's contents with it as CF_DIB. A
// file is read anew at each call, so one that cannot be read shows up here, as an "image: " log
// line and false, not when "sim image" names it.
bool put_exposure() {
    zwsensorsim::PackedDib dib;
    if (g.image_file == "empty") {
        // a block of size 0
    } else if (g.image_file.empty()) {
        dib = zwsensorsim::SyntheticRadiograph(kSnapWidth, kSnapHeight, 20);
    } else {
        std::string error;
        auto file = zwsensorsim::ImageFromFile(g.image_file, 20, error);
        if (!file) {
            log_text("image: " + error);
            return false;
        }
        dib = std::move(*file);
    }
    // The clipboard wants movable memory, which GHND gives.
    HGLOBAL block = GlobalAlloc(GHND, dib.size());
    if (!block) return false;
    if (!dib.empty()) {
        std::memcpy(GlobalLock(block), dib.data(), dib.size());
        GlobalUnlock(block);
    }
    // Until SetClipboardData takes the block it is ours, so a clipboard that cannot be opened
    // means freeing it here. After the hand-over the system owns it and it must not be freed.
    if (!OpenClipboard(g.server)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
    return true;
}

LRESULT simulate(const std::vector<std::string>& w) {
    if (w.empty()) return 0;
    if (w[0] == "answer" && w.size() == 2) {
        g.answers.erase(w[1]);
        return 1;
    }
    if (w[0] == "answer" && w.size() == 3) {
        try {
            // The number is converted before the map entry is made, so a word that stol rejects
            // leaves the earlier answer, or its absence, untouched.
            g.answers[w[1]] = std::stol(w[2]);
        } catch (...) {
            return 0;
        }
        return 1;
    }
    if (w[0] == "image") {
        g.image_file = w.size() > 1 ? w[1] : "";
        return 1;
    }
    return 0;
}

LRESULT answer_of(const std::string& word) {
    const auto set = g.answers.find(word);
    return set != g.answers.end() ? set->second : DefaultAnswer(word);
}

// Control texts are tested first and never reach the answer table. For other texts the answer is
// settled and logged before the side effects, so an "image: " line from a failed exposure follows
// the line of its command.
LRESULT command(const std::string& text) {
    if (const auto control = simcontrol::ControlWords(text)) {
        log_text(text);
        return simulate(*control);
    }
    const std::vector<std::string> w = SplitCommand(text);
    const LRESULT answer = answer_of(w[0]);
    log_text(text + " -> " + std::to_string(answer));
    if (const auto display = ReadDisplayCommand(w)) {
        write_clipboard_image("MONITOR.DIB");
        write_text("MONITOR.TXT", DisplayFileText(*display));
    } else if (const auto slot = ReadSheetSlotCommand(w)) {
        char name[16];
        // The low byte names the files: slot 5 gives SLOT05, and 0x105 also gives SLOT05. The
        // longest name, SLOT255, fits the buffer with room to spare.
        std::snprintf(name, sizeof name, "SLOT%02d", static_cast<int>(slot->slot & 0xFF));
        write_clipboard_image(std::string(name) + ".DIB");
        std::string table;
        for (std::size_t i = 0; i < slot->table.size(); ++i)
            table += (i ? " " : "") + std::to_string(slot->table[i]);
        write_text(std::string(name) + ".TXT", "table=" + table + "\n");
    } else if (w[0] == "SetPatientName" && w.size() == 2) {
        write_text("PATIENT.TXT", w[1] + "\n");
    } else if (w[0] == "SetMonitorSource" && w.size() == 2) {
        write_text("SOURCE.TXT", w[1] + "\n");
    } else if (w[0] == "SnapFrame" && answer != 0) {
        // Reached with a nonzero answer, so "sim answer SnapFrame 0" plays a refusal that leaves
        // the clipboard alone. A failed exposure turns the answer into 0.
        if (!put_exposure()) return 0;
    }
    return answer;
}

LRESULT CALLBACK ServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        return command(lParam ? reinterpret_cast<const char*>(lParam) : "");
    case WM_GETTEXT:
        return simcontrol::AnswerGetText(g.log, wParam, lParam);
    case WM_GETTEXTLENGTH:
        // The length leaves out the closing zero, as the message requires; the asking side adds
        // room for it.
        return static_cast<LRESULT>(g.log.size());
    case WM_CLOSE:
        log_text("WM_CLOSE");
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

// The answer of a word without an override; the comparison is exact, including upper and lower
// case.
LRESULT DefaultAnswer(const std::string& word) {
    static const char* const kAnswered[] = {
        "InitRVGMemory",   "FreeRVGMemory",      "InitRVGAcquiry", "StartRVGAcquiry",
        "SetMonitorSource", "SetPatientName",    "StopRVGAcquiry", "DisplayImage",
        "DisplayDIBImage", "PrepareModePlanche", "SnapFrame",      "SetRvgConfig",
        "AddDibToStatus",  "XrayClose"};
    for (const char* known : kAnswered)
        if (word == known) return 1;
    return 0; // "TestRVGAcquiry" and anything unknown
}

bool CreateServerWindow(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ServerProc;
    wc.hInstance = instance;
    wc.lpszClassName = kServerClass;
    RegisterClass(&wc);
    g.server = CreateWindow(kServerClass, "Rvg32000", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(),
                            instance, nullptr);
    return g.server != HWND();
}

} // namespace rvg32016
