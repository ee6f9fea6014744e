/*
 * Keeps the hooks of all threads in one chain and calls them newest first. call_hooks runs only
 * the first hook that applies to the current thread, and later ones run when that hook passes the
 * call on through CallNextHookEx. The mutex guards the chain but is released before a procedure is
 * called, so a hook may install or remove hooks itself.
 */
#include "hooks.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "thread_state.h"
#include "win/errors.h"
#include "zw/handle_table.h"

namespace zw::win {

namespace {

struct Hook {
    HHOOK handle;
    int id = 0;
    HOOKPROC proc = nullptr;
    DWORD thread = 0; // 0: every thread of the process
    bool removed = false;
};

struct Hooks {
    std::mutex mutex;
    zw::HandleTable<int> handles{zw::HandleKind::Hook};
    std::vector<std::shared_ptr<Hook>> chain; // most recent first
    // The size of the chain, read without the lock: every message asks
    // whether hooks are installed, and mostly none are.
    std::atomic<std::size_t> count{0};
};

Hooks& hooks() {
    // Never destroyed, so hooks can still be looked up while static objects are torn down at exit.
    static Hooks* h = new Hooks;
    return *h;
}

bool applies(const Hook& h, int id, DWORD thread) {
    return !h.removed && h.id == id && (h.thread == 0 || h.thread == thread);
}

// The hooks of `id` for this thread after `after` (from the start when null).
std::shared_ptr<Hook> next_hook(int id, const Hook* after) {
    Hooks& hs = hooks();
    std::lock_guard lock(hs.mutex);
    DWORD thread = current_thread_id();
    // The search skips everything up to and including `after`. If `after` has left the chain,
    // nothing follows it and the result is null.
    bool past = after == nullptr;
    for (auto& h : hs.chain) {
        if (!past) {
            if (h.get() == after) past = true;
            continue;
        }
        if (applies(*h, id, thread)) return h;
    }
    return nullptr;
}

bool valid_id(int id) {
    // The low-level hook ids lie above WH_CALLWNDPROCRET, so this range turns them away as
    // invalid.
    return id >= WH_MSGFILTER && id <= WH_CALLWNDPROCRET && id != 8;
}

} // namespace

bool hooks_installed(int id) {
    // A count of zero settles the answer without the lock. Relaxed order is enough because the
    // chain itself is read only under the mutex.
    if (hooks().count.load(std::memory_order_relaxed) == 0) return false;
    return next_hook(id, nullptr) != nullptr;
}

LRESULT call_hooks(int id, int code, WPARAM wParam, LPARAM lParam) {
    if (hooks().count.load(std::memory_order_relaxed) == 0) return 0;
    auto h = next_hook(id, nullptr);
    if (!h) return 0;
    return h->proc(code, wParam, lParam);
}

} // namespace zw::win

using namespace zw::win;

HHOOK SetWindowsHookEx(int id, HOOKPROC proc, HINSTANCE module, DWORD thread_id) {
    if (!valid_id(id) || !proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HHOOK();
    }
    // Journal and low-level hooks are not offered: nothing here records or
    // plays back the input of other programs.
    if (id == WH_JOURNALRECORD || id == WH_JOURNALPLAYBACK) {
        SetLastError(ERROR_ACCESS_DENIED);
        return HHOOK();
    }
    if (thread_id != 0 && thread_id != current_thread_id() && !thread_state(thread_id)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HHOOK();
    }
    Hooks& hs = hooks();
    std::lock_guard lock(hs.mutex);
    auto h = std::make_shared<Hook>();
    // The table holds just the id and serves to hand out a handle; the hook's record lives in the
    // chain.
    h->handle = HHOOK(hs.handles.insert(std::make_unique<int>(id)));
    h->id = id;
    h->proc = proc;
    h->thread = thread_id;
    hs.chain.insert(hs.chain.begin(), h);
    hs.count.store(hs.chain.size(), std::memory_order_relaxed);
    return h->handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    Hooks& hs = hooks();
    std::lock_guard lock(hs.mutex);
    auto it =
        std::find_if(hs.chain.begin(), hs.chain.end(), [&](auto& h) { return h->handle == hook; });
    if (it == hs.chain.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A hook being called keeps its record (shared) until its call returns.
    (*it)->removed = true;
    hs.handles.erase(hook.value);
    hs.chain.erase(it);
    hs.count.store(hs.chain.size(), std::memory_order_relaxed);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<Hook> current;
    {
        // This block must end before next_hook is called, because next_hook locks the same mutex
        // and it is not recursive.
        Hooks& hs = hooks();
        std::lock_guard lock(hs.mutex);
        auto it = std::find_if(hs.chain.begin(), hs.chain.end(),
                               [&](auto& h) { return h->handle == hook; });
        // A hook that removed itself during its own call is no longer found, so the chain stops
        // there with 0.
        if (it == hs.chain.end()) return 0;
        current = *it;
    }
    auto next = next_hook(current->id, current.get());
    if (!next) return 0;
    return next->proc(code, wParam, lParam);
}

BOOL CallMsgFilter(LPMSG msg, int code) {
    if (!msg) return FALSE;
    // A nonzero answer from the WH_SYSMSGFILTER hooks settles the matter, and the WH_MSGFILTER
    // hooks are then not asked.
    if (call_hooks(WH_SYSMSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg))) return TRUE;
    return call_hooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}
