/* Database maintenance: the files of the data folder rebuilt one by one. */
#pragma once

#define IDD_REBUILD_PROGRESS 144
#define IDD_MAINTENANCE_WARNING 145
#define IDD_MAINTENANCE 146

#define IDC_MAINTENANCE_FILES 101
#define IDC_MAINTENANCE_SELECT_ALL 102
#define IDC_MAINTENANCE_STATUS 103
#define IDC_MAINTENANCE_FILE_NAME 105
#define IDC_MAINTENANCE_BAR 106
#define IDC_MAINTENANCE_BAR_FRAME 107

/* Status texts: choosing, then rebuilding. */
#define IDS_MAINTENANCE_CHOOSE 217
#define IDS_MAINTENANCE_REBUILDING 218
/* The file is not smaller than the free disk space. */
#define IDS_MAINTENANCE_NO_ROOM 219
/* The data folder's paths are too long for the rebuild. */
#define IDS_MAINTENANCE_PATH_TOO_LONG 31120
/* The rebuilt file could not take the original's place ("%s": the file). */
#define IDS_MAINTENANCE_NOT_REPLACED 31121
/* A file the record manager refused as damaged was rebuilt from what could
   be read ("%s": the file, "%d": the records kept). */
#define IDS_MAINTENANCE_RECORDS_KEPT 31590
