// One item of an owner-drawn list of radiographs (or video stills): the
// thumbnail scaled into the item with the level bar under it, the date,
// tooth, file name, panoramic program line, drawings mark and texts, in a
// raised frame (sunken when selected). The tooth browser, the all-images
// browser, the managers and the video comparison dialog draw with it.
#pragma once

#include <string>

#include "radio_info.h"
#include "win/types.h"
#include "win/window.h"

// The second argument is accepted for the callers that pass one; unused.
void DrawThumbnailItem(const DRAWITEMSTRUCT* item, int unused = 0);

// The program line of a panoramic record's item; empty when none is shown.
std::string PanoramicProgramLine(const RadioInfo& record);
