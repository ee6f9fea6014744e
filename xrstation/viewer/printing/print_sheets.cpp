// The multi-image jobs and layout sheets: colour tables, the captioned page
// body of two and four images, the sheets' page body, and their banding loops.
#include "print_sheets.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dibkit/dib_toolkit.h"
#include "locked_print_image.h"
#include "print_image.h"
#include "print_jobs.h"
#include "printer_choice.h"
#include "win/gdi.h"
#include "win/mul_div.h"
#include "win/print.h"

namespace {

// One image of a job, locked while the job prints: a copy of its header
// with a full table (the one a job gives it, or its own) and its rows, found
// after the table its header announces. Absent when the block cannot be
// locked or its header, table or rows overflow it.
class JobImage {
  public:
    JobImage() = default;
    // Builds a private header and table, so a job can recolour an image without depending on the
    // size of the block's own table. For an 8-bit image info_ holds 40 + 256 * 4 = 1064 bytes; at
    // other depths it is the bare 40-byte header. An absent image leaves info_ empty.
    explicit JobImage(HGLOBAL block) : image_(block) {
        const BITMAPINFOHEADER* h = image_.header();
        if (!h) return;
        const DWORD entries = h->biBitCount == 8 ? 256 : 0;
        // resize zero-fills, so table entries beyond those the image brings stay black.
        info_.resize(sizeof(BITMAPINFOHEADER) + entries * sizeof(RGBQUAD));
        auto* out = reinterpret_cast<BITMAPINFOHEADER*>(info_.data());
        *out = *h;
        // The table is placed straight after a plain BITMAPINFOHEADER, so biSize has to say that
        // even if the block announced a longer header; GDI finds the colours by this field.
        out->biSize = sizeof(BITMAPINFOHEADER);
        out->biClrUsed = entries;
        out->biClrImportant = 0;
        out->biSizeImage = 0;
        if (entries)
            std::memcpy(info_.data() + sizeof(BITMAPINFOHEADER), image_.table(),
                        std::min<DWORD>(DibColorCount(h), 256) * sizeof(RGBQUAD));
    }

    bool present() const { return image_.header() != nullptr; }
    // A null result is how the page loops recognise an empty slot.
    const BITMAPINFO* info() const { return present() ? reinterpret_cast<const BITMAPINFO*>(info_.data()) : nullptr; }
    const BYTE* bits() const { return image_.bits(); }

    // The table the image prints through; written into the image itself only
    // when it is 8-bit with room for 256 entries (a still keeps its colours).
    void set_table(const RGBQUAD (&table)[256]) {
        // Other depths are left alone: their info_ has no room for a table, and the copy below
        // would run past its end.
        BITMAPINFOHEADER* h = image_.header();
        if (!h || h->biBitCount != 8) return;
        std::memcpy(info_.data() + sizeof(BITMAPINFOHEADER), table, sizeof table);
        // Writing into the block lets the colours outlive this object, because a later JobImage on
        // the same block starts from the block's table. With fewer than 256 entries the 1024 bytes
        // would run over the pixel rows, so then just info_ changes.
        if (DibColorCount(h) == 256) std::memcpy(image_.table(), table, sizeof table);
    }

  private:
    // Holds the lock that keeps the pointer from bits() usable, so this object must outlive any
    // Slots built from it.
    LockedPrintImage image_;
    std::vector<BYTE> info_;
};

// A null lut gives the plain ramp, where entry 200 becomes grey 200; otherwise lut must hold 256
// bytes, and with lut[200] = 90 that entry becomes grey 90.
void grey_table(const BYTE* lut, RGBQUAD (&table)[256]) {
    for (int i = 0; i < 256; ++i) {
        const BYTE v = lut ? lut[i] : static_cast<BYTE>(i);
        table[i] = RGBQUAD{v, v, v, 0};
    }
}

// The lut is applied first and its result picks the colour, so a pixel value of 200 with lut[200]
// = 90 takes false colour 90.
void false_colour_table(const BYTE* lut, RGBQUAD (&table)[256]) {
    for (int i = 0; i < 256; ++i) table[i] = FalseColourEntry(lut ? lut[i] : i);
}

// Height of a nine-point line in device pixels, at 72 points to the inch: 600 dpi gives 9 * 600 /
// 72 = 75.
int caption_line(HDC dc) {
    return MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
}

// Null and empty rectangles are left out; if nothing remains the result is the empty rectangle at
// 0,0.
RECT union_of(int count, RECT* const* rects) {
    RECT u{};
    for (int i = 0; i < count; ++i)
        if (rects[i] && !IsRectEmpty(rects[i])) UnionRect(&u, &u, rects[i]);
    return u;
}

// Moves the rectangles in place, so whoever owns them sees the new positions afterwards.
void move_down(int count, RECT* const* rects, int p) {
    for (int i = 0; i < count; ++i)
        if (rects[i] && !IsRectEmpty(rects[i])) OffsetRect(rects[i], 0, p);
}

// The callers' rectangles may lie at any address (the context keeps its
// page rectangles at an odd offset): they are copied in and out bytewise.
void read_rects(RECT* out, const RECT* in, int count) {
    std::memcpy(out, in, sizeof(RECT) * static_cast<std::size_t>(count));
}
void write_rects(RECT* out, const RECT* in, int count) {
    std::memcpy(out, in, sizeof(RECT) * static_cast<std::size_t>(count));
}

// Parallel arrays, one index per slot, in the form banded_loop takes. They hold bare pointers into
// the JobImages and the rectangle array, both of which must stay alive and unmoved while a Slots
// is in use.
struct Slots {
    std::vector<const BITMAPINFO*> infos;
    std::vector<const BYTE*> bits;
    std::vector<RECT*> rects;
};

// Call this once the vector is complete, since adding an image can relocate the others. rects
// needs at least as many entries as images.
Slots slots_of(const std::vector<JobImage>& images, RECT* rects) {
    Slots s;
    for (std::size_t i = 0; i < images.size(); ++i) {
        s.infos.push_back(images[i].info());
        s.bits.push_back(images[i].present() ? images[i].bits() : nullptr);
        s.rects.push_back(&rects[i]);
    }
    return s;
}

// The banding loop shared by both page kinds: `captioned` prints each image's
// caption in the band holding its top and scales the image below it;
// `frames` draws an empty slot's black frame.
int banded_loop(HDC dc, int count, const BITMAPINFO* const* infos, const BYTE* const* bits, RECT* const* rects,
                bool captioned, int unprocessedFirst, LPCSTR leftCaption, bool frames) {
    // Leaves before any rectangle has been moved.
    if (IsEscapeSupported(dc, NEXTBAND) <= 0) return print_status::kNoNextBand;
    const bool band_info = IsEscapeSupported(dc, BANDINFO) > 0;
    const int p = caption_line(dc);
    // The union must be taken before the move: its top marks the line that shifting the images
    // frees for the sheet caption. With p = 75 and a topmost image at 100, the caption belongs to
    // 100 and the image starts at 175.
    const RECT u = union_of(count, rects);
    move_down(count, rects, p);
    int status = 0;
    for (;;) {
        RECT band{};
        // NEXTBAND finishes the band just drawn and returns the rectangle of the next one, so
        // drawing has to be complete before the loop comes round.
        const int answer = Escape(dc, NEXTBAND, 0, nullptr, &band);
        if (answer <= 0) {
            status |= print_status::kNoBand;
            break;
        }
        // An empty band is the driver's signal that the page is finished. An abort leaves by the
        // same way and adds no status bit.
        if (IsRectEmpty(&band) || PrintJobAborted()) break;
        if (IsPrintHeaderEnabled()) PrintHeader(dc);
        // Without BANDINFO there is no telling text bands from graphics bands, so each band is
        // taken to accept graphics.
        bool graphics = true;
        if (band_info) {
            BANDINFOSTRUCT in{TRUE, TRUE, {}}, out{};
            if (Escape(dc, BANDINFO, sizeof in, reinterpret_cast<LPCSTR>(&in), &out) <= 0)
                status |= print_status::kBandInfoFailed; // the band still prints
            else
                graphics = out.fGraphics != 0;
        }
        // The half-open test gives the caption to one band when bands adjoin: with bands 0-500 and
        // 500-1000, a top of 500 belongs to the second alone. Bands that take no graphics skip it.
        if (graphics && band.top <= u.top && u.top < band.bottom)
            PrintSheetCaption(dc, &u, captioned ? nullptr : leftCaption);
        for (int i = 0; i < count; ++i) {
            RECT* r = rects[i];
            if (!r || IsRectEmpty(r)) continue;
            if (!infos[i] && !frames) continue;
            RECT meet{};
            // Slots that do not touch this band are skipped; one that spans several bands is drawn
            // again in each.
            if (!IntersectRect(&meet, r, &band)) continue;
            RECT destination = *r;
            if (captioned) {
                if (graphics && band.top <= r->top && r->top < band.bottom)
                    PrintImageCaption(dc, r, i, unprocessedFirst);
                // Here the image is squeezed into what is left under its caption: with p = 75, a
                // slot of 175-1175 gives a destination of 250-1175. The unbanded page keeps the
                // full rectangle for scaling and clips instead.
                destination.top += p;
                if (!infos[i]) continue;
            }
            // The whole destination is passed with the band as the clip, so the scale is the same
            // in each band and the pieces meet.
            status |= PrintDibRect(dc, &destination, &band, graphics ? 1 : 0, infos[i], bits[i]);
        }
    }
    return status;
}

// Draws one page of individually captioned images, through the band loop or directly. Either way
// the slot rectangles end up one caption line lower.
int captioned_page(HDC dc, bool banded, const Slots& s, int unprocessedFirst) {
    const int count = static_cast<int>(s.rects.size());
    if (banded)
        return banded_loop(dc, count, s.infos.data(), s.bits.data(), s.rects.data(), true, unprocessedFirst,
                           nullptr, false);
    int status = BeginPrintPage(dc);
    if (IsPrintHeaderEnabled()) PrintHeader(dc);
    const int p = caption_line(dc);
    // Taken before the loop shifts the rectangles, so the sheet caption keeps the original top.
    const RECT u = union_of(count, s.rects.data());
    PrintSheetCaption(dc, &u, nullptr);
    for (int i = 0; i < count; ++i) {
        RECT* r = s.rects[i];
        if (!r || IsRectEmpty(r)) continue;
        OffsetRect(r, 0, p);
        PrintImageCaption(dc, r, i, unprocessedFirst);
        if (!s.infos[i]) continue;
        // Scaled to the moved rectangle, its strip under the caption left out.
        RECT clip = *r;
        // A slot moved to 175-1175 with p = 75 is scaled to its full 1000 rows but shown from 250
        // down, which keeps the caption strip free.
        clip.top += p;
        status |= PrintDibRect(dc, r, &clip, 1, s.infos[i], s.bits[i]);
    }
    // The page is ended whatever the drawing returned, and the status bits of the steps are
    // combined.
    return status | EndPrintPage(dc);
}

// Like captioned_page but without captions for single images, so an image fills its whole shifted
// rectangle.
int sheet_page(HDC dc, bool banded, const Slots& s, LPCSTR leftCaption, bool frames) {
    const int count = static_cast<int>(s.rects.size());
    if (banded)
        return banded_loop(dc, count, s.infos.data(), s.bits.data(), s.rects.data(), false, 0, leftCaption, frames);
    int status = BeginPrintPage(dc);
    if (IsPrintHeaderEnabled()) PrintHeader(dc);
    const int p = caption_line(dc);
    const RECT u = union_of(count, s.rects.data());
    PrintSheetCaption(dc, &u, leftCaption);
    for (int i = 0; i < count; ++i) {
        RECT* r = s.rects[i];
        if (!r || IsRectEmpty(r)) continue; // an unused slot of a shorter sheet
        // With frames on, a slot without an image goes on to PrintDibRect with a null header.
        if (!s.infos[i] && !frames) continue;
        OffsetRect(r, 0, p);
        // The rectangle serves as both destination and clip, so nothing of the image is cut away.
        status |= PrintDibRect(dc, r, r, 1, s.infos[i], s.bits[i]);
    }
    return status | EndPrintPage(dc);
}

// Caption slots set for a job and cleared after it.
class CaptionSlots {
  public:
    // The captions live in the shared CaptionTexts, so two of these objects must not overlap: the
    // first to be destroyed clears the slots of the other.
    CaptionSlots() { CaptionTexts.showAdjustments = 1; }
    ~CaptionSlots() {
        // Resets showAdjustments along with the slots, so nothing carries over into the next job.
        CaptionTexts = {};
    }
    CaptionSlots(const CaptionSlots&) = delete;
    CaptionSlots& operator=(const CaptionSlots&) = delete;
    void set(int slot, std::uint32_t adjustments, LPCSTR t1, LPCSTR t2, LPCSTR t3) {
        CaptionTexts.adjustments[slot] = adjustments;
        CaptionTexts.texts[slot][0] = t1;
        CaptionTexts.texts[slot][1] = t2;
        CaptionTexts.texts[slot][2] = t3;
    }
};

} // namespace

// Moves the caller's rectangles down one caption line, unless NEXTBAND is unsupported.
int PrintImagesBanded(HDC dc, int count, const BITMAPINFO* const* infos, const BYTE* const* bits, RECT* const* rects,
                      int unprocessedFirst) {
    return banded_loop(dc, count, infos, bits, rects, true, unprocessedFirst, nullptr, false);
}

int PrintSheetPage(HDC dc, int count, const BITMAPINFO* const* infos, const BYTE* const* bits, RECT* const* rects,
                   LPCSTR leftCaption) {
    return banded_loop(dc, count, infos, bits, rects, false, 0, leftCaption, true);
}

// Both rectangles must be non-null, as they are read without a check. They are written back after
// the job, including the shift the page made.
int PrintTwoImagesJob(HDC dc, HGLOBAL image1, HGLOBAL image2, RECT* rect1, RECT* rect2, LPCSTR document,
                      int unprocessedFirst) {
    std::vector<JobImage> images;
    images.emplace_back(image1);
    images.emplace_back(image2);
    RECT rects[2];
    read_rects(rects, rect1, 1);
    read_rects(rects + 1, rect2, 1);
    Slots s = slots_of(images, rects);
    const int status = RunPrintJob(
        dc, document, [&](HDC printer, bool banded) { return captioned_page(printer, banded, s, unprocessedFirst); });
    write_rects(rect1, rects, 1);
    write_rects(rect2, rects + 1, 1);
    return status;
}

// Works on clones, so the grey tables never reach the caller's images and one block may be passed
// twice with different luts. Both images are required; if either is missing or cannot be cloned,
// nothing prints.
int PrintTwoImages(HGLOBAL image1, const BYTE* lut1, RECT* rect1, std::uint32_t adjustments1, LPCSTR text11,
                   LPCSTR text12, LPCSTR text13, HGLOBAL image2, const BYTE* lut2, RECT* rect2,
                   std::uint32_t adjustments2, LPCSTR text21, LPCSTR text22, LPCSTR text23, LPCSTR document,
                   int unprocessedFirst) {
    if (!rect1 || !rect2) return print_status::kNoImage;
    HGLOBAL copy1 = image1 ? CloneDib(image1) : HGLOBAL();
    HGLOBAL copy2 = image2 ? CloneDib(image2) : HGLOBAL();
    if (!copy1 || !copy2) {
        // One clone may have succeeded where the other failed, and it still has to be freed.
        if (copy1) GlobalFree(copy1);
        if (copy2) GlobalFree(copy2);
        return print_status::kNoImage;
    }
    RGBQUAD table[256];
    {
        // These objects live in their own scope so that they are gone before the job opens the
        // clones again and before the clones are freed.
        JobImage second(copy2);
        grey_table(lut2, table);
        second.set_table(table);
        JobImage first(copy1);
        // When both handles name the same block, the first copy takes the plain ramp and lut1 is
        // ignored, while the second still goes through lut2.
        grey_table(image1 == image2 ? nullptr : lut1, table);
        first.set_table(table);
    }
    int status = 0;
    {
        // The scope clears the captions once the job has returned.
        CaptionSlots captions;
        captions.set(0, adjustments1, text11, text12, text13);
        captions.set(1, adjustments2, text21, text22, text23);
        status = PrintTwoImagesJob(CreateRvgPrinterDC(), copy1, copy2, rect1, rect2, document, unprocessedFirst);
    }
    GlobalFree(copy1);
    GlobalFree(copy2);
    return status;
}

// A null entry in rects is allowed: its slot gets a null pointer, which the page code skips, and
// nothing is written back for it.
int PrintFourImagesJob(HDC dc, const HGLOBAL images[4], RECT* const rects[4], LPCSTR document) {
    std::vector<JobImage> locked;
    for (int i = 0; i < 4; ++i) locked.emplace_back(images[i]);
    RECT local[4];
    Slots s;
    for (int i = 0; i < 4; ++i) {
        if (rects[i]) read_rects(&local[i], rects[i], 1);
        s.infos.push_back(locked[static_cast<std::size_t>(i)].info());
        s.bits.push_back(locked[static_cast<std::size_t>(i)].bits());
        s.rects.push_back(rects[i] ? &local[i] : nullptr);
    }
    const int status =
        RunPrintJob(dc, document, [&](HDC printer, bool banded) { return captioned_page(printer, banded, s, 0); });
    for (int i = 0; i < 4; ++i)
        if (rects[i]) write_rects(rects[i], &local[i], 1);
    return status;
}

// Unlike PrintTwoImages this makes no clones: the grey tables go into the caller's own 8-bit
// images and remain there after the job. images and rects are required, with four entries each;
// the other arrays may be null.
int PrintFourImages(const HGLOBAL images[4], const BYTE* const luts[4], RECT* rects,
                    const std::uint32_t adjustments[4], const LPCSTR text1[4], const LPCSTR text2[4],
                    const LPCSTR text3[4], LPCSTR document) {
    if (!images || !rects) return print_status::kNoImage;
    RGBQUAD table[256];
    for (int i = 0; i < 4; ++i) {
        if (!images[i]) continue;
        // This object ends with the loop pass. What reaches the job is the table set_table wrote
        // into the block, which PrintFourImagesJob then reads afresh.
        JobImage image(images[i]);
        grey_table(luts ? luts[i] : nullptr, table);
        image.set_table(table);
    }
    // Lives until the function returns, so the captions are still set while the job in the return
    // statement runs.
    CaptionSlots captions;
    for (int i = 0; i < 4; ++i)
        captions.set(i, adjustments ? adjustments[i] : 0, text1 ? text1[i] : nullptr, text2 ? text2[i] : nullptr,
                     text3 ? text3[i] : nullptr);
    RECT* const four[4] = {&rects[0], &rects[1], &rects[2], &rects[3]};
    // The job frame deletes the printer DC: it is not deleted again here.
    return PrintFourImagesJob(CreateRvgPrinterDC(), images, four, document);
}

namespace {

// rects must hold one entry per image. The page works on a local copy, and the shifted positions
// are copied back whatever the status.
int print_sheet(HDC dc, std::vector<JobImage>& images, RECT* rects, LPCSTR leftCaption, LPCSTR document,
                bool frames) {
    std::vector<RECT> local(images.size());
    read_rects(local.data(), rects, static_cast<int>(local.size()));
    Slots s = slots_of(images, local.data());
    const int status = RunPrintJob(
        dc, document, [&](HDC printer, bool banded) { return sheet_page(printer, banded, s, leftCaption, frames); });
    write_rects(rects, local.data(), static_cast<int>(local.size()));
    return status;
}

} // namespace

// Shows the images on the plain grey ramp; slots without an image are passed on to get a frame.
int PrintStatusSheet(const HGLOBAL images[kStatusSheetImages], RECT* rects, LPCSTR leftCaption, LPCSTR document) {
    if (!images || !rects) return print_status::kNoImage;
    RGBQUAD table[256];
    grey_table(nullptr, table);
    std::vector<JobImage> locked;
    for (int i = 0; i < kStatusSheetImages; ++i) {
        locked.emplace_back(images[i]);
        locked.back().set_table(table);
    }
    return print_sheet(CreateRvgPrinterDC(), locked, rects, leftCaption, document, true);
}

// No table is set here, so 8-bit images print in their own colours. Slots without an image stay
// blank, and there is no left caption.
int PrintPentagonSheet(const HGLOBAL images[kPentagonSheetImages], RECT* rects, LPCSTR document) {
    if (!images || !rects) return print_status::kNoImage;
    std::vector<JobImage> locked;
    for (int i = 0; i < kPentagonSheetImages; ++i) locked.emplace_back(images[i]);
    return print_sheet(CreateStvPrinterDC(), locked, rects, nullptr, document, false);
}

int PrintLayoutSheet(const HGLOBAL* images, const BYTE* const* luts, RECT* rects, LPCSTR leftCaption,
                     LPCSTR document, int count, const int* falseColour) {
    if (!images || !rects) return print_status::kNoImage;
    // Limits how far the arrays are read: a negative count becomes 0 and a larger one is cut to
    // kLayoutSheetImages.
    count = std::clamp(count, 0, kLayoutSheetImages);
    RGBQUAD table[256];
    std::vector<JobImage> locked;
    for (int i = 0; i < count; ++i) {
        locked.emplace_back(images[i]);
        const BYTE* lut = luts ? luts[i] : nullptr;
        // The choice is made per image, and a null falseColour makes the whole sheet grey. The one
        // table buffer can be reused because set_table copies it.
        if (falseColour && falseColour[i])
            false_colour_table(lut, table);
        else
            grey_table(lut, table);
        locked.back().set_table(table);
    }
    return print_sheet(CreateRvgPrinterDC(), locked, rects, leftCaption, document, true);
}
