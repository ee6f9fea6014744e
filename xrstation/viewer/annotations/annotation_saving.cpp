/*
 * Moves drawings between a pane's record in memory and the radiograph file on disk. Saving takes
 * the active pane's record, works out its path, copies the record into a global block, reads the
 * image back from the existing file and writes both to the same path, then puts the file times
 * back. Reloading goes the other way for the single pane: the stored record is read into a
 * temporary block and its drawing list takes the place of the one in memory. Both work inside
 * WritePaneRecord, and a successful save clears AnnotationTools.modified.
 */
#include "annotation_saving.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "annotation_list.h"
#include "annotation_state.h"
#include "imaging_windows_ids.h"
#include "locked_image.h"
#include "message_boxes.h"
#include "pane_props.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_paths.h"
#include "record_lock.h"
#include "wait_cursor.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/message_box.h"
#include "win/time.h"
#include "workstation_context.h"

namespace {

constexpr int kSinglePane = 200;

bool is_jpeg_path(const char* path) {
    const std::size_t n = std::strlen(path);
    return n >= 4 && strcasecmp(path + n - 4, ".JPG") == 0;
}

// The old file's times, the last write dated by the record's "DD/MM/YYYY".
struct Times {
    FILETIME created{}, accessed{}, written{};
};

// A failure here stops the rewrite before anything is written.
bool read_times(const char* path, Times* t) {
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileTime(file, &t->created, &t->accessed, &t->written);
    CloseHandle(file);
    return ok;
}

// The number 0 to 99 held by two digit characters, or -1 if either is not a digit: "07" gives 7.
int two_digits(const char* s) {
    return (s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9') ? (s[0] - '0') * 10 + s[1] - '0'
                                                                       : -1;
}

// "05/11/1998" is read at offsets 0, 3, 6 and 8 as 5, 11, 19 and 98, giving the year 19 * 100 +
// 98. The time of day is kept. A day too high for its month is refused by SystemTimeToFileTime,
// and the old time then stands.
void date_from_record(const RadioInfo& record, FILETIME* written) {
    const char* d = record.date;
    const int day = two_digits(d), month = two_digits(d + 3);
    const int century = two_digits(d + 6), year = two_digits(d + 8);
    if (day < 1 || month < 1 || month > 12 || century < 0 || year < 0) return;
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(written, &st)) return;
    st.wDay = static_cast<WORD>(day);
    st.wMonth = static_cast<WORD>(month);
    st.wYear = static_cast<WORD>(century * 100 + year);
    FILETIME dated;
    if (SystemTimeToFileTime(&st, &dated)) *written = dated;
}

void set_times(const char* path, const Times& t) {
    HANDLE file = CreateFile(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE) return;
    SetFileTime(file, &t.created, &t.accessed, &t.written);
    CloseHandle(file);
}

// Changes the record itself, not just the copy that is written. An empty text1 fills both texts
// with spaces, leaving no terminating zero.
void blank_texts(RadioInfo& r) {
    if (r.text1[0] == '\0') {
        std::memset(r.text1, ' ', sizeof r.text1);
        std::memset(r.text2, ' ', sizeof r.text2);
    }
    // The cast keeps characters above 127 from counting as negative and being blanked. One control
    // character is enough to blank both places.
    if (static_cast<unsigned char>(r.tooth[0]) < 32 || static_cast<unsigned char>(r.tooth[1]) < 32)
        r.tooth[0] = r.tooth[1] = ' ';
}

HWND single_pane() {
    // The context is packed: the handle is copied out before it is used.
    const HWND viewer = Context ? HWND(Context->viewerWindow) : HWND();
    return viewer ? GetDlgItem(viewer, kSinglePane) : HWND();
}

} // namespace

int AnnotationFilePath(const RadioInfo& record, LPSTR out, int size) {
    if (!record.jpeg_file &&
        (record.kind == radio_info::kKindPcx || record.kind == radio_info::kKindGif))
        return 0;
    char extension[5] = ".JPG";
    if (!record.jpeg_file) {
        if (!Context) return 0;
        // Four characters replace ".JPG"; the fifth byte stays as the terminating zero.
        std::memcpy(extension, Context->fileExtension, 4);
    }
    // One byte longer than the field and zeroed, so a name that fills the field completely is
    // still terminated.
    char base[sizeof record.base_name + 1] = {};
    std::memcpy(base, record.base_name, sizeof record.base_name);
    return record.kind == radio_info::kKindVideoStill ? ImageFilePath(out, size, base, extension)
                                                      : XrayFilePath(out, size, base, extension);
}

int RewriteRadiographFile(RadioInfo& record) {
    char path[MAX_PATH];
    if (!AnnotationFilePath(record, path, sizeof path)) return 0;
    OwnedBlock copy(GlobalAlloc(GHND, radio_info::kSize));
    if (!copy.get()) return 0;
    blank_texts(record);
    {
        void* bytes = GlobalLock(copy.get());
        if (!bytes) return 0;
        std::memcpy(bytes, &record, radio_info::kSize);
        GlobalUnlock(copy.get());
    }
    Times times;
    // Read before the save, because the new file would carry new times.
    if (!read_times(path, &times)) return 0;
    int a = 0, b = 0, c = 0;
    OwnedBlock image(is_jpeg_path(path) ? TIFFGetGrayscaleDIB(path, &a, &b, &c)
                                        : TIFFReadToDIB(path));
    if (!image.get()) return 0;
    // The library replaces the file only once the new one is whole.
    if (!TIFFSaveMainRadio(path, copy.get(), image.get())) return 0;
    // The times are set last, since a later write would change them again.
    date_from_record(record, &times.written);
    set_times(path, times);
    return 1;
}

int SaveAnnotations() {
    HWND pane = GetActivePane();
    if (!pane) return 0;
    // Filled in under the record's lock but used after it, so the message box does not hold the
    // record while it waits.
    char path[MAX_PATH] = "";
    int saved = 0;
    const int found = WritePaneRecord(pane, [&](RadioInfo& r) {
        WaitCursor wait;
        // With no path the bare file name is built for the message. RewriteRadiographFile asks for
        // the same path, gets none either and answers 0.
        if (!AnnotationFilePath(r, path, sizeof path)) {
            char extension[5];
            RecordFileExtension(r, extension);
            char base[sizeof r.base_name + 1] = {};
            std::memcpy(base, r.base_name, sizeof r.base_name);
            std::snprintf(path, sizeof path, "%s%s", base, extension);
        }
        saved = RewriteRadiographFile(r);
    });
    if (!found) return 0;
    if (saved) {
        AnnotationTools.modified = 0;
        return 1;
    }
    const std::string text = FormatWithText(LanguageString(IDS_DRAWINGS_NOT_SAVED, 255), path);
    if (!text.empty())
        MessageBox(AnnotationTools.palette, text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

int ReloadAnnotations() {
    HWND pane = single_pane();
    if (!pane) return 0;
    // The answer tells only whether there was a record, not whether its drawings were replaced.
    return WritePaneRecord(pane, [](RadioInfo& r) {
        char path[MAX_PATH];
        if (!AnnotationFilePath(r, path, sizeof path)) return;
        // A new record is signed: the library fills only signed records.
        OwnedBlock stored(GlobalAlloc(GHND, radio_info::kSize));
        auto* info = stored.get() ? static_cast<RadioInfo*>(GlobalLock(stored.get())) : nullptr;
        if (!info) return;
        radio_info::sign(*info);
        GlobalUnlock(stored.get());
        if (!TIFFGetInfoRadios(path, stored.get())) return;
        info = static_cast<RadioInfo*>(GlobalLock(stored.get()));
        if (!info) return;
        // The old list is freed only once the new one has been read. Zeroing the temporary
        // record's handle leaves the list with a single owner.
        FreeAnnotationList(HGLOBAL(r.annotations));
        r.annotations = info->annotations;
        info->annotations = 0;
        GlobalUnlock(stored.get());
    });
}
