#include "head_map.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>

namespace zwbtr {

namespace {

// SQLite's header is 100 bytes; the counter lies at 24..27.
constexpr off_t kHeaderBytes = 100;

// The live maps, read by the signal handler without a lock: a slot's base is
// set after its dead flag is cleared and cleared before its page is unmapped.
struct Slot {
    std::atomic<std::uintptr_t> base{0};
    std::atomic<bool> dead{false};
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kSlots = 64;
std::array<Slot, kSlots> slots;
std::mutex slots_mutex; // taking and giving back slots (never in the handler)
std::size_t page_size = 0;
struct sigaction previous_bus_action;

void forward_fault(int signal, siginfo_t* info, void* context) {
    if (previous_bus_action.sa_flags & SA_SIGINFO) {
        if (previous_bus_action.sa_sigaction) previous_bus_action.sa_sigaction(signal, info, context);
        return;
    }
    if (previous_bus_action.sa_handler == SIG_DFL || previous_bus_action.sa_handler == SIG_IGN) {
        // Put the earlier disposition back: the faulting access runs again
        // on return and ends the process as it would have without us.
        sigaction(SIGBUS, &previous_bus_action, nullptr);
        return;
    }
    previous_bus_action.sa_handler(signal);
}

void on_bus_error(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : slots) {
        const std::uintptr_t base = slot.base.load(std::memory_order_acquire);
        if (base == 0 || address < base || address >= base + page_size) continue;
        slot.dead.store(true, std::memory_order_release);
        void* blank = mmap(reinterpret_cast<void*>(base), page_size, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (blank != MAP_FAILED) return;
        break;
    }
    forward_fault(signal, info, context);
}

bool install_handler() {
    static const bool installed = [] {
        page_size = std::size_t(sysconf(_SC_PAGESIZE));
        struct sigaction action = {};
        action.sa_sigaction = on_bus_error;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &previous_bus_action) == 0;
    }();
    return installed;
}

} // namespace

std::unique_ptr<HeadMap> HeadMap::map(int fd) {
    if (!install_handler()) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < kHeaderBytes) return nullptr;
    void* base = mmap(nullptr, page_size, PROT_READ, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED) return nullptr;
    std::lock_guard lock(slots_mutex);
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].base.load(std::memory_order_relaxed) != 0) continue;
        slots[i].dead.store(false, std::memory_order_relaxed);
        slots[i].base.store(reinterpret_cast<std::uintptr_t>(base), std::memory_order_release);
        return std::unique_ptr<HeadMap>(
            new HeadMap(i, static_cast<const volatile std::uint8_t*>(base)));
    }
    munmap(base, page_size); // every slot taken: this file is read instead
    return nullptr;
}

HeadMap::~HeadMap() {
    std::lock_guard lock(slots_mutex);
    slots[slot_].base.store(0, std::memory_order_release);
    munmap(const_cast<std::uint8_t*>(base_), page_size);
}

std::optional<std::uint32_t> HeadMap::be32(std::size_t offset) const {
    const Slot& slot = slots[slot_];
    if (slot.dead.load(std::memory_order_acquire)) return std::nullopt;
    // Volatile: each step must read the page afresh, another process's
    // commit changes it under us.
    const std::uint32_t value = std::uint32_t(base_[offset]) << 24 |
                                std::uint32_t(base_[offset + 1]) << 16 |
                                std::uint32_t(base_[offset + 2]) << 8 | base_[offset + 3];
    // A fault during the read left a blank page and this flag set; the
    // fence keeps the flag's load after the page's reads.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (slot.dead.load(std::memory_order_acquire)) return std::nullopt;
    return value;
}

} // namespace zwbtr
