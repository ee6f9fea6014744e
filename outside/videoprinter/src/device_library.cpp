// "videoprinter.DLL": the printer model as a device library of the port
// access (PORTS.INI), with a hidden window of class "VideoPrinterModel" that
// takes the control texts of videoprinterctl and gives its log as text.
#include "printer_model.h"
#include "simcontrol/port_device_module.h"
#include "zw/module.h"
#include "zw/paths.h"

namespace {

struct Printer {
    static constexpr char kWindowClass[] = "VideoPrinterModel";
    static videoprinter::PrinterModel& model() {
        static videoprinter::PrinterModel printer(zw::windows_directory_linux() / "VIDEOPRN");
        return printer;
    }
};
using Module = simcontrol::PortDeviceModule<Printer>;

} // namespace

ZW_MODULE_EXPORTS({0, "PortRead", (void*)&Module::PortRead}, {0, "PortWrite", (void*)&Module::PortWrite}, )
ZW_MODULE_ENTRY(Module::Main)
