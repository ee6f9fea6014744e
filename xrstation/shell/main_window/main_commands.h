// The main window's command dispatcher, its keys and mnemonics, and the
// helpers other windows call when the current patient or practice changes.
#pragma once

#include <cstdint>

#include "win/types.h"

// The registered message "zwhelp" (0 when registration failed).
extern UINT HelpMessage;
// The patient number kept by Ctrl+Home (0: none).
extern std::int32_t RememberedPatient;

// Runs one command of the main window (ignored while it is disabled); 0.
int MainCommand(HWND main, WORD command, HWND control);
void MainKeyDown(HWND main, UINT key);
// Enter, Ctrl+N and mnemonics; 0x10000 when a button was pressed, else 0.
LRESULT MainCharCommand(HWND main, UINT character);
// Posts the pressed state to the control, the command to the window, then
// the released state.
void PressItem(HWND window, int id);
// The first child in z-order whose text has `character` (upper-cased) right
// after its first "&"; 0 when none.
int FindMnemonicItem(HWND window, UINT character);

// The control library's aspect is below 0 or above 1: the main window's
// buttons show their faces (list 501, the notes button's two faces).
bool ButtonFacesShown();
// The patient commands (list 506) follow whether a patient is current; 1.
int EnablePatientCommands();
// The commands an open viewer disables (list 505); 1.
int EnableMainCommands(int enable);
// Options and Database maintenance need no patient, and maintenance is the
// way out of a patient file the record manager refuses: after a command
// that left no patient current (a card ended on a record-manager error),
// only an open viewer keeps them disabled.
void EnableCommandsWithoutPatient();
// Every window that shows the current patient is refreshed.
void PatientChanged(int follow_practice);
void ReloadCurrentPatient(int show);
void FocusFirstSideWindow();
void SelectPractice(int practice);
// Switches to the current patient's practice as "ChangeCab" says; 1 when
// done or not needed, 0 when refused.
int FollowPatientPractice();
// Items 133, 139 and 144 of the panel get the practice record's three texts.
void ShowPracticeFields(HWND panel);

// The outside scan library "zwscan.dll": loaded once, 1 when its three
// entries exist.
int LoadScanLibrary();
void UnloadScanLibrary();
// Opens the scan window for the current patient, or gives it the focus.
void OpenScanWindow(HWND main);
// Closes the scan window through the library when it is alive.
void CloseScanWindow();
// Tells the open scan window the current patient.
void NotifyScanWindowOfPatient();

// F1 in dialogs and boxes posts "zwhelp" to the main window.
LRESULT CALLBACK HelpKeyHook(int code, WPARAM wparam, LPARAM lparam);
void InstallHelpHook(HWND main);
void RemoveHelpHook();
// The "zwhelp" message: WinHelp with the help context; 0.
LRESULT OnHelpMessage(HWND main, HWND source);
