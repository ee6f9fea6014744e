// Item ids of the "WAITXRAY" dialog, shared by its template and its code.
#pragma once

#define IDD_WAITXRAY "WAITXRAY"
#define IDI_WAITXRAY 100
#define IDC_WAITXRAY_FRAME 101
#define IDC_WAITXRAY_BAR 102
