// Atom tables: names to 16-bit numbers. String atoms are 0xC000-0xFFFF,
// case-insensitive and reference-counted; integer atoms (1-0xBFFF) stand
// for themselves, written as MAKEINTATOM(n) or "#n".
#pragma once

#include <optional>
#include <string>

#include "win/types.h"

namespace zw::win {

inline constexpr ATOM kMaxIntAtom = 0xBFFF;
inline constexpr ATOM kFirstStringAtom = 0xC000;

class AtomTable {
  public:
    ATOM add(LPCSTR name);
    ATOM find(LPCSTR name) const;
    ATOM remove(ATOM atom); // returns 0 when done, as DeleteAtom
    std::optional<std::string> name_of(ATOM atom) const;
};

AtomTable& global_atoms();
AtomTable& local_atoms();

// An integer atom written in the name (MAKEINTATOM(n) or "#n"), if it is one.
std::optional<ATOM> int_atom_of(LPCSTR name);

} // namespace zw::win
