/* The patient search and list, the namesake chooser and the progress of
   the patient list's printing. */
#pragma once

#define IDD_PATIENT_SEARCH 107
#define IDD_NAMESAKE_CHOOSER 114
#define IDD_PRINT_PROGRESS 500

/* Nothing found for that code or name. */
#define IDS_NOTHING_FOUND 6
/* The export's report: cut at its last '%' and the last ',' before it, the
   rest is a format with one "%d", the patient count. */
#define IDS_EXPORT_REPORT 308
/* The printing progress: a format with one "%d", the percentage done. */
#define IDS_PRINT_PROGRESS 31037

/* The search dialog. */
#define IDC_SEARCH_NAME 100
#define IDC_SEARCH_CODE 101
#define IDC_SEARCH_LIST 102
#define IDC_SEARCH_COUNT 103
#define IDC_SEARCH_CODE_COLUMN 104
#define IDC_SEARCH_NAME_COLUMN 105
#define IDC_SEARCH_BIRTH_COLUMN 106
#define IDC_SEARCH_BY_NAME 107
#define IDC_SEARCH_BY_CODE 108
#define IDC_SEARCH_FIRST_NAME 109
#define IDC_SEARCH_OTHER 110
#define IDC_SEARCH_PRINT 111
#define IDC_SEARCH_PRACTICE 113
#define IDC_SEARCH_BY_PRACTICE 114
#define IDC_SEARCH_BY_SOCIAL_SECURITY 115
#define IDC_SEARCH_EXPORT 116
#define IDC_SEARCH_SOCIAL_SECURITY_COLUMN 120
#define IDC_SEARCH_FOUND 999

/* The namesake chooser. */
#define IDC_NAMESAKE_LIST 102
#define IDC_NAMESAKE_COUNT 103
#define IDC_NAMESAKE_CREATE 107

/* The printing progress. */
#define IDC_PRINT_PROGRESS_TEXT 100

/* Before the names of the export files that could not be written. */
#define IDS_EXPORT_NOT_WRITTEN 31122
