/*
 * Takes the program from its command line to a shown main window and tears it down again after the
 * message loop. StartProgram first makes sure no other copy runs, then moves to the program's
 * folder, loads the language library, checks the JPEG library, registers the window classes, reads
 * the configuration and creates the main window. Later steps use the current folder, modules and
 * globals set by earlier ones, so the order matters. Failures after the single-instance check
 * leave through fail, which gives back the language library and the mutex.
 */
#include "startup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "command_switches.h"
#include "dialog_utilities.h"
#include "file_checks.h"
#include "language_code.h"
#include "link_window.h"
#include "main_window.h"
#include "message_boxes.h"
#include "notice_window.h"
#include "patient_store.h"
#include "program_library.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "resource_dialogs.h"
#include "startup_config.h"
#include "uikit32/uikit32.h"
#include "wait_cursor.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/process.h"
#include "win/time.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

constexpr char kCaption[] = "PELVAR - Lumoray";
constexpr char kSplashFile[] = "ZWSPLASH.BMP";
constexpr DWORD kSplashMinimumMs = 1000;

// Held open for the whole run: the named mutex exists as long as a handle to it is open, and its
// existence is what a second copy detects.
HANDLE g_mutex;
DWORD g_start_tick;
CommandSwitches g_switches;

void bring_forward(HWND running) {
    if (IsIconic(running)) ShowWindow(running, SW_SHOWNORMAL);
    SetForegroundWindow(running);
    SetFocus(running);
}

// True when another copy runs; its main window is then brought forward.
bool another_copy_runs() {
    HANDLE mutex = CreateMutex(nullptr, TRUE, kProgramMutexName);
    // Read straight after CreateMutex, before another call can replace the error code.
    // ERROR_ACCESS_DENIED also means that the mutex exists, only that this process may not open
    // it.
    DWORD error = GetLastError();
    // Ownership is not needed; the open handle alone marks the running copy.
    if (mutex) ReleaseMutex(mutex);
    bool held = error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
    // A main window found without the mutex also counts as a running copy.
    HWND running = FindWindow(kMainClassName, nullptr);
    if (!held && !running) {
        g_mutex = mutex;
        return false;
    }
    if (running) bring_forward(running);
    if (mutex) CloseHandle(mutex);
    return true;
}

void enter_program_folder() {
    char path[MAX_PATH] = "";
    GetModuleFileName(HMODULE(), path, sizeof path);
    // "C:\PROG\XR.EXE" becomes "C:\PROG". Files named relative to the current folder, such as the
    // splash bitmap, are found there afterwards.
    if (char* slash = std::strrchr(path, '\\')) {
        *slash = '\0';
        SetCurrentDirectory(path);
    }
}

// "XRRES" and the first two characters of the code ("UK" read as "RU"),
// else "XRRESEN.DLL", else the program's own module.
void load_language_library() {
    ShowWaitCursor();
    ReadLanguageCode();
    PhoneFieldAllowance = std::strncmp(LanguageCode, "CH", 2) == 0 ? 6 : 0;
    // This changes the global LanguageCode itself, not just the file name, so later readers see
    // "RU" too.
    if (std::strncmp(LanguageCode, "UK", 2) == 0) {
        LanguageCode[0] = 'R';
        LanguageCode[1] = 'U';
    }
    std::string name = "XRRES";
    for (int i = 0; i < 2 && LanguageCode[i]; ++i) name += LanguageCode[i];
    // Seven characters means the code supplied both of its letters: "UK" ends as "XRRESRU.DLL".
    if (name.size() == 7) name += ".DLL";
    if (HINSTANCE lib = LoadLibrary(name.c_str())) {
        Modules.language = lib;
        return;
    }
    if (HINSTANCE lib = LoadLibrary("XRRESEN.DLL")) {
        Modules.language = lib;
        return;
    }
    std::fprintf(stderr,
                 "xrstation: no language library could be loaded (tried %s and XRRESEN.DLL)\n",
                 name.c_str());
}

// An outdated JPEG library lacks its ordinal 103; a missing one is no fault.
bool jpeg_library_fits() {
    HINSTANCE jpeg = LoadProgramLibrary("zwjpeg32.dll");
    if (!jpeg) return true;
    bool fits = GetProcAddress(jpeg, MAKEINTRESOURCE(103)) != nullptr;
    // Loaded only to look for the ordinal, so it is released at once.
    FreeLibrary(jpeg);
    return fits;
}

// Shown while the splash is still up, so not through ShowInfoMessage.
void tell_jpeg_library_outdated() {
    std::string text = LanguageString(IDS_JPEG_LIBRARY_OUTDATED, 255);
    MessageBox(HWND(), text.c_str(), MessageCaption, MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
    ShowNotice(HWND(), 0, nullptr);
}

// Call it after the failure message has been shown, because it frees the language library that
// supplies the texts.
int fail(int code) {
    ReleaseProgramHandles();
    return code;
}

int chosen_show_command(HWND main, int show) {
    // On a screen 640 pixels wide the window is maximised whatever the caller asked for; otherwise
    // the window property decides, and is removed once read.
    bool maximised = GetSystemMetrics(SM_CXSCREEN) == 640 ||
                     static_cast<int>(GetProp(main, MAKEINTATOM(kMaximisedProperty))) != 0;
    RemoveProp(main, MAKEINTATOM(kMaximisedProperty));
    return maximised ? SW_SHOWMAXIMIZED : show;
}

void show_main_window(HWND main, int show) {
    if (g_switches.link || g_switches.alias_link) {
        // With both link switches given, the plain link wins and AliasLinkMode is left alone.
        if (!g_switches.link) AliasLinkMode = true;
        // The main window becomes a child of the suite's window only when the link window exists,
        // hiding was asked for and the suite's handle still names a window.
        if (CreateLinkWindow(g_switches.debug) && g_switches.hide) {
            HWND suite(g_switches.suite_window);
            if (g_switches.suite_window && IsWindow(suite)) SetParent(main, suite);
        }
        if (g_switches.hide) {
            ShowWindow(main, SW_HIDE);
            return;
        }
    }
    ShowWindow(main, show);
    SetFocus(main);
}

} // namespace

void ReleaseProgramHandles() {
    // Before a language library is loaded Modules.language equals Modules.program, which must not
    // be freed here. Both handles are cleared afterwards, so a second call does nothing.
    if (Modules.language && Modules.language != Modules.program) FreeLibrary(Modules.language);
    Modules.language = HINSTANCE();
    if (g_mutex) CloseHandle(g_mutex);
    g_mutex = HANDLE();
}

int StartProgram(HINSTANCE instance, LPCSTR command_line, int show) {
    std::string line = command_line ? command_line : "";
    g_switches = ParseCommandSwitches(line);
    g_start_tick = GetTickCount();
    std::snprintf(MessageCaption, sizeof MessageCaption, "%s", kCaption);
    ShowWaitCursor();

    if (another_copy_runs()) return 0;

    Modules.program = instance;
    Modules.language = instance;
    enter_program_folder();
    std::string splash = std::string(".\\") + kSplashFile;
    if (!g_switches.linked() && FileExists(splash.c_str())) ShowNotice(HWND(), 1, splash.c_str());

    load_language_library();
    TIFFTestNewExpoData();
    if (!jpeg_library_fits()) {
        tell_jpeg_library_outdated();
        return fail(0);
    }
    if (RegisterMainClasses() != 0) {
        ShowNotice(HWND(), 0, nullptr);
        ShowInfoMessage(HWND(), IDS_CLASS_REGISTRATION_FAILED);
        return fail(0);
    }
    if (!LoadStartupConfig(line.c_str())) return fail(0);
    InitZControl();

    HWND main = ResCreateDialog(Modules.program, MAKEINTRESOURCE(IDD_MAIN_WINDOW), HWND(), nullptr);
    if (!main) {
        ShowNotice(HWND(), 0, nullptr);
        ShowInfoMessage(HWND(), IDS_MAIN_WINDOW_FAILED);
        if (Modules.bitmaps) FreeLibrary(Modules.bitmaps);
        Modules.bitmaps = HINSTANCE();
        return fail(2);
    }
    MainWindows.main = main;
    CreateSharedGdi(line.c_str());
    LoadAcquisitionConfig();
    // Sent by hand once MainWindows.main, the shared drawing objects and the acquisition
    // configuration are in place.
    SendMessage(main, WM_INITDIALOG, 0, 0);
    InitWorkstationContext();
    OpenAcquisitionSession();
    show = chosen_show_command(main, show);
    SetWindowEnabled(main, TRUE);

    // The unsigned difference stays right when the tick counter wraps. With 600 ms elapsed, the
    // splash is kept for 400 ms more.
    DWORD elapsed = GetTickCount() - g_start_tick;
    NextPatient();
    ClearCurrentPatient();
    // The wait only keeps the splash up: a linked start has none.
    if (NoticeWindow() && elapsed < kSplashMinimumMs) PumpMessagesFor(kSplashMinimumMs - elapsed);
    ShowNotice(HWND(), 0, nullptr);

    show_main_window(main, show);
    return kContinueToLoop;
}

// The mutex is released last, so a new copy cannot get past another_copy_runs while the settings
// are still being written.
int EndProgram() {
    EndZControl();
    FreeWorkstationContext();
    SaveShutdownConfig();
    ReleaseProgramHandles();
    return 1;
}
