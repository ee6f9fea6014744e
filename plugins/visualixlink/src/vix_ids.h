// Resource ids of the Visualix plug-in.
#pragma once

#define IDI_SENSOR 1
#define IDC_SENSOR_DRAG 15001
#define IDS_BUTTON_TIP 100
// Ids no outside party reads: the plug-in's own texts.
#define IDS_LAUNCH_ERROR 7701
#define IDS_CARD_ERROR 7702

#define IDC_SENSOR_BUTTON 100

// "VIXCONFDLG"
#define IDC_VIX_IRQ 114
#define IDC_VIX_PORT 115
#define IDC_VIX_FILTERS 116
#define IDC_VIX_INTEGRATION 117
#define IDC_VIX_S2 119
#define IDC_VIX_S1 120
#define IDC_VIX_SHOW_SENSOR 121
#define IDC_VIX_MEMORY 144
#define IDC_VIX_TEST 200
