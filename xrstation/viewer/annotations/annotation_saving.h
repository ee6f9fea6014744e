// Drawings written into the radiograph's own file, and read back from it.
#pragma once

#include "radio_info.h"
#include "win/types.h"

// The stored file of a record: ".JPG" for a JPEG file, else the
// workstation's radiograph extension; 0 for PCX and GIF records, whose
// files hold no drawings.
int AnnotationFilePath(const RadioInfo& record, LPSTR out, int size);
// Rewrites the record's file with its current information and drawings,
// the image read back from the file, its name and times kept (the
// last-write date becomes the record's date). 1 once the new file is whole
// in place; 0 when the image could not be read or the file not written,
// the old file then left as it was.
int RewriteRadiographFile(RadioInfo& record);
// The active pane's record rewritten. The modified flag is cleared only
// when that worked; otherwise the user is told, naming the file, and 0 is
// answered.
int SaveAnnotations();
// The single pane's drawings replaced by those its file holds; a file that
// cannot be read leaves them as they are. 0 without a record.
int ReloadAnnotations();
