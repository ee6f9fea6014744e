// Process-wide state of the workstation shell (one process, one thread).
#pragma once

#include <cstdint>

#include "win/types.h"

// The class of the main window; also the base name of the workstation
// settings file and the section of the main window's placement.
inline constexpr char kMainClassName[] = "ZENLA";
inline constexpr char kStatusLineClassName[] = "statline";
inline constexpr char kProgramMutexName[] = "PelvarImaging__Xrstation";

struct ModuleHandles {
    HINSTANCE program;  // the program's own module
    HINSTANCE language; // the language library, or the program's module
    HINSTANCE bitmaps;  // "zwbmp32.dll" when loaded
};

struct MainWindowHandles {
    HWND main;  // class "ZENLA"
    HWND link;  // link window of a linked start
    HWND notes; // notes window
    HWND mouth; // mouth window
    HWND scan;  // window of the outside scan library
};

extern ModuleHandles Modules;
extern MainWindowHandles MainWindows;

// 1 to 9; 0 until the configuration is read (the settings store then takes 1).
extern std::uint16_t WorkstationNumber;

// "PELVAR - Lumoray": the caption of every message box of the program.
extern char MessageCaption[32];

// The data folder, ending with a backslash (at most 260 characters).
extern char DataFolder[261];

// Set by "/ALINK".
extern bool AliasLinkMode;

// Extra characters the patient card's phone fields allow (6 in a Chinese interface).
extern int PhoneFieldAllowance;
