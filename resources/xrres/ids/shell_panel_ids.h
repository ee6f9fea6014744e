/* The patient panel beside the main window's command column. */
#pragma once

/* Template of the panel (a child of the main window). */
#define IDD_PATIENT_PANEL 104

/* Patient items (the first four are the patient-name items, whose ids can
   move while another practice program runs). */
#define IDC_PANEL_NAME 101
#define IDC_PANEL_FIRST_NAME 102
#define IDC_PANEL_PRACTICE 103
#define IDC_PANEL_BIRTH_DATE 104
#define IDC_PANEL_CODE 105
#define IDC_PANEL_ADDRESS_1 106
#define IDC_PANEL_ADDRESS_2 107
#define IDC_PANEL_POST_CODE 108
#define IDC_PANEL_CITY 109
#define IDC_PANEL_PHONE_1 110
#define IDC_PANEL_PHONE_2 111
#define IDC_PANEL_COMMENT 118
#define IDC_PANEL_TITLE 122
#define IDC_PANEL_SOCIAL_SECURITY 125
#define IDC_PANEL_AGE 131
#define IDC_PANEL_NUMBER 196
#define IDC_PANEL_REGION_POSTAL 5104

/* The current practice's three texts. */
#define IDC_PANEL_PRACTICE_TEXT_1 133
#define IDC_PANEL_PRACTICE_TEXT_2 139
#define IDC_PANEL_PRACTICE_TEXT_3 144

/* The photo: the label left of the photo area, its buttons, the hide box
   and the first view. */
#define IDC_PANEL_PHOTO_LABEL 500
#define IDC_PANEL_PHOTO_SHOW 2000
#define IDC_PANEL_PHOTO_IMPORT 2001
#define IDC_PANEL_PHOTO_HIDE 2002
#define IDC_PANEL_PHOTO_VIEW 1000
