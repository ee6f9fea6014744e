// The acquisition panel of radiography mode: a floating tool window with one
// button per image source, the orientation box and the tooth field; the
// manual intra-oral grab it starts.
#pragma once

#include "acquisition.h"
#include "win/types.h"

INT_PTR AcquisitionPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The grab of card, parallel and cable-less driver modes: the image taken
// into the hand-over (turned for the orientation). 1 when an image was
// taken; 0 in other modes or without an image.
int GrabIntraoralImage(HWND ignored, HWND target, int orientation);

// Whether the panel keeps its grab button in the present configuration.
bool PanelKeepsGrabButton();

// The tooth typed into the tooth field (two characters): FDI digits, the
// deciduous quadrants 5 to 8 counting as 1 to 4, or with Universal numbering
// a permanent tooth's number. False, with no tooth, for any other text.
bool ToothFromFieldText(const char* text, bool universal, ToothSelection* tooth);
