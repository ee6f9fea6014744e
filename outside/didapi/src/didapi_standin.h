// The stand-in's devices and its simulator: an intra-oral device (kind 3)
// and a panoramic one (kind 1), each with an image size, pixel sizes and an
// exposure driven from outside through "sim ..." texts sent to the hidden
// window of class "DidapiSimClass". Every library call is logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "didapi/didapi.h"
#include "win/types.h"

namespace didapi::standin {

struct DeviceModel {
    std::int16_t kind;
    int width, height;
    int pixel_um;
    // The status get_device_status answers: 0 idle, 7 armed, 8 sweeping, 1 complete.
    int status = 0;
    int columns = 0; // panoramic: columns received so far
};

struct Standin {
    DeviceModel intra{kKindIntraOral, 400, 500, 20};
    DeviceModel pano{kKindPanoramic, 240, 120, 100};
    int selected = -1; // index: 0 intra-oral, 1 panoramic
    std::int16_t params[kParamWords]{};
    // Forced results: entry name -> the next answer.
    std::vector<std::pair<std::string, int>> forced;
    int finish_again = 0; // how many more finish calls answer 21
    int sweep_rate = 8;   // columns per status call while sweeping
    bool auto_sweep = false; // a panoramic arming starts the sweep at once
    int hold_at = 0;      // a sweep stops growing at this many columns (0: never)
    int held_polls = 0;   // status calls answered while held there
    std::vector<std::string> log;
    std::string log_file;
    HWND window{};
    HINSTANCE module{};
};

Standin& State();

// Logs "name args -> result" and answers the forced result when one is set.
Result Answer(const char* name, const std::string& args, Result result);

// A "sim ..." text: 1 done, 0 refused.
int RunControl(const std::vector<std::string>& words);

void CreateSimulatorWindow();
void DestroySimulatorWindow();

// The image's value at (x, y), rows top first: 8-bit values as the sensor
// reads them (dark teeth on light ground), 12-bit panoramic values.
std::uint8_t IntraValue(int x, int y);
std::uint16_t PanoValue(int x, int y);

} // namespace didapi::standin
