// One open of a file: what its position block stands for.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "file_locks.h"
#include "read_ahead.h"
#include "record_file.h"

namespace zwbtr {

enum class OpenMode { Normal, Accelerated, ReadOnly, Exclusive };

struct Session {
    std::uint32_t id = 0;
    std::uint64_t token = 0;
    std::string file_name; // Windows-1252, for the test hooks
    OpenMode mode = OpenMode::Normal;
    // Declared before the file: SQLite's connection must close before the
    // shared descriptor, whose close would drop SQLite's locks.
    std::shared_ptr<FileAccess> shared;
    std::unique_ptr<RecordStore> file;
    bool wrote = false;
    // False once the shared file's map of the head disagreed with the file
    // SQLite reads (the path was renamed over between the two opens).
    bool head_map_agrees = true;

    // The record the block stands on: the current one (update, delete, get
    // position) and its physical place (steps), which outlives a delete.
    bool has_current = false;
    bool has_physical = false;
    std::int64_t physical = 0;
    // The key path of next and previous, and the place along it.
    int key_path = -1;
    KeyCursor cursor;
    // The block's single-record lock.
    std::optional<std::int64_t> locked;
    // The records that come next along the walk the block is on.
    ReadAhead ahead;

    bool exclusive() const { return mode == OpenMode::Exclusive; }
    bool read_only() const { return mode == OpenMode::ReadOnly; }
};

} // namespace zwbtr
