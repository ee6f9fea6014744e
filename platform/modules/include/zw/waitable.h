// Kernel objects that WaitForSingleObject and WaitForMultipleObjects wait
// on (processes, mutexes). Another area adds a waitable kind by deriving
// its handle object from WaitableObject and its state from WaitTarget.
#pragma once

#include <memory>

#include "win/types.h"
#include "zw/kernel_objects.h"

namespace zw {

class WaitTarget {
  public:
    virtual ~WaitTarget() = default;
    // WAIT_OBJECT_0 (taken or signalled), WAIT_ABANDONED, or WAIT_TIMEOUT when
    // not signalled now; never blocks.
    virtual DWORD try_wait() = 0;
    // Gives back what a successful try_wait took (a mutex's ownership), when
    // a wait for all objects could not take them all at once.
    virtual void undo_wait() {}
    // A descriptor that turns readable when the object is signalled, or -1;
    // without one, waits look again every few milliseconds.
    virtual int poll_fd() const { return -1; }
};

class WaitableObject : public KernelObject {
  public:
    virtual std::shared_ptr<WaitTarget> wait_target() = 0;
};

// Waits for one target, time-outs measured on the platform clock
// (zw/clock.h): in real mode up to `milliseconds` (INFINITE: no limit); in
// manual mode a finite wait looks once, advances the clock by the time-out
// (so timers due meanwhile run) and looks again, as a sleep does there.
DWORD wait_for(WaitTarget& target, DWORD milliseconds);

} // namespace zw
