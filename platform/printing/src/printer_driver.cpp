// The printer driver that the graphics layer asks for printer devices: it
// knows every device of WIN.INI [devices].
#include <memory>

#include "printer_device.h"
#include "zw/gdi_devices.h"

namespace zw::printing {

namespace {

class PrinterDriver : public zw::gdi::DeviceDriver {
  public:
    std::unique_ptr<zw::gdi::Device> open(std::string_view device, std::string_view output,
                                          const DEVMODEA* settings, bool info_only) override {
        std::optional<Printer> printer = find_printer(device);
        if (!printer) return nullptr;
        Behaviour behaviour = behaviour_for(*printer);
        PrintSettings parsed = settings_of_block(settings);
        std::vector<std::string> args{
            printer->name, settings ? "settings" : "defaults", std::to_string(parsed.dpi),
            parsed.orientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait"};
        if (auto forced = forced_failure(printer->name, behaviour, Call::CreateDc)) {
            if (behaviour.record)
                record_call(printer->name, testing::CallRecord{"CreateDC", args, 0});
            return nullptr;
        }
        if (behaviour.record)
            record_call(printer->name,
                        testing::CallRecord{info_only ? "CreateIC" : "CreateDC", args, 1});
        return std::make_unique<PrinterDevice>(std::move(*printer), std::move(parsed), behaviour,
                                               info_only);
    }
};

// Registered when the library is loaded, so that CreateDC finds the printers.
const bool registered = [] {
    zw::gdi::register_device_driver("winspool", std::make_shared<PrinterDriver>());
    return true;
}();

} // namespace

} // namespace zw::printing
