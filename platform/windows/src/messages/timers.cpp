/*
 * Keeps timers in each thread's own list and turns a due one into WM_TIMER on request. SetTimer
 * adds or rearms an entry, take_due_timer builds the message when asked, and next_timer_due gives
 * the earliest due time. No WM_TIMER is put in a queue here, so late ticks do not pile up, and
 * KillTimer has just the entry to remove. Due times are milliseconds of the platform clock, not of
 * steady_ms.
 */
#include "timers.h"

#include <algorithm>

#include "clock_bridge.h"
#include "messaging.h"
#include "win/errors.h"
#include "window_table.h"

namespace zw::win {

namespace {

constexpr UINT kMinimumInterval = 10; // USER_TIMER_MINIMUM
constexpr UINT kMaximumInterval = 0x7FFFFFFF;
constexpr UINT_PTR kFirstSystemId = 0x7FFF; // thread timers count down from here

} // namespace

std::optional<MSG> take_due_timer(ThreadState& t, HWND filter, bool remove) {
    std::uint64_t now = clock::now_ms();
    Timer* best = nullptr;
    // The timer overdue longest wins; on a tie the earlier entry in the list does.
    for (Timer& timer : t.timers)
        if (timer.due <= now && hwnd_matches(filter, timer.hwnd) &&
            (!best || timer.due < best->due))
            best = &timer;
    if (!best) return std::nullopt;
    MSG m{best->hwnd,
          WM_TIMER,
          best->id,
          reinterpret_cast<LPARAM>(best->proc),
          static_cast<DWORD>(now),
          {}};
    if (remove) {
        // Counts from now, not from the old due time: interval 100, due at 1000 and taken at 1250
        // gives 1350, so missed ticks are skipped.
        best->due = now + best->interval;
        best->fired = true;
    }
    return m;
}

std::optional<std::uint64_t> next_timer_due(const ThreadState& t) {
    std::optional<std::uint64_t> next;
    for (const Timer& timer : t.timers)
        if (!next || timer.due < *next) next = timer.due;
    return next;
}

void kill_window_timers(HWND hwnd) {
    for (const auto& t : all_threads()) {
        auto& v = t->timers;
        v.erase(std::remove_if(v.begin(), v.end(), [&](const Timer& x) { return x.hwnd == hwnd; }),
                v.end());
    }
}

bool timer_callback_valid(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
    const auto& v = this_thread().timers;
    // The callback must match too: setting the timer again with another proc makes a message with
    // the old one stale.
    return std::any_of(v.begin(), v.end(), [&](const Timer& x) {
        return x.hwnd == hwnd && x.id == id && x.proc == proc;
    });
}

} // namespace zw::win

using namespace zw::win;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
    ThreadState& t = this_thread();
    if (hwnd) {
        Window* w = checked_window(hwnd);
        if (!w) return 0;
        if (w->thread_id != t.id) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    // An elapse_ms of 0 becomes 10.
    UINT interval = std::clamp<UINT>(elapse_ms, kMinimumInterval, kMaximumInterval);
    std::uint64_t due = clock::now_ms() + interval;
    auto existing = std::find_if(t.timers.begin(), t.timers.end(),
                                 [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
    if (existing != t.timers.end() && (hwnd || id != 0)) {
        existing->interval = interval;
        existing->proc = proc;
        existing->due = due;
        return hwnd ? 1 : existing->id;
    }
    if (!hwnd) {
        // A thread timer gets an identifier of the system's choosing.
        UINT_PTR chosen = kFirstSystemId;
        // With 0x7FFF taken by a thread timer, the next gets 0x7FFE; the id passed in is not used.
        while (std::any_of(t.timers.begin(), t.timers.end(),
                           [&](const Timer& x) { return !x.hwnd && x.id == chosen; }))
            --chosen;
        id = chosen;
    }
    t.timers.push_back(Timer{hwnd, id, interval, proc, due});
    notify_arrival(t);
    return hwnd ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& v = this_thread().timers;
    auto it = std::find_if(v.begin(), v.end(),
                           [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
    if (it == v.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    v.erase(it);
    return TRUE;
}
