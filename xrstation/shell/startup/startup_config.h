// Practice and workstation configuration: what start-up reads before the
// main window exists, the shared drawing objects, and what is written at exit.
#pragma once

#include <cstdint>

#include "win/types.h"

// Practice and workstation numbers, record manager engine, data folder,
// practice constants and access password; 1, or 0 after its own message
// (the engine then stopped).
int LoadStartupConfig(LPCSTR command_line);
// Version text, bitmap library, fonts, pens, brushes and preferences, once
// the main window exists; 1.
int CreateSharedGdi(LPCSTR command_line);
// Settings written at exit, shared drawing objects deleted, the main classes
// unregistered; 1.
int SaveShutdownConfig();
// Starts the record manager engine; 1 when it started.
int StartBtrieveEngine();
// Closes the notice, stops the engine and, unless the id is 0, shows the
// language string with the number in an error box without owner.
void StartupError(UINT id, int number);

// The program's version text, read by CreateSharedGdi.
extern char ProgramVersionText[64];

// Band colours 1 and 2 of practices 1 to 9.
extern COLORREF PracticeColours[9][2];
void LoadPracticeColours();

// "1" or "0" for bits 0 to 15 at even positions of a comma text cut at
// 2 x count - 1 characters; the flags read back from such a text (0 when
// the key is missing).
void WriteFlagList(std::uint16_t flags, int count, LPCSTR section, LPCSTR key);
std::uint16_t ReadFlagList(LPCSTR section, LPCSTR key);

// The alternate database of "ZWALTDB.INI" beside the program.
int ReadAltDatabase();
int UseAltDatabase();
int UseMainDatabase();
bool AltDatabaseConfigured();
bool AltDatabaseInUse();
