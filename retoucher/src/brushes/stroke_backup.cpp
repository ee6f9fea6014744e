#include "stroke_backup.h"

#include <algorithm>
#include <cstring>

#include "dib_lock.h"
#include "dib_utils.h"
#include "win/memory.h"

namespace retoucher {

namespace {

// One byte per image row, 1 once the row is in the snapshot.
bool ensure_row_flags(RetouchState& s, LONG height) {
    if (s.strokeRowsSaved && GlobalSize(s.strokeRowsSaved) == static_cast<SIZE_T>(height))
        return true;
    if (s.strokeRowsSaved) GlobalFree(s.strokeRowsSaved);
    s.strokeRowsSaved = GlobalAlloc(GHND, static_cast<SIZE_T>(height));
    return s.strokeRowsSaved != HGLOBAL();
}

void mark_all(RetouchState& s, BYTE value) {
    if (!s.strokeRowsSaved) return;
    if (void* flags = GlobalLock(s.strokeRowsSaved)) {
        std::memset(flags, value, GlobalSize(s.strokeRowsSaved));
        GlobalUnlock(s.strokeRowsSaved);
    }
}

// A block of the image's size whose header (and colour table) is the
// image's; its rows are filled as the stroke saves them.
bool ensure_snapshot(RetouchState& s, const DibLock& image) {
    const SIZE_T size = GlobalSize(RunImage());
    if (!s.strokeSnapshot || GlobalSize(s.strokeSnapshot) != size) {
        if (s.strokeSnapshot) GlobalFree(s.strokeSnapshot);
        s.strokeSnapshot = GlobalAlloc(GHND, size);
        if (!s.strokeSnapshot) return false;
    }
    auto* to = static_cast<BYTE*>(GlobalLock(s.strokeSnapshot));
    if (!to) return false;
    const auto* from = reinterpret_cast<const BYTE*>(image.header());
    std::memcpy(to, from, static_cast<std::size_t>(image.memory_row(0) - from));
    GlobalUnlock(s.strokeSnapshot);
    return true;
}

} // namespace

void BeginStrokeBackup(RetouchState& s) {
    HGLOBAL run_image = RunImage();
    {
        DibLock image(run_image);
        if (image.ok() && ensure_row_flags(s, image.height()) && ensure_snapshot(s, image)) {
            mark_all(s, 0);
            return;
        }
    }
    // An image the rows cannot be read from is copied whole, as it stands.
    DibRefreshCopy(&s.strokeSnapshot, run_image);
    EndStrokeBackup(s);
}

void SaveStrokeRows(RetouchState& s, LONG top, LONG bottom) {
    if (!s.strokeRowsSaved || !s.strokeSnapshot) return;
    auto* saved = static_cast<BYTE*>(GlobalLock(s.strokeRowsSaved));
    if (!saved) return;
    const auto rows = static_cast<LONG>(GlobalSize(s.strokeRowsSaved));
    top = std::max<LONG>(top, 0);
    bottom = std::min<LONG>(bottom, rows);
    // Most dabs of a stroke fall on rows saved already.
    LONG first = top;
    while (first < bottom && saved[first]) ++first;
    if (first < bottom) {
        DibLock image(RunImage());
        DibLock snapshot(s.strokeSnapshot);
        DibLock coverage(s.strokeCoverage);
        const bool clear_coverage = coverage.ok() && coverage.width() == image.width() &&
                                    coverage.height() == image.height();
        if (image.ok() && image.height() == rows && snapshot.ok() &&
            snapshot.stride() == image.stride() && snapshot.height() == rows) {
            for (LONG y = first; y < bottom; ++y) {
                if (saved[y]) continue;
                std::memcpy(snapshot.row(y), image.row(y), image.stride());
                if (clear_coverage) std::memset(coverage.row(y), 0, coverage.stride());
                saved[y] = 1;
            }
        }
    }
    GlobalUnlock(s.strokeRowsSaved);
}

void EndStrokeBackup(RetouchState& s) {
    mark_all(s, 1);
}

} // namespace retoucher
