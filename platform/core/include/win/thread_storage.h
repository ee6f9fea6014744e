// Thread-local storage slots.
#pragma once

#include "win/types.h"

#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)
#define TLS_MINIMUM_AVAILABLE 64

// A new slot reads 0 in every thread until that thread sets it.
DWORD TlsAlloc();
// Sets the last error to ERROR_SUCCESS on success, so a stored 0 can be told
// from a failure (ERROR_INVALID_PARAMETER).
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);
BOOL TlsFree(DWORD index);
