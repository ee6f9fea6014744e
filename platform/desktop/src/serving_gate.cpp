/*
 * Counts the requests being served, so that closing can refuse new ones and wait for those inside.
 * GatePass enters and leaves; close_serving_gate shuts the gate for good.
 */
#include "serving_gate.h"

#include <condition_variable>
#include <mutex>

namespace zw::desktop {

namespace {

struct Gate {
    std::mutex mutex;
    std::condition_variable left;
    int serving = 0;
    bool closed = false;
};

// Never destroyed: serving threads may still look at it while the program ends.
Gate& gate() {
    static auto* g = new Gate;
    return *g;
}

} // namespace

GatePass::GatePass() {
    Gate& g = gate();
    std::lock_guard lock(g.mutex);
    admitted_ = !g.closed;
    if (admitted_) ++g.serving;
}

GatePass::~GatePass() {
    // A refused pass was not counted, so it must not lower the count.
    if (!admitted_) return;
    Gate& g = gate();
    {
        std::lock_guard lock(g.mutex);
        --g.serving;
    }
    g.left.notify_all();
}

void close_serving_gate(std::chrono::milliseconds patience) {
    Gate& g = gate();
    std::unique_lock lock(g.mutex);
    g.closed = true;
    // Gives up after patience, even if some are still serving.
    g.left.wait_for(lock, patience, [&] { return g.serving == 0; });
}

} // namespace zw::desktop
