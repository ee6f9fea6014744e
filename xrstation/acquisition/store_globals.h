// Values the image store reads that the acquisition configuration fills.
// The selected tooth and the sensor filter switch are declared with the
// shell's acquisition entry points (acquisition.h).
#pragma once

inline constexpr int kImageRootSize = 260;

// The roots under which every patient's image folders lie, each ending with
// a backslash.
struct ImageRoots {
    char xrays[kImageRootSize];        // PATH
    char xrayArchive[kImageRootSize];  // ARCHIVEPATH
    char stills[kImageRootSize];       // STVPATH
    char stillArchive[kImageRootSize]; // STVARCHIVEPATH
};

// "C:\ZENLAW\" for the image roots and "A:\" for the archives until the
// acquisition configuration is read.
extern ImageRoots ImageRootFolders;

extern int SensorType;

// The bound capture library is the one of card number 0 (its cube level
// of 128 shows as 127).
extern int VideoCardType0;
