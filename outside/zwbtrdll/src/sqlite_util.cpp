/*
 * Maps SQLite result codes to the engine's statuses.
 */
#include "sqlite_util.h"

namespace zwbtr {

Status status_from_sqlite(int rc) {
    // Compared before the mask below, which would leave only the general constraint code.
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        return Status::DuplicateKey;
    }
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY.
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return Status::Success;
    case SQLITE_FULL:
        return Status::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Status::FileLocked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Status::AccessDenied;
    case SQLITE_CANTOPEN:
        return Status::FileNotFound;
    default:
        return Status::IoError; // corrupt, not a database, I/O, too big...
    }
}

} // namespace zwbtr
