// Implants come from radiograph files: any state, with any counts and
// sizes, under any orientation code, must be re-oriented, scaled, moved,
// turned, bounded and hit-tested without a read or write beyond its bytes.
// The input: the orientation code, the image size, a point, then the state.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "implant_models.h"
#include "implant_object.h"

namespace {

constexpr std::size_t kParameters = 7;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kParameters) return 0;
    static const int loaded = LoadImplantModels(); // the built-in models: no folder here
    (void)loaded;
    const int code = data[0];
    const int width = 1 + (data[1] | data[2] << 8), height = 1 + data[3] * 4;
    const int x = data[4] * 4, y = data[5] * 4;
    // The state in a block of exactly its size, so that a sanitizer sees any
    // step beyond it.
    std::vector<std::uint8_t> state(data + kParameters, data + size);
    OrientImplant(code, state, width, height);
    OrientImplant(code, state, width, height);
    RECT r;
    GetImplantBounds(state, &r);
    ImplantFrameHit(state, x, y);
    MoveImplant(state, x, y);
    ScaleImplant(state);
    if (data[6] & 1) RotateImplant(&state);
    return 0;
}
