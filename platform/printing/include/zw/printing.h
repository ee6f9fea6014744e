// Our own interface of the printing layer, for the other platform areas, the
// set-up and tests: the installed printers, the settings a block stands for,
// the page metrics, where finished documents went, and the test devices.
//
// Printers are the entries of WIN.INI [devices], "name=driver,port[,port]";
// the default printer is [windows] "device" ("name,driver,port"). When
// WIN.INI has no [devices] section at all, the first look at the printers
// installs "Zenla PDF=PDF,C:\ZENLA\PDF" and makes it the default (an empty
// section stays empty: no printer). The driver
// names a kind of device: "zwrecord", "zwfail" and "zwband" are the test
// devices, any other driver prints to PDF. A port (or the settings block's
// output target) is a folder, as a Windows path of the drive table, where
// each job leaves one PDF document, or "lp" / "lp:<queue>" for the system's
// print queue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/devmode.h"
#include "zw/gdi_surface.h"

namespace zw::printing {

struct Printer {
    std::string name;
    std::string driver;
    std::vector<std::string> ports; // as listed, blanks around each removed
};

// The [devices] entries in the order of the file.
std::vector<Printer> installed_printers();
// The entry of a device name (compared without regard to case).
std::optional<Printer> find_printer(std::string_view name);
// The default printer: [windows] "device" when it names an installed printer.
std::optional<Printer> default_printer();

// What a settings block stands for once every field is checked: fields the
// block lacks, leaves unmarked in dmFields, or holds out of range take the
// device's defaults (A4, portrait, 600 dpi, one copy, the device's port).
struct PrintSettings {
    short paper = DMPAPER_A4;
    short orientation = DMORIENT_PORTRAIT;
    int dpi = 600; // 300 or 600
    int copies = 1;
    std::string target; // empty: the device's first port
};

// Reads a caller's block: a global memory block is read no further than its
// size; any other pointer is taken as the public part, plus the private part
// when dmDriverExtra announces it. Never trusts the block's size fields
// beyond that.
PrintSettings settings_of_block(const DEVMODEA* block);
// The device's full block (public and private part) for these settings.
std::vector<std::uint8_t> block_of_settings(std::string_view device_name,
                                            const PrintSettings& settings);
// Size of every device's full block (what DocumentProperties mode 0 answers).
std::size_t full_block_size();

struct PageMetrics {
    int dpi = 0;
    int physical_width = 0; // device pixels
    int physical_height = 0;
    int offset_x = 0; // printable area's top-left corner on the paper
    int offset_y = 0;
    int printable_width = 0;  // HORZRES
    int printable_height = 0; // VERTRES
};
PageMetrics page_metrics(const PrintSettings& settings);

// The Windows path of the last document this process finished (a PDF in a
// folder), or, for the print queue, the document name handed to it; empty
// when none. The last failure of a job, in words, for messages and tests.
std::string last_document();
std::string last_job_error();

// Test devices. Each device name may have a behaviour; devices whose driver
// is "zwrecord" record, "zwband" bands (256 rows) unless told otherwise.
// Every test device also prints its pages to PDF like the real device.
namespace testing {

// The calls a behaviour can make fail (named unlike the API's macros).
enum class Call {
    None,
    CreateDc,
    ResetDc,
    SetAbortProc,
    StartDocument,
    StartPage,
    EndPage,
    EndDoc,
    AbortDoc,
    NextBand,
    BandInfo,
    ImageTransfer, // SetDIBitsToDevice and StretchDIBits, counted together
};

enum class TextBands {
    None,          // every band carries graphics and text
    FirstFullPage, // a text-only band over the whole page, then graphics bands
    All,           // every band announces text only (BANDINFO graphics 0)
};

struct Behaviour {
    bool record = false;     // keep every call with its arguments
    bool keep_pages = false; // keep a copy of every finished page
    Call fail_call = Call::None;
    int fail_result = 0;        // what the failing call answers (0 or -1); CreateDC gives NULL;
                                // a failing image transfer draws nothing
    int fail_from = 1;          // the occurrence (1 = the first) from which it fails
    Call abort_at = Call::None; // during this call the device calls the abort procedure...
    int abort_code = 0;         // ...with this code
    int band_height = 0;        // > 0: the device bands, in bands of this many rows
    TextBands text_bands = TextBands::None;
    bool supports_nextband = true;
};

void set_behaviour(std::string_view device, const Behaviour& behaviour);
// Forgets every behaviour, record and kept page.
void reset();

struct CallRecord {
    std::string name;              // "StartDoc", "Escape", "Text"...
                                   // an image transfer: "SetDIBitsToDevice" or "StretchDIBits"
                                   // with left, top, right, bottom (device pixels), source
                                   // width, source height, lines and bits per pixel
    std::vector<std::string> args; // each argument as text
    long long result = 0;
};
std::vector<CallRecord> calls(std::string_view device);
// The names of the recorded calls, in order ("Text" runs, GetDeviceCaps and
// the image transfers left out), for comparing sequences.
std::vector<std::string> call_names(std::string_view device);
std::vector<zw::gdi::Surface> pages(std::string_view device);

} // namespace testing

} // namespace zw::printing
