/* The imaging side's window classes, texts and tool-window templates that
   the workstation context reads when it is created. Each text is cut to its
   field of the context: class names and the command bar's section at most
   11 characters, the tooth browser's section at most 17. */
#pragma once

/* Texts the acquisition side and the viewer read from the context. */
#define IDS_IMAGING_TEXT_225 225
#define IDS_IMAGING_TEXT_226 226
#define IDS_IMAGING_TEXT_227 227 /* at most 15 characters */
#define IDS_IMAGING_TEXT_228 228 /* at most 15 characters */
#define IDS_IMAGING_TEXT_229 229
#define IDS_IMAGING_TEXT_230 230
/* Window classes of the imaging windows. */
#define IDS_TOOTH_WINDOW_CLASS 231
#define IDS_IMAGE_PANE_CLASS 232
#define IDS_RELIEF_VIEW_CLASS 234
#define IDS_GREY_WEDGE_CLASS 236
/* The two remaining texts of the context's range 225-239, which no field of
   the context keeps and no window reads: the names of the two kinds of tooth
   image the context keeps windows for. */
#define IDS_IMAGING_TEXT_233 233
#define IDS_IMAGING_TEXT_235 235
#define IDS_STATUS_SLOT_CLASS 237
/* Settings sections: the tooth browser's placement, the command bar's. */
#define IDS_TOOTH_BROWSER_SECTION 238
#define IDS_COMMAND_BAR_SECTION 239

/* Tool windows. */
#define IDD_TOOTH_HISTORY 747
/* Items of the tooth image window: the tooth (a click closes the window),
   the date, the texts, a second caption item and the history's scroll bar. */
#define IDC_TOOTH_HISTORY_TOOTH 406
#define IDC_TOOTH_HISTORY_DATE 103
#define IDC_TOOTH_HISTORY_TEXTS 104
#define IDC_TOOTH_HISTORY_NAME 106
#define IDC_TOOTH_HISTORY_SCROLL 110
#define IDD_ALL_IMAGES_BROWSER 749
/* Items of the all-images browser: the thumbnails in columns, the order by
   tooth or by date. */
#define IDC_ALL_IMAGES_LIST 101
#define IDC_ALL_IMAGES_BY_TOOTH 102
#define IDC_ALL_IMAGES_BY_DATE 103
#define IDD_VIEWER 751
/* Items of the viewer: the panes (single; comparison; bitewings top left,
   top right, bottom left, bottom right), each pane's caption items (tooth,
   date, texts, file name), an entry field, the implant slices box and the
   panoramic reprocessing button. */
#define IDC_PANE_SINGLE 200
#define IDC_PANE_COMPARE_1 190
#define IDC_PANE_COMPARE_2 191
#define IDC_PANE_BITEWING_1 801
#define IDC_PANE_BITEWING_2 802
#define IDC_PANE_BITEWING_3 803
#define IDC_PANE_BITEWING_4 804
#define IDC_VIEWER_TOOTH 106
#define IDC_VIEWER_DATE 103
#define IDC_VIEWER_TEXTS 104
#define IDC_VIEWER_FILE 105
#define IDC_VIEWER_TOOTH_2 286
#define IDC_VIEWER_DATE_2 283
#define IDC_VIEWER_TEXTS_2 280
#define IDC_VIEWER_FILE_2 285
#define IDC_VIEWER_TOOTH_3 108
#define IDC_VIEWER_DATE_3 109
#define IDC_VIEWER_TEXTS_3 107
#define IDC_VIEWER_FILE_3 110
#define IDC_VIEWER_TOOTH_4 112
#define IDC_VIEWER_DATE_4 113
#define IDC_VIEWER_TEXTS_4 111
#define IDC_VIEWER_FILE_4 114
#define IDC_VIEWER_ENTRY 198
#define IDC_VIEWER_SLICES 899
#define IDC_VIEWER_REPROCESS 906
#define IDD_TOOTH_BROWSER 753
#define IDC_BROWSER_BY_TOOTH 102
#define IDC_BROWSER_BY_DATE 103
#define IDC_BROWSER_ALL_TEETH 106
#define IDC_BROWSER_COLUMN 113
#define IDC_BROWSER_COLUMNS 117
#define IDD_STATUS_WINDOW 757
#define IDD_COMMAND_BAR 759
#define IDD_TOOLS_PALETTE 773
/* Button faces of the tools palette (rows: id, then four faces); the
   command bar's rows are in list 803 with the acquisition panel's. */
#define IDL_TOOLS_PALETTE_BUTTON_BITMAPS 801
/* Styles of the picture buttons (class "Bouton") of the palette and the
   command bar: a push button's face centred, a radio or box drawn as a
   button with its face; the face's top-left colour is see-through. */
#define BOUTON_CENTRED_FACE 0x0A80
#define BOUTON_PUSHLIKE_FACE 0x1080
/* A push button of class "Bouton" showing its text centred both ways (the
   tooth image window's tooth). */
#define BOUTON_CENTRED_TEXT 0x0A00
/* The filters' parameter pop-ups of the tools palette: unsharp mask radius
   (trackbar 128, text 794), loupe size (trackbar 128), large-image filter
   gain and radius (trackbars 790 and 791, texts 793 and 794). */
#define IDD_UNSHARP_POPUP 775
#define IDD_LOUPE_POPUP 778
#define IDD_LARGE_FILTER_POPUP 779
/* The zoom window: close button 2, preview 101, equalise box 102, print
   116, magnification trackbar 128. The boxes 103 (local processing) and
   104 (aspect lock) are made at run time with captions 31060 and 31061. */
#define IDD_ZOOM_WINDOW 777
#define IDC_ZOOM_PREVIEW 101
#define IDC_ZOOM_EQUALISE 102
#define IDC_ZOOM_PRINT 116
#define IDC_ZOOM_FACTOR 128
#define IDS_ZOOM_LOCAL_PROCESSING 31060
#define IDS_ZOOM_LOCK_ASPECT 31061
/* The command bar's caption. */
#define IDS_COMMAND_BAR_CAPTION 31042
/* The calibration dialog: the true length typed (mm), the measured length
   in image pixels, the image's physical width and height (mm). The global
   calibration box (123) is made at run time with caption string 31062. */
#define IDD_CALIBRATION 780
#define IDC_CALIBRATION_LENGTH 101
#define IDC_CALIBRATION_PIXELS 103
#define IDC_CALIBRATION_WIDTH 104
#define IDC_CALIBRATION_HEIGHT 105
#define IDS_CALIBRATION_GLOBAL 31062
/* The question of the image tools' command 126 with the right button held. */
#define IDS_SAVE_DEFAULT_ADJUSTMENTS 31064
/* Annotation mode: the question on leaving with unsaved drawings, and the
   notice of a save that failed (%s: the radiograph's file). */
#define IDS_LEAVE_UNSAVED_DRAWINGS 31022
/* The annotation palette (modeless tool window): tools (owner-drawn list
   101, three columns of icons), colours (102, four columns), pen widths
   (103), symbols (owner-drawn combo 104), delete all (114), delete the
   selected drawing (115), save (8). List 504: a count, then the tools' icon
   ids in the bitmap library, in tool order. */
#define IDD_ANNOTATION_PALETTE 601
#define IDC_ANNOTATION_SAVE 8
#define IDC_ANNOTATION_TOOLS 101
#define IDC_ANNOTATION_COLOURS 102
#define IDC_ANNOTATION_PENS 103
#define IDC_ANNOTATION_SYMBOLS 104
#define IDC_ANNOTATION_DELETE_ALL 114
#define IDC_ANNOTATION_DELETE 115
#define IDL_ANNOTATION_TOOL_ICONS 504
#define IDS_DRAWINGS_NOT_SAVED 31076
/* The implant window's title and the built-in implant models' names (after
   "1 - " and "2 - "). */
#define IDS_IMPLANT_WINDOW_TITLE 31050
#define IDS_IMPLANT_SIMPLE_NAME 31051
#define IDS_IMPLANT_SCREW_NAME 31052
/* The notice of implant model files left out (%s: their names). */
#define IDS_IMPLANT_MODELS_DAMAGED 31053
/* The video printer chosen for a print does not answer. */
#define IDS_VIDEO_PRINTER_ABSENT 31700
/* The export popup of the tooth browser's lists: the stored file's and the
   processed copy's submenus, the documents folder and e-mail entries, the
   suffix of a network drive; and the notices of a copy, processed write or
   e-mail that failed (%s: the file), and of no mail program. */
#define IDS_EXPORT_STORED_MENU 31066
#define IDS_EXPORT_PROCESSED_MENU 31067
#define IDS_EXPORT_DOCUMENTS 31068
#define IDS_EXPORT_MAIL 31069
#define IDS_EXPORT_NETWORK_DRIVE 31070
#define IDS_EXPORT_COPY_FAILED 31640
#define IDS_EXPORT_PROCESSED_FAILED 31641
#define IDS_EXPORT_MAIL_FAILED 31642
#define IDS_EXPORT_NO_MAIL_PROGRAM 31643
