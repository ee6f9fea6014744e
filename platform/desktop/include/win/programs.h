// Starting programs: WinExec, ShellExecute, WaitForInputIdle. Nothing goes
// through a shell: the command line is split and the program executed
// directly (CreateProcess of the modules area). A command whose program is
// a ".pif" file starts the program that file names, in the folder it names:
//
//     [Program]
//     Path=C:\IMAGING\IMAGE.EXE      ; the program (relative: to the file)
//     Folder=C:\IMAGING              ; where it runs (else the program's folder)
//
// the rest of the command line following as the program's arguments.
#pragma once

#include "win/types.h"

// ShellExecute's errors (values up to 32); success is above 32.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_DLLNOTFOUND 32
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31

// Starts the command line's program shown as `show` (SW_*), then waits until
// it waits for input (at most 10 seconds; a program that ends meanwhile ends
// the wait). Above 31 on success; else 0 (out of resources),
// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND or ERROR_BAD_FORMAT.
UINT WinExec(LPCSTR command_line, UINT show);

// Runs a program ("open" or no verb) with the parameters, in `directory`
// when given. Other verbs and documents have no association here
// (SE_ERR_NOASSOC). Above 32 on success (returns at once).
HINSTANCE ShellExecute(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                       LPCSTR directory, INT show);
inline HINSTANCE ShellExecuteA(HWND h, LPCSTR o, LPCSTR f, LPCSTR p, LPCSTR d, INT s) {
    return ShellExecute(h, o, f, p, d, s);
}

// Waits until the process (a handle from CreateProcess) waits for input for
// the first time, measured in real time: 0 once it has (also on every later
// call), WAIT_TIMEOUT, or WAIT_FAILED (not a process, or it ended first).
DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds);
