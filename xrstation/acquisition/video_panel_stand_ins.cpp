// Not built yet: the video command panel, its caption items and the saving
// of a frozen image. Each is logged under its name; there is no panel, so
// what is done with it after its creation does nothing.
#include "call_log.h"
#include "video_binding.h"

HWND ShowVideoPanel(HWND) {
    LogCall("ShowVideoPanel");
    return HWND();
}
void ShowStillCaptionItems(HWND, HWND) {
    LogCall("ShowStillCaptionItems");
}
void LayoutStillCaption(HWND) {
    LogCall("LayoutStillCaption");
}
int SaveFrozenStill(int ask) {
    LogCall(ask ? "SaveFrozenStill(1)" : "SaveFrozenStill(0)");
    return 0;
}
