/* Video stills: the command panel beside the camera or stored-still window
   and the still properties dialog. */
#pragma once

#define IDD_VIDEO_PANEL 763      /* 0x2fb */
#define IDC_VIDEO_LIVE 102       /* check button: live / frozen */
#define IDC_VIDEO_MIRROR 101
#define IDC_VIDEO_FLIP 109
#define IDC_VIDEO_SAVE 8
#define IDC_VIDEO_PROPERTIES 315
#define IDC_VIDEO_PRINT 116
#define IDC_VIDEO_RETOUCH 108
#define IDC_VIDEO_CAPTIONS 125   /* check box: caption items shown */
#define IDC_VIDEO_DATE 103       /* caption statics moved into the image window */
#define IDC_VIDEO_TEXTS 104
#define IDC_VIDEO_FILE 105
#define IDC_VIDEO_TOOTH 106

#define IDD_STILL_PROPERTIES 765 /* 0x2fd */
#define IDC_STILL_DATE 103
#define IDC_STILL_TOOTH 106
#define IDC_STILL_TEXT1 104
#define IDC_STILL_TEXT2 280
#define IDC_STILL_SIZE_KEPT 205
#define IDC_STILL_SIZE_NEW 206
#define IDC_STILL_TIFF 210
#define IDC_STILL_JPEG 211
#define IDC_STILL_LABEL1 105
#define IDC_STILL_LABEL2 107
#define IDC_STILL_ACCEPT 8

/* Retouch then Save: write over the current still (Yes) or store a new one
   (No)? */
#define IDS_RETOUCH_OVERWRITE 31041
/* The panel's caption with a capture library other than card 0. */
#define IDS_VIDEO_PANEL_CAPTION 31043
/* Every still number up to 32,767 is taken. */
#define IDS_STILL_NUMBERS_USED 31960

/* Skinned faces of the panel's buttons. */
#define IDL_VIDEO_BUTTON_BITMAPS 900
