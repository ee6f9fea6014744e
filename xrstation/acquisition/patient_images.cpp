// Not built yet: every call is logged.
#include <string>

#include "acquisition.h"
#include "call_log.h"
#include "pano_strip.h"

int RadiographyModeAnswer = 0;

int SwitchPatientImages(long patient) {
    LogCall("SwitchPatientImages " + std::to_string(patient));
    return 0;
}
void ReleasePatientImages() {
    LogCall("ReleasePatientImages");
}
void OpenArchiveDialog(HWND) {
    LogCall("OpenArchiveDialog");
}
void OpenRestoreDialog(HWND) {
    LogCall("OpenRestoreDialog");
}
int EnterRadiographyMode(HWND) {
    LogCall("EnterRadiographyMode");
    return RadiographyModeAnswer;
}
void LeaveRadiographyMode() {
    LogCall("LeaveRadiographyMode");
}
// The panoramic strip of the image session, shown in the chart's place.
int PaintPanoStripItem(HWND, HDC) {
    LogCall("PaintPanoStripItem");
    return 0;
}
void SetPanoStripRange(HWND) {
    LogCall("SetPanoStripRange");
}
int OpenPanoStripItem(HWND) {
    LogCall("OpenPanoStripItem");
    return 0;
}
