/* The device configuration dialog: the acquisition devices, the card's
   settings, the panoramic device and the image folders. */
#pragma once

#define IDD_DEVICE_CONFIG 143

/* Yes/No: the PC card's driver is installed, restart Windows now? */
#define IDS_DEVICE_RESTART_QUESTION 242
/* A folder field names no existing folder. */
#define IDS_DEVICE_FOLDER_MISSING 300
/* With the file's path: the configuration could not be written; the file
   stays as it was. */
#define IDS_DEVICE_CONFIG_NOT_WRITTEN 31520

#define IDC_DEVICE_CONFIRM 8
#define IDC_DEVICE_BOTTOM 102
#define IDC_DEVICE_LABEL_103 103
#define IDC_DEVICE_LABEL_PLANMECA 104
#define IDC_DEVICE_LABEL_VIST 105
#define IDC_DEVICE_SETUP 110
#define IDC_DEVICE_PANO_SETUP 111
#define IDC_DEVICE_PANO_LIST 112
#define IDC_DEVICE_IRQ 113
#define IDC_DEVICE_LIST 114
#define IDC_DEVICE_NONE 115
#define IDC_DEVICE_IO 116
#define IDC_DEVICE_LABEL_117 117
#define IDC_DEVICE_LABEL_118 118
#define IDC_DEVICE_PARALLEL_1 120
#define IDC_DEVICE_PARALLEL_2 121
#define IDC_DEVICE_LABEL_TROPHY 122
#define IDC_DEVICE_LABEL_VISUALIX 123
#define IDC_DEVICE_IORVGPC 124
#define IDC_DEVICE_LABEL_DEXIS 125
#define IDC_DEVICE_PRINTER 126
#define IDC_DEVICE_LABEL_SIDEXIS 127
#define IDC_DEVICE_CABLE 129
#define IDC_DEVICE_NO_CABLE 130
#define IDC_DEVICE_CARD_0 138
#define IDC_DEVICE_CARD_1 139
#define IDC_DEVICE_CARD_2 140
#define IDC_DEVICE_CARD_3 141
#define IDC_DEVICE_CARD_4 142
#define IDC_DEVICE_PATH 201
#define IDC_DEVICE_ARCHIVE_PATH 202
#define IDC_DEVICE_STV_PATH 209
#define IDC_DEVICE_STV_ARCHIVE_PATH 210
#define IDC_DEVICE_FROM_LIST 303
#define IDC_DEVICE_TYPE_11 304
#define IDC_DEVICE_TYPE_6 305
#define IDC_DEVICE_TYPE_5 306
#define IDC_DEVICE_TYPE_4 307
#define IDC_DEVICE_TYPE_2 308
#define IDC_DEVICE_TYPE_2_INTERLACED 309
#define IDC_DEVICE_TYPE_1 310
#define IDC_DEVICE_PRINTER_LABEL 402
