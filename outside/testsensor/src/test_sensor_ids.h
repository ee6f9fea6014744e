// String ids of the test sensor's resources.
#pragma once

#include "devkit/wait_xray_ids.h"

#define IDS_LAUNCH_ERROR 1
#define IDS_NOT_RESPONDING 2
#define IDS_SENSOR_ERROR 3

/* The set-up box (ordinal 30). */
#define IDD_SETUP 200
