// The one clock of the platform: ticks, timers, the caret, sleeps and waits
// all read it, so that tests can replace it and step it.
//
// Real mode (the default): now_ms() follows the system's monotonic clock and
// the wall clock follows the system time.
//
// Manual mode (tests): time stands still until a test (or a sleeping or
// waiting thread) advances it. Advancing steps through the due times that
// listeners announce: the clock stops at each due time in turn and tells
// every listener it moved there, so a timer layer can fire (or post) each
// timer at its own time before the clock goes on. A thread that sleeps or
// waits in manual mode advances the clock instead of blocking.
//
//     zw::clock::use_manual(0);
//     int id = zw::clock::add_listener({
//         .moved = [&](std::uint64_t now) { fire_timers_due_at(now); },
//         .next_due = [&] { return earliest_timer_due_time(); },
//     });
//     zw::clock::advance_by(1000);  // stops at every timer's due time
//     zw::clock::remove_listener(id);
//     zw::clock::use_real();
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace zw::clock {

inline constexpr std::uint64_t kNever = UINT64_MAX;
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;  // a wait without a time limit

// Milliseconds on the monotonic axis that timers use.
std::uint64_t now_ms();

bool is_manual();
// Switches to manual mode with now_ms() == start_ms and GetTickCount() equal
// to its low 32 bits. The wall clock goes on from the current wall time (or
// the one set_wall_time gives) and from then on moves only with now_ms().
void use_manual(std::uint64_t start_ms = 0);
// Back to real mode; forgets wall-time and tick-count settings and listeners
// stay registered.
void use_real();

// Manual mode: moves now_ms() forward to `t` through the listeners' due
// times, telling every listener at each stop. Never moves backwards. In real
// mode it does nothing.
void advance_to(std::uint64_t t);
void advance_by(std::uint64_t ms);

// Wall time in FILETIME units: 100-nanosecond intervals since 1601-01-01 UTC.
std::uint64_t wall_time();
// From now on the wall clock reads `filetime` and runs on from there.
void set_wall_time(std::uint64_t filetime);
// From now on the wall clock reads `filetime` and stays there, while ticks
// and timers run on (a program under test shows one date and time however
// long it runs). set_wall_time or use_real lets it run again.
void stand_wall_time(std::uint64_t filetime);

// GetTickCount reads the low 32 bits of this counter, so it wraps after
// 49.7 days as on the target system. Tests set where it stands now (for
// example just below the wrap).
std::uint32_t tick_count();
void set_tick_count(std::uint32_t value);

struct Listener {
    // Called after each stop of a manual advance, with the new now_ms().
    std::function<void(std::uint64_t now)> moved;
    // The listener's earliest due time (kNever when none); the clock stops
    // there on its way forward. May be left empty.
    std::function<std::uint64_t()> next_due;
};
// Listeners run on the thread that advances the clock, without the clock's
// locks held: they may read the clock, add or remove listeners and advance.
int add_listener(Listener listener);
void remove_listener(int id);

// The earliest due time among listeners (kNever when none).
std::uint64_t next_due();

// Real mode: sleeps. Manual mode: advances the clock by `ms`.
void sleep_ms(std::uint32_t ms);

// Waits until ready() holds or `timeout_ms` has passed on the clock
// (kInfinite: no limit). `lock` holds the mutex that guards what ready()
// reads, as with std::condition_variable; whoever makes ready() true
// notifies `cv`. Real mode: blocks on `cv`. Manual mode: does not block
// while the clock can move: it advances to the next due time (or the end of
// the wait), releasing `lock` while listeners run, and checks again; with no
// limit and nothing due it blocks on `cv` for another thread. Returns ready().
bool wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint32_t timeout_ms,
          const std::function<bool()>& ready);

}  // namespace zw::clock
