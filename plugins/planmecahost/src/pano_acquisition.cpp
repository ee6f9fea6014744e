#include "pano_acquisition.h"

#include "didapi_host.h"
#include "win/time.h"
#include "win/user.h"

namespace planmecahost {

HGLOBAL AcquirePano(HWND) {
    auto& h = Host();
    const bool intra_was_armed = h.intra.armed;
    if (intra_was_armed) StopGrabbing(h.intra);
    HGLOBAL image{};
    // A library reporting no image size has not prepared anything.
    if (PrepareDidapiImage(false, h.pano) == 1 && h.pano.width > 0 && h.pano.height > 0) {
        for (;;) {
            std::int16_t columns = 0;
            const didapi::Result status = CallGetDeviceStatus(&columns);
            if (status == didapi::kOk) break;
            if (status != didapi::kGrabNotReady && status != didapi::kExposureRunning) break;
            MSG msg;
            while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            Sleep(20);
        }
        while (CallFinishGrabbing() == didapi::kFinishAgain) {
        }
        image = GrabDidapiImage(h.pano);
    } else {
        FreeHeldImage();
    }
    if (h.count > 0) h.intra.armed = PrepareDidapiImage(true, h.intra) == 1;
    return image;
}

} // namespace planmecahost
