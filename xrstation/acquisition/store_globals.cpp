// The sensor type of the acquisition configuration, read by the store when
// it sets a new record's kind; the configuration fills it.
#include "store_globals.h"

int SensorType = 0;
