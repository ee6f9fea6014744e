// Global and local memory blocks behind 32-bit handles.
//
// Every block (fixed ones too) lives in one handle table, so a handle fits a
// 4-byte record field and a stale handle is refused instead of reaching freed
// memory. The bytes of a block never move while it is locked: a locked block
// is resized in place when its reserve allows; when the caller lets it move
// (GMEM_MOVEABLE) it may move, and the storage it leaves behind stays
// allocated until the block is unlocked, so that a pointer still held by a
// locker reads stale bytes instead of freed memory.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unordered_map>
#include <vector>

#include "win/errors.h"
#include "win/memory.h"
#include "zw/global_memory.h"
#include "zw/handle_table.h"

namespace {

constexpr SIZE_T kMaxBlockSize = zw::kMaxGlobalBlockBytes;
// Blocks reserve their size rounded up to this, so small growth of a locked
// block can happen in place, as heap blocks on the target system do.
constexpr SIZE_T kGranularity = 16;

struct Storage {
    std::byte* bytes = nullptr;
    SIZE_T capacity = 0;
};

struct Block {
    Storage storage;
    SIZE_T size = 0;
    bool moveable = false;
    bool discardable = false;
    bool discarded = false;
    UINT lock_count = 0;
    std::vector<Storage> retired;  // left behind by moves while locked
};

SIZE_T capacity_for(SIZE_T bytes) {
    SIZE_T rounded = (bytes + kGranularity - 1) / kGranularity * kGranularity;
    return rounded == 0 ? kGranularity : rounded;
}

// Zeroed storage comes from calloc: a large block then gets fresh pages that
// are zero already, so none is touched before its owner writes to it.
Storage allocate_storage(SIZE_T bytes, bool zeroed = false) {
    SIZE_T capacity = capacity_for(bytes);
    auto* p = static_cast<std::byte*>(zeroed ? std::calloc(capacity, 1) : std::malloc(capacity));
    if (!p) return {};
    return {p, capacity};
}

void release(Storage& s) {
    std::free(s.bytes);
    s = {};
}

class GlobalHeap {
  public:
    std::mutex mutex;
    zw::HandleTable<Block> table{zw::HandleKind::GlobalMemory};
    std::unordered_map<const void*, std::uint32_t> by_pointer;

    Block* find(HGLOBAL h) {
        Block* b = table.find(h.value);
        if (!b) SetLastError(ERROR_INVALID_HANDLE);
        return b;
    }

    void forget_pointer(const Block& b) {
        if (b.storage.bytes) by_pointer.erase(b.storage.bytes);
    }

    void destroy(std::unique_ptr<Block> b) {
        forget_pointer(*b);
        release(b->storage);
        for (Storage& s : b->retired) release(s);
    }
};

// Image blocks of kilobytes to megabytes come and go all day (thumbnails
// of a patient's radiographs, images, their processed copies). By default
// glibc gives a block above 128 KB pages of its own and hands the top of the
// heap back to the system once 128 KB are free there, raising both limits
// only as such large blocks are freed: until then every patient opened
// again pays the page faults of memory just given back. Both limits are set
// from the start where glibc's own raising stops (32 MB on 64-bit systems,
// and twice that kept free at the top).
void keep_freed_heap_memory() {
#if defined(__GLIBC__)
    constexpr int kOwnPagesFrom = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
    mallopt(M_TRIM_THRESHOLD, 2 * kOwnPagesFrom);
#endif
}

// Never destroyed: blocks may be freed from other libraries' static
// destructors after this one's would have run. Created with the process's
// first block, which tunes the C heap for the whole process.
GlobalHeap& heap() {
    static GlobalHeap* h = [] {
        keep_freed_heap_memory();
        return new GlobalHeap;
    }();
    return *h;
}

HGLOBAL alloc_block(UINT flags, SIZE_T bytes) {
    if (bytes > kMaxBlockSize) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto block = std::make_unique<Block>();
    block->moveable = (flags & GMEM_MOVEABLE) != 0;
    block->discardable = block->moveable && (flags & GMEM_DISCARDABLE) != 0;
    if (bytes == 0 && block->moveable) {
        // A zero-byte moveable block is born discarded.
        block->discarded = true;
    } else {
        block->storage = allocate_storage(bytes, (flags & GMEM_ZEROINIT) != 0);
        if (!block->storage.bytes) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        block->size = bytes;
    }
    GlobalHeap& h = heap();
    std::lock_guard lock(h.mutex);
    std::byte* bytes_ptr = block->storage.bytes;
    std::uint32_t handle = h.table.insert(std::move(block));
    if (handle == 0) {
        std::free(bytes_ptr);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (bytes_ptr) h.by_pointer[bytes_ptr] = handle;
    return HGLOBAL(handle);
}

HGLOBAL realloc_block(HGLOBAL mem, SIZE_T bytes, UINT flags) {
    GlobalHeap& h = heap();
    std::lock_guard lock(h.mutex);
    Block* b = h.find(mem);
    if (!b) return nullptr;

    if (flags & GMEM_MODIFY) {
        if (flags & GMEM_MOVEABLE) b->moveable = true;
        b->discardable = b->moveable && (flags & GMEM_DISCARDABLE) != 0;
        return mem;
    }
    if (bytes > kMaxBlockSize) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const bool may_move = (b->moveable && b->lock_count == 0) || (flags & GMEM_MOVEABLE);

    if (bytes == 0 && b->moveable && b->lock_count == 0 && (flags & GMEM_MOVEABLE)) {
        h.forget_pointer(*b);
        release(b->storage);
        b->size = 0;
        b->discarded = true;
        return mem;
    }
    if (b->discarded) {
        Storage fresh = allocate_storage(bytes);
        if (!fresh.bytes) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (flags & GMEM_ZEROINIT) std::memset(fresh.bytes, 0, bytes);
        b->storage = fresh;
        b->size = bytes;
        b->discarded = false;
        h.by_pointer[fresh.bytes] = mem.value;
        return mem;
    }
    if (bytes <= b->storage.capacity) {
        if ((flags & GMEM_ZEROINIT) && bytes > b->size)
            std::memset(b->storage.bytes + b->size, 0, bytes - b->size);
        b->size = bytes;
        return mem;
    }
    if (!may_move) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Storage fresh = allocate_storage(bytes);
    if (!fresh.bytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memcpy(fresh.bytes, b->storage.bytes, b->size);
    if (flags & GMEM_ZEROINIT) std::memset(fresh.bytes + b->size, 0, bytes - b->size);
    h.forget_pointer(*b);
    if (b->lock_count > 0)
        b->retired.push_back(b->storage);
    else
        release(b->storage);
    b->storage = fresh;
    b->size = bytes;
    h.by_pointer[fresh.bytes] = mem.value;
    return mem;
}

}  // namespace

namespace {
std::atomic<int> g_failing_allocs{0};
}  // namespace

void zw::fail_next_global_allocs(int count) { g_failing_allocs = count > 0 ? count : 0; }

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    int failing = g_failing_allocs.load();
    while (failing > 0 && !g_failing_allocs.compare_exchange_weak(failing, failing - 1)) {
    }
    if (failing > 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return alloc_block(flags, bytes);
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
    return realloc_block(mem, bytes, flags);
}

LPVOID GlobalLock(HGLOBAL mem) {
    GlobalHeap& h = heap();
    std::lock_guard lock(h.mutex);
    Block* b = h.find(mem);
    if (!b) return nullptr;
    if (b->discarded) {
        SetLastError(ERROR_DISCARDED);
        return nullptr;
    }
    if (b->size == 0) return nullptr;
    if (b->moveable) ++b->lock_count;
    return b->storage.bytes;
}

BOOL GlobalUnlock(HGLOBAL mem) {
    GlobalHeap& h = heap();
    std::lock_guard lock(h.mutex);
    Block* b = h.find(mem);
    if (!b) return FALSE;
    if (!b->moveable) return TRUE;
    if (b->lock_count == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--b->lock_count > 0) return TRUE;
    for (Storage& s : b->retired) release(s);
    b->retired.clear();
    SetLastError(NO_ERROR);
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL mem) {
    GlobalHeap& h = heap();
    std::lock_guard lock(h.mutex);
    Block* b = h.find(mem);
    return b ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL mem) {
    GlobalHeap& h = heap();
    std::lock_guard lock(h.mutex);
    Block* b = h.find(mem);
    if (!b) return GMEM_INVALID_HANDLE;
    UINT flags = std::min<UINT>(b->lock_count, GMEM_LOCKCOUNT);
    if (b->discardable) flags |= GMEM_DISCARDABLE;
    if (b->discarded) flags |= GMEM_DISCARDED;
    return flags;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    if (!mem) return nullptr;
    GlobalHeap& h = heap();
    std::lock_guard lock(h.mutex);
    std::unique_ptr<Block> b = h.table.erase(mem.value);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return mem;
    }
    h.destroy(std::move(b));
    return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID pointer) {
    GlobalHeap& h = heap();
    std::lock_guard lock(h.mutex);
    auto it = h.by_pointer.find(pointer);
    if (it == h.by_pointer.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return HGLOBAL(it->second);
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    return alloc_block(flags, bytes);
}
HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) {
    return realloc_block(mem, bytes, flags);
}
LPVOID LocalLock(HLOCAL mem) {
    return GlobalLock(mem);
}
BOOL LocalUnlock(HLOCAL mem) {
    return GlobalUnlock(mem);
}
SIZE_T LocalSize(HLOCAL mem) {
    return GlobalSize(mem);
}
UINT LocalFlags(HLOCAL mem) {
    return GlobalFlags(mem);
}
HLOCAL LocalFree(HLOCAL mem) {
    return GlobalFree(mem);
}
HLOCAL LocalHandle(LPCVOID pointer) {
    return GlobalHandle(pointer);
}

HLOCAL LocalFree(LPVOID pointer) {
    if (!pointer) return nullptr;
    HLOCAL mem = GlobalHandle(pointer);
    if (!mem) return HLOCAL(pointer);
    return GlobalFree(mem);
}

void CopyMemory(void* dest, const void* src, SIZE_T n) {
    if (n) std::memcpy(dest, src, n);
}
void MoveMemory(void* dest, const void* src, SIZE_T n) {
    if (n) std::memmove(dest, src, n);
}
void FillMemory(void* dest, SIZE_T n, BYTE fill) {
    if (n) std::memset(dest, fill, n);
}
void ZeroMemory(void* dest, SIZE_T n) {
    if (n) std::memset(dest, 0, n);
}

namespace zw {

std::size_t global_block_count() {
    return heap().table.size();
}

}  // namespace zw
