/*
 * Swaps procedure addresses for 32-bit handles and back through one process-wide table. The
 * by_address map makes repeated requests for an address return the same handle, and entries are
 * not removed, so a handle stays good once given out.
 */
#include "procedures.h"

#include <mutex>
#include <unordered_map>

#include "zw/handle_table.h"

namespace zw::win {

namespace {

struct Procedure {
    void* address;
};

struct Procedures {
    std::mutex mutex;
    zw::HandleTable<Procedure> table{zw::HandleKind::Procedure};
    std::unordered_map<void*, std::uint32_t> by_address;
};

Procedures& procedures() {
    static Procedures* p = new Procedures;
    return *p;
}

} // namespace

std::uint32_t procedure_handle(void* proc) {
    if (!proc) return 0;
    Procedures& p = procedures();
    std::lock_guard lock(p.mutex);
    auto it = p.by_address.find(proc);
    if (it != p.by_address.end()) return it->second;
    std::uint32_t h = p.table.insert(std::make_unique<Procedure>(Procedure{proc}));
    p.by_address[proc] = h;
    return h;
}

void* resolve_procedure(ULONG_PTR value) {
    if (value == 0) return nullptr;
    // A small value of the right kind that is not in the table falls through and is treated as an
    // address.
    if (value <= 0xFFFFFFFFu &&
        zw::handle_kind_of(static_cast<std::uint32_t>(value)) == zw::HandleKind::Procedure) {
        if (Procedure* proc = procedures().table.find(static_cast<std::uint32_t>(value)))
            return proc->address;
    }
    return reinterpret_cast<void*>(value);
}

} // namespace zw::win
