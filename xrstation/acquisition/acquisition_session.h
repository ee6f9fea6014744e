// The acquisition session: opened with the plug-in once the configuration
// is loaded, polled on the main window's 300 ms timer.
#pragma once

// The result of InitRVGMemory: nonzero while the session is open.
extern int AcquisitionSessionOpen;
// Device types 12 and 15: whether arming answered 2 (the sensor and the
// video camera may run together).
extern int SensorCoexistsWithCamera;

// Card or parallel mode only: the current patient's name and first name to
// the plug-in, then the monitor sheet refreshed.
void SendPatientNameToSensor();

// Commands the poll sends (the main window's patient search, the mouth
// window's acquisition mode) and the item that shows the sensor's status.
inline constexpr unsigned kPatientSearchCommand = 101;
inline constexpr unsigned kAcquisitionModeCommand = 104;
inline constexpr int kMouthStatusItem = 150;
