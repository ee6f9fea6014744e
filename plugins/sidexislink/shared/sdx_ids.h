/* Resource ids of the Sidexis settings dialog (template 101), shared by the
   two Sidexis plug-ins. */
#pragma once

#define IDD_SDXCONFIG 101
#define IDC_SDX_PATH 101
#define IDC_SDX_STATION 102
#define IDC_SDX_TO_SIDEXIS 103
#define IDC_SDX_TO_ZENLA 104
#define IDC_SDX_NOT_FOUND 105
