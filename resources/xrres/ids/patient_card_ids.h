/* The patient card, its age texts and the deletion of a patient. */
#pragma once

/* Caption and question of the deletion of the current patient. */
#define IDS_DELETE_PATIENT_CAPTION 158
#define IDS_DELETE_PATIENT_QUESTION 159
/* The code typed on the card belongs to another patient. */
#define IDS_PATIENT_CODE_TAKEN 163
/* The words of an age: "(26 years 3 months)". */
#define IDS_AGE_YEARS 1004
#define IDS_AGE_MONTHS 1005
/* The titles offered on the card, first to last. */
#define IDS_TITLE_FIRST 1100
#define IDS_TITLE_SECOND 1101
#define IDS_TITLE_THIRD 1102
#define IDS_TITLE_FOURTH 1103

/* The card: a modal dialog over the patient panel. The name, first-name,
   code and number items are the patient-name items (they move while
   another practice program runs). */
#define IDD_PATIENT_CARD 106
#define IDC_CARD_SAVE 8
#define IDC_CARD_NAME 101
#define IDC_CARD_FIRST_NAME 102
#define IDC_CARD_PRACTICE 103
#define IDC_CARD_BIRTH_DATE 104
#define IDC_CARD_CODE 105
#define IDC_CARD_ADDRESS_1 106
#define IDC_CARD_ADDRESS_2 107
#define IDC_CARD_POST_CODE 108
#define IDC_CARD_CITY 109
#define IDC_CARD_PHONE_1 110
#define IDC_CARD_PHONE_2 111
#define IDC_CARD_COMMENT 118
#define IDC_CARD_TITLE 122
#define IDC_CARD_SOCIAL_SECURITY 125
#define IDC_CARD_AGE 131
#define IDC_CARD_NUMBER 196
#define IDC_CARD_REGION_POSTAL 5104
#define IDC_CARD_PHOTO 500
/* The insured person: check box 400 copies title, name and first name
   into items 201 to 203. */
#define IDC_CARD_INSURED_SAME 400
#define IDC_CARD_INSURED_TITLE 201
#define IDC_CARD_INSURED_NAME 202
#define IDC_CARD_INSURED_FIRST_NAME 203
/* Further fields that only get text limits here. */
#define IDC_CARD_PROFESSION 112
#define IDC_CARD_FUND 124
#define IDC_CARD_FUND_CENTRE 113
#define IDC_CARD_RANK 116
#define IDC_CARD_EXTRA_1 114
#define IDC_CARD_EXTRA_2 117
#define IDC_CARD_EXTRA_3 130
#define IDC_CARD_EXTRA_4 119
