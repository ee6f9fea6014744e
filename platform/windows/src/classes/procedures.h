// Window and dialog procedures as 32-bit values. The pointer-sized calls
// (Get/SetWindowLongPtr, Get/SetClassLongPtr) carry procedure addresses;
// where a procedure must pass through 32 bits (GWL_WNDPROC, DWL_DLGPROC,
// GCL_WNDPROC) the layer hands out a handle from a table of procedures,
// which SetWindowLong and CallWindowProc turn back into the address.
#pragma once

#include <cstdint>

#include "win/types.h"

namespace zw::win {

// The 32-bit handle of a procedure (0 for a null procedure); one handle per
// address for the life of the process.
std::uint32_t procedure_handle(void* proc);
// The address for a value that is either a procedure handle or an address.
void* resolve_procedure(ULONG_PTR value);

} // namespace zw::win
