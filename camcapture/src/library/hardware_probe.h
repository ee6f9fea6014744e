// What the library finds at attach and at F2: the back-end, the capture
// driver, the capture card, DrawDib.
#pragma once

#include <string_view>

namespace camcapture {

// The attach-time choices: back-end flags and the hardware settings path.
void ChooseBackendAndHardwareFile();
int ProbeCaptureDrivers();
bool IsStvCard();
void FixBt848ErrorDialog();
void ReleaseLibraries();
// Whether an upper-cased driver name names a camera or STV capture card.
bool IsCardDriverName(std::string_view upper_name);

}  // namespace camcapture
