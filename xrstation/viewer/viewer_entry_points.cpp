// Viewer entry points not built yet: the calls are logged; the tool windows'
// dialogs stay empty and close on WM_CLOSE, the imaging classes' windows are
// plain windows. The viewer button already does its part.
#include <cstddef>

#include "call_log.h"
#include "viewer.h"
#include "viewer_window.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr UINT kOpenViewerCommand = 107;

} // namespace

void ClickViewerButton() {
    HWND bar = ContextWindow(offsetof(WorkstationContext, commandBarWindow));
    if (bar && IsWindow(bar)) SendMessage(bar, WM_COMMAND, kOpenViewerCommand, 0);
}
