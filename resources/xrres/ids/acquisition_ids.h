/* Messages of the acquisition configuration and session. */
#pragma once

/* The sensor delivered an image while no patient is current. */
#define IDS_IMAGE_WITHOUT_PATIENT 223
/* The radiograph folder of the configuration does not exist: acquisition off. */
#define IDS_RADIOGRAPH_ROOT_MISSING 243
/* The screen shows too few colours for the radiographs. */
#define IDS_TOO_FEW_SCREEN_COLOURS 248
/* The sensor has a message (shown while its status text waits). */
#define IDS_SENSOR_STATUS 31036
