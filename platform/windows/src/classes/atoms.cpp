/*
 * Turns names into 16-bit atoms and back, using two process-wide tables behind the global and
 * local atom calls. A name that is a small integer, or "#" and digits, stands for its own value
 * and is never stored. Other names are folded and looked up in by_name, and their slot in entries
 * fixes the atom. Adding raises a reference count and removing lowers it; at zero the slot is free
 * for another name. Each table has a mutex, held while its entries are searched or changed. Window
 * message names use the global table unless shared_names() offers a registration function.
 */
#include "atoms.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "remote_windows.h"
#include "text_buffer.h"
#include "win/errors.h"
#include "win/window.h"
#include "zw/codepage.h"

namespace zw::win {

namespace {

struct Entry {
    // The spelling of the first add, which name_of() gives back; lookups go by `folded`.
    std::string name;
    std::string folded;
    int references = 0;
};

struct TableState {
    std::mutex mutex;
    // Slots are never erased or moved, because an atom is its slot's position. by_name holds only
    // names with references left.
    std::vector<Entry> entries; // index = atom - 0xC000
    std::map<std::string, ATOM> by_name;
};

// Two tables: one per AtomTable object address.
TableState& state_of(const AtomTable* table) {
    // Never deleted, so the tables remain usable while other static objects are destroyed at exit.
    static TableState* global = new TableState;
    static TableState* local = new TableState;
    return table == &global_atoms() ? *global : *local;
}

} // namespace

// "#123" gives 123, while "#12a" and "#70000" give nullopt and are treated as ordinary strings.
// The integer test comes first because such a value is no pointer and must not be read through.
std::optional<ATOM> int_atom_of(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    if (name[0] == '#' && name[1] >= '0' && name[1] <= '9') {
        char* end = nullptr;
        unsigned long v = std::strtoul(name + 1, &end, 10);
        if (*end == 0 && v <= 0xFFFF) return static_cast<ATOM>(v);
    }
    return std::nullopt;
}

ATOM AtomTable::add(LPCSTR name) {
    if (!name) return 0;
    if (auto n = int_atom_of(name)) {
        if (*n == 0 || *n > kMaxIntAtom) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        return *n;
    }
    std::size_t len = std::strlen(name);
    if (len == 0 || len > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    TableState& s = state_of(this);
    std::lock_guard lock(s.mutex);
    std::string folded = zw::fold_1252(name);
    if (auto it = s.by_name.find(folded); it != s.by_name.end()) {
        // Spellings that fold alike share one atom, and each add needs its own remove.
        ++s.entries[it->second - kFirstStringAtom].references;
        return it->second;
    }
    // Freed slots are used before the table grows, so a number can come to mean another name once
    // its last reference is gone. Slot 2 gives 0xC002.
    for (std::size_t i = 0; i < s.entries.size(); ++i) {
        if (s.entries[i].references == 0) {
            s.entries[i] = Entry{name, folded, 1};
            ATOM atom = static_cast<ATOM>(kFirstStringAtom + i);
            s.by_name[folded] = atom;
            return atom;
        }
    }
    // 0x4000 slots fill the range 0xC000 to 0xFFFF; one more would not fit in an ATOM.
    if (s.entries.size() >= 0x4000) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    s.entries.push_back(Entry{name, folded, 1});
    ATOM atom = static_cast<ATOM>(kFirstStringAtom + s.entries.size() - 1);
    s.by_name[folded] = atom;
    return atom;
}

ATOM AtomTable::find(LPCSTR name) const {
    if (!name) return 0;
    if (auto n = int_atom_of(name)) return (*n == 0 || *n > kMaxIntAtom) ? 0 : *n;
    TableState& s = state_of(this);
    std::lock_guard lock(s.mutex);
    auto it = s.by_name.find(zw::fold_1252(name));
    if (it == s.by_name.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    return it->second;
}

// Returns 0 on success and the atom itself on failure. Integer atoms have no count, so removing
// one succeeds and does nothing.
ATOM AtomTable::remove(ATOM atom) {
    if (atom < kFirstStringAtom) return 0;
    TableState& s = state_of(this);
    std::lock_guard lock(s.mutex);
    std::size_t i = atom - kFirstStringAtom;
    if (i >= s.entries.size() || s.entries[i].references == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return atom;
    }
    // The slot stays, keeping the numbers of later atoms valid; only the name leaves the map, so
    // find() no longer sees it.
    if (--s.entries[i].references == 0) s.by_name.erase(s.entries[i].folded);
    return 0;
}

// Hands out a copy, because the slot may be given to another name as soon as the lock is released.
std::optional<std::string> AtomTable::name_of(ATOM atom) const {
    if (atom == 0) return std::nullopt;
    if (atom <= kMaxIntAtom) return "#" + std::to_string(atom);
    TableState& s = state_of(this);
    std::lock_guard lock(s.mutex);
    std::size_t i = atom - kFirstStringAtom;
    if (i >= s.entries.size() || s.entries[i].references == 0) return std::nullopt;
    return s.entries[i].name;
}

AtomTable& global_atoms() {
    static AtomTable t;
    return t;
}
AtomTable& local_atoms() {
    static AtomTable t;
    return t;
}

} // namespace zw::win

using zw::win::global_atoms;
using zw::win::local_atoms;

namespace {
UINT copy_atom_name(const zw::win::AtomTable& table, ATOM atom, LPSTR buffer, int size) {
    auto name = table.name_of(atom);
    if (!name || !buffer || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return static_cast<UINT>(
        zw::win::copy_to_buffer(*name, buffer, static_cast<std::size_t>(size)));
}
} // namespace

ATOM GlobalAddAtom(LPCSTR name) {
    return global_atoms().add(name);
}
ATOM GlobalFindAtom(LPCSTR name) {
    return global_atoms().find(name);
}
ATOM GlobalDeleteAtom(ATOM atom) {
    return global_atoms().remove(atom);
}
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size) {
    return copy_atom_name(global_atoms(), atom, buffer, size);
}
ATOM AddAtom(LPCSTR name) {
    return local_atoms().add(name);
}
ATOM FindAtom(LPCSTR name) {
    return local_atoms().find(name);
}
ATOM DeleteAtom(ATOM atom) {
    return local_atoms().remove(atom);
}
UINT GetAtomName(ATOM atom, LPSTR buffer, int size) {
    return copy_atom_name(local_atoms(), atom, buffer, size);
}

UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (const auto& names = zw::win::shared_names(); names.register_name)
        return names.register_name(name);
    // Every call adds a reference that is not released here, so registering a name again gives the
    // same number.
    return global_atoms().add(name);
}
