// Not built yet: each source is logged under its name and gives no image.
#include "acquisition_sources.h"

#include "call_log.h"

namespace {
HGLOBAL no_image(const char* name) {
    LogCall(name);
    return HGLOBAL();
}
} // namespace

HGLOBAL AcquirePanoDigiPan(HWND) {
    return no_image("AcquirePanoDigiPan");
}
HGLOBAL AcquirePanoSidexis(HWND) {
    return no_image("AcquirePanoSidexis");
}
HGLOBAL AcquirePanoPlanmeca(HWND) {
    return no_image("AcquirePanoPlanmeca");
}
HGLOBAL AcquirePanoDxis(HWND) {
    return no_image("AcquirePanoDxis");
}
HGLOBAL AcquirePanoTwain(HWND) {
    return no_image("AcquirePanoTwain");
}
HGLOBAL AcquirePanoKvex(HWND) {
    return no_image("AcquirePanoKvex");
}
HGLOBAL AcquirePanoPanovel(HWND) {
    return no_image("AcquirePanoPanovel");
}

HGLOBAL AcquirePanoramic(int panoType, HWND panel) {
    switch (panoType) {
    case 1:
        return AcquirePanoDigiPan(panel);
    case 2:
        return AcquirePanoDxis(panel);
    case 3:
        return AcquirePanoSidexis(panel);
    case 4:
        return AcquirePanoPlanmeca(panel);
    case 5:
        return AcquirePanoKvex(panel);
    case 7:
        return AcquirePanoPanovel(panel);
    case 9:
        return AcquirePanoTwain(panel);
    default:
        return HGLOBAL();
    }
}

int ImportRadiographFile(HWND) {
    LogCall("ImportRadiographFile");
    return 0;
}
int AcquireTwainRadiograph(HWND, HWND) {
    LogCall("AcquireTwainRadiograph");
    return 0;
}
int RunVistaScanJob(HWND) {
    LogCall("RunVistaScanJob");
    return 0;
}
