// Radiography mode of the mouth window: the state in which the command bar,
// the acquisition panel and the sensor are armed for the session's patient.
#pragma once

#include "win/types.h"

// Opens the command bar and the acquisition panel under the window, reads
// the sharpening filter choice and tells the sensor the patient's name. 1,
// or 0 without the workstation context.
int OpenRadiographyTools(HWND window);
// Writes the filter choice back, drains the message queue, writes the
// Status assignments changed meanwhile into the patient file and unchecks
// the mouth window's buttons. 0.
int EndRadiographyMode();
// Bounds the draining of the queue, so that a message whose handling posts
// another cannot hold the program.
inline constexpr int kMaxDrainedMessages = 10000;
