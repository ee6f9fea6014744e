// Global memory blocks. A block is always addressed by a 32-bit handle (also
// for GMEM_FIXED), so handles fit in 4-byte record fields; blocks cross
// library boundaries and are freed by whichever side holds them last.
#pragma once

#include "win/types.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_LOCKCOUNT 0x00FF
#define GMEM_DISCARDED 0x4000
#define GMEM_INVALID_HANDLE 0x8000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LMEM_MODIFY 0x0080
#define LMEM_DISCARDABLE 0x0F00
#define LMEM_DISCARDED 0x4000
#define LMEM_LOCKCOUNT 0x00FF

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
SIZE_T GlobalSize(HGLOBAL mem);
UINT GlobalFlags(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);
HGLOBAL GlobalHandle(LPCVOID pointer);
#define GlobalDiscard(h) GlobalReAlloc((h), 0, GMEM_MOVEABLE)
#define LocalDiscard(h) LocalReAlloc((h), 0, LMEM_MOVEABLE)
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags);
LPVOID LocalLock(HLOCAL mem);
BOOL LocalUnlock(HLOCAL mem);
SIZE_T LocalSize(HLOCAL mem);
HLOCAL LocalFree(HLOCAL mem);
// Frees the block whose first byte `pointer` is, as code written for the
// target system does with buffers handed out as pointers (FormatMessage with
// FORMAT_MESSAGE_ALLOCATE_BUFFER): a 64-bit pointer does not fit a handle.
// Returns NULL on success, else the pointer back as a handle value.
HLOCAL LocalFree(LPVOID pointer);
UINT LocalFlags(HLOCAL mem);
HLOCAL LocalHandle(LPCVOID pointer);

void CopyMemory(void* dest, const void* src, SIZE_T n);
void MoveMemory(void* dest, const void* src, SIZE_T n);
void FillMemory(void* dest, SIZE_T n, BYTE fill);
void ZeroMemory(void* dest, SIZE_T n);
#define RtlCopyMemory CopyMemory
#define RtlMoveMemory MoveMemory
#define RtlZeroMemory ZeroMemory

namespace zw {
// Number of live global blocks; tests use it to catch leaks of blocks.
std::size_t global_block_count();
// Test support: the next `count` GlobalAlloc calls fail with
// ERROR_NOT_ENOUGH_MEMORY, so that tests reach the paths that handle it
// (0 ends it).
void fail_next_global_allocs(int count);
}  // namespace zw
