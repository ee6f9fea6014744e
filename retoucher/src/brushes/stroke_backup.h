// The image as it was at a stroke's press, kept piece by piece in the
// stroke's snapshot: a piece of a row is copied (and the same piece of the
// coverage cleared) the first time the stroke is about to change it or the
// stroke's undo entry reads it. What the stroke never reaches is never
// copied, so a press costs nothing in proportion to the image and a stroke
// only what it covers.
#pragma once

#include <optional>

#include "dib_lock.h"
#include "retouch_state.h"
#include "win/types.h"

namespace retoucher {

// At a press: the snapshot sized like the run's image (the last stroke's
// block is kept when the size holds) with no row saved yet.
void BeginStrokeBackup(RetouchState& s);

// Before the image's pixels in `rect` change or are read from the snapshot:
// what of them is not saved yet in this stroke is copied into it, and the
// same pixels of the stroke's coverage (when it has the image's size) are
// cleared.
void SaveStrokeRect(RetouchState& s, const RECT& rect);

// The pixels of `rect` as they were at the press, as DibExtractRect cuts
// them (a new 24-bit block, null when nothing of the image is in it):
// the tiles the stroke saved from the snapshot, the rest from the image,
// which the stroke has not changed there.
HGLOBAL ExtractStrokeRect(RetouchState& s, const RECT& rect);

// The blocks SaveStrokeRect works on, locked once for a run of calls (a
// stroke step's dabs): save(rect) is SaveStrokeRect(s, rect).
class StrokeBackupLock {
  public:
    explicit StrokeBackupLock(RetouchState& s);
    // With the run's image already locked by the caller (a stroke step's
    // dab locks), for as long as this lives.
    StrokeBackupLock(RetouchState& s, const DibLock& image);
    ~StrokeBackupLock();
    StrokeBackupLock(const StrokeBackupLock&) = delete;
    StrokeBackupLock& operator=(const StrokeBackupLock&) = delete;
    void save(const RECT& rect);
    // ExtractStrokeRect's work; null when the blocks do not agree.
    HGLOBAL extract(const RECT& rect) const;
    bool usable() const { return usable_; }

  private:
    StrokeBackupLock(RetouchState& s, const DibLock* image);

    RetouchState& s_;
    std::optional<DibLock> own_image_;
    const DibLock& image_;
    DibLock snapshot_, coverage_;
    BYTE* flags_ = nullptr;
    bool usable_ = false;
    bool clear_coverage_ = false;
    LONG rows_ = 0, tiles_per_row_ = 0;
};

// After the stroke's undo entry is taken: later changes are no stroke's.
void EndStrokeBackup(RetouchState& s);

} // namespace retoucher
