/* The main window of the workstation and the messages of its start and end. */
#pragma once

/* Template of the main window (window class "ZENLA"). */
#define IDD_MAIN_WINDOW 105

/* Style of the button column's BOUTONs: a face, when one is loaded, left of
   the text, centred in height, its top-left colour see-through. */
#define BOUTON_FACE_AND_TEXT 0x1880

/* Commands of the main window's button column. */
#define IDC_MAIN_SEARCH_PATIENT 101
#define IDC_MAIN_MOUTH 103
#define IDC_MAIN_NOTES 104
#define IDC_MAIN_ACQUISITION 106
#define IDC_MAIN_PREVIOUS_PATIENT 111
#define IDC_MAIN_NEXT_PATIENT 112
#define IDC_MAIN_NEW_PATIENT 1201
#define IDC_MAIN_PATIENT_CARD 1202
#define IDC_MAIN_DELETE_PATIENT 1203
#define IDC_MAIN_RESTORE 1205
#define IDC_MAIN_SCAN 1222
#define IDC_MAIN_PASSWORD 1605
#define IDC_MAIN_IMAGE_PROGRAM 1609
#define IDC_MAIN_OPTIONS 1610
#define IDC_MAIN_DEVICE_CONFIG 1611
#define IDC_MAIN_MAINTENANCE 1612
#define IDC_MAIN_ARCHIVE 1613
#define IDC_MAIN_QUIT 1701
#define IDC_MAIN_HELP 1901
#define IDC_MAIN_ABOUT 1902
#define IDC_MAIN_HELP_FILE0 1903
#define IDC_MAIN_STATUS_LINE 200

/* Strings. */
#define IDS_CLASS_REGISTRATION_FAILED 1
#define IDS_MAIN_WINDOW_FAILED 2
#define IDS_CONFIRM_QUIT 3
#define IDS_JPEG_LIBRARY_OUTDATED 31071
#define IDS_FOLLOW_PATIENT_PRACTICE 245
#define IDS_MAINTENANCE_WARNING 31020

/* Lists. */
#define IDL_MAIN_BUTTON_BITMAPS 501
#define IDL_VIEWER_DISABLED_COMMANDS 505
#define IDL_PATIENT_COMMANDS 506
