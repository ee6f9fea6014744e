// Resource ids of the TWAIN bridge's own dialogs.
#pragma once

#define IDD_TWAIN_CHOOSER 100
#define IDD_TWAIN_PROGRESS 101

#define IDC_CHOOSER_LABEL 1000
#define IDC_CHOOSER_LIST 1001

#define IDC_PROGRESS_TEXT 1100
#define IDC_PROGRESS_BAR 1101
#define IDC_PROGRESS_FRAME 1102
