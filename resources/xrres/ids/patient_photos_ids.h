/* The patient photo's chooser over the patient's video images. */
#pragma once

/* Built on the image manager's layout: the items 106, 203 to 205, 210 and
   the unnamed label are removed when it opens. */
#define IDD_PHOTO_CHOOSER 766
#define IDC_PHOTO_IMAGES 101
#define IDC_PHOTO_BY_NUMBER 102
#define IDC_PHOTO_BY_DATE 103
#define IDC_PHOTO_MANAGER_DELETE 106
#define IDC_PHOTO_MANAGER_EXPORT 203
#define IDC_PHOTO_MANAGER_MARKED 204
#define IDC_PHOTO_MANAGER_ARCHIVE 205
#define IDC_PHOTO_MANAGER_TOOTH 210

/* The chooser's caption and buttons. */
#define IDS_PHOTO_CHOOSER_CAPTION 7660
#define IDS_PHOTO_CHOOSER_OK 7661
#define IDS_PHOTO_CHOOSER_CANCEL 7662
