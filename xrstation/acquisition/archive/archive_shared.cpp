/*
 * Supplies the steps for archiving patient images: walking numbered image files, filling and
 * reading the dialog's list, checking the archive drive and folders, comparing copies and keeping
 * the dialog responsive during long work. Each list line owns a global memory block holding its
 * ArchiveListItem; AddArchiveLine creates it, ArchiveItemOf copies it out, and
 * FreeArchiveListItems must run before the lines are removed, because the line's item data is the
 * sole reference to the block. Run and pause states live as window properties on the dialog, so
 * message handlers and a working loop see the same values without globals. Drive and search calls
 * run under CriticalErrorsOff, so an empty drive is reported through return values.
 */
#include "archive_shared.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "xrres_ids.h"
#include "dialog_items.h"
#include "message_boxes.h"
#include "program_state.h"
#include "store_globals.h"
#include "file_checks.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/messages.h"
#include "win/system_info.h"
#include "win/time.h"
#include "win/user.h"
#include "win/window.h"

namespace {

constexpr char kRunProp[] = "ArchiveRunState";
constexpr char kPauseProp[] = "ArchivePauseState";
// MAX_PATH is 260 characters including the terminating zero, which leaves 259 for the path itself.
constexpr std::size_t kMostPath = 259;

// GetProp gives null for a property that was never set, so a state reads as 0 until its first
// SetProp.
int prop_of(HWND dialog, const char* name) {
    return static_cast<int>(GetProp(dialog, name));
}

void set_prop(HWND dialog, const char* name, int value) {
    SetProp(dialog, name, value);
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Entries a numbered walk takes: a file whose name begins with neither "."
// nor a letter and gives a valid number.
bool numbered_entry(const WIN32_FIND_DATA& found, int& number) {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    const char first = found.cFileName[0];
    if (first == '.' || is_letter(first) || !IsPlainFileName(found.cFileName)) return false;
    number = FileNumberFromName(found.cFileName);
    return number != 0;
}

// The result is in UTC, not local time, so a file written near midnight can show the neighbouring
// day. A failed conversion leaves all fields zero.
SYSTEMTIME utc_time_of(const WIN32_FIND_DATA& found) {
    SYSTEMTIME t{};
    FileTimeToSystemTime(&found.ftLastWriteTime, &t);
    return t;
}

std::string letter_text(char letter) {
    return std::string(1, ' ') + letter;
}

} // namespace

int RunState(HWND dialog) {
    return prop_of(dialog, kRunProp);
}
void SetRunState(HWND dialog, int state) {
    set_prop(dialog, kRunProp, state);
}
int PauseState(HWND dialog) {
    return prop_of(dialog, kPauseProp);
}
void SetPauseState(HWND dialog, int state) {
    set_prop(dialog, kPauseProp, state);
}

// Without this mode Windows would put up its own box when a drive holds no disk. The mode belongs
// to the whole process, so the destructor puts back the previous value rather than zero; that also
// makes nested use work, as when PrepareArchiveFolder calls DiskPresent.
CriticalErrorsOff::CriticalErrorsOff() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
CriticalErrorsOff::~CriticalErrorsOff() {
    SetErrorMode(previous_);
}

void FreeArchiveListItems(HWND list) {
    const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const LRESULT data = SendMessage(list, LB_GETITEMDATA, WPARAM(i), 0);
        if (data != 0 && data != LB_ERR) GlobalFree(HGLOBAL(static_cast<std::uint32_t>(data)));
        // Clearing the item data makes a second call harmless, since a line with 0 is skipped
        // instead of having its block freed twice.
        SendMessage(list, LB_SETITEMDATA, WPARAM(i), 0);
    }
}

// Copies the block out so that the caller never holds a lock. On false, for a bad line or one
// without a block, item is left unchanged.
bool ArchiveItemOf(HWND list, int line, ArchiveListItem& item) {
    const LRESULT data = SendMessage(list, LB_GETITEMDATA, WPARAM(line), 0);
    if (data == 0 || data == LB_ERR) return false;
    const HGLOBAL block = HGLOBAL(static_cast<std::uint32_t>(data));
    const void* p = GlobalLock(block);
    if (!p) return false;
    std::memcpy(&item, p, sizeof item);
    GlobalUnlock(block);
    // Forces a terminator, so that the name can be used as a C string whatever the block held.
    item.name[sizeof item.name - 1] = '\0';
    return true;
}

bool AddArchiveLine(HWND list, const std::string& text, const ArchiveListItem& item) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof item);
    if (!block) return false;
    std::memcpy(GlobalLock(block), &item, sizeof item);
    GlobalUnlock(block);
    // The returned index must be used from here on, because a sorted list box may insert the line
    // anywhere. A negative value means the line was not added, so the block still belongs to this
    // function and is freed.
    const LRESULT line = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (line < 0) {
        GlobalFree(block);
        return false;
    }
    SendMessage(list, LB_SETITEMDATA, WPARAM(line), static_cast<LPARAM>(block.value));
    // New lines start out selected, so SelectedArchiveSize counts them until the user deselects
    // them.
    SendMessage(list, LB_SETSEL, TRUE, line);
    return true;
}

// Refusing separators and the colon keeps a name from leading out of the folder it is joined to.
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("\\/:") == std::string_view::npos;
}

// Adds the backslash itself, so folder comes without one, as LocalKindFolder returns it. The name
// is checked together with its extension, and out changes only on success. A folder of 250
// characters with an 8-character name and a 4-character extension gives 263, over the limit, and
// fails.
bool BuildFilePath(std::string& out, std::string_view folder, std::string_view name,
                   std::string_view extension) {
    if (!IsPlainFileName(std::string(name) + std::string(extension))) return false;
    std::string path(folder);
    path += '\\';
    path += name;
    path += extension;
    if (path.size() > kMostPath) return false;
    out = std::move(path);
    return true;
}

// Ends in a backslash, unlike LocalKindFolder; PrepareArchiveFolder appends the patient number
// directly to it.
std::string ArchiveKindFolder(bool video) {
    return video ? std::string(ImageRootFolders.stillArchive) + "IMAGE\\"
                 : std::string(ImageRootFolders.xrayArchive) + "XRAY\\";
}

std::string LocalKindFolder(bool video) {
    return video ? std::string(ImageRootFolders.stills) + "IMAGE"
                 : std::string(ImageRootFolders.xrays) + "XRAY";
}

int DriveNumberOf(std::string_view path) {
    if (path.size() < 2 || path[1] != ':' || !is_letter(path[0])) return 0;
    // Clearing bit 0x20 turns a lower-case ASCII letter into upper case: 'd' (0x64) becomes 'D'
    // (0x44), giving drive 4. Zero is left to mean that the path has no drive letter, as with a
    // network path.
    return (path[0] & ~0x20) - 'A' + 1;
}

bool DiskPresent(const char* root) {
    CriticalErrorsOff quiet;
    DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
    return GetDiskFreeSpace(root, &sectors, &bytes, &free_clusters, &clusters) != 0;
}

std::int64_t DriveFreeBytes(int drive) {
    if (drive < 1 || drive > 26) return -1;
    const char root[] = {char('A' + drive - 1), ':', '\\', '\0'};
    CriticalErrorsOff quiet;
    DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
    if (!GetDiskFreeSpace(root, &sectors, &bytes, &free_clusters, &clusters)) return -1;
    // Widening the first factor keeps the whole product in 64 bits. 2,000,000 free clusters of 8
    // sectors of 512 bytes make 8,192,000,000, which would overflow a DWORD.
    return std::int64_t(free_clusters) * bytes * sectors;
}

bool IsRemovableDrive(char letter) {
    const char root[] = {letter, ':', '\\', '\0'};
    return GetDriveType(root) == DRIVE_REMOVABLE;
}

// Returns 1 with prefix set to the kind folder plus the five-digit patient number, so patient 42
// gives a prefix ending in 00042. The patient's own folder is neither created nor checked here.
// With create false, a missing kind folder returns 0 without any message.
int PrepareArchiveFolder(HWND owner, long patient, std::string& prefix, bool video, bool create) {
    if (patient < 1 || patient > 99999) return 0;
    const std::string folder = ArchiveKindFolder(video);
    {
        CriticalErrorsOff quiet;
        const char root[] = {folder.empty() ? '?' : folder[0], ':', '\\', '\0'};
        if (DriveNumberOf(folder) == 0 || !DiskPresent(root)) {
            DriveErrorMessage(owner, root[0]);
            return 0;
        }
        if (!FolderExists(folder.c_str())) {
            if (!create) return 0;
            CreateFolderPath(folder.c_str());
        }
    }
    char number[8];
    std::snprintf(number, sizeof number, "%05ld", patient);
    prefix = folder + number;
    // Checks again after the creation attempt, whose own result is not looked at; this is where a
    // failed creation is noticed. By now prefix is already set, so callers must go by the return
    // value.
    if (!FolderExists(folder.c_str())) {
        ShowInfoMessage(owner, IDS_ARCHIVE_FOLDER_MISSING);
        return 0;
    }
    return 1;
}

// Adds up the selected lines: with all set, every size; otherwise only files not yet archived, and
// those only while the copy box is checked. For an archived file of 300 bytes and a new one of
// 500, the results are 800 with all, 500 without it, and 0 without it when copying is off. The sum
// is kept in 64 bits and capped at INT32_MAX.
std::int32_t SelectedArchiveSize(HWND dialog, HWND list, bool all) {
    const bool copy = IsDlgButtonChecked(dialog, IDC_ARCHIVE_COPY) == BST_CHECKED;
    const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    std::int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        if (SendMessage(list, LB_GETSEL, WPARAM(i), 0) <= 0) continue;
        ArchiveListItem item{};
        if (!ArchiveItemOf(list, i, item)) break;
        if (all || (!item.archived && copy)) sum += item.size;
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

int AskInsertDisk(HWND owner, LPCSTR identity) {
    const std::string format = LanguageString(IDS_ARCHIVE_INSERT_DISK, 255);
    if (format.empty()) return 0;
    return ConfirmError(owner, FormatWithText(format, identity ? identity : "").c_str());
}

void DiskFullMessage(HWND owner, char letter) {
    const std::string text = LanguageString(IDS_ARCHIVE_DISK_FULL, 255);
    if (text.empty()) return;
    MessageBox(owner, (text + letter_text(letter)).c_str(), MessageCaption,
               MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}

void DriveErrorMessage(HWND owner, char letter) {
    const std::string format = LanguageString(IDS_ARCHIVE_DRIVE_UNREADABLE, 255);
    if (format.empty()) return;
    MessageBox(owner, FormatWithText(format, letter_text(letter)).c_str(), MessageCaption,
               MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

void ShowRunSummary(HWND owner, std::string_view format, int patients, int files) {
    const std::array<FormatArgument, 2> arguments{patients, files};
    MessageBox(owner, FormatWithArguments(format, arguments).c_str(), "", MB_OK);
}

// Reads at most eight leading digits, which cannot overflow a long, and stops at the first other
// character. "00012345.TIF" gives 12345, while "00123456.TIF" exceeds 99999 and gives 0, the value
// for no valid number.
int FileNumberFromName(const char* name) {
    long value = 0;
    for (int i = 0; i < 8 && name[i] >= '0' && name[i] <= '9'; ++i) value = value * 10 + (name[i] - '0');
    return value >= 1 && value <= 99999 ? int(value) : 0;
}

// Failure is a null handle, not INVALID_HANDLE_VALUE, with number set to 0. On success the search
// stays open for FindNextNumberedFile, and the caller must close it with FindClose.
HANDLE FindFirstNumberedFile(const std::string& folder, const char* subfolder,
                             WIN32_FIND_DATA* found, bool jpeg, int* number) {
    *number = 0;
    std::string pattern = folder;
    if (subfolder) pattern += std::string("\\") + subfolder;
    pattern += jpeg ? "\\*.JPG" : "\\*.TIF";
    CriticalErrorsOff quiet;
    HANDLE search = FindFirstFile(pattern.c_str(), found);
    if (search == INVALID_HANDLE_VALUE) return HANDLE();
    do {
        if (numbered_entry(*found, *number)) return search;
    } while (FindNextFile(search, found));
    FindClose(search);
    *number = 0;
    return HANDLE();
}

int FindNextNumberedFile(HANDLE search, WIN32_FIND_DATA* found) {
    CriticalErrorsOff quiet;
    int number = 0;
    while (FindNextFile(search, found))
        if (numbered_entry(*found, number)) return number;
    return 0;
}

PackedDate FoundFileDate(const WIN32_FIND_DATA& found) {
    const SYSTEMTIME t = utc_time_of(found);
    // Packs the date as years since 1900, month and day: 7 March 2005 becomes 105 * 10000 + 3 *
    // 100 + 7 = 1050307. Packed values therefore compare in date order.
    return (t.wYear - 1900) * 10000 + t.wMonth * 100 + t.wDay;
}

void FoundFileDay(const WIN32_FIND_DATA& found, int& day, int& month, int& year) {
    const SYSTEMTIME t = utc_time_of(found);
    day = t.wDay;
    month = t.wMonth;
    year = t.wYear;
}

void ClearScratchRecord(HGLOBAL record) {
    auto* r = static_cast<RadioInfo*>(GlobalLock(record));
    if (!r) return;
    // The record is zeroed first and then given its signature and version again, so it remains a
    // recognisable but empty record.
    std::memset(r, 0, sizeof *r);
    std::memcpy(r->signature, radio_info::kSignature, sizeof r->signature);
    r->record_version = radio_info::kRecordVersion;
    GlobalUnlock(record);
}

namespace {

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Record fields are fixed-size arrays that may be filled to the last byte, so the length is
// bounded instead of relying on a terminator.
std::string field(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

} // namespace

std::string ArchiveLineText(bool jpeg, int day, int month, int year, std::string_view base,
                            const RadioInfo& record) {
    std::string texts =
        trimmed(trimmed(field(record.text1, sizeof record.text1)) + " " +
                field(record.text2, sizeof record.text2));
    if (texts.size() > 127) texts.resize(127);
    const std::string tooth = field(record.tooth, sizeof record.tooth);
    const std::string name(base.substr(0, 8));
    // The string views point into the local strings above, which must stay alive until the
    // formatting is done.
    const std::array<FormatArgument, 6> arguments{day,  month, year, std::string_view(name),
                                                  std::string_view(tooth), std::string_view(texts)};
    return std::string(jpeg ? "J " : "T ") +
           FormatWithArguments(LanguageString(IDS_ARCHIVE_LINE, 255), arguments);
}

namespace {

// While a run works, its dialog is redrawn at most this often: a run over
// many files that come quickly would otherwise spend much of its time
// repainting the list after each one.
constexpr DWORD kRunRepaintMs = 40;

// Keys meant for the dialog or its children go through IsDialogMessage first, so that Tab, Enter
// and Escape work as in a normal dialog loop. A message it has handled must not be dispatched a
// second time.
void dispatch_one(HWND dialog, MSG& msg) {
    const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
    if (key && IsWindow(dialog) && (msg.hwnd == dialog || IsChild(dialog, msg.hwnd)) &&
        IsDialogMessage(dialog, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

} // namespace

// Handles at most one message and never waits, so a working loop can call it between files. After
// a paint at tick 1000, a call at 1030 takes only other messages and leaves WM_PAINT pending; from
// 1040 on it may be taken again. The start value lets the first call paint at once.
void PumpOneMessage(HWND dialog) {
    static DWORD last_paint = GetTickCount() - kRunRepaintMs;
    const DWORD now = GetTickCount();
    MSG msg{};
    // Unsigned subtraction keeps the interval right even when the tick count wraps round to zero.
    if (now - last_paint >= kRunRepaintMs) {
        if (!PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) return;
        if (msg.message == WM_PAINT) last_paint = now;
    } else if (!PeekMessage(&msg, HWND(), 0, WM_PAINT - 1, PM_REMOVE) &&
               !PeekMessage(&msg, HWND(), WM_PAINT + 1, ~UINT(0), PM_REMOVE)) {
        return;
    }
    dispatch_one(dialog, msg);
}

// Blocks the run while paused but keeps dispatching, since the handler that ends the pause runs
// from this loop. It also returns once the dialog is destroyed or hidden, when nobody could press
// a button to resume.
void WaitWhilePaused(HWND dialog) {
    while (PauseState(dialog) == kPausePaused) {
        MSG msg{};
        if (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            dispatch_one(dialog, msg);
            continue;
        }
        if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return;
        // Reached only when the queue was found empty, so the thread sleeps here instead of
        // spinning.
        WaitMessage();
    }
}

namespace {

// Owns a handle open for reading, with other readers allowed but no writers. Copying is disabled
// because two owners would close the same handle twice.
class FileHandle {
  public:
    explicit FileHandle(const std::string& path)
        : handle_(CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, HANDLE())) {}
    ~FileHandle() {
        if (*this) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != HANDLE(); }
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

// Compares in blocks of 65,536 bytes: two equal files of 150,000 bytes take reads of 65,536,
// 65,536 and 18,928, then a read of 0 that ends the loop. Any open or read failure counts as
// different, so a copy that could not be read through is not reported as identical.
bool same_bytes(const std::string& a_path, const std::string& b_path) {
    FileHandle a(a_path), b(b_path);
    if (!a || !b) return false;
    std::vector<char> a_bytes(1 << 16), b_bytes(1 << 16);
    for (;;) {
        DWORD a_read = 0, b_read = 0;
        if (!ReadFile(a.get(), a_bytes.data(), DWORD(a_bytes.size()), &a_read, nullptr) ||
            !ReadFile(b.get(), b_bytes.data(), DWORD(b_bytes.size()), &b_read, nullptr))
            return false;
        if (a_read != b_read || std::memcmp(a_bytes.data(), b_bytes.data(), a_read) != 0)
            return false;
        if (a_read == 0) return true;
    }
}

} // namespace

// Runs the cheap tests first, so contents are read only when both sizes agree. A directory with
// the archive name, or a local file whose attributes can't be read, counts as OtherImage; SameCopy
// requires every byte to match.
ArchiveTarget CheckArchiveTarget(const std::string& local_path, const std::string& archive_path) {
    CriticalErrorsOff quiet;
    WIN32_FILE_ATTRIBUTE_DATA copy{}, local{};
    if (!GetFileAttributesEx(archive_path.c_str(), GetFileExInfoStandard, &copy))
        return ArchiveTarget::Free;
    if (copy.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return ArchiveTarget::OtherImage;
    if (!GetFileAttributesEx(local_path.c_str(), GetFileExInfoStandard, &local) ||
        local.nFileSizeLow != copy.nFileSizeLow || local.nFileSizeHigh != copy.nFileSizeHigh)
        return ArchiveTarget::OtherImage;
    return same_bytes(local_path, archive_path) ? ArchiveTarget::SameCopy
                                                : ArchiveTarget::OtherImage;
}

void ArchiveCopyExistsMessage(HWND owner, const std::string& archive_path) {
    const std::string format = LanguageString(IDS_ARCHIVE_COPY_EXISTS, 255);
    if (format.empty()) return;
    MessageBox(owner, FormatWithText(format, archive_path).c_str(), MessageCaption,
               MB_OK | MB_ICONSTOP);
}
