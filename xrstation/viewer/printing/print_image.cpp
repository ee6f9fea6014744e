// Printing one image on one page: its colour table, the page body of the
// job frame, banding, and the transfer in tiles of at most 64,000 bytes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dibkit/dib_toolkit.h"
#include "locked_print_image.h"
#include "print_image.h"
#include "printer_choice.h"
#include "text_utilities.h"
#include "win/gdi.h"
#include "win/mul_div.h"
#include "win/memory.h"
#include "win/system_info.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// The divisor send_resampled uses to choose how many tiles to cut; a picture of fewer bytes goes
// out as one tile.
constexpr int kTileBytes = 64000;

// A header with a full 256-entry table (or none for 24 bits), the form
// every transfer and every copy made here uses.
struct FullInfo {
    // Header and table lie in one run, as BITMAPINFO expects. The pointer from info() holds as
    // long as this object lives and the vector is not resized.
    std::vector<BYTE> bytes;
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
};

// The resize below fills the buffer with zeros, so when an 8-bit image brings fewer than 256
// colours the remaining entries stay black: a 16-colour table fills entries 0 to 15 and leaves 16
// to 255 at zero.
FullInfo full_info(const BITMAPINFO* info) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const DWORD entries = h.biBitCount == 8 ? 256 : 0;
    FullInfo f;
    f.bytes.resize(sizeof(BITMAPINFOHEADER) + entries * sizeof(RGBQUAD));
    auto* out = reinterpret_cast<BITMAPINFOHEADER*>(f.bytes.data());
    *out = h;
    // The source header may be a longer kind of which just the BITMAPINFOHEADER fields were
    // copied, so the size has to be set to match.
    out->biSize = sizeof(BITMAPINFOHEADER);
    out->biClrUsed = entries;
    out->biClrImportant = 0;
    out->biSizeImage = 0;
    if (entries) {
        const DWORD given = std::min<DWORD>(DibColorCount(&h), 256);
        // The table is found through the source's own biSize, so a longer header still leads to
        // its colours.
        const auto* table = reinterpret_cast<const BYTE*>(info) + h.biSize;
        std::memcpy(f.bytes.data() + sizeof(BITMAPINFOHEADER), table, given * sizeof(RGBQUAD));
    }
    return f;
}

// A packed image block of the source part (rows `bottom` up, in storage
// order) with a full table.
HGLOBAL copy_part(const BITMAPINFO* info, const BYTE* bits, int x, int bottom, int width, int height) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    FullInfo f = full_info(info);
    auto* fh = reinterpret_cast<BITMAPINFOHEADER*>(f.bytes.data());
    fh->biWidth = width;
    fh->biHeight = height;
    // The part's rows are shorter than the source's, so reading and writing step by different row
    // lengths.
    const std::size_t out_row = PrintRowBytes(*fh), in_row = PrintRowBytes(h);
    const std::size_t bytes_per_pixel = h.biBitCount / 8;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, f.bytes.size() + out_row * static_cast<std::size_t>(height));
    if (!block) return HGLOBAL();
    auto* out = static_cast<BYTE*>(GlobalLock(block));
    std::memcpy(out, f.bytes.data(), f.bytes.size());
    BYTE* rows = out + f.bytes.size();
    for (int j = 0; j < height; ++j)
        std::memcpy(rows + out_row * j, bits + in_row * (bottom + j) + bytes_per_pixel * x,
                    bytes_per_pixel * width);
    GlobalUnlock(block);
    return block;
}

struct ImageBlockInfo {
    const BITMAPINFO* info;
    const BYTE* bits;
};

// Sends a packed block whole at (x, y); the transfer's answer.
int send_block(HDC dc, HGLOBAL block, int x, int y) {
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    if (!h) return 1; // a tile that cannot be locked is skipped
    // In a packed block the rows follow straight after the header and its colour table.
    const BYTE* bits = reinterpret_cast<const BYTE*>(h) + h->biSize + DibColorTableBytes(h);
    const int answer = SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(h->biWidth), static_cast<DWORD>(h->biHeight),
                                         0, 0, 0, static_cast<UINT>(h->biHeight), bits,
                                         reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS);
    GlobalUnlock(block);
    return answer;
}

// A transfer fails by answering 0 (or -1, as GDI_ERROR).
bool failed(int answer) {
    return answer == 0 || answer == -1;
}

// Cuts the source part out, resamples it to the visible size in device pixels, then sends the
// result as n by n tiles. Each intermediate block is freed here, the part as soon as its colour
// table has been copied.
int send_resampled(HDC dc, const RECT& visible, const BITMAPINFO* info, const BYTE* bits, int sx, int s_bottom,
                   int sw, int sh) {
    const int width = visible.right - visible.left, height = visible.bottom - visible.top;
    HGLOBAL part = copy_part(info, bits, sx, s_bottom, sw, sh);
    if (!part) return 0;
    HGLOBAL resampled = ResizeDib(part, width, height);
    const int bpp = info->bmiHeader.biBitCount;
    // Resampling gives a grey table: the image's own goes with the pixels.
    if (resampled && bpp == 8) CopyDibColorTable(part, resampled, 8);
    GlobalFree(part);
    if (!resampled) return 0;
    // Bytes of the resampled picture without row padding: one per pixel at 8 bits, three at 24.
    // Another depth counts as 0 and so goes as a single tile.
    const long long b = bpp == 8 ? 1LL * width * height : bpp == 24 ? 3LL * width * height : 0;
    // For 2400 by 3000 pixels at 8 bits, b is 7,200,000; b / 64000 + 1 is 113, whose square root
    // rounded up gives n = 11. The tiles are then 218 by 272 pixels, 59,296 bytes. The cap keeps
    // the quotient within an int.
    const int n = std::max(1, CeilSqrt(static_cast<int>(std::min<long long>(b / kTileBytes + 1, 1 << 30))));
    const int column = width / n, row = height / n;
    int status = 0;
    for (int j = 1; j <= n; ++j) {
        const int from_bottom = (j - 1) * row;
        // The last row and column take what the division left over: in the 2400 by 3000 case 280
        // rows instead of 272, and 220 columns instead of 218. When a side is shorter than n the
        // other tiles along it are empty and are skipped.
        const int rows = j == n ? height - from_bottom : row;
        if (rows <= 0) continue;
        for (int i = 0; i < n; ++i) {
            const int x = i * column;
            const int columns = i == n - 1 ? width - x : column;
            if (columns <= 0) continue;
            HGLOBAL tile = CropScaleDib(resampled, x, from_bottom, columns, rows, columns, rows);
            if (!tile) continue;
            if (bpp == 8) CopyDibColorTable(resampled, tile, 8);
            // Tiles are counted from the bottom of the picture but the device counts down from the
            // top. With visible.bottom at 3100, the first row of 272 lines starts at 2828.
            const int answer = send_block(dc, tile, visible.left + x, visible.bottom - from_bottom - rows);
            GlobalFree(tile);
            // A failed tile sets the bit, and the remaining tiles are still sent.
            if (failed(answer)) status |= print_status::kTransferFailed;
        }
    }
    GlobalFree(resampled);
    return status;
}

} // namespace

RGBQUAD FalseColourEntry(int index) {
    // The low six bits give the place within a quarter of the ramp, stretched from 0-63 to 0-255
    // (65 * 63 / 16 = 255).
    const int h = index & 63, v = 65 * h / 16;
    int r = 0, g = 0, b = 0;
    // Bits 6 and 7 choose the quarter, and the quarters join almost without a step: the second
    // ends at red 170, green 255, where the third begins. Index 100 is in the second quarter with
    // h = 36 and v = 146, giving red 207, green 146, blue 0.
    switch (index >> 6 & 3) {
    case 0:
        r = v;
        break;
    case 1:
        r = 255 - v / 3;
        g = v;
        break;
    case 2:
        r = 2 * (255 - v) / 3;
        g = 255 - v / 2;
        b = v;
        break;
    default:
        r = v;
        g = (255 - v) / 2 + v;
        b = 255;
        break;
    }
    return RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0};
}

int PrintDibRect(HDC dc, const RECT* destination, const RECT* clip, int draw, const BITMAPINFO* info,
                 const BYTE* bits) {
    RECT visible{};
    // A band that does not touch the image, or that takes no graphics, counts as success.
    if (!draw || !IntersectRect(&visible, destination, clip)) return 0;
    const int dw = std::max<int>(1, destination->right - destination->left);
    const int dh = std::max<int>(1, destination->bottom - destination->top);
    int status = 0;
    // Without an image an outline marks its place. The pen and brush are stock objects, so they
    // are put back but not deleted.
    if (!bits || !info) {
        HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
        HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, destination->left, destination->top, destination->right, destination->bottom);
        SelectObject(dc, brush);
        SelectObject(dc, pen);
    } else {
        const BITMAPINFOHEADER& h = info->bmiHeader;
        // Held in 64 bits because the products with device coordinates below can pass the range of
        // an int.
        const long long iw = h.biWidth, ih = h.biHeight;
        const int vw = visible.right - visible.left, vh = visible.bottom - visible.top;
        // Maps the visible part back to source pixels. If a destination 2000 wide shows 500 to
        // 1000 of an image 1000 wide, sx and sw are both 250.
        const int sx = static_cast<int>((visible.left - destination->left) * iw / dw);
        const int sy = static_cast<int>((visible.top - destination->top) * ih / dh);
        // At least one pixel, and no further than the image's edge. The visible part starts inside
        // the destination, so sx stays below iw and the upper bound is at least 1.
        const int sw = std::clamp(static_cast<int>(vw * iw / dw), 1, static_cast<int>(iw) - sx);
        const int sh = std::clamp(static_cast<int>(vh * ih / dh), 1, static_cast<int>(ih) - sy);
        // Rows of the stored image count from its bottom.
        const int s_bottom = static_cast<int>(ih) - sy - sh;
        // When source and device sizes agree no resampling is needed, and one transfer takes its
        // part directly from the full image.
        if (sw == vw && sh == vh) {
            FullInfo f = full_info(info);
            const int answer = SetDIBitsToDevice(dc, visible.left, visible.top, static_cast<DWORD>(vw),
                                                 static_cast<DWORD>(vh), sx, s_bottom, 0,
                                                 static_cast<UINT>(ih), bits, f.info(), DIB_RGB_COLORS);
            if (failed(answer)) status |= print_status::kTransferFailed;
        } else {
            status |= send_resampled(dc, visible, info, bits, sx, s_bottom, sw, sh);
        }
    }
    // The percentage is how far down the destination this call has reached: a band ending at 1000
    // of 4000 reports 25.
    if (HWND progress = PrintProgressDialog())
        SendMessage(progress, kJobProgressMessage, static_cast<WPARAM>(MulDiv(visible.bottom, 100, destination->bottom)),
                    0);
    return status;
}

int PrintDibBanded(HDC dc, const BITMAPINFO* info, const BYTE* bits, RECT* pageRect) {
    if (IsEscapeSupported(dc, NEXTBAND) <= 0) return print_status::kNoNextBand;
    const bool band_info = IsEscapeSupported(dc, BANDINFO) > 0;
    int status = 0, answer = 0;
    bool captions_done = false, delivered = false;
    for (;;) {
        RECT band{};
        answer = Escape(dc, NEXTBAND, 0, nullptr, &band);
        // An empty band is the driver's sign that the page is finished. A failure in the previous
        // band is also noticed here, after the next band was asked for.
        if (answer <= 0 || IsRectEmpty(&band) || PrintJobAborted() || status) break;
        delivered = true;
        // A copy for this band, so that captions repeated in several bands do not keep pushing the
        // page rectangle down.
        RECT r = *pageRect;
        bool graphics = true;
        if (band_info) {
            // Tells the driver that the page holds both graphics and text; its answer says whether
            // this band takes graphics. Without BANDINFO each band is taken to do so.
            BANDINFOSTRUCT in{TRUE, TRUE, {}}, out{};
            if (Escape(dc, BANDINFO, sizeof in, reinterpret_cast<LPCSTR>(&in), &out) <= 0) {
                status |= print_status::kBandInfoFailed;
                break;
            }
            graphics = out.fGraphics != 0;
        }
        // Captions belong to the bands that hold the top of the page rectangle. Where several
        // bands lie side by side there, each prints its share, and the one reaching the right edge
        // stores the lowered top for the bands below.
        if (graphics && !captions_done && band.top <= r.top && r.top < band.bottom) {
            if (IsPrintHeaderEnabled()) PrintHeader(dc);
            r.top += PrintSheetCaption(dc, &r, nullptr);
            r.top += PrintImageCaption(dc, &r, 0, 0);
            if (band.right >= pageRect->right) {
                pageRect->top = r.top;
                captions_done = true;
            }
        }
        status |= PrintDibRect(dc, &r, &band, graphics ? 1 : 0, info, bits);
    }
    // Separates a device that gave no band from one that stopped after delivering some.
    if (answer <= 0 && !delivered) status |= print_status::kNoBand;
    return status;
}

namespace {

int print_dib_job(HDC dc, HGLOBAL image, const RGBQUAD* table, RECT* pageRect, LPCSTR document, LPCSTR text1,
                  LPCSTR text2, LPCSTR text3, LPCSTR extraLeft, LPCSTR extraRight, const PrintedRecord* record) {
    LockedPrintImage locked(image);
    if (!locked.header()) {
        // RunPrintJob deletes the DC, but it is not reached on this path.
        if (dc) DeleteDC(dc);
        return print_status::kNoImage;
    }
    // A private copy of header and table, so the caller's table can replace the colours without
    // changing the image block.
    FullInfo f = full_info(reinterpret_cast<const BITMAPINFO*>(locked.header()));
    if (table && locked.header()->biBitCount == 8)
        std::memcpy(f.bytes.data() + sizeof(BITMAPINFOHEADER), table, 256 * sizeof(RGBQUAD));
    const BITMAPINFO* info = f.info();
    const BYTE* bits = locked.bits();
    // The shared caption state borrows the caller's strings for the length of the job; they are
    // cleared afterwards so that no pointer outlives them.
    CaptionTexts.texts[0][0] = text1;
    CaptionTexts.texts[0][1] = text2;
    CaptionTexts.texts[0][2] = text3;
    // The body captures by reference, so the locked image and the copied header must live until
    // RunPrintJob returns.
    const int status = RunPrintJob(dc, document, [&](HDC printer, bool banded) {
        if (banded) return PrintDibBanded(printer, info, bits, pageRect);
        int s = BeginPrintPage(printer);
        if (IsPrintHeaderEnabled()) PrintHeader(printer);
        // Each caption answers the height it used, which moves the top down; the image then gets
        // the rest. The caller's rectangle is changed by this.
        pageRect->top += PrintSheetCaption(printer, pageRect, nullptr);
        pageRect->top += PrintImageCaption(printer, pageRect, 0, 0);
        if (extraLeft || extraRight) pageRect->top += PrintExtraCaption(printer, pageRect, extraLeft, extraRight);
        // Destination and clip are the same rectangle here, so the whole image is sent.
        s |= PrintDibRect(printer, pageRect, pageRect, 1, info, bits);
        // Drawn after the image, which would otherwise cover the drawings.
        if (Context->printAnnotations && record) PrintAnnotations(printer, pageRect, record);
        s |= EndPrintPage(printer);
        return s;
    });
    CaptionTexts.texts[0][0] = CaptionTexts.texts[0][1] = CaptionTexts.texts[0][2] = nullptr;
    return status;
}

} // namespace

int PrintDibJob(HDC dc, HGLOBAL image, RECT* pageRect, LPCSTR document, LPCSTR text1, LPCSTR text2, LPCSTR text3,
                LPCSTR extraLeft, LPCSTR extraRight, const PrintedRecord* record) {
    // No replacement table: the image prints with its own colours.
    return print_dib_job(dc, image, nullptr, pageRect, document, text1, text2, text3, extraLeft, extraRight, record);
}

int PrintImage(HGLOBAL image, const BYTE* lut, RECT* pageRect, std::uint32_t adjustments, int falseColour,
               LPCSTR document, LPCSTR text1, LPCSTR text2, LPCSTR text3, LPCSTR extraLeft, LPCSTR extraRight,
               const PrintedRecord* record) {
    if (!image) return print_status::kNoImage;
    RGBQUAD table[256];
    for (int i = 0; i < 256; ++i) {
        // The lookup comes first and false colour is applied to its result, so both settings act
        // together. Without a lut the grey values pass unchanged.
        const BYTE v = lut ? lut[i] : static_cast<BYTE>(i);
        table[i] = falseColour ? FalseColourEntry(v) : RGBQUAD{v, v, v, 0};
    }
    // The table goes into an 8-bit image that has room for it; a shorter
    // table is replaced beside the block, and a still prints as it is.
    bool beside = false;
    {
        // The lock ends with this block, before print_dib_job takes its own. A 256-entry table is
        // overwritten in the image itself and keeps the printed colours after the job.
        LockedPrintImage locked(image);
        if (!locked.header()) return print_status::kNoImage;
        if (locked.header()->biBitCount == 8) {
            if (DibColorCount(locked.header()) == 256)
                std::memcpy(locked.table(), table, sizeof table);
            else
                beside = true;
        }
    }
    HDC dc = CreateRvgPrinterDC();
    CaptionTexts.adjustments[0] = adjustments;
    CaptionTexts.showAdjustments = 1;
    const int status = print_dib_job(dc, image, beside ? table : nullptr, pageRect, document, text1, text2, text3,
                                     extraLeft, extraRight, record);
    // The adjustments are shared caption state too and are reset, so a later job does not show
    // this image's values.
    CaptionTexts.adjustments[0] = 0;
    CaptionTexts.showAdjustments = 0;
    return status;
}
