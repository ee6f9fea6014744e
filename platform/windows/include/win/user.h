// The whole windowing interface: messages, windows, input, painting,
// dialogs, the basic controls, menus and the clipboard.
#pragma once

#include "win/clipboard.h"
#include "win/color_hls.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/messages.h"
#include "win/paint.h"
#include "win/window.h"
