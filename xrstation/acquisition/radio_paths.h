// The paths of a patient's image files: a folder of the workstation context,
// a base name and an extension. Each builder writes at most `size`
// characters with the terminator; 1 when the whole path fits, else 0 with an
// empty text.
#pragma once

#include "radio_info.h"
#include "win/types.h"

int XrayFilePath(LPSTR out, int size, LPCSTR baseName, LPCSTR extension);
int XrayArchiveFilePath(LPSTR out, int size, LPCSTR baseName, LPCSTR extension);
int XrayNumberedFilePath(LPSTR out, int size, LPCSTR baseName, LPCSTR extension);
int ImageFilePath(LPSTR out, int size, LPCSTR baseName, LPCSTR extension);
int ImageArchiveFilePath(LPSTR out, int size, LPCSTR baseName, LPCSTR extension);
int ImageNumberedFilePath(LPSTR out, int size, LPCSTR baseName, LPCSTR extension);

// The extension of a record's file: the context's default (".TIF") with its
// letters replaced by "PCX" for kind 4, "GIF" for kind 5 and "JPG" for a
// JPEG file.
void RecordFileExtension(const RadioInfo& record, char (&extension)[5]);
// The record's file: video stills in the video image folder, every other
// kind in the radiograph folder.
int RecordFilePath(const RadioInfo& record, LPSTR out, int size);
