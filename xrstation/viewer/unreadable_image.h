// A radiograph whose file cannot be read (damaged, cut short, or claiming a
// size no image of the workstation has): the viewer says so once and shows
// the hatched box of a missing image in its pane, as its tooth window does.
#pragma once

#include "radio_info.h"
#include "win/types.h"

// Tells the user that the record's image cannot be read, once until an
// image has been read again (a pane repainted asks again).
void ReportUnreadableImage(const RadioInfo& record);
// An image was read: the next unreadable one is reported.
void ForgetUnreadableImage();

// The pane of a record without an image: the hatched box inside its frame.
void PaintUnreadableImage(HWND pane, HDC dc);
