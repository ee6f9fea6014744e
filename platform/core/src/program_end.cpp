/*
 * Collects callbacks and runs them once, newest first, either on an explicit run_program_end call
 * or through the atexit handler that the first registration installs.
 */
#include "zw/program_end.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace zw {

namespace {

struct Hooks {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
    bool ran = false;
    bool at_exit = false;
};

// Never destroyed: exit's handlers use it after static objects are gone.
Hooks& hooks() {
    static auto* h = new Hooks;
    return *h;
}

} // namespace

void on_program_end(std::function<void()> hook) {
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    h.work.push_back(std::move(hook));
    if (!h.at_exit) {
        h.at_exit = true;
        std::atexit(run_program_end);
    }
}

void run_program_end() {
    Hooks& h = hooks();
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(h.mutex);
        if (h.ran) return;
        h.ran = true;
        // The list is taken out under the lock and run outside it, so a hook may call
        // on_program_end without deadlocking.
        work.swap(h.work);
    }
    for (auto it = work.rbegin(); it != work.rend(); ++it) (*it)();
}

} // namespace zw
