/*
 * Logs the name of each photo command and touches neither window nor patient data; the commands
 * with a result return 0.
 */
#include "patient_photos.h"

#include "call_log.h"

void PaintPhotoPanel(HWND, HDC) {
    LogCall("PaintPhotoPanel");
}

int RefreshPhotoPanel(HWND) {
    LogCall("RefreshPhotoPanel");
    return 0;
}

int ChoosePatientPhoto(HWND) {
    LogCall("ChoosePatientPhoto");
    return 0;
}

int ImportPatientPhoto(HWND) {
    LogCall("ImportPatientPhoto");
    return 0;
}

int SavePhotoMask(HWND, BOOL) {
    LogCall("SavePhotoMask");
    return 0;
}
