// Printing the frozen image or the current still on the video printer (with
// an optional caption band) or on the page printer chosen for stills.
#include <cstring>
#include <string>

#include "caption_bitmaps.h"
#include "date_order.h"
#include "dibkit/dib_toolkit.h"
#include "language_code.h"
#include "print_image.h"
#include "print_options.h"
#include "printer_choice.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_paths.h"
#include "radio_records.h"
#include "sensor_binding.h"
#include "tooth_numbering.h"
#include "video_binding.h"
#include "video_stills.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

constexpr int kVideoPrinterChoice = 1;
constexpr int kPagePrinterChoice = 2;

// Fixed record fields may fill their whole length with no closing zero, hence strnlen. Spaces go
// from both ends; an all-blank field gives an empty string.
std::string trimmed(const char* field, std::size_t length) {
    std::string text(field, strnlen(field, length));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

struct StillTexts {
    std::string date, tooth, texts, file;
};

// Copies the current still's texts out of its locked record, so the caller holds no lock while the
// dialog and the printing run. With no current still all four stay empty.
StillTexts current_still_texts() {
    StillTexts t;
    if (!Context || !Context->currentStillList) return t;
    const HGLOBAL list = Context->currentStillList;
    const RadioInfo* r = radio_records::LockRecord(list, Context->currentStillIndex);
    if (!r) return t;
    char date[16] = {};
    std::memcpy(date, r->date, 10);
    DateToLocalOrder(date);
    t.date = date;
    char tooth[8] = {r->tooth[0], r->tooth[1], 0};
    if (IsUsEnglish()) FormatToothText(tooth, tooth);
    t.tooth = trimmed(tooth, sizeof tooth);
    t.texts = trimmed(r->text1, sizeof r->text1) + " " + trimmed(r->text2, sizeof r->text2);
    if (t.texts.size() > 32) t.texts.resize(32);
    t.file = trimmed(r->base_name, sizeof r->base_name);
    GlobalUnlock(list);
    return t;
}

// Reads the current still's picture from its file. The path is built under the record lock, which
// is released before the file is read; the returned block is the caller's to free.
HGLOBAL current_still_image() {
    if (!Context || !Context->currentStillList) return HGLOBAL();
    const HGLOBAL list = Context->currentStillList;
    const RadioInfo* r = radio_records::LockRecord(list, Context->currentStillIndex);
    if (!r) return HGLOBAL();
    char path[MAX_PATH];
    const bool named = RecordFilePath(*r, path, sizeof path) != 0;
    GlobalUnlock(list);
    return named ? TIFFReadToDIB(path) : HGLOBAL();
}

void set_viewer_enabled(BOOL enable) {
    if (!Context) return;
    if (HWND viewer = Context->viewerWindow; viewer && IsWindow(viewer))
        EnableWindow(viewer, enable);
}

} // namespace

// Tool windows and viewer stay locked for the whole run, as the print options are asked in the
// middle of it. Each exit goes through finish, which frees the image and undoes both locks. 1
// means a printer was chosen, not that the print succeeded; 0 means no usable image or no choice.
int PrintVideoStill(int withCaption) {
    LockToolWindows(1);
    set_viewer_enabled(FALSE);
    auto finish = [](HGLOBAL image, int result) {
        if (image) GlobalFree(image);
        LockToolWindows(0);
        set_viewer_enabled(TRUE);
        return result;
    };
    StillTexts texts = current_still_texts();
    HGLOBAL image{};
    // An open camera window goes before the current still: the frame comes from the capture and
    // the file name from the window's field, while date, tooth and texts remain those read above.
    if (HWND camera = GetVideoWindow()) {
        image = GetVideoFrame(nullptr, nullptr);
        char file[32] = "";
        GetDlgItemText(camera, IDC_VIDEO_FILE, file, 31);
        texts.file = file;
    } else if (Context && Context->currentStillList) {
        image = current_still_image();
    }
    LONG width = 0, height = 0;
    WORD bits = 0;
    if (!image || !GetDibSize(image, &width, &height, &bits)) return finish(image, 0);

    // Starts as the full image and goes to the options dialog by address, so the page printer gets
    // whatever rectangle comes back.
    RECT page{0, 0, width, height};
    const HWND panel = Context ? HWND(Context->videoPanelWindow) : HWND();
    const INT_PTR choice = AskPentagonPrintOptions(panel, &page);
    if (choice == kVideoPrinterChoice) {
        HBITMAP caption{};
        if (withCaption && Context) {
            std::uint16_t page_width = 0, page_height = 0;
            DrvGetRVGPrinterPageDimension(&page_width, &page_height);
            caption = MakeStillCaptionBitmap(Context->currentStillList, Context->currentStillIndex,
                                             page_width, page_height);
        }
        DrvPrintSTVImage(image, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height),
                         nullptr, caption);
        // The caption bitmap was made for this run, so it is deleted once the print call has
        // returned.
        if (caption) DeleteObject(caption);
    } else if (choice == kPagePrinterChoice) {
        const std::string document = "STV:" + texts.file;
        PrintDibJob(CreateStvPrinterDC(), image, &page, document.c_str(), texts.date.c_str(),
                    texts.tooth.c_str(), texts.texts.c_str(), nullptr, nullptr, nullptr);
    } else {
        return finish(image, 0);
    }
    return finish(image, 1);
}
