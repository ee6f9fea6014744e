/* The patient photo's chooser over the patient's video images. */
#pragma once

/* The image manager's template (image_managers_ids.h): the manager's own
   items 106, 203 to 205, 210 and the unnamed ones are removed when the
   chooser opens. */
#define IDD_PHOTO_CHOOSER 766
#define IDC_PHOTO_IMAGES 101
#define IDC_PHOTO_BY_NUMBER 102
#define IDC_PHOTO_BY_DATE 103

/* The chooser's caption and buttons. */
#define IDS_PHOTO_CHOOSER_CAPTION 7660
#define IDS_PHOTO_CHOOSER_OK 7661
#define IDS_PHOTO_CHOOSER_CANCEL 7662
