// The one gate to the record manager "zwbtrdll.dll": every record operation,
// the engine's start and stop, and the box that reports a status the caller
// did not expect. Operation codes and statuses are zwbtrdll.h's.
#pragma once

#include <array>
#include <cstdint>

#include "win/types.h"
#include "zwbtrdll.h"

// Identifies an open file; owned by the caller, never read by the program.
using PositionBlock = std::array<std::uint8_t, zwbtrdll::kPositionBlockSize>;

// The status the gate answers when "zwbtrdll.dll" cannot be loaded or lacks
// an ordinal: the record manager's own number for "record manager inactive".
inline constexpr int kRecordManagerInactive = 20;

// Calls ordinal 1 with the key length 255; returns the status unchanged
// (0 for success). The key buffer is the caller's: the record manager writes
// back at most the used key's own length.
int BtrieveCall(WORD operation, void* position_block, void* data, WORD* data_length, void* key,
                signed char key_number);
// Tests stand in front of the record manager: the hook sees every call
// first and answers a status of its own, or -1 to let the call through.
using RecordManagerHook = int (*)(WORD operation, void* data);
void SetRecordManagerHook(RecordManagerHook hook);

// Ordinal 5 with the option text; its result, 0 when the library is missing.
int BtrieveStart(LPCSTR options);
// Ordinal 6; its result, 0 when the library is missing.
int BtrieveStop();
// Shows string 4 formatted with the status, a blank line and the status's own
// string 8600 + status, in a task-modal error box without owner or caption; 1.
int BtrieveError(int status);
