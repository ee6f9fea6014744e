// The rebuild of one record-manager file of the data folder: every record
// copied in physical order into a fresh file of the same description, which
// then takes the source's place; the outcome appended to "ReindLog.txt".
#pragma once

#include <cstddef>
#include <cstdint>

#include "record_file_spec.h"
#include "win/types.h"

inline constexpr std::size_t kRebuildPathSize = 66; // 65 characters and a terminator
inline constexpr std::size_t kRebuildRecordSize = 32767;
inline constexpr char kRebuildCloneName[] = "TEMP.$$$";

#pragma pack(push, 1)
struct RebuildWork {
    char source_path[kRebuildPathSize];
    char clone_path[kRebuildPathSize];
    char source_key[128];
    char clone_key[128];
    std::uint8_t source_block[128];
    std::uint8_t clone_block[128];
    RecordFileSpec spec;
    char record[kRebuildRecordSize];
};
#pragma pack(pop)
static_assert(sizeof(RebuildWork) == 33587);
static_assert(offsetof(RebuildWork, clone_path) == 66);
static_assert(offsetof(RebuildWork, source_key) == 132);
static_assert(offsetof(RebuildWork, clone_key) == 260);
static_assert(offsetof(RebuildWork, source_block) == 388);
static_assert(offsetof(RebuildWork, clone_block) == 516);
static_assert(offsetof(RebuildWork, spec) == 644);
static_assert(offsetof(RebuildWork, record) == 820);

// Set by the progress dialog's Stop; the copy looks at it between records.
extern bool RebuildCancelled;
// The modeless progress dialog whose messages the copy hands to
// IsDialogMessage; null when none is up.
extern HWND RebuildProgressDialog;

// Opens the data folder's file read-only after a reset of this
// workstation's files, and reads its description; 1, or 0 after the status
// (or a path too long for the work block) was shown.
int OpenSourceBtrvFile(LPCSTR file_name);
// Creates "TEMP.$$$" in the data folder with the source's description and
// opens it accelerated; 1, or 0 after the status was shown.
int OpenCloneDestinBtrvFile();
void CloseSourceBtrvFile();
void CloseCloneBtrvFile();

// Rebuilds the file; 1 on success. `dialog` holds the progress bar.
// Cancelled: the source stays, the clone is deleted. Successful: the source
// goes to a backup, the clone takes its name, the backup is deleted unless
// duplicate records were dropped. Any failure leaves the source as it was.
int ReindexFile(HWND dialog, LPCSTR file_name);

// Free bytes of the data folder's drive; 0 when it reports 65535 sectors
// per cluster.
double DiskFreeBytes();
// The file's size as the directory lists it; 0 when it is not there.
double FileSizeOf(LPCSTR path);
