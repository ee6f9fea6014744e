/*
 * Builds white-on-black one-bit bitmaps from a record's texts, the patient's name and dates. The
 * public functions copy what they need out of the records first, then open a Canvas, which owns
 * the drawing context and the bitmap until release() hands the bitmap over. Layout is counted in
 * text lines: use_font answers the line height, and the rectangles and the marks in column 0 are
 * worked out from it. A font must therefore be chosen before the rows that depend on it are
 * placed. An empty handle is returned when the canvas cannot be made.
 */
#include "caption_bitmaps.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "amounts.h"
#include "date_order.h"
#include "patient_names.h"
#include "record_lock.h"
#include "shared_gdi.h"
#include "text_utilities.h"
#include "win/gdi.h"
#include "win/user_draw.h"
#include "workstation_context.h"

namespace {

// What a caption shows of one record.
struct CaptionRecord {
    std::string tooth;    // the two FDI digits, or none when the first is not printable
    std::string rawTooth; // the two bytes as stored
    std::string date;     // in local order
    std::string text1;    // 15 characters as stored
    std::string text2;
    int contrast = 0;
    int brightness = 0;
    int flags = 0;
    int width = 0;
    int height = 0;
};

// Stops at the first zero byte or at size, so a field filled to its last byte without a terminator
// is not read past its end.
std::string field(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

// The callback copies each value into the caption's own strings and ints, so drawing later needs
// nothing from the record itself. A null list gives no caption record.
std::optional<CaptionRecord> read_record(HGLOBAL list, int index) {
    if (!list) return std::nullopt;
    return ReadRecord(list, index, [](const RadioInfo& r) -> std::optional<CaptionRecord> {
        CaptionRecord c;
        c.rawTooth = field(r.tooth, 2);
        // Only the first byte decides: a blank or control character there leaves tooth empty while
        // rawTooth keeps both bytes. The cast makes bytes from 0x80 up pass where char is signed.
        if (static_cast<unsigned char>(r.tooth[0]) >= '!') c.tooth = c.rawTooth;
        // Ten bytes are copied into sixteen zeroed ones, so the date is terminated before
        // DateToLocalOrder rewrites it in place.
        char date[16]{};
        std::memcpy(date, r.date, 10);
        DateToLocalOrder(date);
        c.date = date;
        c.text1 = field(r.text1, sizeof r.text1);
        c.text2 = field(r.text2, sizeof r.text2);
        c.contrast = r.contrast;
        c.brightness = r.brightness;
        c.flags = r.display_flags;
        // Sizes are taken as signed 16-bit: stored bits 0xFFFF read as -1, which the pair caption
        // then treats as no size.
        c.width = static_cast<std::int16_t>(r.width);
        c.height = static_cast<std::int16_t>(r.height);
        return c;
    });
}

std::string patient_name() {
    char name[128]{};
    CurrentPatientName(name);
    return name;
}

std::string today() {
    char text[80]{};
    GetTodayText(1, text);
    DateToLocalOrder(text);
    return text;
}

// The longest result is 25 characters, two 11-character numbers plus "C" and " L", so 32 bytes
// hold it with its terminator.
std::string adjustments_text(const CaptionRecord& r) {
    char text[32];
    std::snprintf(text, sizeof text, "C%d L%d", r.contrast, r.brightness);
    return text;
}

// Text 1 trimmed, one blank, text 2 as stored.
std::string texts_line(const CaptionRecord& r) {
    return std::string(TrimBlanks(r.text1.c_str())) + " " + r.text2;
}

// DrawText honours DT_BOTTOM and DT_VCENTER only for a single line; DT_NOPREFIX prints an
// ampersand in a name as it is.
constexpr UINT kLine = DT_SINGLELINE | DT_NOPREFIX;

// A one-bit bitmap in a memory context, filled black, texts in white.
class Canvas {
  public:
    // Any failure leaves dc_ empty, so ok() is false and callers must test it before drawing.
    Canvas(int width, int height) {
        if (width <= 0 || height <= 0) return;
        bitmap_ = CreateBitmap(width, height, 1, 1, nullptr);
        if (!bitmap_) return;
        dc_ = CreateCompatibleDC(HDC());
        if (!dc_) {
            // The destructor returns at once without a context, so the bitmap has to be deleted
            // here.
            DeleteObject(bitmap_);
            bitmap_ = HBITMAP();
            return;
        }
        old_bitmap_ = SelectObject(dc_, bitmap_);
        // Selected before PatBlt, because PATCOPY fills with the current brush.
        old_brush_ = SelectObject(dc_, SharedBrush(kBlack));
        use_font(24);
        PatBlt(dc_, 0, 0, width, height, PATCOPY);
        old_colour_ = SetTextColor(dc_, SharedGdi.colours[kWhite]);
        old_mode_ = SetBkMode(dc_, TRANSPARENT);
        old_pen_ = SelectObject(dc_, SharedPen(kWhite));
    }
    ~Canvas() {
        if (!dc_) return;
        // The former objects go back in before the font and bitmap are deleted, since GDI objects
        // should not be deleted while selected. After release() bitmap_ is empty and the caller's
        // bitmap survives, already deselected.
        SelectObject(dc_, old_pen_);
        SetBkMode(dc_, old_mode_);
        SetTextColor(dc_, old_colour_);
        SelectObject(dc_, old_font_);
        if (font_) DeleteObject(font_);
        SelectObject(dc_, old_brush_);
        SelectObject(dc_, old_bitmap_);
        DeleteDC(dc_);
        if (bitmap_) DeleteObject(bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ok() const { return dc_ && bitmap_; }
    HBITMAP release() {
        HBITMAP b = bitmap_;
        bitmap_ = HBITMAP();
        return b;
    }

    // The system font at that pixel height; the stock one when it cannot
    // be made. Answers the line height: the height of "1".
    int use_font(int height, int weight = 0) {
        LOGFONT lf{};
        GetObject(SharedFontHandle(kSystemFont) ? HGDIOBJ(SharedFontHandle(kSystemFont))
                                                : GetStockObject(SYSTEM_FONT),
                  sizeof lf, &lf);
        // A positive height asks for the whole character cell, not the character alone; width 0
        // lets GDI choose one in proportion.
        lf.lfHeight = height;
        lf.lfWidth = 0;
        if (weight) lf.lfWeight = weight;
        HFONT made = CreateFontIndirect(&lf);
        HGDIOBJ previous = SelectObject(dc_, made ? HGDIOBJ(made) : GetStockObject(SYSTEM_FONT));
        // Once a made font is selected, previous is that font and is deleted just below, so it
        // must not replace the one kept for the destructor.
        if (!font_) old_font_ = previous;
        if (font_) DeleteObject(font_);
        font_ = made;
        SIZE one{};
        GetTextExtentPoint32(dc_, "1", 1, &one);
        line_ = one.cy;
        return line_;
    }
    int line() const { return line_; }

    // Without DT_NOCLIP the text is cut at the rectangle, so a long one cannot run into its
    // neighbours.
    void text(const std::string& s, RECT r, UINT format) {
        DrawText(dc_, s.c_str(), static_cast<int>(s.size()), &r, kLine | format);
    }
    // A line placed from the top: its lh rows marked.
    void mark_from_top(int top) { column(top, top + line_); }
    // A line on a bottom edge: the lh + 1 rows from bottom - lh to bottom.
    void mark_on_bottom(int bottom) { column(bottom - line_, bottom + 1); }
    // Column 0 white from `top` up to, not including, `end`.
    void column(int top, int end) {
        // LineTo leaves out its end point, which is why callers pass one row past the last they
        // want marked.
        MoveToEx(dc_, 0, top, nullptr);
        LineTo(dc_, 0, end);
    }
    // Rectangle also fills the inside with the black brush, so the outline has to be drawn before
    // the texts within it.
    void outline(const RECT& r) { Rectangle(dc_, r.left, r.top, r.right, r.bottom); }

  private:
    HDC dc_{};
    HBITMAP bitmap_{};
    HFONT font_{};
    HGDIOBJ old_bitmap_{}, old_brush_{}, old_font_{}, old_pen_{};
    COLORREF old_colour_{};
    int old_mode_ = 0;
    int line_ = 0;
};

RECT at(RECT r, int top, int height) {
    r.top = top;
    r.bottom = top + height;
    return r;
}

} // namespace

HBITMAP MakeImageCaptionBitmap(HGLOBAL list, int index, int width, int height, int wholePage,
                               int marked) {
    const auto record = read_record(list, index);
    if (!record) return HBITMAP();
    const std::string name = patient_name();
    Canvas c(width, height);
    if (!c.ok()) return HBITMAP();
    const int lh = c.use_font(24);
    // The whole-page layout uses a band at the foot: for height 960 and lh 24 it runs from 888 to
    // 944, one line at its top and one at its bottom with 8 rows between.
    RECT r{wholePage ? 16 : 0, wholePage ? height - 3 * lh : 0, width - 16, height - 16};
    if (!wholePage) {
        c.text(name, at(r, lh, lh), DT_RIGHT);
        c.mark_from_top(lh);
        c.text(record->date, at(r, 2 * lh, lh), DT_RIGHT);
        c.mark_from_top(2 * lh);
        int bottom = r.bottom;
        // Stacked upwards from the bottom edge: with r.bottom 944 and lh 24, text 2 ends at 944,
        // text 1 at 920 and the tooth at 896.
        for (const std::string* s : {&record->text2, &record->text1, &record->tooth}) {
            c.text(*s, RECT{r.left, bottom - lh, r.right, bottom}, DT_RIGHT | DT_BOTTOM);
            c.mark_on_bottom(bottom);
            bottom -= lh;
        }
        RECT side{528, 5 * lh, r.right, 6 * lh};
        // The negative's label takes the sixth row and pushes the adjustments down to the seventh;
        // otherwise they take the sixth themselves.
        if (record->flags & radio_info::kFlagNegative) {
            c.text(field(Context->text226, 11), side, DT_LEFT);
            c.mark_from_top(side.top);
            OffsetRect(&side, 0, lh);
        }
        c.text(adjustments_text(*record), side, DT_LEFT);
        c.mark_from_top(side.top);
        return c.release();
    }
    const RECT top_line = at(r, r.top, lh);
    c.text(name, top_line, DT_LEFT);
    c.text(record->date, top_line, DT_RIGHT);
    c.mark_from_top(r.top);
    c.text(marked ? std::string("Original") : texts_line(*record), r, DT_LEFT | DT_BOTTOM);
    c.text(record->tooth, r, DT_RIGHT | DT_BOTTOM);
    c.mark_on_bottom(r.bottom);
    if (marked) {
        // Comes after the other texts and marks, because use_font replaces both the font and the
        // line height that the marks use.
        c.use_font(40, FW_BOLD);
        c.text(" * ", top_line, DT_CENTER);
    } else {
        c.text(adjustments_text(*record), top_line, DT_CENTER);
    }
    return c.release();
}

namespace {

// The caption column's right edge of an image of that stored size, from
// the side it takes on the printer's page; 0 for a size of 0 or less.
int pair_column(const CaptionRecord* r, int lh) {
    if (!r || r->width <= 0 || r->height <= 0) return 0;
    // A 640 by 480 image with lh 24 gives 640, then 800 after the 5/4, then 776.
    return (r->width * 480 / r->height) * 5 / 4 - lh;
}

} // namespace

HBITMAP MakePairCaptionBitmap(HGLOBAL firstList, int firstIndex, HGLOBAL secondList,
                              int secondIndex, int width, int height) {
    auto first = read_record(firstList, firstIndex);
    auto second = read_record(secondList, secondIndex);
    // A record without a size has no column on the page: it is left out.
    if (first && (first->width <= 0 || first->height <= 0)) first.reset();
    if (second && (second->width <= 0 || second->height <= 0)) second.reset();
    const std::string name = patient_name();
    const std::string date = today();
    Canvas c(width, height);
    if (!c.ok()) return HBITMAP();

    const int lh32 = c.use_font(32);
    RECT band{2, 0, width - 8, height - 4};
    band.top = band.bottom - lh32 * 3 / 2;
    c.outline(band);
    c.column(band.top, band.bottom + 1);
    // Inset by one line height at both ends, which keeps name and date clear of the outline.
    RECT inside{band.left + lh32, band.top, band.right - lh32, band.bottom};
    c.text(name, inside, DT_LEFT | DT_VCENTER);
    c.text(date, inside, DT_RIGHT | DT_VCENTER);

    // From here line_ must equal lh, as mark_from_top marks line_ rows for texts placed lh apart.
    const int lh = c.use_font(24);
    const int base = band.top - lh / 3;
    auto lines = [&](const CaptionRecord& r, int left, int right) {
        const std::string dated = r.date + " - " + r.rawTooth;
        int top = base - lh;
        // Goes upwards from base: text 2 lowest, text 1 above it, date and tooth on top.
        for (const std::string* s : {&r.text2, &r.text1, &dated}) {
            c.text(*s, RECT{left, top, right, top + lh}, DT_LEFT);
            c.mark_from_top(top);
            top -= lh;
        }
    };
    // Without a first record x1 is 0, so the second one's lines move to the left edge.
    const int x1 = first ? pair_column(&*first, lh) : 0;
    if (first) lines(*first, 2 + lh, x1);
    if (second) lines(*second, x1 + 2 + lh, x1 + 2 + pair_column(&*second, lh));
    return c.release();
}

HBITMAP MakeSheetCaptionBitmap(int strip, int width, int height) {
    if (strip) height /= 4;
    // A strip of a page under 4 rows high divides down to 0.
    if (height <= 0) return HBITMAP();
    const std::string name = patient_name();
    const std::string date = today();
    Canvas c(width, height);
    if (!c.ok()) return HBITMAP();
    const int lh = c.use_font(32);
    RECT r{2, strip ? 2 : height - 2 * lh - 4, width - 8, height - 4};
    c.outline(r);
    InflateRect(&r, -lh, 0);
    // A strip's texts start one line below the outline's top and no rows are marked; a sheet's
    // start at that top and the outline's rows are marked.
    if (strip)
        r.top += lh;
    else
        c.column(r.top, r.bottom + 1);
    c.text(name, at(r, r.top, lh), DT_LEFT);
    c.text(date, at(r, r.top, lh), DT_RIGHT);
    return c.release();
}

HBITMAP MakeStillCaptionBitmap(HGLOBAL list, int index, int width, int height) {
    const auto record = read_record(list, index);
    if (!record) return HBITMAP();
    const std::string name = patient_name();
    Canvas c(width, height);
    if (!c.ok()) return HBITMAP();
    const int lh = c.use_font(32);
    RECT line{0, 0, width - 16, lh};
    c.text(name, line, DT_LEFT);
    c.text(record->date, line, DT_RIGHT);
    c.mark_from_top(0);
    // Moves the same rectangle down one line, so the second row begins where the first ends.
    OffsetRect(&line, 0, lh);
    c.text(texts_line(*record), line, DT_LEFT | DT_BOTTOM);
    c.text(record->tooth, line, DT_RIGHT | DT_BOTTOM);
    c.mark_on_bottom(line.bottom);
    return c.release();
}
