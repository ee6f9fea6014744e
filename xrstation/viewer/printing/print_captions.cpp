// The caption lines above printed images.
#include <cstdio>
#include <cstring>
#include <string>

#include "amounts.h"
#include "patient_names.h"
#include "patient_store.h"
#include "print_image.h"
#include "shared_gdi.h"
#include "win/gdi.h"
#include "win/mul_div.h"

// Draws the caption strips above printed images: one 9-point line in a white box, with text at the
// left, centre and right. Image captions are built from this global, which gives each of the slots
// 0 to 3 up to three texts and one packed adjustments value. Every caption goes through
// DrawCaptionLine, which returns the strip's height in pixels so that a caller can continue below
// it.
PrintCaptionTexts CaptionTexts{};

namespace {

// A negative height asks GDI for a character height rather than a cell height, and a width of 0
// lets it pick the natural proportion. The caller owns the font.
HFONT make_caption_font(int height, int width) {
    LOGFONT font{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof font, &font);
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfWeight = 100;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    return CreateFontIndirect(&font);
}

// The pen decides whether a border shows: black frames the box, white only erases. Both old
// objects are put back before returning.
void white_box(HDC dc, HGDIOBJ pen, int left, int top, int right, int bottom) {
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
}

// Measures in the font now selected, so the font must be in the DC before the call; `text` must
// not be null.
SIZE extent(HDC dc, LPCSTR text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
    return size;
}

} // namespace

// Each signed value goes through an 8-bit cast first, so a negative one cannot spread its sign
// bits over its neighbours. Contrast -5, brightness 10 and gamma 100 pack to 0xFB, 0x0A and
// 0x0064, that is 0x00640AFB.
std::uint32_t PackAdjustments(int contrast, int brightness, int gamma) {
    return static_cast<std::uint8_t>(static_cast<std::int8_t>(contrast)) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(static_cast<std::int8_t>(brightness))) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint16_t>(gamma)) << 16;
}

int DrawCaptionLine(HDC dc, const RECT* rectangle, LPCSTR left, LPCSTR centre, LPCSTR right) {
    // Nine points in device pixels: at 600 dpi p is 75, the font 73 high and 31 wide, and the
    // result 76.
    const int p = MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
    const int old_map = SetMapMode(dc, MM_TEXT);
    HFONT font = make_caption_font(-(p - 2), p * 5 / 12);
    HGDIOBJ old_font = SelectObject(dc, font);
    RECT line{rectangle->left, rectangle->top, rectangle->right, rectangle->top + p};
    white_box(dc, GetStockObject(BLACK_PEN), line.left, line.top, line.right, line.top + p + 1);
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF old_colour = SetTextColor(dc, SharedGdi.colours[kBlack]);
    constexpr UINT kLine = DT_SINGLELINE | DT_NOPREFIX;
    if (left) {
        RECT r = line;
        DrawText(dc, left, -1, &r, kLine | DT_LEFT);
    }
    if (centre) {
        RECT r = line;
        DrawText(dc, centre, -1, &r, kLine | DT_CENTER);
    }
    if (right) {
        const SIZE size = extent(dc, right);
        RECT r = line;
        // A text wider than the strip starts at its left edge instead of outside it.
        r.left = std::max<LONG>(line.left, line.right - size.cx);
        // An asterisk among the first four characters, as in " * ", selects a font one and a half
        // times the measured height, in its own framed box.
        if (std::memchr(right, '*', strnlen(right, 4))) {
            HFONT big = make_caption_font(-(3 * size.cy / 2), 0);
            HGDIOBJ previous = SelectObject(dc, big);
            const SIZE big_size = extent(dc, right);
            white_box(dc, GetStockObject(BLACK_PEN), line.right - big_size.cx, line.top, line.right,
                      line.top + big_size.cy);
            RECT centred{line.right - big_size.cx, line.top, line.right, line.top + p};
            DrawText(dc, right, -1, &centred, kLine | DT_CENTER);
            SelectObject(dc, previous);
            DeleteObject(big);
        } else {
            // One pixel in on every side keeps the strip's black frame while the white box clears
            // any left or centre text underneath.
            InflateRect(&r, -1, -1);
            white_box(dc, GetStockObject(WHITE_PEN), r.left, r.top, r.right, r.bottom);
            DrawText(dc, right, -1, &r, kLine | DT_RIGHT);
        }
    }
    SetTextColor(dc, old_colour);
    SetBkMode(dc, old_mode);
    // The font has to leave the DC before it can be deleted.
    SelectObject(dc, old_font);
    DeleteObject(font);
    SetMapMode(dc, old_map);
    return p + 1;
}

int PrintSheetCaption(HDC dc, const RECT* rectangle, LPCSTR left) {
    char name[64];
    JoinNameFirstName(name, CurrentPatient.patient.name, CurrentPatient.patient.first_name);
    const std::string centre = std::string(" ") + name;
    return DrawCaptionLine(dc, rectangle, left, centre.c_str(), nullptr);
}

std::string ImageCaptionLeft(int slot, int unprocessedFirst) {
    if (slot < 0 || slot > 3) return {};
    const char* const* t = CaptionTexts.texts[slot];
    std::string left = " ";
    if (t[0]) left += t[0];
    if (t[1] && *t[1]) left += std::string(" - ") + t[1];
    // The third text gives way to "Original" only for slot 0 of a print whose first image is
    // unprocessed.
    if (t[2]) left += std::string(" - ") + (unprocessedFirst && slot == 0 ? "Original" : t[2]);
    return left;
}

std::string ImageCaptionRight(int slot, int unprocessedFirst) {
    if (slot < 0 || slot > 3 || !CaptionTexts.showAdjustments) return {};
    if (unprocessedFirst && slot == 0) return " * ";
    const std::uint32_t a = CaptionTexts.adjustments[slot];
    // The signed cast brings back negative values: 0xFB reads as -5.
    const int contrast = static_cast<std::int8_t>(a & 0xFF);
    const int brightness = static_cast<std::int8_t>((a >> 8) & 0xFF);
    const int gamma = static_cast<int>(a >> 16);
    std::string right;
    // Zero contrast and brightness are shown as "Lin."; gamma is added only when it differs from
    // 100.
    if (contrast == 0 && brightness == 0) {
        right = " Lin.";
    } else {
        char text[32];
        std::snprintf(text, sizeof text, " C%d L%d ", contrast, brightness);
        right = text;
    }
    if (gamma != 100) right += std::string(" G:") + FormatAmount(gamma, 4);
    return right;
}

int PrintImageCaption(HDC dc, const RECT* rectangle, int slot, int unprocessedFirst) {
    if (slot < 0 || slot > 3) return 0;
    const std::string left = ImageCaptionLeft(slot, unprocessedFirst);
    const std::string right = ImageCaptionRight(slot, unprocessedFirst);
    // Null, unlike an empty string, keeps DrawCaptionLine from drawing a right-hand box at all.
    return DrawCaptionLine(dc, rectangle, left.c_str(), nullptr, CaptionTexts.showAdjustments ? right.c_str() : nullptr);
}

int PrintExtraCaption(HDC dc, const RECT* rectangle, LPCSTR left, LPCSTR right) {
    return DrawCaptionLine(dc, rectangle, left, nullptr, right);
}
