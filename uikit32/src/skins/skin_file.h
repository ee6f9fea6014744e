// The skin file "zwfonds.ini" beside the library: the [Aspect Global]
// flags, records in [Global] and per dialog in "D<n>", and the older forms
// that are still read.
#pragma once

#include <array>
#include <string>

#include "aspect_line.h"
#include "aspect_record.h"
#include "win/types.h"

namespace uikit32 {

std::string SkinIniPath();

// The record's line under its name in the section; 1 when the line went on
// beyond the shadow field.
int ReadGlobalAspect(const char* section, AspectRecord* record);
void WriteGlobalAspect(const char* section, const AspectRecord* record);

int ReadOldFondAspect(const char* section, AspectRecord* record);
int ReadOldBoutonAspect(AspectRecord* record);
int ReadOldSaisieAspect(AspectRecord* record);

// Names the four global records with their [Global] keys, and reads them.
void NameGlobalAspects();
void ReadGlobalAspects();

void ReadAspectGlobalFlags();
void WriteAspectGlobalFlags();

// What the library reads at load and when a model is applied: the flags,
// the four global records and, on screens of more than 8 bits per pixel
// (at load), the skin switch and the icon theme.
void ReadSkinAtLoad(bool deep_screen);

// [Fonds] "CustColor".
void CustomColors(std::array<COLORREF, kCustomColours>& table, COLORREF colour, bool write);

} // namespace uikit32
