// Values the image store reads that the acquisition configuration fills.
// The selected tooth and the sensor filter switch are declared with the
// shell's acquisition entry points (acquisition.h).
#pragma once

extern int SensorType;
