/* Messages of the radiograph store. */
#pragma once

/* The radiograph was written in the pending folder and is imported into the
   patient's folder at the next patient switch. */
#define IDS_RADIOGRAPH_PENDING 31072
/* Every file number of the patient's radiograph folder is taken. */
#define IDS_NO_FREE_RADIOGRAPH_NUMBER 31073
/* The radiograph could be written neither in the patient's folder nor in the
   pending folder. */
#define IDS_RADIOGRAPH_NOT_STORED 31074
/* Before a count: radiographs of the patient without a tooth. */
#define IDS_UNASSIGNED_RADIOGRAPHS 31031
/* The Status assignments made in radiography mode could not be written into
   the patient file. */
#define IDS_STATUS_NOT_SAVED 31075
/* With a count: radiographs whose storing a stop of the program cut short,
   finished under their number when the patient's folder was listed. */
#define IDS_INTERRUPTED_STORES_FINISHED 31180
/* With a count: radiographs whose storing was cut short before the image was
   written whole, removed when the patient's folder was listed. */
#define IDS_INTERRUPTED_STORES_REMOVED 31181
/* With the file's path: the viewer could not read a radiograph's image. */
#define IDS_RADIOGRAPH_UNREADABLE 31182
