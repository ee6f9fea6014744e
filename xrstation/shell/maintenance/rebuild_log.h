// "ReindLog.txt" of the data folder: one Windows-1252 entry appended per
// rebuild, never truncated.
#pragma once

#include <string>
#include <string_view>

#include "win/time.h"
#include "win/types.h"

struct RebuildOutcome {
    bool success = false;
    int duplicates = 0;         // records dropped as duplicates
    std::string_view kept_copy; // the original kept under this name, or empty
};

// The entry: CR LF, the file, the local date and time, the workstation (the
// computer name) or, when that is empty, the practice's number and name,
// then the outcome.
std::string ReindexLogEntry(std::string_view file_name, const RebuildOutcome& outcome,
                            const SYSTEMTIME& now, std::string_view computer, int practice,
                            std::string_view practice_name);
// Appends the entry of now; nothing when the log can neither be opened nor created.
void WriteReindexLog(LPCSTR file_name, const RebuildOutcome& outcome);
