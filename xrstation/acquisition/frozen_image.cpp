// Handing an image to the capture library as its frozen image (ordinal 12).
#include "sensor_binding.h"
#include "video_binding.h"
#include "video_driver.h"
#include "video_stills.h"
#include "win/memory.h"

bool CanSetFrozenImage() {
    return VideoSlotEntry(VideoSlot::TakeStill) != nullptr;
}

int SetFrozenImage(HGLOBAL image) {
    auto take = reinterpret_cast<video_driver::TakeStillProc>(VideoSlotEntry(VideoSlot::TakeStill));
    int taken = 0;
    if (take && image) {
        DriverCall under_way;
        taken = take(image);
    }
    // An image the library did not take stays ours to free.
    if (!taken && image) GlobalFree(image);
    return taken;
}
