/*
 * Runs window messages and tasks on the thread that owns the window. A call for the same thread
 * goes straight to the procedure; for another thread it becomes a shared CrossThreadSend in the
 * target's incoming queue, and the sender sleeps on its own condition variable until the record is
 * done. The target takes records out in serve_incoming_sends and writes the answer under the
 * sender's mutex. Waiting threads serve their own queue meanwhile, so two threads that send to
 * each other do not block. Handles of other processes go through the remote functions instead.
 */
#include <algorithm>
#include <chrono>

#include "def_window_proc.h"
#include "hooks.h"
#include "messaging.h"
#include "procedures.h"
#include "remote_windows.h"
#include "win/errors.h"
#include "win/process.h"
#include "window_table.h"
#include "zw/remote_windows.h"

namespace zw::win {

LRESULT call_procedure(Window* w, WNDPROC proc, UINT message, WPARAM wParam, LPARAM lParam) {
    // The hold lasts until return, because a hook or the procedure may destroy the window while it
    // runs.
    auto keep = hold(w);
    if (!keep) return 0;
    HWND hwnd = w->handle;
    if (hooks_installed(WH_CALLWNDPROC)) {
        CWPSTRUCT cwp{lParam, wParam, message, hwnd};
        call_hooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
    }
    LRESULT result =
        proc ? proc(hwnd, message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
    if (hooks_installed(WH_CALLWNDPROCRET)) {
        CWPRETSTRUCT ret{result, lParam, wParam, message, hwnd};
        call_hooks(WH_CALLWNDPROCRET, HC_ACTION, 0, reinterpret_cast<LPARAM>(&ret));
    }
    return result;
}

void serve_incoming_sends(ThreadState& t) {
    note_look(t);
    // The lock covers just the removal from the queue. The message runs without it, since its
    // procedure may send to another thread and so enter this function again, and other threads
    // must still be able to queue sends.
    for (;;) {
        std::shared_ptr<CrossThreadSend> s;
        {
            std::lock_guard lock(t.mutex);
            if (t.incoming.empty()) return;
            s = t.incoming.front();
            t.incoming.pop_front();
        }
        t.serving.push_back(s);
        // The window is looked up now, not when the send was queued; if it has been destroyed
        // since, the sender gets 0.
        LRESULT r = 0;
        if (s->task)
            r = s->task();
        else if (Window* w = find_window(s->hwnd))
            r = call_procedure(w, w->proc, s->message, s->wParam, s->lParam);
        t.serving.pop_back();
        if (s->notify_only || !s->sender) continue;
        {
            std::lock_guard lock(s->sender->mutex);
            // An early answer from ReplyMessage stands: after ReplyMessage(5), a procedure that
            // returns 0 leaves 5 as the result.
            if (!s->replied) s->result = r;
            s->done = true;
        }
        s->sender->wake.notify_all();
    }
}

namespace {

LRESULT deliver_to_other_thread(ThreadState* target, std::shared_ptr<CrossThreadSend> s) {
    if (!target) return 0;
    ThreadState& me = this_thread();
    s->sender = s->notify_only ? nullptr : &me;
    {
        std::lock_guard lock(target->mutex);
        target->incoming.push_back(s);
        ++target->arrivals;
    }
    target->wake.notify_all();
    if (s->notify_only) return 0;
    WaitingScope waiting(me);
    // Example: this thread sends to B, and B's procedure sends back before it returns. The wait
    // ends because incoming is no longer empty, the loop runs B's message, and then B can finish
    // and set done. Both conditions are tested under this thread's mutex, where other threads
    // change them, so a wake-up cannot be lost.
    for (;;) {
        serve_incoming_sends(me);
        std::unique_lock lock(me.mutex);
        if (s->done) return s->result;
        me.wake.wait(lock, [&] { return s->done || !me.incoming.empty(); });
        if (s->done) return s->result;
    }
}

LRESULT send_to_other_thread(Window* w, UINT message, WPARAM wParam, LPARAM lParam, bool notify) {
    auto s = std::make_shared<CrossThreadSend>();
    s->hwnd = w->handle;
    s->message = message;
    s->wParam = wParam;
    s->lParam = lParam;
    s->notify_only = notify;
    return deliver_to_other_thread(thread_state(w->thread_id), std::move(s));
}

} // namespace

LRESULT send(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!w) return 0;
    // A window with thread id 0 has its procedure run on whichever thread calls.
    if (w->thread_id == 0 || w->thread_id == current_thread_id())
        return call_procedure(w, w->proc, message, wParam, lParam);
    return send_to_other_thread(w, message, wParam, lParam, false);
}

LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return send(find_window(hwnd), message, wParam, lParam);
}

LRESULT run_on_window_thread(Window* w, std::function<LRESULT()> task) {
    if (!w) return 0;
    if (w->thread_id == 0 || w->thread_id == current_thread_id()) return task();
    auto s = std::make_shared<CrossThreadSend>();
    s->hwnd = w->handle;
    s->task = std::move(task);
    return deliver_to_other_thread(thread_state(w->thread_id), std::move(s));
}

bool run_on_thread(DWORD thread_id, std::function<LRESULT()> task, LRESULT* result) {
    LRESULT r = 0;
    if (thread_id == current_thread_id()) {
        r = task();
    } else {
        ThreadState* target = thread_state(thread_id);
        // An unknown thread leaves the task unrun and *result unchanged.
        if (!target) return false;
        auto s = std::make_shared<CrossThreadSend>();
        s->task = std::move(task);
        r = deliver_to_other_thread(target, std::move(s));
    }
    if (result) *result = r;
    return true;
}

} // namespace zw::win

using namespace zw::win;

namespace {

// Every top-level window, for HWND_BROADCAST.
std::vector<HWND> broadcast_targets() {
    // Handles are copied before the first message goes out, so procedures may create or destroy
    // windows during the broadcast without upsetting the walk over the children.
    std::vector<HWND> out;
    for (Window* c : desktop()->children) out.push_back(c->handle);
    if (remote().top_levels)
        for (HWND h : remote().top_levels()) out.push_back(h);
    return out;
}

} // namespace

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND h : broadcast_targets()) SendMessage(h, message, wParam, lParam);
        return 0;
    }
    if (is_remote(hwnd)) return remote().send ? remote().send(hwnd, message, wParam, lParam) : 0;
    Window* w = checked_window(hwnd);
    if (!w) return 0;
    return send(w, message, wParam, lParam);
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                           UINT timeout_ms, DWORD_PTR* result) {
    // Every window of the process answers; a send never times out here.
    LRESULT r = SendMessage(hwnd, message, wParam, lParam);
    if (result) *result = static_cast<DWORD_PTR>(r);
    return hwnd == HWND_BROADCAST || IsWindow(hwnd) ? 1 : 0;
}

BOOL SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND h : broadcast_targets()) SendNotifyMessage(h, message, wParam, lParam);
        return TRUE;
    }
    // Another process runs it when it looks at its queue.
    if (is_remote(hwnd))
        return remote().post && remote().post(hwnd, message, wParam, lParam) ? TRUE : FALSE;
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    // On the window's own thread the message runs before this returns, and its result is dropped.
    if (w->thread_id == 0 || w->thread_id == current_thread_id()) {
        send(w, message, wParam, lParam);
    } else {
        // Returns at once; the other thread runs it when it next looks at its queue.
        auto s = std::make_shared<CrossThreadSend>();
        s->hwnd = hwnd;
        s->message = message;
        s->wParam = wParam;
        s->lParam = lParam;
        s->notify_only = true;
        if (ThreadState* t = thread_state(w->thread_id)) {
            {
                std::lock_guard lock(t->mutex);
                t->incoming.push_back(s);
                ++t->arrivals;
            }
            t->wake.notify_all();
        }
    }
    return TRUE;
}

BOOL InSendMessage() {
    // Sends within one thread do not enter serving, so by themselves they give FALSE.
    return this_thread().serving.empty() ? FALSE : TRUE;
}

DWORD InSendMessageEx(LPVOID) {
    ThreadState& t = this_thread();
    if (t.serving.empty()) return ISMEX_NOSEND;
    return t.serving.back()->replied ? (ISMEX_SEND | 0x00000008) : ISMEX_SEND;
}

BOOL ReplyMessage(LRESULT result) {
    ThreadState& t = this_thread();
    if (t.serving.empty()) return FALSE;
    auto s = t.serving.back();
    // A second reply fails, as does one to a notification, where no sender waits.
    if (s->replied || s->notify_only || !s->sender) return FALSE;
    {
        std::lock_guard lock(s->sender->mutex);
        s->result = result;
        s->replied = true;
        // Setting done releases the sender while the procedure here goes on running.
        s->done = true;
    }
    s->sender->wake.notify_all();
    return TRUE;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* address = reinterpret_cast<WNDPROC>(resolve_procedure(reinterpret_cast<ULONG_PTR>(proc)));
    if (!address) return 0;
    // Unlike a send, a direct call runs no hooks.
    auto keep = hold(find_window(hwnd));
    return address(hwnd, message, wParam, lParam);
}

bool zw::serve_sends_until(const std::function<bool()>& done, DWORD timeout_ms) {
    ThreadState& me = this_thread();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    WaitingScope waiting(me);
    for (;;) {
        serve_incoming_sends(me);
        if (done()) return true;
        std::unique_lock lock(me.mutex);
        // external_wake is a kept flag: a wake-up that comes after done() was tested but before
        // the wait starts is still seen, and the wait ends at once.
        auto woken = [&] { return me.external_wake || !me.incoming.empty(); };
        if (timeout_ms == INFINITE) {
            me.wake.wait(lock, woken);
        } else if (!me.wake.wait_until(lock, deadline, woken)) {
            // On timeout, sends are served and done() is asked once more, so a condition met at
            // the last moment counts. The lock is released first because serving takes the same
            // mutex.
            lock.unlock();
            serve_incoming_sends(me);
            return done();
        }
        me.external_wake = false;
    }
}

void zw::wake_waiting_thread(DWORD thread_id) {
    wake_thread(thread_id);
}

std::optional<std::uint64_t> zw::thread_quiet_ms(DWORD thread_id) {
    return quiet_ms_of(thread_id);
}
