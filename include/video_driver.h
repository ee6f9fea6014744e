// The camera library's interface ("camcapture.DLL"): exports F2 to F18,
// bound by ordinal (export Fn is ordinal n) and also by name. Images cross
// as packed bitmaps in moveable global blocks, except the raw RGB buffers
// of F7, F13 and F14: rows of 3 x width bytes padded to 4, top row first,
// pixels red, green, blue.
#pragma once

#include "win/types.h"

namespace video_driver {

// F2: probes the capture hardware; nonzero when the library can work.
using ProbeProc = int (*)(HWND owner);
// F3: releases the libraries it loaded; 1.
using ReleaseProc = int (*)(int unused);
// F4: creates the capture dialog under `parent`; its video window, or 0.
using CreateDialogProc = HWND (*)(HWND parent);
// F5: freezes and destroys the capture dialog; 1.
using DestroyDialogProc = int (*)(int unused);
// F6: 1 when the pedal or the camera-head button toggled since the last poll.
using PollPedalProc = WORD (*)();
// F7: a new raw RGB buffer of the frozen image (the caller's), or 0.
using ExportRawProc = HGLOBAL (*)(int unused, WORD* width, WORD* height);
// F8: nothing; 0.
using UnusedOneProc = int (*)(int unused);
// F9: shows the dialog with that show command; 1.
using ShowDialogProc = int (*)(int show);
// F10: live (1) or frozen (0); 1 when done.
using SetLiveProc = int (*)(int live);
// F11: a new packed 24-bit image of the frozen image (the caller's), or 0.
using ExportPackedProc = HGLOBAL (*)();
// F12: takes a packed image (the library's on 1; the caller's still on 0).
using TakeStillProc = int (*)(HGLOBAL image);
// F13: a raw RGB buffer (stays the caller's) becomes the frozen image; 1 or 0.
using ImportRawProc = int (*)(HGLOBAL buffer, WORD width, WORD height);
// F14: as F13 at the buffer's own size; the handle given.
using ImportRawImageProc = HGLOBAL (*)(HGLOBAL buffer, WORD width, WORD height);
// F15: nothing; 0.
using UnusedSixProc = int (*)(int, int, int, int, int, int);
// F16, F17: nothing.
using NothingOneProc = void (*)(int unused);
using NothingSixProc = void (*)(int, int, int, int, int, int);
// F18: the capture dialog, or 0.
using CaptureDialogProc = HWND (*)();

// Exports of the card-0 capture library ("ZWSTV32.DLL") alone.
// F16: releases the card (flag 0 when radiography mode ends).
using CardReleaseProc = void (*)(int flag);
// F23: an image window showing stills announces itself; its answer.
using RegisterWindowProc = int (*)(HWND window, int flag);
// F24: the window withdraws; its answer.
using UnregisterWindowProc = int (*)(HWND window);

}  // namespace video_driver
