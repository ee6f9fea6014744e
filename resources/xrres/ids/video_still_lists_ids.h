/* Lists of video stills: the tooth video history. */
#pragma once

#define IDD_VIDEO_HISTORY 767 /* 0x2ff */
#define IDC_VIDEO_HISTORY_BY_NUMBER 102
#define IDC_VIDEO_HISTORY_BY_DATE 103
#define IDC_VIDEO_HISTORY_ALL_TEETH 106
#define IDC_VIDEO_HISTORY_LIST 113

/* The video compare dialog. */
#define IDD_VIDEO_COMPARE 768 /* 0x300 */
#define IDC_COMPARE_PRINT 81
#define IDC_COMPARE_RADIOS 113
#define IDC_COMPARE_STILLS 117
#define IDC_COMPARE_SLOT1 190
#define IDC_COMPARE_SLOT2 191
#define IDC_COMPARE_SLOT3 1303
#define IDC_COMPARE_SLOT4 1304
#define IDC_COMPARE_UNUSED1 1305
#define IDC_COMPARE_UNUSED2 1306
#define IDC_COMPARE_TWO 1310
#define IDC_COMPARE_FOUR 1311

/* The Pentagon dialog. */
#define IDD_PENTAGON 1100 /* 0x44c */
#define IDC_PENTAGON_PRINT 81
#define IDC_PENTAGON_STILLS 117
#define IDC_PENTAGON_TOP 1101
#define IDC_PENTAGON_CENTRE 1102
#define IDC_PENTAGON_BOTTOM 1103
#define IDC_PENTAGON_LEFT 1104
#define IDC_PENTAGON_RIGHT 1105
#define IDC_PENTAGON_LAYOUTS 1106
#define IDC_PENTAGON_DELETE 1107
#define IDC_PENTAGON_NEW 1108
/* Delete the layout? */
#define IDS_PENTAGON_DELETE 31046
/* The layouts file could not be written: the old one is kept. */
#define IDS_PENTAGON_NOT_SAVED 31970
/* The Pentagon prints on a page printer only. */
#define IDS_PENTAGON_PAGE_ONLY 31971
