/* The radiograph manager and the image manager: the patient's images as a
   grid of thumbnails, each marked keep, archive or restore, or delete. */
#pragma once

#define IDD_RADIOGRAPH_MANAGER 756 /* 0x2f4 */
/* The image manager's; the patient photo chooser opens it too (without the
   manager's own items). */
#define IDD_IMAGE_MANAGER 766 /* 0x2fe */

#define IDC_MANAGER_LIST 101
#define IDC_MANAGER_BY_NUMBER 102
#define IDC_MANAGER_BY_DATE 103
#define IDC_MANAGER_ARCHIVE_LABEL 104 /* hidden: the archive action's text */
#define IDC_MANAGER_RESTORE_LABEL 105 /* hidden: the restore action's text */
#define IDC_MANAGER_CLEAR_MARKS 106
#define IDC_MANAGER_CHANGE_TOOTH 119
#define IDC_MANAGER_TOOTH 198
#define IDC_MANAGER_KEEP 203
#define IDC_MANAGER_ARCHIVE 204
#define IDC_MANAGER_DELETE 205
#define IDC_MANAGER_EXPORT 210
#define IDC_MANAGER_UNPROCESSED 211

/* The file's information refused a new tooth: the image keeps its tooth. */
#define IDS_MANAGER_TOOTH_NOT_STORED 31681
