// "thdcard.DLL": the card model as a device library of the port access
// (PORTS.INI), with a hidden window of class "ThdCardModel" that takes the
// control texts of thdcardctl ("sim expose ...") and gives its log as text.
#include "card_model.h"
#include "simcontrol/port_device_module.h"
#include "zw/module.h"

namespace {

struct Card {
    static constexpr char kWindowClass[] = "ThdCardModel";
    static thdcard::CardModel& model() {
        static thdcard::CardModel card;
        return card;
    }
};
using Module = simcontrol::PortDeviceModule<Card>;

} // namespace

ZW_MODULE_EXPORTS({0, "PortRead", (void*)&Module::PortRead}, {0, "PortWrite", (void*)&Module::PortWrite}, )
ZW_MODULE_ENTRY(Module::Main)
