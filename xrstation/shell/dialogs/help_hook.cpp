// F1 anywhere in the program's dialogs and boxes: the thread's message
// filter hook posts the registered message "zwhelp" to the main window,
// which opens the help file of the current help context.
#include "help_context.h"
#include "main_commands.h"
#include "program_state.h"
#include "win/keyboard_state.h"
#include "win/messages.h"
#include "win/process_environment.h"
#include "win/user.h"
#include "win/window.h"

UINT HelpMessage = 0;

namespace {
HHOOK g_hook{};
constexpr WORD kHelpCommand = 11;
} // namespace

LRESULT CALLBACK HelpKeyHook(int code, WPARAM wparam, LPARAM lparam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lparam);
    if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1 &&
        HelpMessage && MainWindows.main) {
        PostMessage(MainWindows.main, HelpMessage, (WPARAM)msg->hwnd, 0);
        return 1;
    }
    return CallNextHookEx(g_hook, code, wparam, lparam);
}

void InstallHelpHook(HWND) {
    HelpMessage = RegisterWindowMessage("zwhelp");
    if (!HelpMessage) return;
    g_hook = SetWindowsHookEx(WH_MSGFILTER, HelpKeyHook, HINSTANCE(), GetCurrentThreadId());
    ResetHelpContext();
}

void RemoveHelpHook() {
    if (g_hook) UnhookWindowsHookEx(g_hook);
    g_hook = HHOOK();
}

LRESULT OnHelpMessage(HWND main, HWND source) {
    if (HelpContext.file == kHelpHandledByDialog) {
        PostMessage(GetParent(source), WM_COMMAND, kHelpCommand, 0);
    } else if (HelpContext.file < 0 || HelpContext.file > 3) {
        ResetHelpContext();
    }
    if (HelpContext.file >= 0)
        WinHelp(main, HelpFileName(HelpContext.file), static_cast<UINT>(HelpContext.command),
                static_cast<ULONG_PTR>(HelpContext.data));
    return 0;
}
