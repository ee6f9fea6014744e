/*
 * Supplies a millisecond counter, a wall time in FILETIME units and a 32-bit tick count, all read
 * from one shared state. They follow the system clocks until use_manual switches to a counter that
 * advance_to moves. An advance goes from one listener's due moment to the next and reports each
 * stop; sleep_ms and wait turn into such advances in manual mode. The state's mutex guards the
 * values but is released before listeners are called, so a listener may use the clock itself.
 */
#include "zw/clock.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace zw::clock {

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

std::uint64_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000 +
           static_cast<std::uint64_t>(ts.tv_nsec) / 1000000;
}

std::uint64_t system_filetime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return kUnixEpochAsFileTime + static_cast<std::uint64_t>(ts.tv_sec) * 10000000ULL +
           static_cast<std::uint64_t>(ts.tv_nsec) / 100;
}

struct ListenerEntry {
    int id;
    std::shared_ptr<Listener> listener;
};

struct State {
    std::mutex mutex;
    bool manual = false;
    std::uint64_t manual_now = 0;
    // Wall time: either the system time plus an offset, or (manual mode, or
    // after set_wall_time in manual mode) wall_base at now_base.
    std::int64_t wall_offset = 0;
    bool wall_pinned = false;
    bool wall_standing = false;
    std::uint64_t wall_base = 0;
    std::uint64_t wall_now_base = 0;
    std::uint64_t tick_offset = 0;
    std::vector<ListenerEntry> listeners;
    int next_id = 1;
    // Serialises manual advances; recursive so a listener may advance too.
    std::recursive_mutex advancing;
};

// Allocated once and not deleted, so threads still running while static objects are destroyed find
// a live mutex.
State& state() {
    static State* s = new State;
    return *s;
}

std::uint64_t now_locked(State& s) {
    return s.manual ? s.manual_now : monotonic_ms();
}

// The caller holds the mutex. A standing time wins over a pinned one, and a pinned one over the
// system time plus offset. When pinned, 250 ms on the counter add 2,500,000 units of 100 ns.
std::uint64_t wall_locked(State& s) {
    if (s.wall_standing) return s.wall_base;
    if (s.wall_pinned) return s.wall_base + (now_locked(s) - s.wall_now_base) * 10000ULL;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(system_filetime()) + s.wall_offset);
}

// The copied pointers keep each listener alive while it is called without the mutex. One removed
// meanwhile may therefore still get a call from this snapshot.
std::vector<std::shared_ptr<Listener>> listeners_snapshot() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<std::shared_ptr<Listener>> out;
    for (auto& e : s.listeners) out.push_back(e.listener);
    return out;
}

void notify(std::uint64_t now) {
    for (auto& l : listeners_snapshot())
        if (l->moved) l->moved(now);
}

}  // namespace

std::uint64_t now_ms() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return now_locked(s);
}

bool is_manual() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.manual;
}

void use_manual(std::uint64_t start_ms) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Must be read before the mode changes, because the result depends on the old mode; the wall
    // time then carries on from the same value.
    std::uint64_t wall = wall_locked(s);
    s.manual = true;
    s.manual_now = start_ms;
    s.wall_pinned = true;
    s.wall_base = wall;
    s.wall_now_base = start_ms;
    s.tick_offset = 0;
}

void use_real() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.manual = false;
    s.wall_pinned = false;
    s.wall_standing = false;
    s.wall_offset = 0;
    s.tick_offset = 0;
}

std::uint64_t next_due() {
    std::uint64_t due = kNever;
    for (auto& l : listeners_snapshot())
        if (l->next_due) due = std::min(due, l->next_due());
    return due;
}

void advance_to(std::uint64_t t) {
    State& s = state();
    std::lock_guard serial(s.advancing);
    for (;;) {
        std::uint64_t now;
        {
            std::lock_guard lock(s.mutex);
            if (!s.manual || s.manual_now >= t) return;
            now = s.manual_now;
        }
        std::uint64_t due = next_due();
        // With the counter at 100, a target of 200 and a listener due at 150, the stops are 150
        // and 200. A due moment that is not ahead of the counter makes no stop of its own.
        std::uint64_t stop = (due > now && due < t) ? due : t;
        {
            std::lock_guard lock(s.mutex);
            // The mutex was free while the listeners were asked, so another thread may have
            // changed the mode or the counter; the maximum below keeps the counter from moving
            // back.
            if (!s.manual) return;
            s.manual_now = std::max(s.manual_now, stop);
        }
        notify(stop);
    }
}

void advance_by(std::uint64_t ms) {
    advance_to(now_ms() + ms);
}

std::uint64_t wall_time() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return wall_locked(s);
}

void set_wall_time(std::uint64_t filetime) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.wall_standing = false;
    // In manual mode the new time is tied to the present counter and moves on with it. In real
    // mode only its distance from the system time is kept.
    if (s.manual) {
        s.wall_pinned = true;
        s.wall_base = filetime;
        s.wall_now_base = s.manual_now;
    } else {
        s.wall_pinned = false;
        s.wall_offset =
            static_cast<std::int64_t>(filetime) - static_cast<std::int64_t>(system_filetime());
    }
}

void stand_wall_time(std::uint64_t filetime) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.wall_standing = true;
    s.wall_base = filetime;
}

std::uint32_t tick_count() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The cut to 32 bits makes the count wrap to 0 after 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(now_locked(s) + s.tick_offset);
}

void set_tick_count(std::uint32_t value) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Works modulo 2^32, so a value below the counter is fine: at 5000, asking for 0xFFFFFFF0
    // stores 0xFFFFEC68, and the sum gives 0xFFFFFFF0 again.
    s.tick_offset = static_cast<std::uint32_t>(value - static_cast<std::uint32_t>(now_locked(s)));
}

int add_listener(Listener listener) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.next_id++;
    s.listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
}

void remove_listener(int id) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const ListenerEntry& e) { return e.id == id; });
}

void sleep_ms(std::uint32_t ms) {
    // In manual mode no real time is slept: the call returns once the listeners on the way have
    // run.
    if (is_manual()) {
        advance_by(ms);
        return;
    }
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint32_t timeout_ms,
          const std::function<bool()>& ready) {
    // The caller holds the lock, and ready is tested under it. Testing first lets a condition that
    // already holds succeed even with a timeout of 0.
    if (ready()) return true;
    if (!is_manual()) {
        if (timeout_ms == kInfinite) {
            cv.wait(lock, ready);
            return true;
        }
        return cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready);
    }
    const std::uint64_t start = now_ms();
    const std::uint64_t deadline = timeout_ms == kInfinite ? kNever : start + timeout_ms;
    for (;;) {
        if (ready()) return true;
        std::uint64_t now = now_ms();
        // A timeout of 0 ends here without moving the clock.
        if (now >= deadline) return false;
        if (!is_manual()) {  // the test went back to real time meanwhile
            if (deadline == kNever) {
                cv.wait(lock, ready);
                return true;
            }
            return cv.wait_for(lock, std::chrono::milliseconds(deadline - now), ready);
        }
        // Released because the listeners run on this thread and may need the caller's mutex to
        // make the condition true.
        lock.unlock();
        std::uint64_t due = next_due();
        std::uint64_t target = std::min(due, deadline);
        // With nothing due and no deadline, advancing would not help; only another thread can make
        // the condition true. The wait tests it again under the lock, so a change made meanwhile
        // is not missed.
        if (target == kNever) {
            lock.lock();
            cv.wait(lock, ready);
            return true;
        }
        // A listener due already (or in the past) gets the clock one step on
        // rather than a stop that would not move it.
        advance_to(std::max(target, now + 1));
        lock.lock();
    }
}

}  // namespace zw::clock
