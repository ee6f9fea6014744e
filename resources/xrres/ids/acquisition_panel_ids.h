/* The acquisition panel: a floating tool window of radiography mode with one
   button per image source, the orientation box and the tooth field. */
#pragma once

#define IDD_ACQUISITION_PANEL 776 /* 0x308 */
#define IDC_ACQ_GRAB 501        /* intra-oral grab (scanner job for type 16) */
#define IDC_ACQ_PANORAMIC 503   /* panoramic acquisition */
#define IDC_ACQ_MONITOR 504     /* card mode: live monitor on and off */
#define IDC_ACQ_CARD_OPTION 508 /* card option (card mode), send image (parallel) */
#define IDC_ACQ_TOOTH_PICKER 119
#define IDC_ACQ_IMPORT 120
#define IDC_ACQ_LANDSCAPE 121 /* checked: landscape orientation */
#define IDC_ACQ_TWAIN 135
#define IDC_ACQ_TOOTH 198 /* two characters: the selected tooth */

/* The panel's caption. */
#define IDS_ACQUISITION_PANEL_CAPTION 31032

/* File import: the open-file dialog's filter description, and the question
   whether a large 8-bit image is an extra-oral one. */
#define IDS_IMPORT_FILTER 31038
#define IDS_IMPORT_LARGE_IMAGE 31044

/* Button bitmaps of the skinned panel (rows: id, then four faces); the
   command bar's rows join the same list. */
#define IDL_ACQUISITION_BUTTON_BITMAPS 803
