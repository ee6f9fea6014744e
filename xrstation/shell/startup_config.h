// Practice and workstation configuration: what start-up reads before the
// main window exists, the shared drawing objects, and what is written at exit.
#pragma once

#include "win/types.h"

// Practice and workstation numbers, record manager engine, data folder,
// practice constants and access password; 1, or 0 after its own message.
int LoadStartupConfig(LPCSTR command_line);
// Fonts, pens, brushes and preferences, once the main window exists; 1.
int CreateSharedGdi(LPCSTR command_line);
// Settings written at exit, shared drawing objects deleted, the main classes
// unregistered; 1.
int SaveShutdownConfig();
// Starts the record manager engine; 1 when it started.
int StartBtrieveEngine();
