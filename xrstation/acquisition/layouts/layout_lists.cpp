/*
 * Fills list or combo boxes from a folder's ".sta" files and finds the highest layout number in
 * use. fill empties the box, for_each_layout reads the files into global blocks, and a sort key
 * made from the record decides where its item goes. The item then carries the block as its data,
 * so a box has to be emptied through ReleaseLayoutList, which frees the blocks first. The number
 * functions for the free layout window refill its boxes before reading them, so a record pointer
 * taken from a box earlier does not survive such a call.
 */
#include "layout_lists.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "free_layout_state.h"
#include "layout_files.h"
#include "program_state.h"
#include "win/characters.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// The messages of a list box or of a combo box.
struct ListMessages {
    UINT reset, count, insert, getData, setData;
};
constexpr ListMessages kListBox{LB_RESETCONTENT, LB_GETCOUNT, LB_INSERTSTRING, LB_GETITEMDATA,
                                LB_SETITEMDATA};
constexpr ListMessages kComboBox{CB_RESETCONTENT, CB_GETCOUNT, CB_INSERTSTRING, CB_GETITEMDATA,
                                 CB_SETITEMDATA};

// Chosen by the start of the upper-cased class name, so "ComboBox" and "ComboBoxEx32" both get the
// CB_ messages and other classes the LB_ ones. Sending the wrong set would address unrelated
// messages, as the two families use different numbers.
const ListMessages& messages_of(HWND list) {
    char name[64] = {};
    GetClassName(list, name, sizeof name);
    CharUpperBuff(name, DWORD(strnlen(name, sizeof name)));
    return std::string_view(name).starts_with("COMBO") ? kComboBox : kListBox;
}

// Takes a folder with its trailing backslash and cuts off the last character, whatever it is,
// before asking for the attributes. An empty or one-character name is refused, and so is a plain
// file of that name.
bool folder_exists(const std::string& folder) {
    if (folder.size() < 2) return false;
    const std::string bare = folder.substr(0, folder.size() - 1);
    const DWORD attributes = GetFileAttributes(bare.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Every ".sta" file of the folder in enumeration order, read into blocks of
// their own; unreadable ones are left out.
template <typename Found>
void for_each_layout(const std::string& folder, Found found) {
    const std::string pattern = folder + "*.sta";
    WIN32_FIND_DATA data{};
    HANDLE search = FindFirstFile(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::string path = folder + data.cFileName;
        // A fresh block per file: once found has hung it on an item, it lives on as that item's
        // data. One that could not be filled is freed at once.
        HGLOBAL block = NewLayoutRecordBlock();
        if (!block) break;
        if (!ReadStatusLayoutFile(path.c_str(), block)) {
            GlobalFree(block);
            continue;
        }
        const auto* record = static_cast<const StatusLayoutRecord*>(GlobalLock(block));
        found(block, *record);
        GlobalUnlock(block);
    } while (FindNextFile(search, &data));
    FindClose(search);
}

// Compared as bytes, as the stored Windows-1252 texts are.
using Key = std::array<unsigned char, 30>;

// Upper-cased, so the order ignores case. The unused tail stays zero, which puts "Full" before
// "Full 2", and a name that fills all 30 bytes needs no terminator.
Key name_key(const StatusLayoutRecord& record) {
    Key key{};
    std::memcpy(key.data(), record.name, strnlen(record.name, sizeof record.name));
    CharUpperBuff(reinterpret_cast<char*>(key.data()), DWORD(key.size()));
    return key;
}

// Rearranges "dd/mm/yyyy" into year, month, day, so that comparing bytes compares dates:
// "05/11/2003" becomes "20031105". The two separators at positions 2 and 5 are dropped without
// being checked.
Key date_key(const StatusLayoutRecord& record) {
    Key key{};
    const char* d = record.date;
    const char order[8] = {d[6], d[7], d[8], d[9], d[3], d[4], d[0], d[1]};
    std::memcpy(key.data(), order, sizeof order);
    return key;
}

// Fills the list, placing each new item at the position `place` finds among
// the keys so far; the index of the item inserted last.
template <typename Place>
int fill(HWND list, const std::string& folder, Key (*key_of)(const StatusLayoutRecord&),
         Place place) {
    // Done before the folder is tested, so a missing folder leaves an empty box and not the items
    // of the folder listed before.
    ReleaseLayoutList(list);
    if (!list || !folder_exists(folder)) return 0;
    const ListMessages& m = messages_of(list);
    std::vector<Key> keys;
    int last = 0;
    for_each_layout(folder, [&](HGLOBAL block, const StatusLayoutRecord& record) {
        const Key key = key_of(record);
        const auto at = place(keys, key);
        // The insert message puts the item exactly where it is told, without the box's own
        // sorting. The position in keys therefore serves directly as the item's index.
        const int index = int(SendMessage(list, m.insert, WPARAM(at - keys.begin()), LPARAM("")));
        if (index < 0) {
            GlobalFree(block);
            return;
        }
        SendMessage(list, m.setData, WPARAM(index), LPARAM(block));
        // Reached after a successful insertion, so keys stays parallel to the box: entry i is the
        // key of item i. The next search for a position relies on that.
        keys.insert(at, key);
        last = index;
    });
    return last;
}

std::string with_backslash(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

// Refills the box with list_them before reading its numbers, so files added since the last listing
// count too. The -1 for a missing window differs from 0, which stands for a box without usable
// numbers.
int highest_of_window(int item, int (*list_them)(HWND), bool retry_empty) {
    const HWND window = ContextWindow(offsetof(WorkstationContext, freeLayoutWindow));
    if (!window) return -1;
    const HWND list = GetDlgItem(window, item);
    // The returned index is 0 for an empty box but also when the last item went to the top, so the
    // second filling can follow a successful first one. It does not double the items, since fill
    // empties the box first.
    if (!list_them(list) && retry_empty) list_them(list);
    return HighestNumberInList(list);
}

} // namespace

std::string TemplateFolder() {
    const std::string data(DataFolder, strnlen(DataFolder, sizeof DataFolder));
    if (data.empty()) return {};
    return with_backslash(data) + "STATUS\\";
}

// Depends on the patient now held in the context, so the result changes with the patient. It is
// empty without a context or a radiograph folder, and the callers take that as no folder.
std::string PatientLayoutFolder() {
    if (!Context) return {};
    const std::string xray(Context->patientXrayFolder,
                           strnlen(Context->patientXrayFolder, sizeof Context->patientXrayFolder));
    if (xray.empty()) return {};
    return with_backslash(xray) + "STATUSP\\";
}

void ReleaseLayoutList(HWND list) {
    if (!list) return;
    const ListMessages& m = messages_of(list);
    const int count = int(SendMessage(list, m.count, 0, 0));
    // The box does not free item data by itself, so this has to come before the reset message,
    // after which the handles could no longer be fetched. A failed count of -1 skips the loop.
    for (int i = 0; i < count; ++i) {
        const LRESULT data = SendMessage(list, m.getData, WPARAM(i), 0);
        if (data && data != LRESULT(-1)) GlobalFree(HGLOBAL(data));
    }
    SendMessage(list, m.reset, 0, 0);
}

int ListLayoutTemplates(HWND list) {
    // Before the first greater key: equal names keep the enumeration order.
    return fill(list, TemplateFolder(), name_key, [](std::vector<Key>& keys, const Key& key) {
        return std::upper_bound(keys.begin(), keys.end(), key);
    });
}

int ListPatientLayouts(HWND list) {
    // Before the first key less than or equal: newest first, and of one date
    // the file enumerated later first.
    return fill(list, PatientLayoutFolder(), date_key, [](std::vector<Key>& keys, const Key& key) {
        // The first match from the top wins: with 20031105 and 20020101 listed, another 20020101
        // goes to position 1, ahead of its equal.
        return std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k <= key; });
    });
}

int HighestNumberInList(HWND list) {
    if (!list) return 0;
    const ListMessages& m = messages_of(list);
    const int count = int(SendMessage(list, m.count, 0, 0));
    int highest = 0;
    for (int i = 0; i < count; ++i) {
        const LRESULT data = SendMessage(list, m.getData, WPARAM(i), 0);
        if (!data || data == LRESULT(-1)) continue;
        if (const auto* r = static_cast<const StatusLayoutRecord*>(GlobalLock(HGLOBAL(data)))) {
            // Numbers of 1000 and above are passed over, as a file name has room for three digits.
            // One stray large value would otherwise block the numbering of new files.
            if (r->fileNumber < 1000) highest = std::max<int>(highest, r->fileNumber);
            GlobalUnlock(HGLOBAL(data));
        }
    }
    return highest;
}

// Looks at names alone, so a damaged file that the lists leave out still keeps its number
// occupied. A directory with a matching name counts as well.
int HighestNumberOfFiles(const std::string& folder, const char* suffix) {
    const std::string pattern = folder + "*.sta";
    WIN32_FIND_DATA data{};
    HANDLE search = FindFirstFile(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return 0;
    std::string tail = std::string(suffix) + ".STA";
    for (char& c : tail) c = char(std::toupper(static_cast<unsigned char>(c)));
    int highest = 0;
    do {
        std::string name = data.cFileName;
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        // For the suffix "pat" the tail is "PAT.STA", 7 characters, so a name must have exactly
        // 10: "007pat.sta" gives 7, while "007std.sta" and "0071pat.sta" are passed over. The
        // length test also makes the three digit tests below valid.
        if (name.size() != 3 + tail.size() || !name.ends_with(tail)) continue;
        if (!std::isdigit(static_cast<unsigned char>(name[0])) ||
            !std::isdigit(static_cast<unsigned char>(name[1])) ||
            !std::isdigit(static_cast<unsigned char>(name[2])))
            continue;
        highest = std::max(highest, std::stoi(name.substr(0, 3)));
    } while (FindNextFile(search, &data));
    FindClose(search);
    return highest;
}

int HighestTemplateNumber() {
    return highest_of_window(kTemplateListItem, ListLayoutTemplates, false);
}

int HighestPatientLayoutNumber() {
    return highest_of_window(kPatientLayoutListItem, ListPatientLayouts, true);
}
