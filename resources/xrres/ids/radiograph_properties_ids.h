/* The radiograph properties dialog: date, tooth, texts and, for a
   panoramic, its exposure text. */
#pragma once

#define IDD_RADIOGRAPH_PROPERTIES 755 /* 0x2f3 */

#define IDC_PROPERTIES_STORE 8
#define IDC_PROPERTIES_DATE 103
#define IDC_PROPERTIES_TEXT1 104
#define IDC_PROPERTIES_EXPOSURE 105
#define IDC_PROPERTIES_TOOTH 106
#define IDC_PROPERTIES_TOOTH_PICKER 119
#define IDC_PROPERTIES_TEXT2 280

/* The file's information could not be updated: nothing was changed. */
#define IDS_PROPERTIES_NOT_STORED 31680
