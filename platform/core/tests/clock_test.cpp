/*
 * Exercises a clock that either follows real time or is moved by hand. The Clock fixture starts
 * each of its tests in manual mode at 0 and restores real time afterwards, which the real mode
 * test at the end depends on. Timers registers as a listener and logs where the clock stops, so
 * the tests can check that advances, sleeps and waits visit due times in order.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "zw/clock.h"

namespace {

namespace clk = zw::clock;

// A timer layer in miniature: due times that fire when the clock reaches them.
struct Timers {
    std::vector<std::uint64_t> due;
    std::vector<std::uint64_t> fired_at;
    std::vector<std::uint64_t> stops;
    int id = 0;

    Timers() {
        // The callbacks capture this, so the object must stay at one address until the destructor
        // removes the listener.
        id = clk::add_listener({
            .moved =
                [this](std::uint64_t now) {
                    stops.push_back(now);
                    std::erase_if(due, [&](std::uint64_t t) {
                        // The predicate also does the firing: each due time that has been reached
                        // is logged with the current time and then erased, so it fires once.
                        if (t > now) return false;
                        fired_at.push_back(now);
                        return true;
                    });
                },
            .next_due =
                [this] {
                    // With nothing due the result stays kNever, which leaves the clock no stop to
                    // make for this listener.
                    std::uint64_t next = clk::kNever;
                    for (auto t : due) next = std::min(next, t);
                    return next;
                },
        });
    }
    ~Timers() { clk::remove_listener(id); }
};

class Clock : public ::testing::Test {
  protected:
    void SetUp() override { clk::use_manual(0); }
    void TearDown() override { clk::use_real(); }
};

TEST_F(Clock, AdvancingStopsAtEveryDueTimeInTurn) {
    Timers timers;
    timers.due = {250, 100, 400};
    // The target itself is a stop even though nothing is due there, hence 300 in stops but not in
    // fired_at. The timer at 400 stays pending until the later advance by 100.
    clk::advance_to(300);
    EXPECT_EQ(timers.stops, (std::vector<std::uint64_t>{100, 250, 300}));
    EXPECT_EQ(timers.fired_at, (std::vector<std::uint64_t>{100, 250}));
    EXPECT_EQ(clk::now_ms(), 300u);
    EXPECT_EQ(clk::tick_count(), 300u) << "ticks read the manual clock";
    clk::advance_to(200);
    EXPECT_EQ(clk::now_ms(), 300u) << "never backwards";
    clk::advance_by(100);
    EXPECT_EQ(timers.fired_at.back(), 400u);
}

TEST_F(Clock, SleepingInManualModeAdvancesInsteadOfBlocking) {
    Timers timers;
    timers.due = {10};
    auto wall_before = clk::wall_time();
    clk::sleep_ms(60000);
    EXPECT_EQ(clk::now_ms(), 60000u);
    EXPECT_EQ(timers.fired_at, (std::vector<std::uint64_t>{10}));
    // One millisecond of clock time is 10000 wall clock units.
    EXPECT_EQ(clk::wall_time() - wall_before, 60000ULL * 10000) << "the wall clock moves with it";
}

TEST_F(Clock, WaitsAdvanceToDueTimesAndTimeOutOnTheClock) {
    std::mutex m;
    std::condition_variable cv;
    Timers timers;
    timers.due = {50};
    std::unique_lock lock(m);
    EXPECT_TRUE(clk::wait(lock, cv, clk::kInfinite, [&] { return !timers.fired_at.empty(); }));
    EXPECT_EQ(clk::now_ms(), 50u) << "woken by the timer at its due time";

    // The time limit counts from the current 50 ms, so it runs out at 250.
    EXPECT_FALSE(clk::wait(lock, cv, 200, [] { return false; }));
    EXPECT_EQ(clk::now_ms(), 250u) << "timed out after exactly 200 ms of clock time";

    bool flag = false;
    // The test holds m until the wait releases it, so the thread can set the flag only while the
    // wait is in progress.
    std::thread other([&] {
        std::lock_guard g(m);
        flag = true;
        cv.notify_all();
    });
    EXPECT_TRUE(clk::wait(lock, cv, clk::kInfinite, [&] { return flag; }))
        << "nothing due: blocks for the thread";
    lock.unlock();
    other.join();
}

TEST_F(Clock, ListenersMayAdvanceFromInsideAndRemoveThemselves) {
    int id = 0;
    std::vector<std::uint64_t> seen;
    id = clk::add_listener({.moved = [&](std::uint64_t now) {
        seen.push_back(now);
        // The nested advance calls this same listener again before the outer call returns, which
        // puts 15 right after 10. At 20 it removes itself, so the advance to 30 goes unseen.
        if (now == 10) clk::advance_to(15);  // a timer procedure that sleeps
        if (now >= 20) clk::remove_listener(id);
    }});
    clk::advance_to(10);
    clk::advance_to(20);
    clk::advance_to(30);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{10, 15, 20}));
}

// Uses no fixture, so the clock is in real mode. The lower bound shows that the sleep took real
// time, and the upper bound that the advance by 100000 had no effect.
TEST(ClockRealMode, RunsOnItsOwnAndIgnoresAdvances) {
    ASSERT_FALSE(clk::is_manual());
    std::uint64_t a = clk::now_ms();
    clk::advance_by(100000);
    clk::sleep_ms(5);
    std::uint64_t b = clk::now_ms();
    EXPECT_GE(b - a, 5u);
    EXPECT_LT(b - a, 100000u);
}

}  // namespace
