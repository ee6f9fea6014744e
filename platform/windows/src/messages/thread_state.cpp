/*
 * Creates one ThreadState per thread on first use and finds it by thread id through a registry.
 * this_thread makes and registers the state, and a thread_local slot removes it when the thread
 * ends. Functions that wake or question another thread by id keep the registry locked while they
 * touch its state. Where both locks are needed, the registry's comes first and the state's mutex
 * second.
 */
#include "thread_state.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "win/process_environment.h"

namespace zw::win {

namespace {

std::mutex& registry_mutex() {
    // Never deleted, so threads that end late in the process's exit can still lock it.
    static std::mutex* m = new std::mutex;
    return *m;
}
// The registry shares ownership of each state, so that a process-wide walk
// (all_threads) keeps every state it visits alive even when its thread ends
// meanwhile; a thread's exit only drops its own share.
std::map<DWORD, std::shared_ptr<ThreadState>>& registry() {
    static auto* r = new std::map<DWORD, std::shared_ptr<ThreadState>>;
    return *r;
}

struct ThreadSlot {
    std::shared_ptr<ThreadState> state;
    ~ThreadSlot() {
        if (!state) return;
        std::lock_guard lock(registry_mutex());
        registry().erase(state->id);
    }
};

} // namespace

DWORD current_thread_id() {
    thread_local DWORD id = GetCurrentThreadId();
    return id;
}

ThreadState& this_thread() {
    thread_local ThreadSlot slot;
    if (!slot.state) {
        slot.state = std::make_shared<ThreadState>();
        slot.state->id = current_thread_id();
        // Stamped before the state is registered, so that quiet_ms_of does not measure from 0 for
        // a new thread.
        note_look(*slot.state);
        std::lock_guard lock(registry_mutex());
        registry()[slot.state->id] = slot.state;
    }
    return *slot.state;
}

ThreadState* thread_state(DWORD id) {
    if (id == current_thread_id()) return &this_thread();
    std::lock_guard lock(registry_mutex());
    auto it = registry().find(id);
    // The pointer carries no share of ownership: it stays good while the thread lives, or while
    // the caller holds a share from all_threads.
    return it == registry().end() ? nullptr : it->second.get();
}

std::vector<std::shared_ptr<ThreadState>> all_threads() {
    this_thread();
    std::lock_guard lock(registry_mutex());
    std::vector<std::shared_ptr<ThreadState>> out;
    for (auto& [id, t] : registry()) out.push_back(t);
    return out;
}

std::uint64_t steady_ms() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void note_look(ThreadState& t) {
    t.last_look_ms.store(steady_ms(), std::memory_order_relaxed);
}

void notify_arrival(ThreadState& t) {
    {
        std::lock_guard lock(t.mutex);
        ++t.arrivals;
    }
    t.wake.notify_all();
}

std::optional<std::uint64_t> quiet_ms_of(DWORD id) {
    std::lock_guard lock(registry_mutex());
    auto it = registry().find(id);
    if (it == registry().end()) return std::nullopt;
    const ThreadState& t = *it->second;
    if (t.waiting.load() > 0) return 0;
    std::uint64_t last = t.last_look_ms.load(std::memory_order_relaxed);
    std::uint64_t now = steady_ms();
    // For a last look at 5000 and now 5300 this gives 300; the test keeps the unsigned difference
    // from wrapping.
    return now > last ? now - last : 0;
}

void wake_thread(DWORD id) {
    std::lock_guard lock(registry_mutex());
    auto it = registry().find(id);
    if (it == registry().end()) return;
    ThreadState& t = *it->second;
    {
        std::lock_guard tl(t.mutex);
        // Set under the thread's mutex, so a waiter between its test and its sleep does not miss
        // it.
        t.external_wake = true;
    }
    t.wake.notify_all();
}

void note_arrival(DWORD id) {
    std::lock_guard lock(registry_mutex());
    auto it = registry().find(id);
    if (it == registry().end()) return;
    ThreadState& t = *it->second;
    {
        std::lock_guard tl(t.mutex);
        ++t.arrivals;
    }
    t.wake.notify_all();
}

} // namespace zw::win
