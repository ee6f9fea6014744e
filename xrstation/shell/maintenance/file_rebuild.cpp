/*
 * Rebuilds a Btrieve file by reading its records in physical order, inserting them into an empty
 * clone with the same specification, and putting the clone in the file's place. ReindexFile runs
 * the whole course: open the source, create the clone from its specification, copy, close both,
 * replace, log. The steps share one work block, made by OpenSourceBtrvFile, which therefore comes
 * first; both files must be closed before the block is freed, since it holds their position
 * blocks. The source is not altered until the clone is complete, so a Stop or an error during the
 * copy leaves it as it was.
 */
#include "file_rebuild.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "database_maintenance.h"
#include "dialog_items.h"
#include "message_boxes.h"
#include "program_state.h"
#include "rebuild_log.h"
#include "record_manager_gate.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/message_box.h"
#include "win/user.h"
#include "xrres_ids.h"

bool RebuildCancelled = false;
HWND RebuildProgressDialog;

namespace {

namespace op = zwbtrdll::op;
namespace st = zwbtrdll::status;

constexpr WORD kRecordLength = kRebuildRecordSize;
constexpr std::uint16_t kPatientFilePageSize = 1536;

// The work block of the file being rebuilt.
std::unique_ptr<RebuildWork> work;
// The source could only be opened for salvage: its rebuild says how many
// records it kept.
bool salvaged = false;

// Copies `text` into a path field; false when it does not fit.
bool fill_path(char (&field)[kRebuildPathSize], std::string_view text) {
    // A text of exactly the field's size is refused too, since it would leave no room for the
    // terminating null. The rest is zeroed because the whole field is later copied into a key
    // buffer.
    if (text.size() >= kRebuildPathSize) return false;
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), text.size());
    return true;
}

// The last argument is a key number for most operations, but carries the mode for opening and
// creating a file.
int call(WORD operation, std::uint8_t* block, void* data, WORD* length, char* key,
         signed char key_number = 0) {
    return BtrieveCall(operation, block, data, length, key, key_number);
}

void close_block(std::uint8_t* block, char* key) {
    WORD length = 0;
    char none = 0;
    call(op::kClose, block, &none, &length, key);
}

void show_path_too_long() {
    const std::string text = LanguageString(IDS_MAINTENANCE_PATH_TOO_LONG, 255);
    MessageBox(HWND(), text.c_str(), MessageCaption, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void show_records_kept(LPCSTR file_name, int kept) {
    const std::string format = LanguageString(IDS_MAINTENANCE_RECORDS_KEPT, 255);
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), file_name, kept);
    MessageBox(HWND(), text, MessageCaption, MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}

void show_not_replaced(LPCSTR file_name) {
    const std::string text =
        FormatWithText(LanguageString(IDS_MAINTENANCE_NOT_REPLACED, 255), file_name);
    MessageBox(HWND(), text.c_str(), MessageCaption, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// Pending messages handled, the progress dialog's through its dialog
// handling, so that Stop can be pressed during the copy.
void pump_messages() {
    MSG message{};
    while (PeekMessage(&message, HWND(), 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The quit message was taken from the queue here, so it is posted again for the
            // program's main loop, and the copy is given up.
            PostQuitMessage(static_cast<int>(message.wParam));
            RebuildCancelled = true;
            return;
        }
        // Lets the keyboard work in the progress dialog, where Escape counts as Cancel. A message
        // it has handled must not be dispatched again.
        if (RebuildProgressDialog && IsDialogMessage(RebuildProgressDialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

bool exists(const std::string& path) {
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

// The file's name as the folder holds it (its case kept).
std::string stored_name(const std::string& path, std::string_view fallback) {
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return std::string(fallback);
    FindClose(find);
    return found.cFileName;
}

// A free name beside the file that "*.DAT" does not list.
std::string free_backup_name(std::string_view file_name) {
    // "PATIENT.DAT" gives "PATIENT.BAK", or "PATIENT.BK1" when that is taken. If all ten names are
    // taken the result is empty and nothing is replaced.
    std::string stem{file_name.substr(0, file_name.rfind('.'))};
    for (const char* extension :
         {".BAK", ".BK1", ".BK2", ".BK3", ".BK4", ".BK5", ".BK6", ".BK7", ".BK8", ".BK9"}) {
        if (!exists(DataFolder + stem + extension)) return stem + extension;
    }
    return {};
}

// The clone takes the source's place; the source never exists only as the
// clone: it is renamed to a backup first, put back if the clone cannot
// follow. The backup is deleted unless `keep_backup`. `kept` names it.
bool replace_source(LPCSTR file_name, bool keep_backup, std::string& kept) {
    const std::string folder = DataFolder;
    const std::string name = stored_name(folder + file_name, file_name);
    const std::string source = folder + name;
    const std::string clone = folder + kRebuildCloneName;
    const std::string backup_name = free_backup_name(name);
    if (backup_name.empty()) return false;
    const std::string backup = folder + backup_name;
    if (!MoveFile(source.c_str(), backup.c_str())) return false;
    // MoveFile does not overwrite, so the source's name has to be free by now. Both files must be
    // closed as well.
    if (!MoveFile(clone.c_str(), source.c_str())) {
        MoveFile(backup.c_str(), source.c_str());
        return false;
    }
    if (keep_backup)
        kept = backup_name;
    else
        DeleteFile(backup.c_str());
    return true;
}

} // namespace

int OpenSourceBtrvFile(LPCSTR file_name) {
    work = std::make_unique<RebuildWork>();
    const std::string folder = DataFolder;
    if (!fill_path(work->source_path, folder + file_name) ||
        !fill_path(work->clone_path, folder + kRebuildCloneName)) {
        work.reset();
        show_path_too_long();
        return 0;
    }
    WORD length = 0;
    // The Btrieve reset releases what this client still holds before the file is opened.
    call(op::kReset, work->source_block, work->record, &length, work->source_key);

    // An open takes the path from the key buffer. The buffer can be written by the call, so the
    // path is copied in again before the second attempt.
    std::memcpy(work->source_key, work->source_path, sizeof work->source_path);
    length = 0;
    int status = call(op::kOpen, work->source_block, work->record, &length, work->source_key,
                      zwbtrdll::kOpenReadOnly);
    // Cleared for each file, as the flag outlives the work block and would otherwise still speak
    // of the previous one.
    salvaged = false;
    if (status == st::kIoError) {
        // A file the record manager refuses as damaged: what it still holds
        // is read for the rebuild.
        std::memcpy(work->source_key, work->source_path, sizeof work->source_path);
        length = 0;
        status = call(op::kOpen, work->source_block, work->record, &length, work->source_key,
                      zwbtrdll::kOpenSalvage);
        salvaged = status == st::kSuccess;
    }
    if (status == st::kSuccess) {
        // The specification gives the layout for the clone and the record count for the progress
        // bar. If it cannot be read, the source is closed at once, because its position block is
        // freed just below.
        length = sizeof work->spec;
        status = call(op::kStat, work->source_block, &work->spec, &length, work->source_key);
        if (status != st::kSuccess) close_block(work->source_block, work->source_key);
    }
    if (status != st::kSuccess) {
        work.reset();
        BtrieveError(status);
        return 0;
    }
    std::string lower = file_name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Any name containing this text matches, whatever its case. The source is already open, so the
    // new page size affects only the clone.
    if (lower.find("clients.dat") != std::string::npos) work->spec.page_size = kPatientFilePageSize;
    return 1;
}

int OpenCloneDestinBtrvFile() {
    std::memcpy(work->clone_key, work->clone_path, sizeof work->clone_path);
    // A copy, because the original record count is still needed as the total for the progress bar.
    RecordFileSpec spec = work->spec;
    spec.record_count = 0;
    WORD length = sizeof spec;
    int status = call(op::kCreate, work->clone_block, &spec, &length, work->clone_key,
                      zwbtrdll::kCreateReplace);
    if (status == st::kSuccess) {
        close_block(work->clone_block, work->clone_key);
        std::memcpy(work->clone_key, work->clone_path, sizeof work->clone_path);
        length = 0;
        // Accelerated mode trades Btrieve's recovery for faster inserts. That is bearable here,
        // since a broken clone can be made again from the untouched source.
        status = call(op::kOpen, work->clone_block, work->record, &length, work->clone_key,
                      zwbtrdll::kOpenAccelerated);
    }
    if (status != st::kSuccess) {
        BtrieveError(status);
        return 0;
    }
    return 1;
}

void CloseSourceBtrvFile() {
    if (work) close_block(work->source_block, work->source_key);
}

void CloseCloneBtrvFile() {
    if (work) close_block(work->clone_block, work->clone_key);
}

int ReindexFile(HWND dialog, LPCSTR file_name) {
    if (!OpenSourceBtrvFile(file_name)) return 0;
    if (!OpenCloneDestinBtrvFile()) {
        // The clone never opened, so only the source is closed. The error has already been shown.
        CloseSourceBtrvFile();
        work.reset();
        WriteReindexLog(file_name, {});
        return 0;
    }
    // The length goes in as the buffer's size and comes back as the record's, so it is set again
    // before each step.
    WORD length = kRecordLength;
    int status = call(op::kStepFirst, work->source_block, work->record, &length, work->source_key);
    WORD step = op::kStepNext;
    if (status == st::kIoError) {
        // A damaged start of the file: the walk runs from its end instead.
        length = kRecordLength;
        status = call(op::kStepLast, work->source_block, work->record, &length, work->source_key);
        step = op::kStepPrevious;
    }
    // End of file at the first step means an empty source. It is no error: the loop is skipped and
    // an empty clone takes its place.
    if (status != st::kSuccess && status != st::kEndOfFile) {
        CloseSourceBtrvFile();
        CloseCloneBtrvFile();
        work.reset();
        BtrieveError(status);
        WriteReindexLog(file_name, {});
        return 0;
    }

    const int total = static_cast<int>(work->spec.record_count);
    int done = 0, duplicates = 0;
    ShowRebuildProgress(dialog, 0, total);
    ShowItem(dialog, IDC_MAINTENANCE_BAR, 1);
    while (status == st::kSuccess && !RebuildCancelled) {
        pump_messages();
        // Stop may have been pressed during the messages just handled; the record already read is
        // then not inserted.
        if (RebuildCancelled) break;
        WORD record_length = length;
        const int inserted =
            call(op::kInsert, work->clone_block, work->record, &record_length, work->clone_key);
        // A record whose key the clone refuses as a duplicate is skipped and counted, and the walk
        // goes on. The count later decides whether the old file is kept as a backup.
        if (inserted == st::kDuplicateKey) {
            ++duplicates;
        } else if (inserted != st::kSuccess) {
            // Handed on in the step's status, so that the check after the loop reports it like a
            // read error.
            status = inserted;
            break;
        }
        // Skipped duplicates count as done too, so the bar still reaches its end.
        ShowRebuildProgress(dialog, ++done, total);
        length = kRecordLength;
        status = call(step, work->source_block, work->record, &length, work->source_key);
    }
    // Closed before the block is freed, and before the clone is deleted or renamed, which Windows
    // refuses for files held open.
    CloseSourceBtrvFile();
    CloseCloneBtrvFile();
    work.reset();
    ShowItem(dialog, IDC_MAINTENANCE_BAR, 0);

    const std::string clone = std::string(DataFolder) + kRebuildCloneName;
    // Looked at before the status, which may still say success when the loop was stopped.
    if (RebuildCancelled) {
        // Not rebuilt: the log says so rather than a success.
        DeleteFile(clone.c_str());
        WriteReindexLog(file_name, {});
        return 0;
    }
    // Running past the last record is how a complete walk ends. Any other status, such as a read
    // error halfway, means the clone is incomplete and must not replace the source.
    if (status == st::kEndOfFile || status == st::kDuplicateKey) status = st::kSuccess;
    if (status != st::kSuccess) {
        BtrieveError(status);
        WriteReindexLog(file_name, {});
        return 0;
    }
    std::string kept;
    // With duplicates the clone lacks records the source had, so the old file stays beside it
    // under its backup name.
    if (!replace_source(file_name, duplicates > 0, kept)) {
        WriteReindexLog(file_name, {false, duplicates, {}});
        show_not_replaced(file_name);
        return 0;
    }
    WriteReindexLog(file_name, {true, duplicates, kept});
    // With 1000 records read and 3 duplicates, 997 were kept.
    if (salvaged) show_records_kept(file_name, done - duplicates);
    return 1;
}

double DiskFreeBytes() {
    char root[] = " :\\";
    // The first letter of the data folder turns the blank into a drive root such as "C:\".
    root[0] = DataFolder[0];
    DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, clusters = 0;
    if (!GetDiskFreeSpace(root, &sectors_per_cluster, &bytes_per_sector, &free_clusters, &clusters))
        return 0;
    // This value is taken as an unknown size and answered with 0, as a failed call is, so callers
    // see no free space.
    if (sectors_per_cluster == 65535) return 0;
    // Multiplied as doubles, since the product soon passes 32 bits: 2000000 clusters of 8 sectors
    // of 512 bytes are 8192000000 bytes.
    return double(free_clusters) * double(bytes_per_sector) * double(sectors_per_cluster);
}

double FileSizeOf(LPCSTR path) {
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile(path, &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    FindClose(find);
    // The high part counts units of 2 to the power 32: high 1 and low 1000 give 4294968296. A file
    // that is not found has size 0.
    return double(found.nFileSizeHigh) * 4294967296.0 + double(found.nFileSizeLow);
}
