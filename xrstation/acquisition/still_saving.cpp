// Storing video stills: numbering a new still after the patient's highest
// without ever reusing a number or overwriting a file, asking its
// properties, writing it to the video folder and listing it over its tooth;
// and writing a retouched image over the current still's file.
#include <cstdio>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "call_log.h"
#include "date_order.h"
#include "dialog_utilities.h"
#include "dibkit/dib_toolkit.h"
#include "message_boxes.h"
#include "mouth_chart.h"
#include "mouth_window.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_lists.h"
#include "radio_paths.h"
#include "radio_records.h"
#include "tooth_index.h"
#include "video_binding.h"
#include "video_stills.h"
#include "wait_cursor.h"
#include "win/files.h"
#include "win/keyboard_state.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

// The record's file_number is a signed 16-bit field, and this is the largest value it holds.
constexpr int kHighestStillNumber = 32767;

bool alive(HWND window) {
    return window && IsWindow(window);
}

bool file_exists(const char* path) {
    return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

// Looks for both formats, so 007.JPG blocks number 7 for a TIFF as well. Three digits are a
// minimum: 1234 stays "1234", and the 5 digits of 32767 still fit the buffer.
bool still_file_exists(int number) {
    char base[8];
    std::snprintf(base, sizeof base, "%03d", number);
    for (const char* extension : {".TIF", ".JPG"}) {
        char path[MAX_PATH];
        if (ImageFilePath(path, sizeof path, base, extension) && file_exists(path)) return true;
    }
    return false;
}

// The mouth window's date item, in the record's order.
void set_still_date(RadioInfo& r) {
    char date[16] = "";
    if (MainWindows.mouth) GetDlgItemText(MainWindows.mouth, kMouthDateItem, date, 16);
    // A leading space counts as a missing zero: " 5" becomes "05" before the order is changed.
    if (date[0] == ' ') date[0] = '0';
    DateFromLocalOrder(date);
    std::memset(r.date, 0, sizeof r.date);
    std::memcpy(r.date, date, 10);
}

HGLOBAL new_still_record(int number) {
    HGLOBAL block = NewRadioInfo();
    if (!block) return block;
    auto* r = static_cast<RadioInfo*>(GlobalLock(block));
    r->kind = radio_info::kKindVideoStill;
    const ToothSelection tooth = SelectedTooth;
    // The zero-based selection becomes digits: quadrant 0, tooth 2 gives "13". With either part
    // negative both digits are spaces, which StillToothOf reads back as -1, -1.
    const bool has_tooth = tooth.quadrant >= 0 && tooth.tooth >= 0;
    r->tooth[0] = has_tooth ? static_cast<char>('1' + tooth.quadrant) : ' ';
    r->tooth[1] = has_tooth ? static_cast<char>('1' + tooth.tooth) : ' ';
    r->tooth_end = 0;
    std::snprintf(r->base_name, sizeof r->base_name, "%03d", number);
    r->file_number = static_cast<std::int16_t>(number);
    set_still_date(*r);
    r->contrast = 0;
    r->brightness = 0;
    r->display_flags = 0;
    r->compression = 5;
    r->delete_mark = 0;
    r->second_mark = 0;
    r->archive_mark = 0;
    r->archived = 0;
    GlobalUnlock(block);
    return block;
}

void repaint_chart() {
    if (MainWindows.mouth)
        if (HWND chart = GetDlgItem(MainWindows.mouth, kMouthChartId))
            InvalidateRect(chart, nullptr, TRUE);
}

void set_current_still(HGLOBAL list, int index) {
    Context->currentStillList = list;
    Context->currentStillIndex = static_cast<std::int16_t>(index);
}

// The size goes into the record before the save, since the save is given the record along with the
// pixels. The caller's record is therefore changed even when the write fails.
bool write_still(HGLOBAL record, HGLOBAL dib) {
    auto* r = static_cast<RadioInfo*>(GlobalLock(record));
    if (!r) return false;
    LONG width = 0, height = 0;
    WORD bits = 0;
    GetDibSize(dib, &width, &height, &bits);
    r->width = static_cast<std::uint16_t>(width);
    r->height = static_cast<std::uint16_t>(height);
    char path[MAX_PATH];
    const bool named = RecordFilePath(*r, path, sizeof path) != 0;
    GlobalUnlock(record);
    if (!named) return false;
    WaitCursor waiting;
    return TIFFSaveStvDibImage(path, record, dib) != 0;
}

} // namespace

// Turns two tooth digits into a zero-based quadrant and tooth. First digits 5 to 8 fold onto
// quadrants 0 to 3, so "55" gives 0 and 4. Anything outside, such as a space or a 9, gives -1 for
// both, never for one alone.
void StillToothOf(const char digits[2], int* quadrant, int* tooth) {
    int q = digits[0] - '1';
    if (q > 3) q -= 4;
    const int t = digits[1] - '1';
    const bool valid = q >= 0 && q <= 3 && t >= 0 && t <= 7;
    *quadrant = valid ? q : -1;
    *tooth = valid ? t : -1;
}

// The tooth window is opened with the right button marked as held in this thread's key table,
// where bit 0x80 means down. The saved table is put back straight after; otherwise the button
// would keep reading as pressed.
void OpenToothVideoHistory(int quadrant, int tooth) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    BYTE held[256];
    std::memcpy(held, keys, sizeof held);
    held[VK_RBUTTON] |= 0x80;
    SetKeyboardState(held);
    OpenToothImageWindow(quadrant, tooth, 1);
    SetKeyboardState(keys);
}

// Goes through the 4 x 8 tooth lists and the list of stills without a tooth; 0 when there are
// none. A record that cannot be locked is passed over.
std::int16_t HighestImageNumber() {
    if (!Context) return 0;
    int highest = 0;
    auto scan = [&](HGLOBAL list, int count) {
        for (int i = 0; i < count; ++i)
            if (RadioInfo* r = radio_records::LockRecord(list, i)) {
                if (r->file_number > highest) highest = r->file_number;
                GlobalUnlock(list);
            }
    };
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) {
            const ToothRecordList list = ToothStillList(q, t);
            scan(list.list, list.count);
        }
    const ToothRecordList untoothed = ToothStillList(-1, -1);
    scan(untoothed.list, untoothed.count);
    return static_cast<std::int16_t>(highest);
}

int NextStillNumber() {
    for (int n = HighestImageNumber() + 1; n >= 1 && n <= kHighestStillNumber; ++n)
        if (!still_file_exists(n)) return n;
    return 0;
}

// Returns 1 once the still's file is written, 0 otherwise. The bitmap stays the caller's in either
// case; the record block made here is also freed here.
int SaveVideoStill(HGLOBAL dib, int ask) {
    LONG width = 0, height = 0;
    WORD bits = 0;
    GetDibSize(dib, &width, &height, &bits);
    // Where a still comes from is traced for the image sources' tests.
    LogCall("SaveVideoStill " + std::to_string(width) + "x" + std::to_string(height) + "x" +
            std::to_string(bits) + (ask ? " 1" : " 0"));
    if (!dib || !Context) return 0;
    const int number = NextStillNumber();
    if (number == 0) {
        ShowInfoMessage(MainWindows.mouth, IDS_STILL_NUMBERS_USED);
        return 0;
    }
    HGLOBAL record = new_still_record(number);
    if (!record) return 0;

    // The properties dialog edits whatever still is current, so the new record takes that place
    // while it is open. The previous one is put back before the outcome is looked at, because the
    // context must not keep the handle of a block that gets freed.
    const HGLOBAL previous_list = Context->currentStillList;
    const int previous_index = Context->currentStillIndex;
    set_current_still(record, 0);
    const HWND camera = GetVideoWindow();
    if (camera) ShowRadioCaption(camera, HGLOBAL(), 0);
    INT_PTR answer = 1;
    if (ask) {
        const HWND panel = Context->videoPanelWindow;
        if (alive(panel)) EnableWindow(panel, FALSE);
        answer = RunDialog(ToolWindowParent, StillPropertiesProc, kStillPropertiesTemplate, 0, 0);
        if (alive(panel)) EnableWindow(panel, TRUE);
    }
    set_current_still(previous_list, previous_index);
    // A still that was not written joins no list: the frozen image stays
    // where it is, for the user to save again.
    if (answer <= 0 || !write_still(record, dib)) {
        GlobalFree(record);
        return 0;
    }

    // Read back from the record, since the dialog may have changed the tooth.
    int quadrant = -1, tooth = -1;
    if (const auto* r = static_cast<const RadioInfo*>(GlobalLock(record))) {
        StillToothOf(r->tooth, &quadrant, &tooth);
        GlobalUnlock(record);
    }
    if (AddToImageIndex(quadrant, tooth, record)) {
        // The new entry is the last of its list; the context now points there, not at the block
        // freed below.
        const ToothRecordList list = ToothStillList(quadrant, tooth);
        set_current_still(list.list, list.count - 1);
        if (camera) ShowRadioCaption(camera, list.list, list.count - 1);
    }
    GlobalFree(record);
    repaint_chart();
    // The window follows the selected tooth, which can differ from the one entered in the dialog.
    const ToothSelection selected = SelectedTooth;
    OpenToothVideoHistory(selected.quadrant, selected.tooth);
    return 1;
}

HWND StillImageWindow() {
    if (HWND camera = GetVideoWindow()) return camera;
    return Context ? HWND(Context->storedStillWindow) : HWND();
}

// The flag tells whether the capture offers an export, not whether a frame came: it can be true
// with a null result. When it is true, the block is the caller's to free.
HGLOBAL FrozenFrameCopy(bool* fromCapture) {
    *fromCapture = VideoSlotEntry(VideoSlot::ExportPacked) != nullptr;
    return *fromCapture ? GetVideoFrame(nullptr, nullptr) : HGLOBAL();
}

int SaveFrozenStill(int ask) {
    if (!Context) return 0;
    bool from_capture = false;
    HGLOBAL image = FrozenFrameCopy(&from_capture);
    if (!from_capture) image = StoredStillBitmap();
    const int saved = SaveVideoStill(image, ask);
    // A bitmap from StoredStillBitmap is only borrowed and must not be freed here.
    if (from_capture && image) GlobalFree(image);
    return saved;
}

// Writes the image on view over the current still's file, under the same name and number, and then
// updates the listed record. 0 when there is no current still, no usable image or the write fails.
int SaveRetouchedStill() {
    if (!Context) return 0;
    const HGLOBAL list = Context->currentStillList;
    const int index = Context->currentStillIndex;
    RadioInfo* r = list ? radio_records::LockRecord(list, index) : nullptr;
    if (!r) return 0;
    set_still_date(*r);
    r->delete_mark = 0;
    r->second_mark = 0;
    r->archive_mark = 0;
    r->archived = 0;
    GlobalUnlock(list);

    bool from_capture = false;
    HGLOBAL image = FrozenFrameCopy(&from_capture);
    if (!from_capture) image = StoredStillBitmap();
    LONG width = 0, height = 0;
    WORD bits = 0;
    if (!image || !GetDibSize(image, &width, &height, &bits) || width == 0 || height == 0) {
        if (from_capture && image) GlobalFree(image);
        return 0;
    }
    // write_still puts the new size into the record it is given, so it gets a copy: the listed
    // record keeps its old size until the file is written.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, sizeof(RadioInfo));
    bool written = false;
    if (copy) {
        r = radio_records::LockRecord(list, index);
        auto* c = static_cast<RadioInfo*>(GlobalLock(copy));
        std::memcpy(c, r, sizeof(RadioInfo));
        GlobalUnlock(copy);
        GlobalUnlock(list);
        written = write_still(copy, image);
    }
    int quadrant = -1, tooth = -1;
    if (written) {
        r = radio_records::LockRecord(list, index);
        // The thumbnail shows the picture before retouching; its handle is zeroed so that the
        // freed block is not used again.
        if (const HGLOBAL thumbnail = HGLOBAL(r->thumbnail); thumbnail) GlobalFree(thumbnail);
        r->thumbnail = 0;
        r->width = static_cast<std::uint16_t>(width);
        r->height = static_cast<std::uint16_t>(height);
        StillToothOf(r->tooth, &quadrant, &tooth);
        GlobalUnlock(list);
        SelectedTooth = ToothSelection{quadrant, tooth};
    }
    if (copy) GlobalFree(copy);
    if (from_capture) GlobalFree(image);
    repaint_chart();
    const ToothSelection selected = SelectedTooth;
    // A still without a tooth has quadrant -1 and opens no window.
    if (written && selected.quadrant >= 0) OpenToothVideoHistory(selected.quadrant, selected.tooth);
    return written ? 1 : 0;
}
