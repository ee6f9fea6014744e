/*
 * Gives a thread its ThreadState on first use and lists it by thread id, so that other threads can
 * find it. The thread owns the state through a thread-local slot, while the shared map holds plain
 * pointers. One mutex guards the map; arrivals are counted under the state's own mutex.
 */
#include "thread_state.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "win/process_environment.h"

namespace zw::win {

namespace {

// Never freed, since threads may still end while the process exits.
std::mutex& registry_mutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}
std::map<DWORD, ThreadState*>& registry() {
    static auto* r = new std::map<DWORD, ThreadState*>;
    return *r;
}

struct ThreadSlot {
    std::unique_ptr<ThreadState> state;
    // The entry goes before the member `state` is destroyed, so the map never leads to a freed
    // state.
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
        slot.state = std::make_unique<ThreadState>();
        slot.state->id = current_thread_id();
        std::lock_guard lock(registry_mutex());
        registry()[slot.state->id] = slot.state.get();
    }
    return *slot.state;
}

// Null for another thread that has no state yet. The pointer is good only while that thread lives.
ThreadState* thread_state(DWORD id) {
    if (id == current_thread_id()) return &this_thread();
    std::lock_guard lock(registry_mutex());
    auto it = registry().find(id);
    return it == registry().end() ? nullptr : it->second;
}

std::vector<ThreadState*> all_threads() {
    // Registers the caller, so the list is never empty.
    this_thread();
    std::lock_guard lock(registry_mutex());
    std::vector<ThreadState*> out;
    for (auto& [id, t] : registry()) out.push_back(t);
    return out;
}

void notify_arrival(ThreadState& t) {
    {
        // Counting under the mutex keeps a waiter from missing an arrival between its check and
        // its sleep.
        std::lock_guard lock(t.mutex);
        ++t.arrivals;
    }
    t.wake.notify_all();
}

} // namespace zw::win
