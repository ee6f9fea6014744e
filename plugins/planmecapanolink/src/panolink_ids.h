/* Resource ids of the Planmeca panoramic plug-in: the settings dialog
   "PANOCONFIG". */
#pragma once

#define IDC_PANO_CALIBRATION 100
#define IDC_PANO_NORMAL 101
#define IDC_PANO_MEDIUM 102
#define IDC_PANO_HIGH 103
#define IDC_PANO_NEGATE 104
#define IDC_PANO_FLIP 105
#define IDC_PANO_VOLTAGE_ARROWS 120
#define IDC_PANO_VOLTAGE 121
#define IDC_PANO_CURRENT_ARROWS 122
#define IDC_PANO_CURRENT 123
#define IDC_PANO_TIME_ARROWS 124
#define IDC_PANO_TIME 126
#define IDC_PANO_EQUALIZE 128
