// Processes and named mutexes of the Windows-style interface. Programs are
// started without any shell: the command line is split by the documented
// rules and the program is executed directly. Named mutexes are shared by
// the processes of one desktop (zw::desktop_folder()).
#pragma once

#include "win/errors.h"
#include "win/types.h"

#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_ABANDONED_0 0x00000080L
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define MAXIMUM_WAIT_OBJECTS 64
#define STILL_ACTIVE 259

// STARTUPINFO flags.
#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_USESIZE 0x00000002
#define STARTF_USEPOSITION 0x00000004
#define STARTF_USESTDHANDLES 0x00000100

// Creation flags (accepted; the priority and console ones change nothing).
#define DEBUG_PROCESS 0x00000001
#define DEBUG_ONLY_THIS_PROCESS 0x00000002
#define CREATE_SUSPENDED 0x00000004
#define DETACHED_PROCESS 0x00000008
#define CREATE_NEW_CONSOLE 0x00000010
#define NORMAL_PRIORITY_CLASS 0x00000020
#define IDLE_PRIORITY_CLASS 0x00000040
#define HIGH_PRIORITY_CLASS 0x00000080
#define REALTIME_PRIORITY_CLASS 0x00000100
#define BELOW_NORMAL_PRIORITY_CLASS 0x00004000
#define ABOVE_NORMAL_PRIORITY_CLASS 0x00008000
#define CREATE_NEW_PROCESS_GROUP 0x00000200
#define CREATE_UNICODE_ENVIRONMENT 0x00000400
#define CREATE_DEFAULT_ERROR_MODE 0x04000000
#define CREATE_NO_WINDOW 0x08000000

// Access rights.
#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000L
#endif
#define MUTANT_QUERY_STATE 0x0001
#define MUTEX_MODIFY_STATE 0x0001
#define MUTEX_ALL_ACCESS 0x001F0001
#define PROCESS_TERMINATE 0x0001
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_ALL_ACCESS 0x001F0FFF

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using STARTUPINFO = STARTUPINFOA;
using LPSTARTUPINFOA = STARTUPINFOA*;
using LPSTARTUPINFO = STARTUPINFOA*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;
using PPROCESS_INFORMATION = PROCESS_INFORMATION*;

// Starts a program. The program is lpApplicationName, else the first
// argument of lpCommandLine, looked up (".exe" appended when the name has no
// extension, and tried without it) in the program's folder, the current
// folder, the system folder and the Windows folder. The arguments are the
// command line split by the documented rules; nothing passes through a shell.
// lpCurrentDirectory (else the current folder) becomes the child's folder;
// the show state of STARTUPINFO (STARTF_USESHOWWINDOW) reaches the child's
// WinMain. Errors: ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_BAD_EXE_FORMAT, ERROR_DIRECTORY (bad current folder).
BOOL CreateProcess(LPCSTR lpApplicationName, LPSTR lpCommandLine,
                   LPSECURITY_ATTRIBUTES lpProcessAttributes,
                   LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                   DWORD dwCreationFlags, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                   LPSTARTUPINFOA lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation);
// The calling process's pseudo handle.
HANDLE GetCurrentProcess();
// The priority class of the calling process (its pseudo handle or none
// other): kept per process and answered. A lower class makes the process
// nicer on Linux only where the nice value can be raised back again.
DWORD GetPriorityClass(HANDLE hProcess);
BOOL SetPriorityClass(HANDLE hProcess, DWORD dwPriorityClass);

// STILL_ACTIVE while the process runs. The exit code is what the program
// returned (Linux keeps its low 8 bits), or TerminateProcess's code.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);

// WAIT_OBJECT_0, WAIT_ABANDONED (a mutex whose owner ended while holding
// it; the caller now owns it), WAIT_TIMEOUT, or WAIT_FAILED.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds);

// A NULL name makes a mutex of this process only. For a name that exists on
// the desktop the handle opens it and the last error is ERROR_ALREADY_EXISTS
// (initial ownership is then not granted).
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
// ERROR_FILE_NOT_FOUND when no process of the desktop holds the name.
HANDLE OpenMutex(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
// ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE hMutex);

inline BOOL CreateProcessA(LPCSTR a, LPSTR c, LPSECURITY_ATTRIBUTES pa, LPSECURITY_ATTRIBUTES ta,
                           BOOL i, DWORD f, LPVOID e, LPCSTR d, LPSTARTUPINFOA s,
                           LPPROCESS_INFORMATION p) {
    return CreateProcess(a, c, pa, ta, i, f, e, d, s, p);
}
inline HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES sa, BOOL o, LPCSTR n) {
    return CreateMutex(sa, o, n);
}
inline HANDLE OpenMutexA(DWORD a, BOOL i, LPCSTR n) {
    return OpenMutex(a, i, n);
}
