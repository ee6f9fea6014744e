/*
 * Carries out the archive and delete marks set on the records of a manager's list. A first pass
 * locks each line's record and archives, restores, deletes or repairs its file; a second pass
 * takes the records marked for deletion out of the index, refilling the list each time.
 * Radiographs and stills share this code through a `Kind`. The result only rises during the passes
 * by std::max, which relies on the order of the kMarks constants, and tells the caller whether
 * something on screen has changed; a step that stops the run sets it directly.
 */
#include "marked_images.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "archive_ids.h"
#include "archive_shared.h"
#include "file_checks.h"
#include "language_code.h"
#include "message_boxes.h"
#include "pane_props.h"
#include "pane_records.h"
#include "pano_strip.h"
#include "patient_names.h"
#include "radfiles/radfiles.h"
#include "radio_lists.h"
#include "radio_paths.h"
#include "radio_records.h"
#include "store_globals.h"
#include "tooth_index.h"
#include "win/files.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr int kBitewingMode = 2;

// What differs between the radiographs of the radiograph manager and the
// stills of the image manager.
struct Kind {
    bool video;
    int (*local_path)(LPSTR, int, LPCSTR, LPCSTR);
    int (*archive_path)(LPSTR, int, LPCSTR, LPCSTR);
};
constexpr Kind kRadiographs{false, XrayFilePath, XrayArchiveFilePath};
constexpr Kind kStills{true, ImageFilePath, ImageArchiveFilePath};

bool alive(HWND window) {
    return window && IsWindow(window);
}

// The JPEG flag comes before the kind. Stills know only ".JPG" and ".TIF"; PCX and GIF are looked
// at for radiographs alone.
const char* extension_of(const RadioInfo& r, bool video) {
    if (r.jpeg_file) return ".JPG";
    if (!video && r.kind == radio_info::kKindPcx) return ".PCX";
    if (!video && r.kind == radio_info::kKindGif) return ".GIF";
    return ".TIF";
}

struct Paths {
    char local[MAX_PATH] = "";
    char archive[MAX_PATH] = "";
};

// Fills both paths from the same base name and extension. False when the name could lead out of
// its folder or a path cannot be built; the first pass then leaves the record alone.
bool paths_of(const Kind& kind, const RadioInfo& r, Paths& p) {
    // The field may fill all its bytes without a terminator, so the buffer is one byte longer and
    // zeroed.
    char base[sizeof r.base_name + 1] = "";
    std::memcpy(base, r.base_name, sizeof r.base_name);
    if (!IsPlainFileName(base)) return false;
    const char* ext = extension_of(r, kind.video);
    return kind.local_path(p.local, sizeof p.local, base, ext) &&
           kind.archive_path(p.archive, sizeof p.archive, base, ext);
}

struct Item {
    HGLOBAL list{};
    int index = 0;
};

// A line without data or an index out of range gives an item with a null list, which callers test
// before they lock the record. LB_ERR is -1 and is compared as the unsigned value the cast makes
// of it.
Item item_at(HWND list, int i) {
    const auto data = static_cast<std::uint32_t>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    Item item;
    if (data == 0 || data == static_cast<std::uint32_t>(LB_ERR)) return item;
    GetListItemRef(HGLOBAL(data), &item.list, &item.index);
    return item;
}

void free_images(RadioInfo& r) {
    if (r.thumbnail) GlobalFree(HGLOBAL(r.thumbnail));
    if (r.working_image) GlobalFree(HGLOBAL(r.working_image));
    // Zeroed after the free, so a later call on the same record cannot free the blocks twice.
    r.thumbnail = 0;
    r.working_image = 0;
}

bool is_current_record(const Item& item) {
    return Context->currentRecordList == item.list && Context->currentRecordIndex == item.index;
}

bool is_current_still(const Item& item) {
    return Context->currentStillList == item.list && Context->currentStillIndex == item.index;
}

// A changed radiograph a view shows: the bitewing pane that shows it, else
// the viewer's current record, is cleared.
int forget_shown_radiograph(const Item& item) {
    // In bitewing mode a pane that shows the record is emptied and the function ends there,
    // leaving the current record as it is. That one is looked at only when no pane was found.
    if (Context->displayMode == kBitewingMode && alive(Context->viewerWindow))
        if (HWND pane = FindBitewingPane(Context->viewerWindow, item.list, item.index)) {
            SetPaneRecord(pane, HGLOBAL(), 0);
            return kMarksShownChanged;
        }
    if (is_current_record(item)) {
        Context->currentRecordList = HGLOBAL();
        Context->currentRecordIndex = 0;
        return kMarksShownChanged;
    }
    return kMarksChanged;
}

// The archive of this run: asked for once, before the first image to
// archive or restore.
class ArchiveAccess {
  public:
    explicit ArchiveAccess(const Kind& kind) : kind_(kind) {}
    // False when the user refused the disk (the first pass ends).
    bool prepare(bool first_is_local, const char* archive_path) {
        // Later calls go on at once, and the outcome of the first is read through `available`. A
        // refusal needs no memory of its own, because the caller ends the pass on it.
        if (asked_) return true;
        asked_ = true;
        const char* root = kind_.video ? ImageRootFolders.stillArchive : ImageRootFolders.xrayArchive;
        // An empty root names no drive, so no disk is asked for; the check below then finds the
        // archive missing.
        if (root[0] && IsRemovableDrive(root[0])) {
            char identity[128] = "";
            CurrentPatientFullName(identity);
            if (!AskInsertDisk(HWND(), identity)) return false;
        }
        CriticalErrorsOff quiet;
        // Only archiving makes the folder, as a restore would find nothing in a new one. The path
        // is cut at its last backslash: "R:\XRAY\00123007.TIF" gives "R:\XRAY".
        if (first_is_local) {
            std::string folder = archive_path;
            if (const auto cut = folder.rfind('\\'); cut != std::string::npos) folder.resize(cut);
            if (GetFileAttributes(folder.c_str()) == INVALID_FILE_ATTRIBUTES) CreateFolderPath(folder.c_str());
        }
        const DWORD attributes = GetFileAttributes(root);
        available_ = root[0] && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        // The user is told once and the pass goes on: images to archive or restore are passed
        // over, while deletes and repairs of local files still take place.
        if (!available_) ShowInfoMessage(HWND(), IDS_ARCHIVE_FOLDER_MISSING);
        return true;
    }
    bool available() const { return available_; }

  private:
    // A reference is enough: the two kinds are constants that live as long as the program.
    const Kind& kind_;
    bool asked_ = false;
    bool available_ = false;
};

// Next goes on with the following line. EndFirstPass leaves the remaining lines but still lets the
// second pass remove deleted records. Stop returns at once, without the second pass.
enum class Step { Next, EndFirstPass, Stop };

// Archives or restores one image; `result` takes what the run returns.
Step archive_or_restore(const Kind& kind, const Item& item, RadioInfo& r, const Paths& p,
                        ArchiveAccess& access, int& result) {
    // One mark serves both directions: a stub is restored, a whole file is archived. The value is
    // taken before the work, which changes the state of the file.
    const bool archived = r.archived != 0;
    if (!access.prepare(!archived, p.archive)) return Step::EndFirstPass;
    if (!access.available()) return Step::Next;
    {
        CriticalErrorsOff quiet;
        if (archived) {
            // Any code but 0 means the image did not come back. Code 2 stops the run with its own
            // result, 1 shows the message, and the others end the pass silently.
            if (const int code = TIFFRestoreArchiveFile(p.archive, p.local)) {
                if (code == 2) {
                    result = kMarksRestoreRefused;
                    return Step::Stop;
                }
                if (code == 1) ShowInfoMessage(HWND(), IDS_ARCHIVE_FOLDER_MISSING);
                return Step::EndFirstPass;
            }
            // The copy goes only after the restore has reported success, so a failed restore
            // leaves it in the archive.
            if (!DeleteFile(p.archive)) {
                ShowInfoMessage(HWND(), IDS_ARCHIVE_FOLDER_MISSING);
                result = kMarksNothingDone;
                return Step::Stop;
            }
        } else {
            // Another image's copy under this name is never replaced.
            if (CheckArchiveTarget(p.local, p.archive) == ArchiveTarget::OtherImage) {
                ArchiveCopyExistsMessage(HWND(), p.archive);
                result = kMarksNothingDone;
                return Step::Stop;
            }
            if (TIFFArchiveFile(p.local, p.archive, 1, kind.video ? 1 : 0) != 1) {
                ShowInfoMessage(HWND(), IDS_ARCHIVE_FOLDER_MISSING);
                result = kMarksNothingDone;
                return Step::Stop;
            }
        }
    }
    // The file has just changed between stub and whole image, so its record is read again and the
    // images held in memory, made from the earlier state, are dropped. The archive mark is cleared
    // only once this read has succeeded.
    HGLOBAL fresh = NewRadioInfo();
    if (fresh && TIFFGetInfoRadios(p.local, fresh)) {
        const auto* read = static_cast<const RadioInfo*>(GlobalLock(fresh));
        free_images(r);
        r.kind = read->kind;
        r.archived = read->archived;
        r.archive_mark = 0;
        GlobalUnlock(fresh);
        // A current still is only reported, whereas a radiograph is also cleared from its pane or
        // from the viewer's current record.
        const int shown = kind.video ? (is_current_still(item) ? kMarksShownChanged : kMarksChanged)
                                     : forget_shown_radiograph(item);
        result = std::max(result, shown);
    }
    if (fresh) GlobalFree(fresh);
    return Step::Next;
}

// Deletes the file and frees the images but leaves the record in the index with its delete mark,
// by which `remove_deleted` finds it later. Removing it here would shift the indexes of the lines
// still to come.
void delete_image(const Kind& kind, const Item& item, RadioInfo& r, const Paths& p, int& result) {
    {
        CriticalErrorsOff quiet;
        DeleteFile(p.local);
    }
    if (!kind.video) {
        // Panes and strip let go of the record before its images are freed, so that neither is
        // left with a freed block.
        DetachRecordFromPanes(item.list, item.index);
        RemoveFromPanoStrip(item.list, item.index);
    }
    free_images(r);
    if (!kind.video && is_current_record(item)) {
        Context->currentRecordList = HGLOBAL();
        Context->currentRecordIndex = 0;
        result = std::max(result, kMarksShownChanged);
    } else if (kind.video && is_current_still(item)) {
        result = std::max(result, kMarksShownChanged);
    } else {
        result = std::max(result, kMarksChanged);
    }
}

// Blank texts and control characters in the tooth digits, rewritten in the file.
void repair(const RadioInfo& r, const Paths& p) {
    // Works on a copy; the record in memory takes the new values only after the file has been
    // written, so the two do not drift apart when the update fails.
    RadioInfo fixed = r;
    bool repaired = false;
    if (fixed.text1[0] == '\0') {
        std::memset(fixed.text1, ' ', sizeof fixed.text1);
        std::memset(fixed.text2, ' ', sizeof fixed.text2);
        repaired = true;
    }
    // One bad digit blanks both, as half a tooth number has no meaning. The cast keeps characters
    // from 128 up from counting as negative and thus as control characters.
    if (static_cast<unsigned char>(fixed.tooth[0]) < 32 || static_cast<unsigned char>(fixed.tooth[1]) < 32) {
        fixed.tooth[0] = fixed.tooth[1] = ' ';
        repaired = true;
    }
    if (!repaired) return;
    HGLOBAL copy = GlobalAlloc(GHND, radio_info::kSize);
    if (!copy) return;
    std::memcpy(GlobalLock(copy), &fixed, radio_info::kSize);
    GlobalUnlock(copy);
    if (TIFFUpdateInfoRadios(p.local, copy)) {
        RadioInfo& record = const_cast<RadioInfo&>(r);
        std::memcpy(record.text1, fixed.text1, sizeof fixed.text1);
        std::memcpy(record.text2, fixed.text2, sizeof fixed.text2);
        std::memcpy(record.tooth, fixed.tooth, sizeof fixed.tooth);
    }
    GlobalFree(copy);
}

// The index slot of FDI digits: quadrant 0..3 (deciduous folded) and tooth
// 0..7, else the list without tooth.
void slot_of(const char tooth[2], int& quadrant, int& unit) {
    // "36" gives quadrant 2 and unit 5; the deciduous "75" gives 6, folded to 2, and unit 4. A
    // blank gives ' ' - '1' = -17, so the record belongs to the list without tooth, -1 and -1.
    quadrant = tooth[0] - '1';
    unit = tooth[1] - '1';
    if (quadrant < 0 || quadrant > 7 || unit < 0 || unit > 7) {
        quadrant = unit = -1;
        return;
    }
    quadrant %= 4;
}

// The marked records taken out of the index one at a time, the list
// refilled after each (the index moves the records after it).
void remove_deleted(const Kind& kind, HWND list) {
    // Ends with the first pass that meets no delete mark: three marked records take four fills of
    // the list.
    for (;;) {
        if (kind.video)
            FillImageList(list, 1, 1, 0);
        else
            FillRadioList(list, 1, 1, 0, 1);
        const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        bool removed = false;
        for (int i = 0; i < count && !removed; ++i) {
            const Item item = item_at(list, i);
            RadioInfo* r = item.list ? radio_records::LockRecord(item.list, item.index) : nullptr;
            if (!r) continue;
            if (!r->delete_mark) {
                GlobalUnlock(item.list);
                continue;
            }
            // Cleared before the removal, so each round uses up one mark and the loop comes to an
            // end. The tooth digits are read here too, while the record is still locked.
            r->delete_mark = r->second_mark = r->archive_mark = 0;
            int quadrant, unit;
            slot_of(r->tooth, quadrant, unit);
            GlobalUnlock(item.list);
            if (kind.video) {
                RemoveFromImageIndex(quadrant, unit, item.index);
            } else {
                RemoveFromToothIndex(quadrant, unit, item.index);
                RefreshPanoramicStrip();
            }
            removed = true;
        }
        if (!removed) return;
    }
}

int carry_out_marks(const Kind& kind, HWND list) {
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    // An empty list, a list box error (-1) or a missing context ends the run before any file is
    // touched.
    if (count <= 0 || !Context) return kMarksNothingDone;
    int result = kMarksNothingDone;
    ArchiveAccess access(kind);
    bool stopped = false;
    for (int i = 0; i < count && !stopped; ++i) {
        const Item item = item_at(list, i);
        RadioInfo* r = item.list ? radio_records::LockRecord(item.list, item.index) : nullptr;
        if (!r) continue;
        Paths p;
        if (!paths_of(kind, *r, p)) {
            GlobalUnlock(item.list);
            continue;
        }
        // The archive mark is looked at first, so a record that carries it is neither deleted nor
        // repaired in this pass.
        if (r->archive_mark) {
            const Step step = archive_or_restore(kind, item, *r, p, access, result);
            GlobalUnlock(item.list);
            if (step == Step::Stop) return result;
            if (step == Step::EndFirstPass) stopped = true;
            continue;
        }
        if (r->delete_mark)
            delete_image(kind, item, *r, p, result);
        else
            repair(*r, p);
        // The record stays locked until its step is over, because `r` points into the locked
        // block.
        GlobalUnlock(item.list);
    }
    remove_deleted(kind, list);
    return result;
}

} // namespace

int ArchiveSelectedRadios(HWND list) {
    // Read only while still empty. With the code "ENG" the marks on radiographs are not carried
    // out and the list is not even read; stills have no such check.
    if (!LanguageCode[0]) ReadLanguageCode();
    if (std::strcmp(LanguageCode, "ENG") == 0) return kMarksNothingDone;
    return carry_out_marks(kRadiographs, list);
}

int ArchiveSelectedImages(HWND list) {
    return carry_out_marks(kStills, list);
}

// Clears the marks in memory only and touches no file. A list box error gives a count of -1, for
// which the loop does not run.
void ClearArchiveMarks(HWND list) {
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const Item item = item_at(list, i);
        if (RadioInfo* r = item.list ? radio_records::LockRecord(item.list, item.index) : nullptr) {
            r->delete_mark = r->second_mark = r->archive_mark = 0;
            GlobalUnlock(item.list);
        }
    }
}
