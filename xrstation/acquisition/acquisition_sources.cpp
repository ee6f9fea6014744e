// The panoramic source of each type.
#include "acquisition_sources.h"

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
    case 7: // no configured type 7 passes the settings check; kept for the library
        return AcquirePanoPanovel(panel);
    case 9:
        return AcquirePanoTwain(panel);
    default:
        return HGLOBAL();
    }
}
