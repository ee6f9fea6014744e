/*
 * Translates between notices and the WM_USER messages that carry them, one function for each
 * direction, both using the same wParam constants.
 */
#include "devkit/server_notices.h"

#include "win/user.h"

namespace devkit {

ServerNotice NoticeFromMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_USER) return ServerNotice::None;
    switch (wparam) {
    case kNoticeImageOnClipboard:
        return lparam ? ServerNotice::ImageOnClipboard : ServerNotice::None;
    case kNoticeSensorTimeout:
        return ServerNotice::SensorTimeout;
    case kNoticeSensorError:
        return ServerNotice::SensorError;
    default:
        return ServerNotice::None;
    }
}

BOOL PostServerNotice(HWND bridge_window, ServerNotice notice) {
    switch (notice) {
    case ServerNotice::ImageOnClipboard:
        // lParam must be nonzero, since NoticeFromMessage reads an image notice with 0 as None.
        return PostMessage(bridge_window, WM_USER, kNoticeImageOnClipboard, 1);
    case ServerNotice::SensorTimeout:
        return PostMessage(bridge_window, WM_USER, kNoticeSensorTimeout, 0);
    case ServerNotice::SensorError:
        return PostMessage(bridge_window, WM_USER, kNoticeSensorError, 0);
    case ServerNotice::None:
        break;
    }
    // Reached for None and for values outside the enum; nothing has been posted.
    return FALSE;
}

} // namespace devkit
