/* The patient file "CLIENTS.DAT" and its alias index. */
#pragma once

/* The patient file is missing: create it? (the box adds a line with its path) */
#define IDS_CREATE_PATIENT_FILE 5
/* The patient's record is locked by another workstation: try again? */
#define IDS_PATIENT_LOCKED 15
