// What the archive run, the restore and the managers' archiving of marked
// images share: the list line's data, the dialog states, the archive folder
// of a patient, drive checks and their messages, the walks over numbered
// files, message pumping while a run works inside a command, and the guard
// that keeps an older archive copy from being replaced by another image.
//
// Layout: local files lie in <PATH>XRAY\<n>\ (video images <STVPATH>IMAGE\<n>\);
// the archive is one flat folder per kind, <ARCHIVEPATH>XRAY\ and
// <STVARCHIVEPATH>IMAGE\, where image 7 of patient 123 is "00123007.TIF".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "packed_date.h"
#include "radio_info.h"
#include "win/files.h"
#include "win/types.h"

// The data of a line of the archive and restore lists (a moveable block
// owned by the line).
struct ArchiveListItem {
    char name[16];         // archive: local base name; restore: the copy's file name
    std::int32_t archived; // nonzero: the file is a stub
    std::int32_t size;     // bytes
    std::int32_t jpeg;     // 1 for ".JPG", 0 for ".TIF"
};
static_assert(sizeof(ArchiveListItem) == 28);

// Run state: idle, running, skip the current patient.
inline constexpr int kRunIdle = 0;
inline constexpr int kRunRunning = 105;
inline constexpr int kRunSkip = 114;
// Pause state: go on, paused (or pause asked), stop asked.
inline constexpr int kPauseNone = 0;
inline constexpr int kPausePaused = 1;
inline constexpr int kPauseStop = 2;

int RunState(HWND dialog);
void SetRunState(HWND dialog, int state);
int PauseState(HWND dialog);
void SetPauseState(HWND dialog, int state);

// Frees every line's item and sets the line's data to 0.
void FreeArchiveListItems(HWND list);
// A copy of the line's item; false when the line has none.
bool ArchiveItemOf(HWND list, int line, ArchiveListItem& item);
// Adds a line with a new item; false when no block could be made.
bool AddArchiveLine(HWND list, const std::string& text, const ArchiveListItem& item);

// folder + "\" + name + extension; false when the result would not fit a
// path (259 characters) or the name is not a plain file name.
bool BuildFilePath(std::string& out, std::string_view folder, std::string_view name,
                   std::string_view extension);
// No separators, no drive and not "." or "..": a name that stays in its folder.
bool IsPlainFileName(std::string_view name);

// The archive folder of the kind ("<ARCHIVEPATH>XRAY\") and its root.
std::string ArchiveKindFolder(bool video);
// The local kind folder without its backslash ("<PATH>XRAY").
std::string LocalKindFolder(bool video);

// The patient's archive prefix ("<ARCHIVEPATH>XRAY\00123"): 1 when the
// archive folder is there (made when `create`); string 307 when its drive
// does not answer, 301 when it cannot be made.
int PrepareArchiveFolder(HWND owner, long patient, std::string& prefix, bool video, bool create);
// Sum of the size field over the selected lines; with `all` every selected
// line counts, otherwise a line that is not a stub while item 112 is checked.
std::int32_t SelectedArchiveSize(HWND dialog, HWND list, bool all);

// Drive checks, the system's critical-error boxes suppressed. Drive 1 is "A:".
bool DiskPresent(const char* root);
std::int64_t DriveFreeBytes(int drive);
bool IsRemovableDrive(char letter);
// The drive number of a path ("C:..." gives 3), 0 when it names none.
int DriveNumberOf(std::string_view path);

// Messages of the runs. 1 on OK for the disk question.
int AskInsertDisk(HWND owner, LPCSTR identity);
void DiskFullMessage(HWND owner, char letter);
void DriveErrorMessage(HWND owner, char letter);
// String 308 (or `format`) with patients and files, empty caption, OK.
void ShowRunSummary(HWND owner, std::string_view format, int patients, int files);

// Numbered files: names that begin with neither "." nor a letter; the
// number is the value of the leading digits (at most eight), 0 when it is
// not 1..99999. The walks pass over entries without a valid number.
int FileNumberFromName(const char* name);
HANDLE FindFirstNumberedFile(const std::string& folder, const char* subfolder,
                             WIN32_FIND_DATA* found, bool jpeg, int* number);
int FindNextNumberedFile(HANDLE search, WIN32_FIND_DATA* found);

// The UTC calendar date of a found file's last write.
PackedDate FoundFileDate(const WIN32_FIND_DATA& found);
void FoundFileDay(const WIN32_FIND_DATA& found, int& day, int& month, int& year);

// A record cleared for the file library: zeros, the signature, version 124.
void ClearScratchRecord(HGLOBAL record);
// The line of a file: "T " or "J ", string 31035 with the date, the base
// name, the tooth digits and the free texts.
std::string ArchiveLineText(bool jpeg, int day, int month, int year, std::string_view base,
                            const RadioInfo& record);

// Takes at most one waiting message: keys for the dialog through the dialog
// manager, the others translated and dispatched. A repaint is taken at
// most every 40 ms (it waits for the next call meanwhile).
void PumpOneMessage(HWND dialog);
// Dispatches messages while the pause state is 1; stops waiting when no
// message waits and the dialog is gone or hidden. Waits yield.
void WaitWhilePaused(HWND dialog);

// Whether an archive copy may be written at `archive_path`: absent, or
// holding exactly the local file's bytes (an earlier copy whose stub could
// not be written). Another image there is never replaced.
enum class ArchiveTarget { Free, SameCopy, OtherImage };
ArchiveTarget CheckArchiveTarget(const std::string& local_path, const std::string& archive_path);
// Message naming the archive copy that would have been replaced.
void ArchiveCopyExistsMessage(HWND owner, const std::string& archive_path);

// Critical-error boxes suppressed while alive.
class CriticalErrorsOff {
  public:
    CriticalErrorsOff();
    ~CriticalErrorsOff();
    CriticalErrorsOff(const CriticalErrorsOff&) = delete;
    CriticalErrorsOff& operator=(const CriticalErrorsOff&) = delete;

  private:
    UINT previous_;
};
