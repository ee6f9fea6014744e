/*
 * Puts the outcome of a rebuild into one French sentence and appends it to a log in the data
 * folder. ReindexLogEntry builds the text from its arguments alone, while WriteReindexLog collects
 * the clock, the computer name and the practice for it and then does the file work. A log that
 * cannot be opened is passed over in silence, so logging never changes the result of a rebuild.
 */
#include "rebuild_log.h"

#include <cstdio>

#include "practice_config.h"
#include "program_state.h"
#include "record_file_access.h"
#include "text_utilities.h"
#include "win/files.h"

namespace {

constexpr char kLogName[] = "ReindLog.txt";

std::string printed(const char* format, int a, int b, int c = 0) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

} // namespace

std::string ReindexLogEntry(std::string_view file_name, const RebuildOutcome& outcome,
                            const SYSTEMTIME& now, std::string_view computer, int practice,
                            std::string_view practice_name) {
    std::string entry = "\r\n";
    entry += file_name;
    entry += " R\xE9"
             "index\xE9 le ";
    entry += printed("%02d/%02d/%4d", now.wDay, now.wMonth, now.wYear);
    entry += " \xE0 ";
    // The hour is padded with a blank and the minute with a zero: 9 and 5 give " 9:05".
    entry += printed("%2d:%2.2d", now.wHour, now.wMinute);
    computer = TrimmedBlanks(computer);
    if (!computer.empty()) {
        entry += " par le poste ";
        entry += computer;
    } else {
        entry += " par le cabinet " + std::to_string(practice) + " (";
        entry += TrimmedBlanks(practice_name);
        entry += ")";
    }
    entry += outcome.success ? "  -> (R\xE9"
                               "ussie)"
                             : " *-> (ECHOUEE)*";
    if (outcome.duplicates > 0) {
        // The literal is split after \xE9 because a hex escape swallows every hex digit behind it,
        // and the "c" that follows is one.
        entry += " " + std::to_string(outcome.duplicates) +
                 " doublon(s) \xE9"
                 "cart\xE9(s)";
        if (!outcome.kept_copy.empty()) {
            entry += ", original gard\xE9 sous ";
            entry += outcome.kept_copy;
        }
    }
    return entry;
}

void WriteReindexLog(LPCSTR file_name, const RebuildOutcome& outcome) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char computer[16] = "";
    ReadComputerName(computer);
    const int practice = CurrentPractice.number;
    // Practices count from 1 and the names from 0; a number outside 1 to 9 gets an empty name
    // instead of a read past the array.
    const char* name = practice >= 1 && practice <= 9 ? CurrentPractice.names[practice - 1] : "";
    const std::string entry = ReindexLogEntry(file_name, outcome, now, computer, practice, name);

    const std::string path = std::string(DataFolder) + kLogName;
    HANDLE log =
        CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                   nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    // OPEN_ALWAYS leaves the position at 0, where the write would overwrite the oldest entries.
    SetFilePointer(log, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(log, entry.data(), DWORD(entry.size()), &written, nullptr);
    CloseHandle(log);
}
