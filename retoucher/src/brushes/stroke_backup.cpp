#include "stroke_backup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "dib_lock.h"
#include "dib_utils.h"
#include "win/memory.h"

namespace retoucher {

namespace {

// The snapshot is kept in tiles of one row by this many pixels: a dab saves
// the few tiles under it, not whole rows.
constexpr LONG kTileWidth = 64;

// The flags block: this header, then one byte per tile (1 once the tile is
// in the snapshot), row after row.
struct TileFlags {
    LONG rows;
    LONG tiles_per_row;
};

LONG tiles_per_row(LONG width) {
    return (width + kTileWidth - 1) / kTileWidth;
}

bool ensure_tile_flags(RetouchState& s, LONG width, LONG height) {
    const SIZE_T size =
        sizeof(TileFlags) + static_cast<SIZE_T>(height) * static_cast<SIZE_T>(tiles_per_row(width));
    if (!s.strokeRowsSaved || GlobalSize(s.strokeRowsSaved) != size) {
        if (s.strokeRowsSaved) GlobalFree(s.strokeRowsSaved);
        s.strokeRowsSaved = GlobalAlloc(GHND, size);
        if (!s.strokeRowsSaved) return false;
    }
    auto* flags = static_cast<TileFlags*>(GlobalLock(s.strokeRowsSaved));
    if (!flags) return false;
    *flags = TileFlags{height, tiles_per_row(width)};
    GlobalUnlock(s.strokeRowsSaved);
    return true;
}

void mark_all(RetouchState& s, BYTE value) {
    if (!s.strokeRowsSaved || GlobalSize(s.strokeRowsSaved) < sizeof(TileFlags)) return;
    if (auto* flags = static_cast<BYTE*>(GlobalLock(s.strokeRowsSaved))) {
        std::memset(flags + sizeof(TileFlags), value,
                    GlobalSize(s.strokeRowsSaved) - sizeof(TileFlags));
        GlobalUnlock(s.strokeRowsSaved);
    }
}

// A block of the image's size whose header (and colour table) is the
// image's; its tiles are filled as the stroke saves them.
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

// Bytes [from, to) of a row of `bytes_per_pixel` pixels and `stride` bytes
// that tile t covers; the last tile takes the row's padding too.
std::pair<std::size_t, std::size_t> tile_bytes(LONG t, LONG tiles, std::size_t bytes_per_pixel,
                                               std::size_t stride) {
    const std::size_t from = static_cast<std::size_t>(t) * kTileWidth * bytes_per_pixel;
    const std::size_t to =
        t + 1 == tiles ? stride : from + static_cast<std::size_t>(kTileWidth) * bytes_per_pixel;
    return {from, std::min(to, stride)};
}

} // namespace

void BeginStrokeBackup(RetouchState& s) {
    HGLOBAL run_image = RunImage();
    {
        DibLock image(run_image);
        if (image.ok() && ensure_tile_flags(s, image.width(), image.height()) &&
            ensure_snapshot(s, image)) {
            mark_all(s, 0);
            return;
        }
    }
    // An image the rows cannot be read from is copied whole, as it stands.
    DibRefreshCopy(&s.strokeSnapshot, run_image);
    EndStrokeBackup(s);
}

StrokeBackupLock::StrokeBackupLock(RetouchState& s) : StrokeBackupLock(s, nullptr) {}

StrokeBackupLock::StrokeBackupLock(RetouchState& s, const DibLock& image)
    : StrokeBackupLock(s, &image) {}

StrokeBackupLock::StrokeBackupLock(RetouchState& s, const DibLock* image)
    : s_(s), own_image_(image ? std::nullopt : std::optional<DibLock>(std::in_place, RunImage())),
      image_(image ? *image : *own_image_), snapshot_(s.strokeSnapshot),
      coverage_(s.strokeCoverage) {
    const SIZE_T flags_size = s.strokeRowsSaved ? GlobalSize(s.strokeRowsSaved) : 0;
    if (!s.strokeSnapshot || flags_size < sizeof(TileFlags)) return;
    flags_ = static_cast<BYTE*>(GlobalLock(s.strokeRowsSaved));
    if (!flags_) return;
    const TileFlags layout = *reinterpret_cast<const TileFlags*>(flags_);
    const std::size_t tiles = static_cast<std::size_t>(layout.rows) *
                              static_cast<std::size_t>(std::max<LONG>(layout.tiles_per_row, 0));
    // The rows of the image, of the snapshot and of the flags must agree
    // before any piece is saved; else nothing is.
    usable_ = layout.rows >= 0 && flags_size >= sizeof(TileFlags) + tiles && image_.ok() &&
              image_.height() == layout.rows &&
              tiles_per_row(image_.width()) == layout.tiles_per_row && snapshot_.ok() &&
              snapshot_.stride() == image_.stride() && snapshot_.height() == layout.rows;
    rows_ = layout.rows;
    tiles_per_row_ = layout.tiles_per_row;
    clear_coverage_ = coverage_.ok() && coverage_.width() == image_.width() &&
                      coverage_.height() == image_.height();
}

StrokeBackupLock::~StrokeBackupLock() {
    if (flags_) GlobalUnlock(s_.strokeRowsSaved);
}

void StrokeBackupLock::save(const RECT& rect) {
    if (!usable_) return;
    BYTE* const saved = flags_ + sizeof(TileFlags);
    const LONG top = std::max<LONG>(rect.top, 0), bottom = std::min<LONG>(rect.bottom, rows_);
    const LONG first_tile = std::max<LONG>(rect.left, 0) / kTileWidth;
    const LONG last_tile =
        std::min<LONG>((std::max<LONG>(rect.right, 1) - 1) / kTileWidth, tiles_per_row_ - 1);
    const std::size_t pixel = image_.bytes_per_pixel();
    for (LONG y = top; y < bottom; ++y) {
        BYTE* flags =
            saved + static_cast<std::size_t>(y) * static_cast<std::size_t>(tiles_per_row_);
        for (LONG t = first_tile; t <= last_tile; ++t) {
            if (flags[t]) continue;
            const auto [from, to] = tile_bytes(t, tiles_per_row_, pixel, image_.stride());
            std::memcpy(snapshot_.row(y) + from, image_.row(y) + from, to - from);
            if (clear_coverage_) {
                const auto [c0, c1] =
                    tile_bytes(t, tiles_per_row_, coverage_.bytes_per_pixel(), coverage_.stride());
                std::memset(coverage_.row(y) + c0, 0, c1 - c0);
            }
            flags[t] = 1;
        }
    }
}

void SaveStrokeRect(RetouchState& s, const RECT& rect) {
    StrokeBackupLock(s).save(rect);
}

namespace {

// A 24-bit block of w x h for a cut that fills every pixel of it: only its
// header and the rows' padding are cleared, not the pixels the cut writes.
HGLOBAL block_for_cut(LONG w, LONG h) {
    const std::size_t stride = DibRowBytes(w, 24);
    HGLOBAL out =
        GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + stride * static_cast<std::size_t>(h));
    if (!out) return out;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(out));
    if (!header) {
        GlobalFree(out);
        return HGLOBAL();
    }
    *header = BITMAPINFOHEADER{};
    InitDibHeader(header, w, h, 24);
    const std::size_t used = static_cast<std::size_t>(w) * 3;
    auto* rows = reinterpret_cast<BYTE*>(header + 1);
    for (LONG y = 0; y < h && stride > used; ++y)
        std::memset(rows + stride * static_cast<std::size_t>(y) + used, 0, stride - used);
    GlobalUnlock(out);
    return out;
}

} // namespace

HGLOBAL StrokeBackupLock::extract(const RECT& rect) const {
    if (!usable_ || !image_.is24()) return HGLOBAL();
    // Pixels the stroke never reached are the press's in the image itself;
    // the tiles it saved are taken from the snapshot.
    const LONG w = static_cast<LONG>(
                   std::min<std::int64_t>(std::int64_t{rect.right} - rect.left, image_.width())),
               h = static_cast<LONG>(
                   std::min<std::int64_t>(std::int64_t{rect.bottom} - rect.top, image_.height()));
    if (w < 1 || h < 1) return HGLOBAL();
    const LONG x0 = std::max<LONG>(rect.left, 0), y0 = std::max<LONG>(rect.top, 0);
    const LONG x1 = std::min<LONG>(rect.left + w, image_.width());
    const LONG y1 = std::min<LONG>(rect.top + h, rows_);
    // A cut reaching past the image keeps DibExtractRect's zeros there.
    const bool inside =
        x0 == rect.left && y0 == rect.top && x1 == rect.left + w && y1 == rect.top + h;
    HGLOBAL out = inside ? block_for_cut(w, h) : DibCreate(w, h, 24);
    if (!out) return out;
    DibLock o(out);
    if (!o.is24()) return out;
    const BYTE* const saved = flags_ + sizeof(TileFlags);
    for (LONG y = y0; x1 > x0 && y < y1; ++y) {
        const BYTE* flags =
            saved + static_cast<std::size_t>(y) * static_cast<std::size_t>(tiles_per_row_);
        BYTE* to = o.row(y - rect.top) + static_cast<std::size_t>(x0 - rect.left) * 3;
        // Each run of tiles in one copy: from the snapshot where the stroke
        // saved them, from the image where it never reached.
        for (LONG from = x0; from < x1;) {
            const bool in_snapshot = flags[from / kTileWidth] != 0;
            LONG end = std::min<LONG>(x1, (from / kTileWidth + 1) * kTileWidth);
            while (end < x1 && (flags[end / kTileWidth] != 0) == in_snapshot)
                end = std::min<LONG>(x1, end + kTileWidth);
            const DibLock& source = in_snapshot ? snapshot_ : image_;
            std::memcpy(to + static_cast<std::size_t>(from - x0) * 3,
                        source.row(y) + static_cast<std::size_t>(from) * 3,
                        static_cast<std::size_t>(end - from) * 3);
            from = end;
        }
    }
    return out;
}

HGLOBAL ExtractStrokeRect(RetouchState& s, const RECT& rect) {
    const StrokeBackupLock backup(s);
    if (HGLOBAL out = backup.extract(rect)) return out;
    if (backup.usable()) return HGLOBAL();
    // Without tiles to go by, the snapshot is read whole.
    return DibExtractRect(s.strokeSnapshot, &rect);
}

void EndStrokeBackup(RetouchState& s) {
    mark_all(s, 1);
}

} // namespace retoucher
