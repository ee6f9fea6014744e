/*
 * Searches the patient file by name and keeps the hits in two list boxes of the search dialog. A
 * search walks the name key, copies each match into a heap block and stores the block in the
 * hidden list, which owns it; sorting then puts the same blocks into the visible list without
 * reading the file again. The visible list must therefore be emptied before the hidden one. Each
 * record is read into the current patient, so callers that need the old record keep its number or
 * a copy. Long walks poll for input and stop at a click or key press.
 */
#include "patient_search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "damaged_records.h"
#include "language_code.h"
#include "patient_store.h"
#include "record_file_access.h"
#include "wait_cursor.h"
#include "win/characters.h"
#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/user.h"
#include "xrres_ids.h"

namespace {

namespace op = zwbtrdll::op;
namespace st = zwbtrdll::status;

// Both the search walk and the sort into the visible list set this, so it tells the outcome of
// whichever ran last. The export passes flags of its own.
bool last_interrupted = false;

std::string upper(std::string text) {
    CharUpperBuff(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// A fixed-width field up to its first zero byte, trimmed.
std::string field_text(const char* field, std::size_t size) {
    // The length is bounded by the field size because a full field has no zero byte.
    return std::string(TrimmedBlanks(std::string_view(field, strnlen(field, size))));
}

// An empty prefix matches any text, which is how an empty search field lets every record through.
bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The view points into the current patient at full field width, so its content changes with the
// next read.
std::string_view record_name() {
    return {CurrentPatient.patient.name, kPatientNameSize};
}

// Get greater or equal on the name key with the longest prefix of `typed`
// that begins a name; false when none does (for an empty text: when the
// file is empty).
bool seek_prefix(std::string& prefix, int& status) {
    // Shortens the caller's string, which the walk then uses as its limit. If "MARTX" begins no
    // name but "MARTIN" exists, the loop drops the X and succeeds with "MART".
    for (;;) {
        SetTextKey(ClientsKeyBuffer, prefix);
        status = CallPatientFile(op::kGetGreaterOrEqual, kPatientNameKey);
        if (status == st::kSuccess && starts_with(record_name(), prefix)) return true;
        if (prefix.empty()) return false;
        prefix.pop_back();
        // Typed text that shrinks to nothing fails here without another read; otherwise a name
        // with no match would list the whole file.
        if (prefix.empty()) return false;
    }
}

// Switches a list's redrawing off for the life of the guard.
class RedrawOff {
  public:
    explicit RedrawOff(HWND list) : list_(list) { SendMessage(list_, WM_SETREDRAW, FALSE, 0); }
    ~RedrawOff() {
        // Switching redrawing on does not repaint what changed meanwhile, so the whole list is
        // invalidated as well.
        SendMessage(list_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list_, nullptr, TRUE);
    }
    // A copy would switch redrawing back on when it is destroyed, while the original still needs
    // it off.
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

  private:
    HWND list_;
};

// Gives "(12 / 40)" after a complete run and "(12.../ 40...)" after an interrupted one.
void set_count_text(HWND dialog, int shown, int found, bool interrupted) {
    char text[64];
    std::snprintf(text, sizeof text, interrupted ? "(%d.../ %d...)" : "(%d / %d)", shown, found);
    SetDlgItemText(dialog, IDC_SEARCH_COUNT, text);
}

} // namespace

ULONG_PTR NewEntryBlock(const PatientListEntry& entry) {
    auto block = std::make_unique<PatientListEntry>(entry);
    // Owned by the list from here on: freed by FreeEntryBlock on WM_DELETEITEM.
    return reinterpret_cast<ULONG_PTR>(block.release());
}

// Returns a copy, which stays valid after the block is freed; a zero block gives an entry of
// zeros.
PatientListEntry EntryOfBlock(ULONG_PTR block) {
    return block ? *reinterpret_cast<const PatientListEntry*>(block) : PatientListEntry{};
}

PatientListEntry EntryOfItem(HWND list, int index) {
    const LRESULT data = SendMessage(list, LB_GETITEMDATA, index, 0);
    // LB_ERR, returned for an index outside the list, must be caught before the value is used as a
    // pointer.
    if (data == LB_ERR) return PatientListEntry{};
    return EntryOfBlock(static_cast<ULONG_PTR>(data));
}

// The temporary pointer deletes the block at the end of the statement, and zero does nothing. Call
// it once per block, for the owning list only, since other lists may hold the same pointer.
void FreeEntryBlock(ULONG_PTR block) {
    std::unique_ptr<PatientListEntry>(reinterpret_cast<PatientListEntry*>(block));
}

// Empties the message queue so that windows keep repainting during a long loop. The click or key
// that stops the walk is removed and not dispatched. Other messages are dispatched, so their
// handlers can run in the middle of the caller's loop.
bool InputStopsWalk() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        switch (msg.message) {
        case WM_QUIT:
            // Taking WM_QUIT off the queue would hide it from the main message loop, so it is
            // posted again.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return true;
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return true;
        default:
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return false;
}

// Needs the patient file open. The name is matched through the key, using the longest beginning
// that exists, while the first name is a filter on each record, compared in upper case. The
// current patient is overwritten by each record read.
int WalkPatientsByName(HWND list, const char* typed_name, const char* typed_first,
                       bool* interrupted) {
    *interrupted = false;
    std::string prefix(TrimmedBlanks(typed_name));
    prefix.resize(std::min(prefix.size(), kPatientNameSize));
    const bool typed = !prefix.empty();
    const std::string first = upper(std::string(TrimmedBlanks(typed_first)));
    int status;
    if (!seek_prefix(prefix, status) && typed) return 0;
    int count = 0;
    DamagedRecordSkip damaged;
    const auto next = [] { return CallPatientFile(op::kGetNext, kPatientNameKey); };
    status = damaged.past(status, next);
    // The name key puts names with the same beginning next to each other, so the first one that
    // differs ends the walk: for "MART", MARTEL and MARTIN are visited and MASSON stops it.
    while (status == st::kSuccess && starts_with(record_name(), prefix)) {
        if (InputStopsWalk()) {
            *interrupted = true;
            break;
        }
        const std::string record_first =
            upper(field_text(CurrentPatient.patient.first_name, kPatientNameSize));
        // The typed first name need only begin the stored one: "an" accepts "Anna" and "Andrew".
        if (starts_with(record_first, first)) {
            PatientListEntry entry;
            MakePatientListEntry(&entry);
            const ULONG_PTR block = NewEntryBlock(entry);
            // The list owns the block only once it has been added. A negative result means it was
            // not, so the block is freed here and the walk ends.
            if (SendMessage(list, LB_ADDSTRING, 0, static_cast<LPARAM>(block)) < 0) {
                FreeEntryBlock(block);
                break;
            }
            ++count;
        }
        status = damaged.past(next(), next);
    }
    return count;
}

// The search texts are taken from the current patient's name fields. They are copied before the
// walk, which reads other records over them.
int SearchPatientsByName(HWND dialog, int order, int practice) {
    WaitCursor wait;
    HWND hidden = GetDlgItem(dialog, IDC_SEARCH_FOUND);
    const std::int32_t before = CurrentPatient.patient.number;
    int count;
    {
        RedrawOff redraw(hidden);
        // The visible list shows the hidden list's blocks: it goes first.
        SendDlgItemMessage(dialog, IDC_SEARCH_LIST, LB_RESETCONTENT, 0, 0);
        SendMessage(hidden, LB_RESETCONTENT, 0, 0);
        std::string name = field_text(CurrentPatient.patient.name, kPatientNameSize);
        if (IsChineseOrJapanese()) name = upper(name);
        const std::string first = field_text(CurrentPatient.patient.first_name, kPatientNameSize);
        count = WalkPatientsByName(hidden, name.c_str(), first.c_str(), &last_interrupted);
    }
    // A single hit from a complete walk becomes the current patient at once, and the visible list
    // stays empty. After an interruption more matches might follow, so the hit is only listed.
    if (count == 1 && !last_interrupted) {
        FindPatientByCode(std::string_view(EntryOfItem(hidden, 0).code, kPatientCodeSize));
        return count;
    }
    if (count > 0) SortPatientList(dialog, order, practice);
    // The walk left the last record it read in the current patient, so the earlier one is read
    // again by its number, zero meaning there was none.
    if (before)
        ReadPatientByNumber(before);
    else
        ClearCurrentPatient();
    return count;
}

bool LastWalkInterrupted() {
    return last_interrupted;
}

// Appends to the target list without emptying it, so callers clear it first. Only block pointers
// are added, and the source list must keep its items for as long as the target shows them.
int SortEntriesInto(HWND from, HWND to, int order, int practice, bool* interrupted) {
    *interrupted = false;
    struct Item {
        ULONG_PTR block;
        PatientListEntry entry;
        // Made once per entry, so the sort does not rebuild both texts at every comparison.
        std::string name_text;
    };
    std::vector<Item> items;
    const int found = static_cast<int>(SendMessage(from, LB_GETCOUNT, 0, 0));
    items.reserve(std::max(found, 0));
    // Reading starts at the end, so an interrupted sort keeps the last entries of the source list;
    // those already collected are still sorted and added.
    for (int i = found - 1; i >= 0; --i) {
        if (InputStopsWalk()) {
            *interrupted = true;
            break;
        }
        const LRESULT data = SendMessage(from, LB_GETITEMDATA, i, 0);
        if (data == LB_ERR || !data) continue;
        Item item{static_cast<ULONG_PTR>(data), EntryOfBlock(static_cast<ULONG_PTR>(data)), {}};
        // The entry stores the practice as a character, so practice 2 is compared as '2'; 0 lets
        // every practice through.
        if (practice != 0 && item.entry.practice != static_cast<char>('0' + practice)) continue;
        if (order == kOrderByName) item.name_text = NameOrderText(item.entry);
        items.push_back(std::move(item));
    }
    // Each entry taken from the end goes before the first entry not smaller,
    // so equal entries keep the order of `from`: a stable sort of the
    // entries in that order gives the same list without the quadratic
    // insertions.
    std::reverse(items.begin(), items.end());
    std::stable_sort(items.begin(), items.end(), [order](const Item& a, const Item& b) {
        if (order == kOrderByName) return CompareNameOrderTexts(a.name_text, b.name_text) < 0;
        return ComparePatientListEntries(a.entry, b.entry, order) < 0;
    });
    for (const Item& item : items)
        SendMessage(to, LB_ADDSTRING, 0, static_cast<LPARAM>(item.block));
    return static_cast<int>(items.size());
}

// Rearranges the hits of the last search without touching the file, so order or practice can be
// changed cheaply.
int SortPatientList(HWND dialog, int order, int practice) {
    WaitCursor wait;
    HWND hidden = GetDlgItem(dialog, IDC_SEARCH_FOUND);
    HWND visible = GetDlgItem(dialog, IDC_SEARCH_LIST);
    SetCapture(dialog);
    int shown;
    {
        RedrawOff redraw(visible);
        SendMessage(visible, LB_RESETCONTENT, 0, 0);
        shown = SortEntriesInto(hidden, visible, order, practice, &last_interrupted);
    }
    ReleaseCapture();
    // The total comes from the hidden list, so a practice filter shows as, for example, 12 of 40.
    const int found = static_cast<int>(SendMessage(hidden, LB_GETCOUNT, 0, 0));
    set_count_text(dialog, shown, found, last_interrupted);
    return shown;
}

// Namesakes must match over the whole aligned field, not just its beginning: the name exactly, the
// first name regardless of case. "ANNA" matches "Anna", but "Ann" does not.
int ListNamesakes(HWND list) {
    const PatientRecord kept = CurrentPatient;
    const std::string name = AlignedText(TrimmedBlanks(std::string_view(kept.patient.name, kPatientNameSize)),
                                         kPatientNameSize);
    const std::string first = upper(AlignedText(
        TrimmedBlanks(std::string_view(kept.patient.first_name, kPatientNameSize)), kPatientNameSize));
    SetTextKey(ClientsKeyBuffer, name);
    int status = CallPatientFile(op::kGetGreaterOrEqual, kPatientNameKey);
    int count = 0;
    while (status == st::kSuccess && record_name() == name) {
        const std::string record_first = upper(AlignedText(
            TrimmedBlanks(std::string_view(CurrentPatient.patient.first_name, kPatientNameSize)),
            kPatientNameSize));
        if (record_first == first) {
            PatientListEntry entry;
            MakePatientListEntry(&entry);
            char text[sizeof entry] = {};
            // Unlike the search lists, this one receives text instead of a block pointer. Copying
            // 85 of the 86 bytes leaves the last one zero, so the text is always terminated.
            std::memcpy(text, &entry, sizeof entry - 1);
            if (SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)) >= 0) ++count;
        }
        status = CallPatientFile(op::kGetNext, kPatientNameKey);
    }
    // The walk reads into the current patient; the card's record stays.
    CurrentPatient = kept;
    return count;
}
