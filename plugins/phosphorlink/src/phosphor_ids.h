// Resource ids of the Digora plug-in.
#pragma once

#define IDI_SCANNER 1
#define IDC_SCANNER_DRAG 15001
// Strings 2..14: the scanner's error texts, by code.
#define IDS_DSD_ERROR_FIRST 2
#define IDS_DSD_ERROR_LAST 14
// The plug-in's own texts (ids no outside party reads).
#define IDS_LAUNCH_ERROR 7721
#define IDS_EVENT_FIRST 7731 // 7731..7736: the texts of events 1..6

// Dialog 101, "CONFIGURATION DIGORA".
#define IDD_DIGORA_CONFIG 101
#define IDC_DIGORA_STATUS 103
#define IDC_DIGORA_VALUE 104
#define IDC_DIGORA_ON_TOP 105
#define IDC_DIGORA_SCROLL 107
#define IDC_DIGORA_SETUP 108
#define IDC_DIGORA_CALIBRATE 109
#define IDC_DIGORA_AUTO 116
