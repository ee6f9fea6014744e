// GetPriorityClass / SetPriorityClass of the calling process. The class is
// kept and answered; on Linux the process is made nicer for the idle and
// below-normal classes only while the limit on nice values lets it come
// back (an unprivileged process cannot otherwise undo a lower priority).
#include <sys/resource.h>

#include <cerrno>
#include <mutex>

#include "win/errors.h"
#include "win/process.h"

namespace {

std::mutex g_lock;
DWORD g_class = NORMAL_PRIORITY_CLASS;
bool g_have_base = false;
int g_base_nice = 0;

bool is_class(DWORD c) {
    switch (c) {
    case IDLE_PRIORITY_CLASS:
    case BELOW_NORMAL_PRIORITY_CLASS:
    case NORMAL_PRIORITY_CLASS:
    case ABOVE_NORMAL_PRIORITY_CLASS:
    case HIGH_PRIORITY_CLASS:
    case REALTIME_PRIORITY_CLASS:
        return true;
    default:
        return false;
    }
}

bool is_self(HANDLE process) {
    return process == GetCurrentProcess();
}

// The nice value the class asks for, relative to the process's own.
int nice_offset(DWORD c) {
    return c == IDLE_PRIORITY_CLASS ? 10 : c == BELOW_NORMAL_PRIORITY_CLASS ? 5 : 0;
}

// Whether the process may return to `nice` after having been nicer.
bool can_return_to(int nice) {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NICE, &limit) != 0) return false;
    // RLIMIT_NICE allows nice values down to 20 - limit.
    return limit.rlim_cur == RLIM_INFINITY || 20 - static_cast<long>(limit.rlim_cur) <= nice;
}

} // namespace

HANDLE GetCurrentProcess() {
    return HANDLE(0xFFFFFFFEu);
}

DWORD GetPriorityClass(HANDLE process) {
    if (!is_self(process)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::lock_guard lock(g_lock);
    return g_class;
}

BOOL SetPriorityClass(HANDLE process, DWORD priority_class) {
    if (!is_self(process)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!is_class(priority_class)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(g_lock);
    if (!g_have_base) {
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, 0);
        if (errno == 0) {
            g_base_nice = nice;
            g_have_base = true;
        }
    }
    if (g_have_base && can_return_to(g_base_nice))
        ::setpriority(PRIO_PROCESS, 0, g_base_nice + nice_offset(priority_class));
    g_class = priority_class;
    return TRUE;
}
