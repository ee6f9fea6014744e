// The patient's files listed into the tooth index, and the questions and
// updates asked of the index's records and their files.
#pragma once

#include "radio_info.h"
#include "win/types.h"

// Builds the index from the files of the patient's radiograph folder, then
// of the video image folder; files the radiograph file library refuses are
// left out. 1, or 0 without the context.
int LoadPatientRadiographs();

// The largest file number below 1000 among the radiograph records; 0 when
// none.
std::int16_t HighestXrayNumber();

// 1 when a radiograph record carries the delete mark; always 0 in the
// British English interface.
int HasArchiveMarks();

// Rewrites the record's information into its file; its empty texts become
// blanks and tooth digits below 32 blanks. 0 for PCX and GIF files, else 1.
int UpdateRadioFile(RadioInfo* record);
