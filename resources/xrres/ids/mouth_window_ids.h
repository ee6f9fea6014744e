/* The mouth window: its template, items and the panoramic button's text. */
#pragma once

#define IDD_MOUTH_WINDOW 123
#define IDC_MOUTH_DATE 101
#define IDC_MOUTH_SIDE_VIEW 103     /* hidden check box: side views only */
#define IDC_MOUTH_RADIOGRAPHY 104   /* hidden toggle: radiography mode */
#define IDC_MOUTH_VIDEO 106         /* hidden without a capture library */
#define IDC_MOUTH_ZOOM 111          /* hidden; opens the full-screen chart */
#define IDC_MOUTH_TOOTH 119         /* the selected tooth */
#define IDC_MOUTH_CHART 120         /* replaced by the "bouche" chart at opening */
#define IDC_MOUTH_RANGE 150         /* the selected range, dark red */
/* Caption of the panoramic strip button, after "BB:^". */
#define IDS_MOUTH_PANO_BUTTON 31063
