// The camera settings: "Vucam.ini" beside the library (section "Zenla") and
// the camera hardware file (section "Option"). Every read takes the value
// held in memory as the default, so a setting changed in memory survives a
// later read of a file that lacks it.
#pragma once

#include "win/types.h"

namespace camcapture {

struct VucamSettings {
    int CamNum = 0;
    int Gain = 8;
    int Shutter = 0;
    int Reglages = 0;
    int AutoFocus = 1;
    int Lamp = 1;
    int Light = 0;
    int Mirror = 1;
    int Interlace = 0;
    int PedalSensibility = 4;
    int AutoLightOff = 1;
    RECT SettingsPanelRect{};
    int LastFormatX = 0;
    int LastFormatY = 0;
    int DIGICAM_ON_SVIDEO_EXT = 0;
    int PciBoardType = 0;
    bool PedalFeatureOn = true;  // PCI_BOARD_TYPE is not 20
};

VucamSettings& settings();

// "Vucam.ini" in the library's folder; false (and nothing written) when the
// module is unknown or the path would not fit `size`.
bool GetVucamPath(char* buffer, int size);

int ReadVucamSettings();
int WriteVucamSettings();

}  // namespace camcapture
