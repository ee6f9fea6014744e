// "videoprinter.DLL": the printer model as a device library of the port
// access (PORTS.INI), with a hidden window of class "VideoPrinterModel" that
// takes the control texts of videoprinterctl and gives its log as text.
#include <string>

#include "printer_model.h"
#include "simcontrol/port_device_module.h"
#include "win/profile.h"
#include "zw/module.h"
#include "zw/paths.h"

namespace {

struct Printer {
    static constexpr char kWindowClass[] = "VideoPrinterModel";
    // A printer that takes its time from the start ("VIDEOPRN.INI" [Printer]
    // Pace=N microseconds a byte): the model is made at the first port
    // access, during a print, before videoprinterctl can reach it.
    static videoprinter::PrinterModel& model() {
        static videoprinter::PrinterModel printer(zw::windows_directory_linux() / "VIDEOPRN");
        static const bool configured = [] {
            const UINT pace = GetPrivateProfileInt("Printer", "Pace", 0, "VIDEOPRN.INI");
            if (pace != 0) printer.control({"pace", std::to_string(pace)});
            return true;
        }();
        (void)configured;
        return printer;
    }
};
using Module = simcontrol::PortDeviceModule<Printer>;

} // namespace

ZW_MODULE_EXPORTS({0, "PortRead", (void*)&Module::PortRead}, {0, "PortWrite", (void*)&Module::PortWrite}, )
ZW_MODULE_ENTRY(Module::Main)
