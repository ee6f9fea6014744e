/* Archive and restore of radiographs and video images: the two dialogs,
   their items (both dialogs share the numbering) and their messages. */
#pragma once

#define IDD_ARCHIVE 770 /* 0x302 */
#define IDD_RESTORE 771 /* 0x303 */

#define IDC_ARCHIVE_COUNT 101
#define IDC_ARCHIVE_FIRST_DATE 102   /* archive: first date */
#define IDC_RESTORE_ALL_PATIENTS 102 /* restore: every patient of the medium */
#define IDC_ARCHIVE_LAST_DATE 103
#define IDC_ARCHIVE_LIST 104
#define IDC_ARCHIVE_START 105
#define IDC_ARCHIVE_FOLDER 107
#define IDC_ARCHIVE_INFO_1 108
#define IDC_ARCHIVE_IDENTITY 109
#define IDC_ARCHIVE_INFO_2 110
#define IDC_ARCHIVE_PAUSE 111
#define IDC_ARCHIVE_COPY 112
#define IDC_ARCHIVE_DELETE 113   /* archive: delete the local files */
#define IDC_RESTORE_RENUMBER 113 /* restore: new numbers above the highest */
#define IDC_ARCHIVE_SKIP 114
#define IDC_ARCHIVE_SIZE 116
#define IDC_ARCHIVE_ROOM 117
#define IDC_ARCHIVE_XRAYS 118
#define IDC_ARCHIVE_STILLS 119

/* The archive folder is missing and cannot be made. */
#define IDS_ARCHIVE_FOLDER_MISSING 301
/* Question before a run that copies and deletes. */
#define IDS_ARCHIVE_ASK_COPY_DELETE 302
/* First and second question before a run that deletes without copying. */
#define IDS_ARCHIVE_ASK_DELETE 303
#define IDS_ARCHIVE_ASK_DELETE_AGAIN 1000
/* Disk full; a blank and the drive letter follow. */
#define IDS_ARCHIVE_DISK_FULL 304
/* Insert a disk ("%s": the patient's identity). */
#define IDS_ARCHIVE_INSERT_DISK 305
/* The drive cannot be read ("%s": a blank and the drive letter). */
#define IDS_ARCHIVE_DRIVE_UNREADABLE 307
/* An image could not be archived. */
#define IDS_ARCHIVE_NOT_COPIED 31030
/* Appended to the list line of an archived file (a stub). */
#define IDS_ARCHIVE_STUB_MARK 31034
/* A list line: day, month, year, then base name, teeth and free texts. */
#define IDS_ARCHIVE_LINE 31035
/* An older archive copy of that name holds another image ("%s": its path). */
#define IDS_ARCHIVE_COPY_EXISTS 31196
/* An archive copy could not be copied back ("%s": its path). */
#define IDS_RESTORE_NOT_COPIED 31275
