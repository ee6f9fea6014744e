// A patient's photo made from an image file: decoded, shrunk to at most
// 300 pixels, written as a ".BMP" file in the patient's video image folder
// and recorded in slot 0 of "PHOTOS.DAT".
#pragma once

#include <string>

#include "win/types.h"

// The photo's size for an image: both sides divided by the ceiling of the
// longer one / 300, truncated.
struct PhotoSize {
    long width;
    long height;
};
PhotoSize PhotoReduction(long width, long height);

// "<video image root>IMAGE\<n>\PHOTOPAT\PH<nnnnn>.BMP".
std::string PhotoFilePath(long patient);

// The image of a file, with the hourglass shown: ".BMP" files (a name
// holding "BMP", without regard to case) by the shell's reader, the others
// by the radiograph file library (TIFF, JPEG, GIF, PCX). Null when it is
// no image.
HGLOBAL DecodePhotoFile(const std::string& path);

// Writes the packed bitmap as an uncompressed ".BMP" file. The bytes go to a
// temporary file of the same folder, which replaces `path` only once whole:
// a failed write leaves an older file as it was. 1 when written.
int SaveDibAsBmp(LPCSTR path, HGLOBAL dib);

// Decodes the file (a leading '@' resolved), writes the photo and records
// it (or, when the photo cannot be written, the file's own upper-cased path)
// for the patient. 1 when the record was written; 0 when the file is no
// image, nothing recorded.
int ImportPhotoFile(long patient, LPCSTR path);

// Lets the user pick an image file and imports it for the current patient;
// the folder picked is remembered in the setting [Photo] "Dir". 1 when a
// file was chosen.
int ImportPatientPhoto(HWND window);
