/* Practice and workstation configuration, the About box and the access password. */
#pragma once

/* The About box. */
#define IDD_ABOUT 100
#define IDC_ABOUT_TITLE 101
#define IDC_ABOUT_DATA_FOLDER 102
#define IDC_ABOUT_PROGRAM_FOLDER 103
#define IDC_ABOUT_RADIOGRAPH_ROOT 104
#define IDC_ABOUT_DATA_FREE 105
#define IDC_ABOUT_RADIOGRAPH_FREE 106
#define IDC_ABOUT_FIRST_PRACTICE 107 /* 107 to 115: practices 1 to 9 */
#define IDC_ABOUT_VIDEO_ROOT 117
#define IDC_ABOUT_VIDEO_FREE 118

/* The access password: asked, changed (current and new), confirmed. */
#define IDD_PASSWORD_CONFIRM 131
#define IDD_PASSWORD_CHANGE 132
#define IDD_PASSWORD_ASK 147
#define IDC_PASSWORD_TYPED 100
#define IDC_PASSWORD_CURRENT 142
#define IDC_PASSWORD_NEW 143

/* Start-up failures (one "%d": the failure's number). */
#define IDS_ENGINE_NOT_STARTED 7
#define IDS_NO_CONSTANTS_FILE 9
#define IDS_CONSTANTS_WITHOUT_FOLDER 10
/* Wrong password at the first and at the second try. */
#define IDS_WRONG_PASSWORD_FIRST 1002
#define IDS_WRONG_PASSWORD_SECOND 1003
/* The About box's caption word and the word before the version. */
#define IDS_ABOUT_CAPTION 31039
#define IDS_ABOUT_VERSION 31040
/* The constants file could not be read or written ("%s": its path). */
#define IDS_CONSTANTS_NOT_READ 31090
#define IDS_CONSTANTS_NOT_WRITTEN 31091
