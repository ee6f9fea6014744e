/* The patient card, its age texts and the deletion of a patient. */
#pragma once

/* Caption and question of the deletion of the current patient. */
#define IDS_DELETE_PATIENT_CAPTION 158
#define IDS_DELETE_PATIENT_QUESTION 159
/* The code typed on the card belongs to another patient. */
#define IDS_PATIENT_CODE_TAKEN 163
/* The words of an age: "(26 years 3 months)". */
#define IDS_AGE_YEARS 1004
#define IDS_AGE_MONTHS 1005
/* The titles offered on the card, first to last. */
#define IDS_TITLE_FIRST 1100
#define IDS_TITLE_SECOND 1101
#define IDS_TITLE_THIRD 1102
#define IDS_TITLE_FOURTH 1103
