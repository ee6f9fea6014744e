// Reading, writing, dating and deleting ".sta" layout files. A file is
// usable when it holds at least a whole record and at most 32 tiles; only
// the first 2,860 bytes are read. Texts stay Windows-1252 as stored.
#pragma once

#include "status_layout_record.h"
#include "win/types.h"

// A new zero-filled moveable block of one record.
HGLOBAL NewLayoutRecordBlock();

// Reads the first record of `path` into the block and writes `path` into its
// path field. 0 (block content unspecified) when the block is null, the file
// cannot be opened or holds less than a record, the tile count is above 32,
// or the path does not fit the field.
int ReadStatusLayoutFile(LPCSTR path, HGLOBAL block);

// Whether a record read from a file may be listed (tile count 0..32).
bool LayoutRecordListable(const StatusLayoutRecord& record);

// Gives an open file the record's date ("dd/mm/yyyy") in place of the UTC
// date of its last-write time, keeping the time of day and the other two
// times; a date that is not a real one leaves the times as read.
void StampFileWithLayoutDate(HANDLE file, const StatusLayoutRecord& record);

// Rewrites the existing file named by the record's path with the whole
// record and stamps it; 1 when all bytes were written.
int WriteLayoutRecord(const StatusLayoutRecord& record);

// Rewrites only the comment of CurrentStatusLayout's file and stamps it.
int WriteLayoutComment();

// Deletes the file under the wait cursor; always 1.
int DeleteLayoutFile(LPCSTR path);
