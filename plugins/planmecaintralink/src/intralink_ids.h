// Resource ids of the Planmeca intra-oral plug-in.
#pragma once

#define IDI_SENSOR 1
#define IDC_SENSOR_DRAG 15001

#define IDS_LAUNCH_ERROR 1
#define IDS_ACCESS_ERROR 2
#define IDS_CARD_ERROR 3
#define IDS_HARDWARE_PROBLEM 4
#define IDS_MEMORY_PROBLEM 5
#define IDS_RESTART_REQUIRED 6
#define IDS_BUTTON_TIP 7

#define IDC_SENSOR_BUTTON 100

// The settings dialog "DIDAPICONFDLG".
#define IDC_CONF_CALIBRATION 100
#define IDC_CONF_NORMAL 101
#define IDC_CONF_MEDIUM 102
#define IDC_CONF_HIGH 103
#define IDC_CONF_SHOW_BUTTON 127
#define IDC_CONF_EQUALIZE 128
