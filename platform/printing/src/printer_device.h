// One opened printer (one per printer DC): its metrics, the page being
// drawn, and the print job that turns pages into a PDF document. The test
// behaviours (recording, failing calls, banding) are part of the same
// device, so that every test device prints like the real one.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "output_target.h"
#include "pdf_writer.h"
#include "test_devices.h"
#include "win/print_jobs.h"
#include "zw/gdi_devices.h"
#include "zw/printing.h"

namespace zw::printing {

class PrinterDevice : public zw::gdi::Device {
  public:
    PrinterDevice(Printer printer, PrintSettings settings, Behaviour behaviour, bool info_only);
    ~PrinterDevice() override;

    int caps(int index) const override;
    std::shared_ptr<zw::gdi::Surface> surface() override;
    bool reset(const DEVMODEA* settings) override;
    void text_drawn(const zw::gdi::TextRun& run) override;
    int image_transfer(const zw::gdi::ImageTransfer& transfer, const std::function<int()>& draw) override;
    void dc_deleted() override;

    int set_abort_proc(HDC dc, ABORTPROC proc);
    int start_doc(HDC dc, const DOCINFOA* info);
    int start_page(HDC dc);
    int end_page(HDC dc);
    int end_doc(HDC dc);
    int abort_doc(HDC dc);
    int escape(HDC dc, int code, int input_size, const void* input, void* output);

    const Printer& printer() const { return printer_; }
    const PrintSettings& settings() const { return settings_; }

  private:
    struct Band {
        RECT rect;
        bool graphics;
        bool text;
    };
    struct Job;

    bool banding() const { return behaviour_.band_height > 0; }
    int caps_value(int index) const;
    void record(std::string name, std::vector<std::string> args, long long result) const;
    int finish(const char* name, std::vector<std::string> args, int result);
    // Calls the abort procedure (with the behaviour's code when it asks for
    // one during this call); false when the procedure says to stop.
    bool keep_going(HDC dc, Call call, bool always);
    void open_page();
    // Writes the page to the document; a negative result on failure.
    int close_page(HDC dc);
    void discard_job(const char* why);
    int next_band(HDC dc, RECT* band);
    int band_info(const BANDINFOSTRUCT* in, BANDINFOSTRUCT* out);
    void composite_band();
    std::vector<Band> bands_of_page() const;

    Printer printer_;
    PrintSettings settings_;
    PageMetrics metrics_;
    Behaviour behaviour_;
    bool info_only_;
    ABORTPROC abort_proc_ = nullptr;
    std::unique_ptr<Job> job_;

    // The page being drawn.
    std::shared_ptr<zw::gdi::Surface> page_;
    std::vector<PdfTextRun> text_;
    std::set<std::tuple<int, int, std::string>> text_seen_;
    // Banding: the band being drawn is drawn on its own surface, which keeps
    // what falls outside the band off the page.
    std::shared_ptr<zw::gdi::Surface> band_surface_;
    std::vector<Band> bands_;
    std::size_t band_index_ = 0;
    bool in_bands_ = false;
};

} // namespace zw::printing
