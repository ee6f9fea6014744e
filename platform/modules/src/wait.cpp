// WaitForSingleObject and WaitForMultipleObjects over waitable kernel
// objects, with time-outs on the platform clock.
#include <poll.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "win/process.h"
#include "zw/clock.h"
#include "zw/waitable.h"

namespace zw {
namespace {

// Upper bound on one pause, and so roughly on how late a change is noticed in a target that has no
// descriptor.
constexpr std::uint64_t kMaxPollStepMs = 10;

// Waits for any of the descriptors (or just sleeps) for `ms` of real time.
void pause(const std::vector<int>& fds, int ms) {
    if (fds.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    // A readable descriptor ends the pause early. The result of poll is not needed, because
    // wait_loop looks at the targets again whatever ended the pause.
    std::vector<pollfd> p;
    for (int fd : fds) p.push_back(pollfd{fd, POLLIN, 0});
    ::poll(p.data(), p.size(), ms);
}

// Calls `look` until it answers something other than WAIT_TIMEOUT or the
// time-out passes on the platform clock.
DWORD wait_loop(const std::function<DWORD()>& look, const std::vector<int>& fds,
                DWORD milliseconds) {
    // Looking before any pause makes a time-out of 0 a plain test of the current state.
    DWORD r = look();
    if (r != WAIT_TIMEOUT || milliseconds == 0) return r;
    // With a manual clock the whole time-out goes to the clock in one call, followed by a single
    // last look. An infinite wait has no amount to pass on and uses the loop below.
    if (milliseconds != INFINITE && clock::is_manual()) {
        clock::sleep_ms(milliseconds);
        return look();
    }
    const std::uint64_t start = clock::now_ms();
    for (int round = 0;; ++round) {
        // Pauses run 1, 2, 4, 8 and then 10 ms; limiting the exponent to 4 keeps the shift in
        // range however long the wait lasts.
        std::uint64_t step =
            std::min<std::uint64_t>(std::uint64_t{1} << std::min(round, 4), kMaxPollStepMs);
        if (milliseconds != INFINITE) {
            std::uint64_t elapsed = clock::now_ms() - start;
            if (elapsed >= milliseconds) return WAIT_TIMEOUT;
            // Trims the last pause to the time left: with a time-out of 20 and 15 ms gone, it is 5
            // and not 10.
            step = std::min<std::uint64_t>(step, milliseconds - elapsed);
        }
        pause(fds, static_cast<int>(step));
        r = look();
        if (r != WAIT_TIMEOUT) return r;
    }
}

// Gives null for a handle that is not waitable. The shared pointer lets callers keep the target
// alive throughout the wait.
std::shared_ptr<WaitTarget> target_of(HANDLE h) {
    auto* object = find_kernel_object_as<WaitableObject>(h);
    return object ? object->wait_target() : nullptr;
}

} // namespace

DWORD wait_for(WaitTarget& target, DWORD milliseconds) {
    std::vector<int> fds;
    if (target.poll_fd() >= 0) fds.push_back(target.poll_fd());
    return wait_loop([&] { return target.try_wait(); }, fds, milliseconds);
}

} // namespace zw

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    auto target = zw::target_of(hHandle);
    if (!target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return zw::wait_for(*target, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds) {
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<zw::WaitTarget>> targets;
    std::vector<int> fds;
    // Every handle is resolved before any target is tried, so a bad one fails the call with
    // nothing taken.
    for (DWORD i = 0; i < nCount; ++i) {
        auto t = zw::target_of(lpHandles[i]);
        if (!t) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        // Targets without a descriptor are simply looked at after each pause, so `fds` may be
        // shorter than `targets` and its indexes do not correspond.
        if (t->poll_fd() >= 0) fds.push_back(t->poll_fd());
        targets.push_back(std::move(t));
    }
    auto any = [&]() -> DWORD {
        for (DWORD i = 0; i < nCount; ++i) {
            DWORD r = targets[i]->try_wait();
            // Returning at the first success takes one target only, and the lowest index wins if
            // several are ready.
            if (r == WAIT_OBJECT_0) return WAIT_OBJECT_0 + i;
            if (r == WAIT_ABANDONED) return WAIT_ABANDONED_0 + i;
        }
        return WAIT_TIMEOUT;
    };
    // All at once, or none: what was taken is given back.
    auto all = [&]() -> DWORD {
        std::vector<DWORD> got;
        bool abandoned = false;
        for (DWORD i = 0; i < nCount; ++i) {
            DWORD r = targets[i]->try_wait();
            if (r == WAIT_TIMEOUT) break;
            abandoned = abandoned || r == WAIT_ABANDONED;
            got.push_back(i);
        }
        if (got.size() == nCount) return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
        // If the third of three targets is not ready, the first two have already been taken;
        // keeping them would hold them through the pause and past a time-out.
        for (DWORD i : got) targets[i]->undo_wait();
        return WAIT_TIMEOUT;
    };
    // The two lambdas have different types, so both are converted to std::function to give the
    // conditional a common type.
    return zw::wait_loop(bWaitAll ? std::function<DWORD()>(all) : std::function<DWORD()>(any), fds,
                         dwMilliseconds);
}
