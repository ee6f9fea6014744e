// TlsAlloc and its family. Each slot carries a generation, so a slot freed and
// handed out again reads 0 in every thread, as a new slot must.
#include "win/thread_storage.h"

#include <mutex>
#include <vector>

#include "win/errors.h"

namespace {

// The target system's limit on slots per process.
constexpr DWORD kSlotCount = 1088;

struct Slots {
    std::mutex mutex;
    std::vector<std::uint32_t> generation = std::vector<std::uint32_t>(kSlotCount, 0);  // 0: free
    std::uint32_t next_generation = 1;
};

Slots& slots() {
    static Slots* s = new Slots;
    return *s;
}

struct ThreadValue {
    std::uint32_t generation = 0;
    LPVOID value = nullptr;
};

std::vector<ThreadValue>& thread_values() {
    thread_local std::vector<ThreadValue> values(kSlotCount);
    return values;
}

// The slot's current generation, or 0 when the index is not allocated.
std::uint32_t live_generation(DWORD index) {
    if (index >= kSlotCount) return 0;
    Slots& s = slots();
    std::lock_guard lock(s.mutex);
    return s.generation[index];
}

}  // namespace

DWORD TlsAlloc() {
    Slots& s = slots();
    std::lock_guard lock(s.mutex);
    for (DWORD i = 0; i < kSlotCount; ++i) {
        if (s.generation[i] == 0) {
            s.generation[i] = s.next_generation++;
            if (s.next_generation == 0) s.next_generation = 1;
            return i;
        }
    }
    SetLastError(ERROR_NO_MORE_ITEMS);
    return TLS_OUT_OF_INDEXES;
}

LPVOID TlsGetValue(DWORD index) {
    std::uint32_t generation = live_generation(index);
    if (!generation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    const ThreadValue& v = thread_values()[index];
    return v.generation == generation ? v.value : nullptr;
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
    std::uint32_t generation = live_generation(index);
    if (!generation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    thread_values()[index] = {generation, value};
    return TRUE;
}

BOOL TlsFree(DWORD index) {
    Slots& s = slots();
    std::lock_guard lock(s.mutex);
    if (index >= kSlotCount || s.generation[index] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    s.generation[index] = 0;
    return TRUE;
}
