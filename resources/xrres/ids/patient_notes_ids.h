/* The patients' notes "OBSERVS.DAT" and their window. */
#pragma once

/* The note was changed: save it? */
#define IDS_SAVE_NOTE 23
/* The notes file is missing: create it? */
#define IDS_CREATE_NOTES_FILE 24

/* The notes window, modeless beside the main window. */
#define IDD_NOTES_WINDOW 130
#define IDC_NOTES_SAVE 8
#define IDC_NOTES_TEXT 100
#define IDC_NOTES_INSERT_PHRASE 101
#define IDC_NOTES_INSERT_DATE 102
#define IDC_NOTES_UNDO 103
#define IDC_NOTES_BACK_TO_NOTE 104
#define IDC_NOTES_MAKE_COMMENT 106
#define IDC_NOTES_PHRASES 140
#define IDC_NOTES_ADD_PHRASE 201
#define IDC_NOTES_DELETE_PHRASE 204
