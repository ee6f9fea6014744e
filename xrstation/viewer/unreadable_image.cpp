#include "unreadable_image.h"

#include <cstring>
#include <string>

#include "display_drawing.h"
#include "frame_drawing.h"
#include "message_boxes.h"
#include "program_state.h"
#include "radio_paths.h"
#include "shared_gdi.h"
#include "win/gdi.h"
#include "win/message_box.h"
#include "win/user.h"
#include "xrres_ids.h"

namespace {

// The path last reported; a plain array, so that nothing is destroyed at exit.
char last_reported[MAX_PATH] = "";

} // namespace

void ReportUnreadableImage(const RadioInfo& record) {
    char path[MAX_PATH] = "";
    if (!RecordFilePath(record, path, sizeof path)) return;
    if (std::strcmp(last_reported, path) == 0) return;
    std::strcpy(last_reported, path);
    const std::string text = FormatWithText(LanguageString(IDS_RADIOGRAPH_UNREADABLE, 255), path);
    if (text.empty()) return;
    MessageBox(HWND(), text.c_str(), MessageCaption, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

void ForgetUnreadableImage() {
    last_reported[0] = '\0';
}

void PaintUnreadableImage(HWND pane, HDC dc) {
    RECT client;
    GetClientRect(pane, &client);
    RECT box{1, 1, client.right - 1, client.bottom - 1};
    if (box.right > box.left && box.bottom > box.top) DrawHatchedBox(dc, &box);
    const RECT frame{0, 0, client.right - 1, client.bottom - 1};
    DrawFrame3DPens(dc, &frame, kWhite, kGrey);
}
