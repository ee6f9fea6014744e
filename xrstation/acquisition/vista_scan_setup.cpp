// Not built yet: no phosphor-plate scanner is installed.
#include "sensor_binding.h"

int ReadVistaScanSetup() {
    return 0;
}
