// Any text as a command to the simulator: the reader must classify it
// without reading out of bounds, and the sensor must answer it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zwsensorsim/sensor_state.h"
#include "zwsensorsim/sim_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zwsensorsim;
    static SensorState state([] {
        SimSettings s;
        s.width = s.height = 16;
        s.readout_ms = 0;
        return s;
    }());
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Command command = ReadCommand(text);
    command.image_file.clear(); // no files from the fuzzer's texts
    state.Handle(command, 0);
    return 0;
}
