// A patient's image folders under the image roots: the radiograph and video
// image folders named by the patient number (created when the patient's
// images are switched in), the numbered local and archive folders, and their
// removal when the patient is deleted.
#pragma once

#include "win/types.h"

// Set the context's radiograph folders (patient, numbered local, archive) or
// video image folders from the roots; the patient folder is created one
// level at a time, of the numbered one only its parent. 0 for a patient
// number outside 1..99999 or without the context, else 1.
int SetPatientXrayFolders(long patient);
int SetPatientImageFolders(long patient);

// Remove the patient's (empty) folder; 1 when the folder text is longer than
// four characters, else 0.
int RemovePatientXrayFolder();
int RemovePatientImageFolder();

// Deletes every file of `folder` matching `pattern` whose name does not
// begin with '.', read-only and hidden files included; 1 when at least one
// was deleted.
int DeleteFilesInFolder(LPCSTR folder, LPCSTR pattern);

// Creates the folder that holds a file path (the text up to its last
// backslash) when it is missing; one level only.
void EnsureFileFolder(LPCSTR path);

// The patient radiograph folder of a patient under the radiograph root, with
// its trailing backslash ("<PATH>XRAY\42\").
void PatientXrayFolderOf(long patient, char* out, int size);
