// Frames files from anywhere: the reader must refuse or accept every byte
// string without reading outside it.
#include <cstddef>
#include <cstdint>

#include "zw/frames_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = zw::video::parse_frames_file({data, size});
    if (r.ok()) {
        auto bytes = zw::video::serialize_frames_file(r.file);
        (void)bytes;
    }
    return 0;
}
