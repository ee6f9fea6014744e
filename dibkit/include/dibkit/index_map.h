// Nearest-neighbour index maps: for each pixel of a target axis, the source
// pixel it takes, by Bresenham stepping in integer arithmetic.
#pragma once

#include <cstdint>
#include <span>

#include "win/types.h"

namespace dibkit {

// Target length n below source length m: walks the source, keeping every
// position where the error turns non-negative. Writes n entries.
void shrink_index_map(std::int32_t* map, std::int64_t n, std::int64_t m) noexcept;

// Target length n at least source length m: walks the target, stepping the
// source index where the error turns non-negative. Writes n entries.
void stretch_index_map(std::int32_t* map, std::int64_t m, std::int64_t n) noexcept;

// The map of a target axis of map.size() pixels over a source axis of
// source_length pixels (shrink or stretch as the lengths require).
void build_index_map(std::span<std::int32_t> map, std::int64_t source_length) noexcept;

} // namespace dibkit

// The toolkit's procedural names. The map must hold n entries (the target
// length); entries are 32-bit, so no axis length wraps them.
void ShrinkIndexMap(LONG* map, LONG n, LONG m);
void StretchIndexMap(LONG* map, LONG m, LONG n);
