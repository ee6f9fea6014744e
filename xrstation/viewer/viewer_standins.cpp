#include "viewer_standins.h"

#include <string>

#include "call_log.h"
#include "workstation_context.h"

namespace {

int g_annotation_text = 0;
int g_palette_refused = 0;

} // namespace

void ToggleZoomWindow(HWND, int open) {
    LogCall("ToggleZoomWindow " + std::to_string(open));
    if (!open && Context) Context->zoomWindow = HWND();
}
int IsAnnotationTextOpen() {
    return g_annotation_text;
}
void CommitAnnotationText() {
    LogCall("CommitAnnotationText");
    g_annotation_text = 0;
}
int ShowAnnotationPalette(HWND, int show) {
    LogCall("ShowAnnotationPalette " + std::to_string(show));
    return g_palette_refused ? 0 : 1;
}
void OpenBoneDensityWindow(HWND) {
    LogCall("OpenBoneDensityWindow");
}
void CloseBoneDensityWindow() {
    LogCall("CloseBoneDensityWindow");
}
void ShowRadiographProperties(HWND) {
    LogCall("ShowRadiographProperties");
}
void OpenRadiographManager(HWND, int open) {
    LogCall("OpenRadiographManager " + std::to_string(open));
}
void RefreshFreeLayoutTiles() {
    LogCall("RefreshFreeLayoutTiles");
}

void OpenReliefFromTools(HWND) {
    LogCall("OpenReliefFromTools");
}

void SetStandinAnnotationText(int open) {
    g_annotation_text = open;
}
void SetStandinAnnotationPaletteRefused(int refused) {
    g_palette_refused = refused;
}
