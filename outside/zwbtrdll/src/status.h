// Statuses of the record manager inside the engine; the numbers are the
// contract with the callers (zwbtrdll.h) and the language library's texts.
#pragma once

#include <cstdint>
#include <utility>

#include "zwbtrdll.h"

namespace zwbtr {

// The underlying type is fixed, so a Status can carry any 16-bit number, named here or not; the
// test hooks rely on this when they cast a number from their control file.
enum class Status : std::int16_t {
    Success = zwbtrdll::status::kSuccess,
    InvalidOperation = zwbtrdll::status::kInvalidOperation,
    IoError = zwbtrdll::status::kIoError,
    FileNotOpen = zwbtrdll::status::kFileNotOpen,
    KeyNotFound = zwbtrdll::status::kKeyNotFound,
    DuplicateKey = zwbtrdll::status::kDuplicateKey,
    InvalidKeyNumber = zwbtrdll::status::kInvalidKeyNumber,
    DifferentKeyNumber = zwbtrdll::status::kDifferentKeyNumber,
    InvalidPositioning = zwbtrdll::status::kInvalidPositioning,
    EndOfFile = zwbtrdll::status::kEndOfFile,
    KeyNotModifiable = zwbtrdll::status::kKeyNotModifiable,
    InvalidFileName = zwbtrdll::status::kInvalidFileName,
    FileNotFound = zwbtrdll::status::kFileNotFound,
    DiskFull = zwbtrdll::status::kDiskFull,
    KeyBufferTooShort = zwbtrdll::status::kKeyBufferTooShort,
    DataBufferTooShort = zwbtrdll::status::kDataBufferTooShort,
    PageSizeError = zwbtrdll::status::kPageSizeError,
    CreateError = zwbtrdll::status::kCreateError,
    NumberOfKeysError = zwbtrdll::status::kNumberOfKeysError,
    InvalidKeyPosition = zwbtrdll::status::kInvalidKeyPosition,
    InvalidRecordLength = zwbtrdll::status::kInvalidRecordLength,
    InvalidKeyLength = zwbtrdll::status::kInvalidKeyLength,
    InvalidRecordAddress = zwbtrdll::status::kInvalidRecordAddress,
    InvalidKeyFlags = zwbtrdll::status::kInvalidKeyFlags,
    AccessDenied = zwbtrdll::status::kAccessDenied,
    FileExists = zwbtrdll::status::kFileExists,
    Conflict = zwbtrdll::status::kConflict,
    RecordLocked = zwbtrdll::status::kRecordLocked,
    FileLocked = zwbtrdll::status::kFileLocked,
    ServerUnavailable = zwbtrdll::status::kServerUnavailable,
};

constexpr bool ok(Status s) {
    return s == Status::Success;
}

// A value or the status that kept it from being made.
template <class T>
class Result {
  public:
    // Both constructors are implicit, so a function can return either a plain value or a Status.
    // The value is taken by value and moved in, which lets T be a move-only type such as a
    // unique_ptr.
    Result(T value) : value_(std::move(value)), status_(Status::Success) {}
    // Meant for failures: built from Status::Success, the result would answer ok() while holding a
    // default-made value.
    Result(Status status) : status_(status) {}
    bool ok() const { return status_ == Status::Success; }
    Status status() const { return status_; }
    T& value() { return value_; }
    const T& value() const { return value_; }
    // Neither this nor the other accessors check the status. After a failure they reach a
    // default-made T, for a pointer type a null one, so callers test ok() first.
    T& operator*() { return value_; }
    T* operator->() { return &value_; }

  private:
    // Made even when there is only a status to report, so T must be default-constructible.
    T value_{};
    Status status_;
};

} // namespace zwbtr
