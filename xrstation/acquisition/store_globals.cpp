// The sensor type and the image roots of the acquisition configuration, read
// by the store when it sets a new record's kind and builds a patient's
// folders; the configuration fills them.
#include "store_globals.h"

int SensorType = 0;
int VideoCardType0 = 0;

ImageRoots ImageRootFolders = {"C:\\ZENLAW\\", "A:\\", "C:\\ZENLAW\\", "A:\\"};
