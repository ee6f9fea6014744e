/* Messages of the phosphor-plate scanner's link. */
#pragma once

/* The scanner chosen in the configuration is no longer installed (its
   registry key, a value or its program file is missing). */
#define IDS_PLATE_SCANNER_MISSING 31470
/* With the program's path: the scanner program could not be started. */
#define IDS_PLATE_SCANNER_NOT_STARTED 31471
/* The job file for the scanner could not be written (or every job number of
   its job folder is taken). */
#define IDS_PLATE_SCANNER_NO_JOB 31472
/* The scanner program did not open its window (within 25 seconds, or before
   it ended) and left no result. */
#define IDS_PLATE_SCANNER_SILENT 31473
/* With a count: results of this scan that were not taken in (no picture, a
   picture that is not 8-bit, or no window took it); they stay in the
   scanner's image folder. */
#define IDS_PLATE_RESULTS_LEFT 31474
