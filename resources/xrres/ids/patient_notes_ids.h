/* The patients' notes "OBSERVS.DAT" and their window. */
#pragma once

/* The note was changed: save it? */
#define IDS_SAVE_NOTE 23
/* The notes file is missing: create it? */
#define IDS_CREATE_NOTES_FILE 24
