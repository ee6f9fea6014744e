// "thdcard.DLL": the card model as a device library of the port access
// (PORTS.INI), with a hidden window of class "ThdCardModel" that takes the
// control texts of thdcardctl ("sim expose ...") and gives its log as text.
#include <string>

#include "card_model.h"
#include "simcontrol/port_device_module.h"
#include "win/profile.h"
#include "zw/module.h"

namespace {

struct Card {
    static constexpr char kWindowClass[] = "ThdCardModel";
    // The card's cable mode at power-up comes from "THDCARD.INI" ([Card]
    // Cable=2 for a card without trigger cable): the handshake runs when the
    // workstation starts, before thdcardctl can reach the model.
    static thdcard::CardModel& model() {
        static thdcard::CardModel card;
        static const bool configured = [] {
            const UINT cable = GetPrivateProfileInt("Card", "Cable", 1, "THDCARD.INI");
            if (cable != 1) card.control({"cable", std::to_string(cable)});
            return true;
        }();
        (void)configured;
        return card;
    }
};
using Module = simcontrol::PortDeviceModule<Card>;

} // namespace

ZW_MODULE_EXPORTS({0, "PortRead", (void*)&Module::PortRead}, {0, "PortWrite", (void*)&Module::PortWrite}, )
ZW_MODULE_ENTRY(Module::Main)
