// Copies of a radiograph's image written as files of their own, with a
// fresh information record: the export beside the stored file or through a
// save dialog, and the processed copies of the tooth browser's export menu.
#pragma once

#include "radio_info.h"
#include "win/types.h"

// A copy of the record's working image, loading the image when the record
// has none (then filtered as the viewer shows it); null when there is none.
HGLOBAL LoadedWorkingImageCopy(RadioInfo& record);

// The record's display table (gamma, equalisation, contrast, brightness,
// boost, negative) applied to every byte of the image's rows.
void BakeDisplayTable(const RadioInfo& record, HGLOBAL image);

// Writes an 8-bit copy of `source`'s image with a record of its own:
// orientation 0 (drawings turned with a turned image, the source's list
// untouched), neutral adjustments, the source's flags but the display ones,
// a panoramic's exposure data; the display table baked in when `processed`;
// a panoramic copy marked compression 6 when `panoramicCompression`.
// The extension decides TIFF or JPEG. 1 when written.
int SaveGreyImageCopy(const char* target, const RadioInfo& source, HGLOBAL image, bool processed,
                      bool panoramicCompression);

// Writes a colour still's copy with the source's record values. 1 when written.
int SaveColourImageCopy(const char* target, const RadioInfo& source, HGLOBAL image);
