/*
 * Finds, waits for and posts the messages of each thread. peek looks at posted messages first,
 * then a pending quit, input, painting and finally due timers, so a steady flow of one kind holds
 * back the later ones. GetMessage alternates peek with wait_for_messages until something matches.
 * The thread's mutex guards its posted messages and arrivals, a count that grows with each post.
 * peek notes the count it has seen, so a post landing between the look and the wait is not slept
 * through.
 */
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "caret.h"
#include "clock_bridge.h"
#include "display.h"
#include "hooks.h"
#include "input_queue.h"
#include "kernel_wait.h"
#include "messaging.h"
#include "mouse_tracking.h"
#include "painting.h"
#include "remote_windows.h"
#include "timers.h"
#include "win/errors.h"
#include "window_table.h"

namespace zw::win {

namespace {

// How far waits may move a test clock with nothing from outside happening
// before the layer declares the loop stuck.
constexpr std::uint64_t kIdleAdvanceLimit = 24ull * 3600 * 1000;

std::function<void()>& idle_observer() {
    static auto* o = new std::function<void()>;
    return *o;
}
std::atomic<bool> g_reached_idle{false};

// The first empty queue of the process: the program now waits for input.
void reached_input_idle() {
    // The plain load spares later empty peeks the exchange. The exchange lets a single thread
    // through when several get here together, so the observer runs once from here.
    if (g_reached_idle.load(std::memory_order_relaxed) || g_reached_idle.exchange(true)) return;
    if (auto& o = idle_observer()) o();
}

void finish(ThreadState& t, MSG* out, bool remove) {
    // A time of zero counts as not stamped yet.
    if (out->time == 0) out->time = clock::ticks();
    // GetMessagePos and GetMessageTime answer from this copy. It is made before the hooks run, so
    // a hook's changes reach the caller's message but not those two.
    t.current = *out;
    if (hooks_installed(WH_GETMESSAGE))
        call_hooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE,
                   reinterpret_cast<LPARAM>(out));
}

} // namespace

bool post_to_thread(ThreadState& t, const MSG& msg) {
    {
        std::lock_guard lock(t.mutex);
        t.posted.push_back(msg);
        // Raised under the lock together with the push, so a waiter that checks the count under
        // the same lock sees both or neither.
        ++t.arrivals;
    }
    t.wake.notify_all();
    return true;
}

bool peek(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    ThreadState& t = this_thread();
    display::pump_events();
    // Shown even while messages keep waiting: present() below runs only
    // when the queue is empty.
    display::present_if_due();
    // These run before the lock is taken. tracking_tick may post to this same queue, which would
    // deadlock with the mutex held, and its hover message can then be found by the search below.
    serve_incoming_sends(t);
    caret_tick(t);
    tracking_tick(t);
    {
        std::unique_lock lock(t.mutex);
        // Noted under the same lock as the search, so anything posted from here on makes the two
        // counts differ and the next wait returns at once.
        t.arrivals_seen = t.arrivals;
        for (auto it = t.posted.begin(); it != t.posted.end(); ++it) {
            if (!in_range(it->message, min, max) || !hwnd_matches(filter, it->hwnd)) continue;
            *out = *it;
            if (remove) t.posted.erase(it);
            // Unlocked before finish, because a WH_GETMESSAGE hook may post a message and need
            // this mutex.
            lock.unlock();
            finish(t, out, remove);
            return true;
        }
        // Quit is a flag and not a queue entry, so it comes after the matching posted messages.
        // The filter is not applied to it, so a filtered loop sees it too.
        if (t.quit_posted) {
            *out = MSG{HWND(), WM_QUIT, static_cast<WPARAM>(t.quit_code), 0, clock::ticks(), {}};
            if (remove) t.quit_posted = false;
            lock.unlock();
            finish(t, out, remove);
            return true;
        }
    }
    if (auto m = take_input(t, filter, min, max, remove)) {
        *out = *m;
        finish(t, out, remove);
        return true;
    }
    if (in_range(WM_PAINT, min, max) && filter != kThreadOnly) {
        // Paint messages are made up from the windows' state, not queued. Removing one changes
        // nothing, and it comes back until the window has been validated.
        if (Window* w = next_window_to_paint(t, filter)) {
            *out = MSG{w->handle, WM_PAINT, 0, 0, clock::ticks(), {}};
            finish(t, out, remove);
            return true;
        }
    }
    if (in_range(WM_TIMER, min, max)) {
        if (auto m = take_due_timer(t, filter, remove)) {
            *out = *m;
            finish(t, out, remove);
            return true;
        }
    }
    display::present();
    reached_input_idle();
    return false;
}

void wait_for_messages(ThreadState& t) {
    {
        std::lock_guard lock(t.mutex);
        // Something arrived since the last peek, so the caller has to look again before sleeping.
        if (t.arrivals != t.arrivals_seen) return;
    }
    WaitingScope waiting(t);
    std::uint64_t now = clock::now_ms();
    std::optional<std::uint64_t> next = next_timer_due(t);
    if (clock::is_manual()) {
        if (next) {
            if (*next > now) {
                // On the manual clock the wait moves time instead of sleeping. A timer due in 50
                // ms advances the clock by 50, and the caller's next peek finds it. The sum in
                // idle_advance stops a loop that only ever sees timers.
                t.idle_advance += *next - now;
                if (t.idle_advance > kIdleAdvanceLimit) {
                    std::fprintf(stderr, "zwwindows: a message loop waits on the test clock for "
                                         "input that never comes "
                                         "(script the dialog or message box it shows)\n");
                    std::abort();
                }
                clock::advance_to(*next);
            }
            return;
        }
        // Nothing will ever be due: only another thread can wake this one.
        std::unique_lock lock(t.mutex);
        // These 20 seconds are real time, given to other threads to post something. The predicate
        // keeps a spurious wake-up from ending the wait.
        if (!t.wake.wait_for(lock, std::chrono::seconds(20),
                             [&] { return t.arrivals != t.arrivals_seen; })) {
            std::fprintf(
                stderr,
                "zwwindows: a message loop waits on the test clock with no timer and no input "
                "(script the dialog or message box it shows)\n");
            std::abort();
        }
        return;
    }
    // peek handles caret blinks and hover times itself and nothing is posted when they fall due,
    // so the sleep has to end for them as well.
    if (auto caret = next_caret_blink(t); caret && (!next || *caret < *next)) next = caret;
    if (auto hover = next_hover_due(t); hover && (!next || *hover < *next)) next = hover;
    // Blocked until a message, a display event or the next timer: an idle
    // program takes no processor time.
    if (!display::ready_to_block()) return;
    std::unique_lock lock(t.mutex);
    auto woken = [&] { return t.arrivals != t.arrivals_seen; };
    // Without a due time the thread sleeps until something arrives. A due time already reached
    // means no sleep at all, so the caller peeks again.
    if (!next) {
        t.wake.wait(lock, woken);
    } else if (*next > now) {
        t.wake.wait_for(lock, std::chrono::milliseconds(*next - now), woken);
    }
}

} // namespace zw::win

using namespace zw::win;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a window this becomes a message to the calling thread itself.
    if (!hwnd) return PostThreadMessage(current_thread_id(), message, wParam, lParam);
    if (hwnd == HWND_BROADCAST) {
        // Each top-level window gets its own post, and then the remote ones do. The broadcast
        // reports TRUE whatever the single posts return.
        for (Window* c : desktop()->children) PostMessage(c->handle, message, wParam, lParam);
        if (remote().top_levels && remote().post)
            for (HWND h : remote().top_levels()) remote().post(h, message, wParam, lParam);
        return TRUE;
    }
    if (is_remote(hwnd))
        return remote().post && remote().post(hwnd, message, wParam, lParam) ? TRUE : FALSE;
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    ThreadState* t = thread_state(w->thread_id);
    if (!t) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return post_to_thread(*t, MSG{hwnd, message, wParam, lParam, clock::ticks(), {}}) ? TRUE
                                                                                      : FALSE;
}

BOOL PostThreadMessage(DWORD thread_id, UINT message, WPARAM wParam, LPARAM lParam) {
    ThreadState* t = thread_state(thread_id);
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return post_to_thread(*t, MSG{HWND(), message, wParam, lParam, clock::ticks(), {}}) ? TRUE
                                                                                        : FALSE;
}

void PostQuitMessage(int exit_code) {
    ThreadState& t = this_thread();
    {
        std::lock_guard lock(t.mutex);
        // A second call before the quit is taken replaces the exit code and does not add another
        // quit.
        t.quit_posted = true;
        t.quit_code = exit_code;
        ++t.arrivals;
    }
    t.wake.notify_all();
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max) {
    // A window that does not exist gives -1, which is nonzero like an ordinary message, so callers
    // have to test for it separately.
    if (!msg || (hwnd && hwnd != kThreadOnly && !find_window(hwnd))) {
        SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return -1;
    }
    ThreadState& t = this_thread();
    while (!peek(msg, hwnd, filter_min, filter_max, true)) wait_for_messages(t);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    if (!msg) return FALSE;
    return peek(msg, hwnd, filter_min, filter_max, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WaitMessage() {
    wait_for_messages(this_thread());
    return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
    ThreadState& t = this_thread();
    DWORD status = 0;
    {
        std::lock_guard lock(t.mutex);
        if (!t.posted.empty() || t.quit_posted) status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
        if (!t.incoming.empty()) status |= QS_SENDMESSAGE;
        for (const InputEvent& e : t.input) {
            switch (e.kind) {
            case InputEvent::Kind::MouseMove:
                status |= QS_MOUSEMOVE;
                break;
            case InputEvent::Kind::ButtonDown:
            case InputEvent::Kind::ButtonUp:
                status |= QS_MOUSEBUTTON;
                break;
            default:
                status |= QS_KEY;
                break;
            }
        }
    }
    // A converted message is kept apart from t.input, so it is counted here. Numbers from
    // WM_MOUSEFIRST up are mouse messages, lower ones keys.
    if (t.converted) status |= t.converted->message >= WM_MOUSEFIRST ? QS_MOUSEBUTTON : QS_KEY;
    if (next_window_to_paint(t, HWND())) status |= QS_PAINT;
    if (auto due = next_timer_due(t); due && *due <= clock::now_ms()) status |= QS_TIMER;
    // Both words carry the same current state: with only a timer due and QS_TIMER asked for, the
    // result is 0x00100010.
    return (status & flags) | ((status & flags) << 16);
}

BOOL GetInputState() {
    return (GetQueueStatus(QS_INPUT) & QS_INPUT) ? TRUE : FALSE;
}

DWORD GetMessagePos() {
    const MSG& m = this_thread().current;
    // The casts keep the low 16 bits of a negative position, so x = -5 is stored as 0xFFFB and
    // reads back as -5 through a SHORT.
    return static_cast<DWORD>(MAKELONG(static_cast<SHORT>(m.pt.x), static_cast<SHORT>(m.pt.y)));
}

LONG GetMessageTime() {
    return static_cast<LONG>(this_thread().current.time);
}
LPARAM GetMessageExtraInfo() {
    return 0;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD timeout_ms,
                                  DWORD wake_mask, DWORD flags) {
    // Kernel objects are polled between looks at the queue.
    ThreadState& t = this_thread();
    // For INFINITE this value means nothing, so the tests below check for INFINITE before they use
    // it.
    std::uint64_t deadline = clock::now_ms() + timeout_ms;
    for (;;) {
        if (count > 0 && handles) {
            DWORD r = poll_kernel_objects(count, handles, (flags & MWMO_WAITALL) != 0);
            if (r != WAIT_TIMEOUT) return r;
        }
        // A thread that sent a message here stays blocked until it is answered, so sends are
        // served on each turn of the loop.
        serve_incoming_sends(t);
        // One past the last handle index tells the caller that the queue, and not an object, ended
        // the wait.
        if (GetQueueStatus(wake_mask) & 0xFFFF) return WAIT_OBJECT_0 + count;
        if (timeout_ms == 0 || (timeout_ms != INFINITE && clock::now_ms() >= deadline))
            return WAIT_TIMEOUT;
        if (clock::is_manual() && count == 0) {
            // On the test clock: on to the next timer or the end of the wait.
            std::uint64_t next = timeout_ms == INFINITE ? UINT64_MAX : deadline;
            // With 500 ms left and a timer due in 200, the clock moves by 200 and the queue is
            // looked at again before the rest of the wait passes.
            if (auto due = next_timer_due(t); due && *due < next) next = *due;
            if (next == UINT64_MAX)
                wait_for_messages(t);
            else
                clock::advance_to(next);
        } else {
            // A post ends this sleep early, but a kernel object cannot signal the condition
            // variable. With handles the loop therefore polls every 5 ms, and otherwise every 20.
            std::unique_lock lock(t.mutex);
            t.wake.wait_for(lock, std::chrono::milliseconds(count > 0 ? 5 : 20));
        }
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD timeout_ms,
                                DWORD wake_mask) {
    return MsgWaitForMultipleObjectsEx(count, handles, timeout_ms, wake_mask,
                                       wait_all ? MWMO_WAITALL : 0);
}

void zw::set_input_idle_observer(std::function<void()> observer) {
    idle_observer() = std::move(observer);
    // If the program has already gone idle, a newly set observer is called at once, so setting it
    // late does not miss the event.
    if (g_reached_idle.load() && idle_observer()) idle_observer()();
}
