/* Lists of video stills: the tooth video history. */
#pragma once

#define IDD_VIDEO_HISTORY 767 /* 0x2ff */
#define IDC_VIDEO_HISTORY_BY_NUMBER 102
#define IDC_VIDEO_HISTORY_BY_DATE 103
#define IDC_VIDEO_HISTORY_ALL_TEETH 106
#define IDC_VIDEO_HISTORY_LIST 113
