// The call library "zwbtrdll.dll" of the record manager, as the programs that
// load it see it: its ordinals, the signatures behind them, the operation
// codes and the statuses it answers. Every file of the record manager is
// addressed through a 128-byte position block that the caller owns and never
// reads.
#pragma once

#include <cstdint>

namespace zwbtrdll {

// Ordinals of "zwbtrdll.dll".
inline constexpr std::uint16_t kOrdinalCall = 1;
inline constexpr std::uint16_t kOrdinalStart = 5;
inline constexpr std::uint16_t kOrdinalStop = 6;

// Ordinal 1: every record operation. dataLength is in: the size of the data
// buffer or of the record to write; out: the length read. keyLength is the
// size of the key buffer (callers pass 255); keyNumber is the index, or the
// open mode for open. Returns the status, 0 for success.
using CallProc = std::int16_t (*)(std::uint16_t operation, void* positionBlock, void* dataBuffer,
                                  std::uint16_t* dataLength, void* keyBuffer,
                                  std::uint8_t keyLength, std::int8_t keyNumber);
// Ordinal 5: starts the engine with an option text ("/P:2048"); nonzero when
// started. Starting a started engine does nothing and answers nonzero.
using StartProc = std::int32_t (*)(const char* options);
// Ordinal 6: stops the engine: every file of this workstation is closed and
// every lock dropped. Answers nonzero.
using StopProc = std::int32_t (*)();

inline constexpr std::size_t kPositionBlockSize = 128;
inline constexpr std::size_t kFileSpecSize = 176;

// Open modes, passed as the key number of the open operation.
inline constexpr std::int8_t kOpenNormal = 0;
inline constexpr std::int8_t kOpenAccelerated = -1;
inline constexpr std::int8_t kOpenReadOnly = -2;
inline constexpr std::int8_t kOpenExclusive = -4;
// Read-only, for a rebuild that reads what it can of a damaged file: tables
// and indexes that are not the file's own are ignored, and so is a missing
// index (the physical steps need none).
inline constexpr std::int8_t kOpenSalvage = -5;

// Create modes, passed as the key number of the create operation.
inline constexpr std::int8_t kCreateReplace = 0;
inline constexpr std::int8_t kCreateNew = -1; // status 59 when the file exists

// Operation codes. A get or step operation plus kWaitLock reads the record
// with a single-record lock, waiting a bounded time for it; plus kNoWaitLock
// answers 84 at once when another workstation holds it. A get operation
// plus kKeyOnly answers the key alone.
namespace op {
inline constexpr std::uint16_t kOpen = 0;
inline constexpr std::uint16_t kClose = 1;
inline constexpr std::uint16_t kInsert = 2;
inline constexpr std::uint16_t kUpdate = 3;
inline constexpr std::uint16_t kDelete = 4;
inline constexpr std::uint16_t kGetEqual = 5;
inline constexpr std::uint16_t kGetNext = 6;
inline constexpr std::uint16_t kGetPrevious = 7;
inline constexpr std::uint16_t kGetGreater = 8;
inline constexpr std::uint16_t kGetGreaterOrEqual = 9;
inline constexpr std::uint16_t kGetLess = 10;
inline constexpr std::uint16_t kGetLessOrEqual = 11;
inline constexpr std::uint16_t kGetFirst = 12;
inline constexpr std::uint16_t kGetLast = 13;
inline constexpr std::uint16_t kCreate = 14;
inline constexpr std::uint16_t kStat = 15;
inline constexpr std::uint16_t kGetPosition = 22;
inline constexpr std::uint16_t kGetDirect = 23;
inline constexpr std::uint16_t kStepNext = 24;
inline constexpr std::uint16_t kUnlock = 27;
inline constexpr std::uint16_t kReset = 28;
inline constexpr std::uint16_t kStepFirst = 33;
inline constexpr std::uint16_t kStepLast = 34;
inline constexpr std::uint16_t kStepPrevious = 35;
inline constexpr std::uint16_t kKeyOnly = 50;
inline constexpr std::uint16_t kWaitLock = 100;
inline constexpr std::uint16_t kNoWaitLock = 200;
} // namespace op

// Every status the record manager answers.
namespace status {
inline constexpr std::int16_t kSuccess = 0;
inline constexpr std::int16_t kInvalidOperation = 1; // unknown or unsupported operation code
inline constexpr std::int16_t kIoError = 2;          // damaged file or input/output failure
inline constexpr std::int16_t kFileNotOpen = 3;      // the position block holds no open file
inline constexpr std::int16_t kKeyNotFound = 4;
inline constexpr std::int16_t kDuplicateKey = 5; // a unique key already holds the value
inline constexpr std::int16_t kInvalidKeyNumber = 6;
inline constexpr std::int16_t kDifferentKeyNumber = 7; // next/previous on another key than the path
inline constexpr std::int16_t kInvalidPositioning = 8; // no current record on this block
inline constexpr std::int16_t kEndOfFile = 9;
inline constexpr std::int16_t kKeyNotModifiable = 10; // update changes a non-modifiable key
inline constexpr std::int16_t kInvalidFileName = 11;
inline constexpr std::int16_t kFileNotFound = 12;
inline constexpr std::int16_t kDiskFull = 18;
inline constexpr std::int16_t kKeyBufferTooShort = 21;
inline constexpr std::int16_t kDataBufferTooShort = 22; // a read copied the head of the record
inline constexpr std::int16_t kPageSizeError = 24;
inline constexpr std::int16_t kCreateError = 25;
inline constexpr std::int16_t kNumberOfKeysError = 26;
inline constexpr std::int16_t kInvalidKeyPosition = 27;
inline constexpr std::int16_t kInvalidRecordLength = 28;
inline constexpr std::int16_t kInvalidKeyLength = 29;
inline constexpr std::int16_t kInvalidRecordAddress = 43;
inline constexpr std::int16_t kInvalidKeyFlags = 45;
inline constexpr std::int16_t kAccessDenied = 46; // write on a file opened read-only
inline constexpr std::int16_t kFileExists = 59;   // create without replace on an existing file
inline constexpr std::int16_t kConflict = 80;     // the record was deleted by another workstation
inline constexpr std::int16_t kRecordLocked = 84; // record locked by another workstation
inline constexpr std::int16_t kFileLocked = 85;   // file held by another workstation
// The database server that keeps the data folder's files cannot be reached
// (down, unreachable, too slow to answer, or the connection dropped), or the
// folder's server settings cannot be used. Opens made before answer it
// until they are opened again.
inline constexpr std::int16_t kServerUnavailable = 95;
} // namespace status

} // namespace zwbtrdll
