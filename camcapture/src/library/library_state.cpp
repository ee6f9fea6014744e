/*
 * Holds the two process-wide objects, each built on the first call of its accessor, and switches
 * between two fixed frame formats.
 */
#include "library_state.h"

namespace camcapture {

LibraryState& library() {
    static LibraryState state;
    return state;
}

FrameFormat& frame_format() {
    static FrameFormat format;
    return format;
}

void SetFrameFormat(int width, int height) {
    FrameFormat& f = frame_format();
    if (height == 144 || height == 288 || height == 576) {
        f = FrameFormat{768, 568, 32, 10, 736, 558};
    } else {
        f = FrameFormat{640, 480, 0, 0, 640, 480};
    }
}

}  // namespace camcapture
