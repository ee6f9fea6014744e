// The printer device: page raster to PDF, with the test behaviours.
#include "printer_device.h"

#include <algorithm>
#include <cstring>

#include "win/errors.h"

namespace zw::printing {

namespace {

// Keeps the open page as a white 32-bit raster in memory and turns it into a PDF page when it
// ends. A job lasts from start_doc to end_doc; inside it a page is opened by start_page or by the
// first NEXTBAND, and close_page writes it in either case. Text runs are gathered beside the
// raster and go into the same PDF page. Job calls consult forced_failure, so a configured result
// can replace the real work, and they return through finish, which records the call. discard_job
// is the common way to drop an unfinished job.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// Runs from 1 to 32767 and starts again: 32767 % 32767 is 0, so the next id is 1. The id must stay
// above zero, because start_doc reports its errors as negative numbers.
int next_job_id() {
    static int id = 0;
    id = id % 0x7FFF + 1;
    return id;
}

std::shared_ptr<zw::gdi::Surface> white_surface(int width, int height) {
    auto s = std::make_shared<zw::gdi::Surface>(width, height, 32);
    auto px = s->pixels();
    std::memset(px.data(), 0xFF, px.size());
    return s;
}

std::string rect_text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// The result is whole millimetres, rounded to the nearest, as dpi * 5 is half the divisor. 4800
// pixels at 600 dpi give (1219200 + 3000) / 6000 = 203, for 203.2 mm. dpi must not be zero.
int tenths_of_mm(int pixels, int dpi) {
    return (pixels * 254 + dpi * 5) / (dpi * 10);
}

const char* escape_name(int code) {
    switch (code) {
    case NEWFRAME:
        return "NEWFRAME";
    case ABORTDOC:
        return "ABORTDOC";
    case NEXTBAND:
        return "NEXTBAND";
    case QUERYESCSUPPORT:
        return "QUERYESCSUPPORT";
    case SETABORTPROC:
        return "SETABORTPROC";
    case STARTDOC:
        return "STARTDOC";
    case ENDDOC:
        return "ENDDOC";
    case BANDINFO:
        return "BANDINFO";
    default:
        return nullptr;
    }
}

std::string escape_text(int code) {
    const char* name = escape_name(code);
    return name ? name : std::to_string(code);
}

} // namespace

// Exists from a successful start_doc until the document ends or is discarded. pdf keeps a
// reference to file as its sink, so file must stay declared first: members are destroyed in
// reverse order, and the writer has to go before its sink.
struct PrinterDevice::Job {
    std::string name;
    std::unique_ptr<DocumentFile> file;
    std::unique_ptr<PdfWriter> pdf;
    int copies = 1;
    int pages = 0;
};

// metrics_ is computed from the member settings_, since the parameter has been moved from by then.
// The class must therefore declare settings_ before metrics_.
PrinterDevice::PrinterDevice(Printer printer, PrintSettings settings, Behaviour behaviour,
                             bool info_only)
    : printer_(std::move(printer)), settings_(std::move(settings)),
      metrics_(page_metrics(settings_)), behaviour_(behaviour), info_only_(info_only) {}

PrinterDevice::~PrinterDevice() {
    if (job_) discard_job("the printer was closed");
}

void PrinterDevice::record(std::string name, std::vector<std::string> args,
                           long long result) const {
    if (!behaviour_.record) return;
    record_call(printer_.name, testing::CallRecord{std::move(name), std::move(args), result});
}

int PrinterDevice::finish(const char* name, std::vector<std::string> args, int result) {
    record(name, std::move(args), result);
    return result;
}

int PrinterDevice::caps(int index) const {
    int value = caps_value(index);
    // record makes the same test; repeating it here saves building the argument strings when
    // recording is off.
    if (behaviour_.record) record("GetDeviceCaps", {std::to_string(index)}, value);
    return value;
}

int PrinterDevice::caps_value(int index) const {
    const PageMetrics& m = metrics_;
    switch (index) {
    case DRIVERVERSION:
        return 0x400;
    case TECHNOLOGY:
        return DT_RASPRINTER;
    case HORZSIZE:
        return tenths_of_mm(m.printable_width, m.dpi);
    case VERTSIZE:
        return tenths_of_mm(m.printable_height, m.dpi);
    case HORZRES:
        return m.printable_width;
    case VERTRES:
        return m.printable_height;
    case BITSPIXEL:
        return 24;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case CURVECAPS:
        return CC_CIRCLES | CC_PIE | CC_CHORD | CC_ELLIPSES | CC_WIDE | CC_STYLED | CC_WIDESTYLED |
               CC_INTERIORS | CC_ROUNDRECT;
    case LINECAPS:
        return LC_POLYLINE | LC_WIDE | LC_STYLED | LC_INTERIORS;
    case POLYGONALCAPS:
        return PC_POLYGON | PC_RECTANGLE | PC_WINDPOLYGON | PC_SCANLINE | PC_WIDE | PC_STYLED |
               PC_INTERIORS;
    case TEXTCAPS:
        return TC_OP_CHARACTER | TC_CR_ANY | TC_SA_DOUBLE | TC_SA_INTEGER | TC_SA_CONTIN |
               TC_UA_ABLE | TC_SO_ABLE | TC_RA_ABLE;
    case CLIPCAPS:
        return CP_RECTANGLE | CP_REGION;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
               RC_STRETCHBLT | RC_STRETCHDIB | (banding() ? RC_BANDING : 0);
    case ASPECTX:
    case ASPECTY:
        return 100;
    case ASPECTXY:
        return 141;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return m.dpi;
    case COLORRES:
        return 24;
    case PHYSICALWIDTH:
        return m.physical_width;
    case PHYSICALHEIGHT:
        return m.physical_height;
    case PHYSICALOFFSETX:
        return m.offset_x;
    case PHYSICALOFFSETY:
        return m.offset_y;
    default:
        return 0;
    }
}

std::shared_ptr<zw::gdi::Surface> PrinterDevice::surface() {
    // An information context has no surface, and neither has a printer DC between pages. The band
    // surface is as large as the page, so drawing uses the same coordinates with and without
    // bands.
    if (info_only_) return nullptr;
    return in_bands_ ? band_surface_ : page_;
}

bool PrinterDevice::reset(const DEVMODEA* settings) {
    if (auto forced = forced_failure(printer_.name, behaviour_, Call::ResetDc)) {
        record("ResetDC", {}, *forced);
        return false;
    }
    // The open raster was allocated to the present metrics, so they cannot change under it.
    // Between pages of a job they can, because close_page passes them along with each page; the
    // number of copies was already fixed by start_doc.
    if (page_) {
        record("ResetDC", {"inside a page"}, 0);
        return false;
    }
    if (settings) {
        settings_ = settings_of_block(settings);
        metrics_ = page_metrics(settings_);
    }
    record("ResetDC",
           {std::to_string(metrics_.dpi),
            settings_.orientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait"},
           1);
    return true;
}

void PrinterDevice::text_drawn(const zw::gdi::TextRun& run) {
    if (!page_) return;
    std::string text(run.text);
    // Recorded ahead of the band and duplicate tests, so repeated draws show up in the record even
    // when they add no text to the page.
    record("Text", {std::to_string(run.x), std::to_string(run.baseline), text}, 0);
    if (in_bands_) {
        // A banding program repeats its drawing for each band, so a run clear of the current band
        // is dropped. Advances may be negative, hence the min and max. With a band from 100 to
        // 200, a baseline of 205 and an ascent of 20, the run reaches up to 185 and is kept.
        const RECT& band = bands_[band_index_].rect;
        int end = run.x;
        for (int a : run.advances) end += a;
        const int left = std::min(run.x, end), right = std::max(run.x, end);
        if (left >= band.right || right <= band.left || run.baseline + run.descent <= band.top ||
            run.baseline - run.ascent >= band.bottom)
            return;
    }
    // A run that crosses two bands passes the test above in both; the set keeps the first by
    // position and text. open_page empties it, so the next page can hold the same run.
    if (!text_seen_.emplace(run.x, run.baseline, text).second) return;
    text_.push_back(PdfTextRun{run.x, run.baseline, run.em_height, std::move(text),
                               std::vector<int>(run.advances.begin(), run.advances.end())});
}

int PrinterDevice::image_transfer(const zw::gdi::ImageTransfer& t, const std::function<int()>& draw) {
    const RECT& d = t.destination;
    auto args = [&] {
        return std::vector<std::string>{std::to_string(d.left),         std::to_string(d.top),
                                        std::to_string(d.right),        std::to_string(d.bottom),
                                        std::to_string(t.source_width), std::to_string(t.source_height),
                                        std::to_string(t.lines),        std::to_string(t.bits_per_pixel)};
    };
    if (auto forced = forced_failure(printer_.name, behaviour_, Call::ImageTransfer)) {
        record(std::string(t.call), args(), *forced);
        // The draw callback is skipped, so a forced answer leaves the page unchanged.
        return *forced;
    }
    const int answer = draw();
    record(std::string(t.call), args(), answer);
    return answer;
}

void PrinterDevice::dc_deleted() {
    record("DeleteDC", {}, 1);
    if (job_) discard_job("the printer DC was deleted before the end of the document");
}

// Asks the abort procedure, if one is set, whether the job may go on. end_page and next_band pass
// always, and so ask it with code 0 in normal running; the other callers ask it when abort_at
// names their call, with the configured code. After a false result the caller has to clean up.
bool PrinterDevice::keep_going(HDC dc, Call call, bool always) {
    const bool coded = behaviour_.abort_at == call;
    if (!coded && !always) return true;
    if (!abort_proc_) return true;
    const int code = coded ? behaviour_.abort_code : 0;
    BOOL answer = abort_proc_(dc, code);
    record("AbortProc", {std::to_string(code)}, answer);
    return answer != 0;
}

// Drops page, band state and job together, so a new start_doc does not meet a page left open. It
// may be called without a job, as end_doc and abort_doc do on a forced failure; then nothing is
// recorded.
void PrinterDevice::discard_job(const char* why) {
    page_.reset();
    band_surface_.reset();
    in_bands_ = false;
    text_.clear();
    if (job_) record("JobDiscarded", {why}, 0);
    job_.reset(); // the document file removes its temporary file
}

int PrinterDevice::set_abort_proc(HDC dc, ABORTPROC proc) {
    if (auto forced = forced_failure(printer_.name, behaviour_, Call::SetAbortProc))
        return finish("SetAbortProc", {proc ? "procedure" : "null"}, *forced);
    abort_proc_ = proc;
    return finish("SetAbortProc", {proc ? "procedure" : "null"}, 1);
}

int PrinterDevice::start_doc(HDC dc, const DOCINFOA* info) {
    std::string name = info && info->lpszDocName ? info->lpszDocName : "";
    std::string output = info && info->lpszOutput ? info->lpszOutput : "";
    std::vector<std::string> args{name, output};
    if (auto forced = forced_failure(printer_.name, behaviour_, Call::StartDocument))
        return finish("StartDoc", args, *forced);
    if (info_only_ || job_) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return finish("StartDoc", args, SP_ERROR);
    }
    std::string error;
    std::optional<OutputTarget> target;
    if (!output.empty()) {
        // The caller's output name comes first and is used as a file path as it stands. Next come
        // the target in the settings and the printer's first port, which go through parse_target.
        target = OutputTarget{OutputTarget::Kind::File, output, {}};
    } else {
        std::string text = settings_.target;
        if (text.empty() && !printer_.ports.empty()) text = printer_.ports.front();
        target = parse_target(text, error);
    }
    std::unique_ptr<DocumentFile> file;
    if (target) file = DocumentFile::create(*target, error);
    if (!file) {
        note_job_error("printer \"" + printer_.name + "\": " + error);
        SetLastError(ERROR_PATH_NOT_FOUND);
        return finish("StartDoc", args, SP_ERROR);
    }
    // The file exists by now but is still held by a local pointer, so returning here destroys it
    // and there is no job to discard.
    if (!keep_going(dc, Call::StartDocument, false)) return finish("StartDoc", args, SP_APPABORT);
    job_ = std::make_unique<Job>();
    job_->name = name;
    job_->copies = settings_.copies;
    job_->file = std::move(file);
    job_->pdf = std::make_unique<PdfWriter>(*job_->file, name);
    return finish("StartDoc", args, next_job_id());
}

void PrinterDevice::open_page() {
    page_ = white_surface(metrics_.printable_width, metrics_.printable_height);
    text_.clear();
    text_seen_.clear();
}

int PrinterDevice::start_page(HDC dc) {
    if (auto forced = forced_failure(printer_.name, behaviour_, Call::StartPage))
        return finish("StartPage", {}, *forced);
    if (!job_ || page_) return finish("StartPage", {}, SP_ERROR);
    if (!keep_going(dc, Call::StartPage, false)) {
        discard_job("the abort procedure stopped the job");
        return finish("StartPage", {}, SP_APPABORT);
    }
    open_page();
    return finish("StartPage", {}, 1);
}

// Writes the open page and releases it; job_ and page_ must both be set. A failed write ends the
// whole job: the abort procedure is told, its answer is recorded but changes nothing, and job_ is
// gone when a negative result comes back.
int PrinterDevice::close_page(HDC dc) {
    PdfPage page;
    page.dpi = metrics_.dpi;
    page.physical_width = metrics_.physical_width;
    page.physical_height = metrics_.physical_height;
    page.offset_x = metrics_.offset_x;
    page.offset_y = metrics_.offset_y;
    // raster and text refer to page_ and text_ without owning them, so both must stay as they are
    // until add_page has returned.
    page.raster = page_.get();
    page.text = text_;
    const bool written = job_->pdf->add_page(page);
    if (written && behaviour_.keep_pages) keep_page(printer_.name, *page_);
    page_.reset();
    text_.clear();
    if (!written) {
        note_job_error("printer \"" + printer_.name + "\": the page of \"" + job_->name +
                       "\" could not be written");
        if (abort_proc_) {
            BOOL answer = abort_proc_(dc, SP_OUTOFDISK);
            record("AbortProc", {std::to_string(SP_OUTOFDISK)}, answer);
        }
        discard_job("the page could not be written");
        return SP_OUTOFDISK;
    }
    ++job_->pages;
    return 1;
}

int PrinterDevice::end_page(HDC dc) {
    if (auto forced = forced_failure(printer_.name, behaviour_, Call::EndPage)) {
        page_.reset(); // the page is lost
        return finish("EndPage", {}, *forced);
    }
    // A page opened by NEXTBAND is closed by a later NEXTBAND or by end_doc, and is refused here.
    if (!job_ || !page_ || in_bands_) return finish("EndPage", {}, SP_ERROR);
    if (!keep_going(dc, Call::EndPage, true)) {
        discard_job("the abort procedure stopped the job");
        return finish("EndPage", {}, SP_APPABORT);
    }
    return finish("EndPage", {}, close_page(dc));
}

int PrinterDevice::end_doc(HDC dc) {
    if (auto forced = forced_failure(printer_.name, behaviour_, Call::EndDoc)) {
        discard_job("EndDoc failed");
        return finish("EndDoc", {}, *forced);
    }
    if (!job_) return finish("EndDoc", {}, SP_ERROR);
    if (!keep_going(dc, Call::EndDoc, false)) {
        discard_job("the abort procedure stopped the job");
        return finish("EndDoc", {}, SP_APPABORT);
    }
    // A document may end in the middle of a page. The current band is merged first, because
    // close_page writes page_ alone and the band's drawing would be lost.
    if (in_bands_) {
        composite_band();
        in_bands_ = false;
        band_surface_.reset();
    }
    if (page_) {
        int r = close_page(dc);
        if (r < 0) return finish("EndDoc", {}, r);
    }
    if (job_->pages == 0) {
        job_.reset(); // nothing was printed: no document
        return finish("EndDoc", {"no page"}, 1);
    }
    std::string where, error;
    // The PDF must be complete before it is published, and the && keeps a file that finish could
    // not complete from going out. error is still empty in that case, hence the general text
    // below.
    bool done = job_->pdf->finish() && job_->file->publish(job_->name, job_->copies, where, error);
    if (!done) {
        if (error.empty()) error = "the document could not be written";
        note_job_error("printer \"" + printer_.name + "\": " + error);
        job_.reset();
        SetLastError(ERROR_WRITE_FAULT);
        return finish("EndDoc", {}, SP_ERROR);
    }
    note_document(where);
    job_.reset();
    return finish("EndDoc", {where}, 1);
}

int PrinterDevice::abort_doc(HDC dc) {
    if (auto forced = forced_failure(printer_.name, behaviour_, Call::AbortDoc)) {
        // A forced result changes what the caller is told, but the job is dropped all the same.
        discard_job("AbortDoc");
        return finish("AbortDoc", {}, *forced);
    }
    if (!job_) return finish("AbortDoc", {}, SP_ERROR);
    discard_job("AbortDoc");
    return finish("AbortDoc", {}, 1);
}

// Strips run down the page and the last is cut to fit: a height of 1000 with bands of 300 gives
// 0-300, 300-600, 600-900 and 900-1000. FirstFullPage puts a text band over the whole page in
// front and leaves graphics to the strips; All makes the strips text only; otherwise they carry
// both. band_height must be above zero, as it is the loop's step.
std::vector<PrinterDevice::Band> PrinterDevice::bands_of_page() const {
    std::vector<Band> bands;
    const int w = metrics_.printable_width, h = metrics_.printable_height;
    const bool text_first = behaviour_.text_bands == testing::TextBands::FirstFullPage;
    const bool text_only = behaviour_.text_bands == testing::TextBands::All;
    if (text_first) bands.push_back(Band{RECT{0, 0, w, h}, false, true});
    for (int y = 0; y < h; y += behaviour_.band_height)
        bands.push_back(
            Band{RECT{0, y, w, std::min(h, y + behaviour_.band_height)}, !text_only, !text_first});
    return bands;
}

// Merges the current band into the page within its rectangle; drawing outside that is ignored.
// White pixels are skipped, so the strips do not wipe out what a full-page text band has already
// placed. The mask leaves the top byte out of the test for white.
void PrinterDevice::composite_band() {
    if (!page_ || !band_surface_ || band_index_ >= bands_.size()) return;
    const RECT& r = bands_[band_index_].rect;
    for (int y = r.top; y < r.bottom; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(band_surface_->row(y));
        auto* to = reinterpret_cast<std::uint32_t*>(page_->row(y));
        for (int x = r.left; x < r.right; ++x)
            if ((from[x] & kWhite) != kWhite) to[x] = from[x];
    }
}

// A call finishes the previous band and hands out the next. The first one opens the page, and the
// one after the last band closes it with an empty rectangle, so a page of four bands takes five
// calls and a sixth begins a new page.
int PrinterDevice::next_band(HDC dc, RECT* band) {
    auto answer = [&](int result) {
        return finish("NEXTBAND", {band ? rect_text(*band) : "null"}, result);
    };
    if (!job_) return answer(SP_ERROR);
    if (auto forced = forced_failure(printer_.name, behaviour_, Call::NextBand)) {
        if (band) *band = RECT{0, 0, 0, 0};
        return answer(*forced);
    }
    if (!band) return answer(SP_ERROR);
    if (!keep_going(dc, Call::NextBand, true)) {
        discard_job("the abort procedure stopped the job");
        *band = RECT{0, 0, 0, 0};
        return answer(SP_APPABORT);
    }
    if (!in_bands_) {
        if (page_) return answer(SP_ERROR); // a page begun with StartPage
        open_page();
        band_surface_ = white_surface(metrics_.printable_width, metrics_.printable_height);
        bands_ = bands_of_page();
        band_index_ = 0;
        in_bands_ = true;
    } else {
        composite_band();
        ++band_index_;
    }
    if (band_index_ < bands_.size()) {
        // The bands of a page share this surface. Without the wipe, something drawn outside the
        // last band's rectangle could be merged as part of this one.
        auto px = band_surface_->pixels();
        std::memset(px.data(), 0xFF, px.size());
        *band = bands_[band_index_].rect;
        return answer(1);
    }
    in_bands_ = false;
    band_surface_.reset();
    *band = RECT{0, 0, 0, 0};
    return answer(close_page(dc) < 0 ? SP_ERROR : 1);
}

int PrinterDevice::band_info(const BANDINFOSTRUCT* in, BANDINFOSTRUCT* out) {
    std::vector<std::string> args;
    if (in) args = {std::to_string(in->fGraphics), std::to_string(in->fText)};
    if (auto forced = forced_failure(printer_.name, behaviour_, Call::BandInfo))
        return finish("BANDINFO", args, *forced);
    // Outside banding the answer is the whole page with graphics and text. The flags passed in are
    // recorded but do not affect it.
    Band band{RECT{0, 0, metrics_.printable_width, metrics_.printable_height}, true, true};
    if (in_bands_) band = bands_[band_index_];
    if (out) {
        out->fGraphics = band.graphics;
        out->fText = band.text;
        out->rcGraphics = band.graphics ? band.rect : RECT{0, 0, 0, 0};
        args.push_back(std::to_string(out->fGraphics));
        args.push_back(std::to_string(out->fText));
    }
    return finish("BANDINFO", args, 1);
}

int PrinterDevice::escape(HDC dc, int code, int input_size, const void* input, void* output) {
    switch (code) {
    case QUERYESCSUPPORT: {
        if (!input || input_size < static_cast<int>(sizeof(int)))
            return finish("QUERYESCSUPPORT", {}, 0);
        int which = 0;
        std::memcpy(&which, input, sizeof which);
        // This has to agree with the cases below: a program that is told yes will go on to use the
        // escape, and the banding ones depend on the same settings there.
        bool yes = which == QUERYESCSUPPORT || which == SETABORTPROC ||
                   (banding() &&
                    (which == BANDINFO || (which == NEXTBAND && behaviour_.supports_nextband)));
        return finish("QUERYESCSUPPORT", {escape_text(which)}, yes ? 1 : 0);
    }
    case SETABORTPROC:
        // The procedure's address is passed as the input pointer itself.
        return set_abort_proc(dc, reinterpret_cast<ABORTPROC>(const_cast<void*>(input)));
    case NEXTBAND:
        if (!banding() || !behaviour_.supports_nextband)
            return finish("NEXTBAND", {"unsupported"}, 0);
        return next_band(dc, static_cast<RECT*>(output));
    case BANDINFO:
        if (!banding()) return finish("BANDINFO", {"unsupported"}, 0);
        // Input shorter than the structure is treated as absent, so band_info does not read past
        // its end.
        return band_info(input_size >= static_cast<int>(sizeof(BANDINFOSTRUCT))
                             ? static_cast<const BANDINFOSTRUCT*>(input)
                             : nullptr,
                         static_cast<BANDINFOSTRUCT*>(output));
    default:
        return finish("Escape", {escape_text(code)}, 0);
    }
}

} // namespace zw::printing
