/* The Digipan plug-in's configuration dialog. */
#pragma once

#define IDD_PANO_SETTINGS 102
#define IDC_PANO_ADDRESS 144
#define IDC_PANO_CHANNELS 114
#define IDC_PANO_PORT 115
#define IDC_PANO_ADDRESS_LABEL 146
#define IDC_PANO_CHANNELS_LABEL 145
#define IDC_PANO_PORT_LABEL 147
